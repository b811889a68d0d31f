// The stamp and frame windows: a named-text list read into the fields and rebuilt from
// them however the window closes, and the stamp corners written back.
#include "DialogsTestSupport.h"

#include "dialogs/stamps/UnitStamp.h"
#include "ui/NumEdit.h"
#include "support/ModalScript.h"
#include "support/TestHelpers.h"

#include <QGroupBox>
#include <QPushButton>

namespace {

// Fixture for the stamp and frame window tests: SetUp installs the stamp dialog windows before
// each test, and Scope holds the program dialog hooks for as long as the test runs.
class StampWindows : public ::testing::Test {
protected:
    void SetUp() override { InstallStampDialogWindows(); }
    TScopedProgramDialogHooks Scope;
    // Remembered field texts by slot. The tests below show slot 0 holding the organisation, 7 the
    // order, 8 the first object, 15 the sheet and 17 the date.
    std::array<QString, 18> Last;
};

// Builds QStrings from UTF-8 literals so the Cyrillic keys compare exactly as written.
QString S(const char* text) { return QString::fromUtf8(text); }

}  // namespace

TEST(StampLines, KeyBeforeTheFirstPercentValueAfterIt)
{
    struct Case {
        const char* Line;
        bool Read;
        const char* Key;
        bool HasValue;
        const char* Value;
    };
    // ReadNamedTextLine always skips the first character, takes the key up to the first "%" and
    // the value from everything after it. A line with no "%" is rejected. An empty value gives
    // HasValue false, while a single space still counts as a value.
    const Case cases[] = {
        {"^заказ%12-05", true, "заказ", true, "12-05"},
        {"^заказ%", true, "заказ", false, ""},
        {"^заказ% ", true, "заказ", true, " "},
        {"^дата%1%2", true, "дата", true, "1%2"},   // the first "%" ends the key
        {"^%x", true, "", true, "x"},
        {"^заказ", false, "", false, ""},            // no "%": skipped
        {"^", false, "", false, ""},                 // one character
        {"", false, "", false, ""},
        {"#лист%5", true, "лист", true, "5"},        // the first character is not looked at
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        RNamedTextLine read;
        ASSERT_EQ(ReadNamedTextLine(S(c.Line), read), c.Read);
        // Key and value are only asserted for accepted lines; nothing is checked about a rejected
        // read.
        if (!c.Read)
            continue;
        EXPECT_EQ(read.Key, S(c.Key));
        EXPECT_EQ(read.HasValue, c.HasValue);
        EXPECT_EQ(read.Value, S(c.Value));
    }
}

// A key with no value takes its remembered text, and a value in the list beats the remembered one.
// For example, "ГУП «Топограф»" replaces Last[0]'s "ООО «Кадастр»" in eOrg.
TEST_F(StampWindows, StampFieldsFromTheListAndTheRememberedTexts)
{
    // Fills eZak, because the "^заказ%" line carries no value of its own.
    Last[7] = S("12-05");
    Last[17] = S("01.03.2024");
    Last[0] = S("ООО «Кадастр»");
    QStringList list = {S("^заказ%"),            // no value: the remembered text
                        S("^дата%"),
                        S("^предприятие%ГУП «Топограф»"),
                        S("^объект1%Жилой дом"),
                        S("^объект1%Школа"),      // the last duplicate wins
                        S("^неизвестный%x"),      // a key the window does not know
                        S("заказчик"),            // no "%"
                        S("^масштаб%1:500")};
    TModalScript script;
    script.Then("TFormStamp", [](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), S("Настройка штампа"));
        EXPECT_EQ(Control<QLineEdit>(w, "eZak")->text(), S("12-05"));
        EXPECT_EQ(Control<QLineEdit>(w, "eOrg")->text(), S("ГУП «Топограф»"));
        EXPECT_EQ(Control<QLineEdit>(w, "eObj1")->text(), S("Школа"));
        // Customer and director fields start disabled, so the user cannot edit them here.
        EXPECT_FALSE(Control<QLineEdit>(w, "eZakazch")->isEnabled());
        EXPECT_FALSE(Control<QLineEdit>(w, "eDir")->isEnabled());
        EXPECT_TRUE(Control<QLineEdit>(w, "eDate")->isEnabled());
        const auto groups = w->findChildren<QGroupBox*>();
        ASSERT_EQ(groups.size(), 2);
        EXPECT_EQ(groups[0]->title(), S("Организация"));
        EXPECT_EQ(groups[1]->title(), S("Объект"));
        auto* date = Control<QLineEdit>(w, "eDate");
        date->setFocus();
        date->selectAll();
        // Clearing the date makes the close write "^дата% " with a single space, which still reads
        // back as a line with a value (see the "^заказ% " case).
        QTest::keyClick(date, Qt::Key_Delete);   // cleared
        SaveReviewPicture(*w, QStringLiteral("StampWindow"));
        Click(w, "Button1");
    });
    EXPECT_EQ(StampDlg(list, Last), mrOk);
    EXPECT_TRUE(script.Done());
    // The rebuilt list follows the window's field order, not the input order. The unknown key and
    // the line without "%" are dropped, and the scale line survives although no field here is
    // checked for it.
    EXPECT_EQ(list, QStringList({S("^предприятие%ГУП «Топограф»"), S("^заказ%12-05"), S("^объект1%Школа"),
                                 S("^масштаб%1:500"), S("^дата% ")}));
    // Only the stamp's own fields are remembered: the director's text stays.
    EXPECT_EQ(Last[0], S("ГУП «Топограф»"));
    EXPECT_EQ(Last[7], S("12-05"));
    EXPECT_EQ(Last[8], S("Школа"));
    // The cleared date is remembered as an empty string, not as the space written into the list.
    EXPECT_EQ(Last[17], QString());
}

// Only keys present in the list touch their slots. Here "лист" sets slot 15 to "2", and every
// other slot keeps its "т<i>" text.
TEST_F(StampWindows, TemplateWithFewerKeysKeepsTheOtherRememberedTexts)
{
    // The remembered texts of keys this stamp lacks were erased by every use.
    for (std::size_t i = 0; i < Last.size(); ++i)
        Last[i] = QStringLiteral("т%1").arg(i);
    QStringList list = {S("^лист%2")};
    TModalScript script;
    script.Then("TFormStamp", [](QWidget* w) { Enter(w); });
    EXPECT_EQ(StampDlg(list, Last), mrOk);
    EXPECT_EQ(list, QStringList({S("^лист%2")}));
    EXPECT_EQ(Last[15], S("2"));
    EXPECT_EQ(Last[0], S("т0"));
    EXPECT_EQ(Last[17], S("т17"));
}

// Case 0 closes with Enter, 1 with Esc and 2 with the close box. Both windows rebuild their list
// from the typed text in every case, and the modal result is not checked.
TEST_F(StampWindows, CloseBoxAndEscKeepTheEditsAsReadyDoes)
{
    for (const int how : {0, 1, 2}) {
        SCOPED_TRACE(how);
        QStringList stampList = {S("^заказ%1")};
        TModalScript script;
        script.Then("TFormStamp", [how](QWidget* w) {
            TypeInto(w, "eZak", S("2"));
            how == 0 ? Enter(w) : how == 1 ? Esc(w) : CloseBox(w);
        });
        StampDlg(stampList, Last);
        EXPECT_EQ(stampList, QStringList({S("^заказ%2")}));
        QStringList frameList = {S("^гриф%")};
        TModalScript frameScript;
        frameScript.Then("TFormRamka", [how](QWidget* w) {
            TypeInto(w, "eGrif", S("секретно"));
            how == 0 ? Enter(w) : how == 1 ? Esc(w) : CloseBox(w);
        });
        RamkaDlg(frameList);
        EXPECT_EQ(frameList, QStringList({S("^гриф%секретно")}));
    }
}

// Loaded and typed text both drop "<", ">" and "✓". So "<12>" appears as "12", and "1<2>3✓4"
// becomes "1234" in the field and in the list.
TEST_F(StampWindows, FieldsRefuseWhatNoCommandCanCarry)
{
    // A "<" in a field would have stopped the named texts half-way through the plan.
    QStringList list = {S("^заказ%<12>"), S("^дата%")};
    TModalScript script;
    script.Then("TFormStamp", [](QWidget* w) {
        EXPECT_EQ(Control<QLineEdit>(w, "eZak")->text(), S("12"));
        TypeInto(w, "eDate", S("1<2>3✓4"));
        EXPECT_EQ(Control<QLineEdit>(w, "eDate")->text(), S("1234"));
        Enter(w);
    });
    StampDlg(list, Last);
    EXPECT_EQ(list, QStringList({S("^заказ%12"), S("^дата%1234")}));
}

// Frame keys without a value take a starting text, such as "1:500" for the scale. A key with no
// value and no starting text becomes a single space. The later duplicate wins, and the grid key
// "x1" is dropped.
TEST_F(StampWindows, FrameFieldsStartingTextsAndOrder)
{
    QStringList list = {S("^номенклатура%12-А-05"),
                        S("^масштаб%"),                 // no value: the starting text stays
                        S("^xсев%6123250"),
                        S("^номенклатура%12-А-5"),      // the later line wins
                        S("^директор%"),                // no value, no starting text: a blank
                        S("^высота сечения%через 1 м"),
                        S("^x1%6.1")};                  // a grid key no field shows
    TModalScript script;
    script.Then("TFormRamka", [](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), S("Настройка рамки планшета"));
        EXPECT_EQ(Control<QLineEdit>(w, "eNom")->text(), S("12-А-5"));
        EXPECT_EQ(Control<QLineEdit>(w, "eScale")->text(), S("1:500"));
        EXPECT_EQ(Control<QLineEdit>(w, "eYear")->text(), S("Съемка 2006г."));
        // eYear shows its starting text but is disabled, and the expected list below has no line
        // for it.
        EXPECT_FALSE(Control<QLineEdit>(w, "eYear")->isEnabled());
        EXPECT_EQ(Control<QLineEdit>(w, "eXsev")->text(), S("6123250"));
        EXPECT_EQ(Control<QGroupBox>(w, "gbCoords")->title(), S("координаты"));
        EXPECT_EQ(Control<QGroupBox>(w, "gbNeighbours")->title(), S("соседние планшеты"));
        SaveReviewPicture(*w, QStringLiteral("RamkaWindow"));
        Click(w, "Button1");
    });
    EXPECT_EQ(RamkaDlg(list), mrOk);
    // Output order is the window's: director, scale, nomenclature, contour interval, then xсев.
    EXPECT_EQ(list, QStringList({S("^директор% "), S("^масштаб%1:500"), S("^номенклатура%12-А-5"),
                                 S("^высота сечения%через 1 м"), S("^xсев%6123250")}));
    // A second run shows a value in the list overriding the "1:500" starting text.
    list = {S("^масштаб%1:2000")};
    TModalScript second;
    second.Then("TFormRamka", [](QWidget* w) {
        EXPECT_EQ(Control<QLineEdit>(w, "eScale")->text(), S("1:2000"));
        Enter(w);
    });
    RamkaDlg(list);
    EXPECT_EQ(list, QStringList({S("^масштаб%1:2000")}));
}

TEST_F(StampWindows, StampCornersWrittenBackWhateverTheResult)
{
    // Makes ',' the decimal separator, so the fields show two decimals, as in "130,00".
    TSeparatorScope comma(QLatin1Char(','));
    Extended x1 = 130, y1 = 215, x2 = 100, y2 = 400;
    TModalScript script;
    script.Then("TFormInpStampLink", [](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), S("Установка штампа"));
        EXPECT_EQ(Control<QLineEdit>(w, "NumEdit1")->text(), S("130,00"));
        EXPECT_EQ(Control<QLineEdit>(w, "NumEdit4")->text(), S("400,00"));
        const auto groups = w->findChildren<QGroupBox*>();
        ASSERT_EQ(groups.size(), 2);
        EXPECT_EQ(groups[0]->title(), S("Левый верхний угол"));
        EXPECT_EQ(groups[1]->title(), S("Правый нижний угол"));
        // A typed dot is still read as the decimal point here, giving y1 = 210.5.
        TypeInto(w, "NumEdit2", S("210.5"));
        TypeInto(w, "NumEdit3", S("абв"));   // no number: read as 0
        SaveReviewPicture(*w, QStringLiteral("StampLinkWindow"));
        Enter(w);
    });
    EXPECT_EQ(InpStampLinkDlg(x1, y1, x2, y2), mrOk);
    EXPECT_EQ(double(x1), 130.0);
    EXPECT_EQ(double(y1), 210.5);
    // The unparsable "абв" comes back as 0, and the untouched fields keep 130 and 400.
    EXPECT_EQ(double(x2), 0.0);
    EXPECT_EQ(double(y2), 400.0);
    TModalScript second;
    second.Then("TFormInpStampLink", [](QWidget* w) {
        TypeInto(w, "NumEdit1", S("99,5"));
        // Esc returns mrCancel, yet x1 is still written back as 99.5, so the corners are copied
        // out whatever the result.
        Esc(w);
    });
    EXPECT_EQ(InpStampLinkDlg(x1, y1, x2, y2), mrCancel);
    EXPECT_EQ(double(x1), 99.5);
}
