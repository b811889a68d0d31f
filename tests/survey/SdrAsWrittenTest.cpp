// SDR files as instruments write them (the instrument record of either kind with a full
// or a short description, an angle-only backsight, stations keyed in as "02KI", every
// kind of line end, a comma-separated file carrying the extension), each through the
// three paths a user meets: the reader, the tacheometry window's import and the traverse
// window's "Sokkia +" with its station window. Setting VELMORA_PNG_DIR writes the
// station window with the backsight taken.
#include "SurveyTestSupport.h"
#include "controls/ExSpeedButton.h"
#include "foundation/AppGlobalVar.h"
#include "foundation/ErrorTrail.h"
#include "mainwindow/file/FileDialogs.h"
#include "support/ModalScript.h"
#include "survey/UnitSokkiaServ.h"
#include "survey/UnitTheodolit.h"
#include "survey/tacheo/UnitInputTaheo.h"
#include "survey/traverse/TheoDialogs.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace UnitInputTaheo;

namespace {

// Path of a file in the survey fixtures directory given by VELMORA_TEST_FIXTURES.
QString Fixture(const char* name)
{
    return QStringLiteral(VELMORA_TEST_FIXTURES "/survey/") + QString::fromUtf8(name);
}


// The instrument record in its columns: type, EDM description and serial, theodolite
// description and serial, mounting, vertical-angle kind (51), offsets.
QString FullInstrument(const char* code, const char* kind)
{
    // Each text goes at the column given by its key, so the kind passed in lands at column 51
    // whatever the length of the descriptions.
    return SdrRecord(QString::fromLatin1(code),
                     {{5, ":"}, {6, "SET530R   V31-08"}, {22, "211931"}, {28, "SET530R   V31-08"},
                      {44, "211931"}, {50, "3"}, {51, QString::fromLatin1(kind)}, {52, "    0.000   0.000"}});
}

// The same fields written without padding: the kind lands in column 29.
QString ShortInstrument(const char* code, const char* kind)
{
    // The 4-character code, the colon and the 23 characters that follow fill columns 1 to 28, so
    // the kind is at column 29.
    return QString::fromLatin1(code) + QStringLiteral(":SET5F112342SET5F1123423") +
           QString::fromLatin1(kind) + QStringLiteral("    0.000");
}

// Two stations, B and P1; B's first sight is the angle-only backsight to A. Every sight
// line is 84 characters long, so a CR left at its end would be read as a point code.
QStringList Records(const QString& instrument, const char* station = "02TP")
{
    // station lets the station records carry another code; by default they are "02TP".
    const QString tp = QString::fromLatin1(station);
    // Nine records: header, instrument, 03NM, then station B with two sights and station P1 with
    // two sights. The sight to A has no field at column 37, where the P1 sight carries its
    // distance 242.731.
    return {SdrRecord("00NM", {{5, "SDR33 V04-04.02"}, {21, "10-Dec-26 12:00"}, {41, "111111"}}),
            instrument,
            SdrRecord("03NM", {{5, "1.500"}}, 20),
            SdrRecord(tp, {{5, "B"}, {21, "1000.000"}, {37, "2000.000"}, {53, "150.000"}, {69, "1.450"}}, 74),
            SdrRecord("09F1", {{5, "B"}, {21, "A"}, {53, "90.0000"}, {69, "10.000000"}}, 84),
            SdrRecord("09F1", {{5, "B"}, {21, "P1"}, {37, "242.731"}, {53, "90.0000"}, {69, "48.474444"}}, 84),
            SdrRecord(tp, {{5, "P1"}, {21, "1242.731"}, {37, "2000.000"}, {53, "150.000"}, {69, "1.450"}}, 74),
            SdrRecord("09F1", {{5, "P1"}, {21, "B"}, {37, "242.879"}, {53, "92.0000"}, {69, "100.000000"}}, 84),
            SdrRecord("09F1", {{5, "P1"}, {21, "P2"}, {37, "247.830"}, {53, "90.0000"}, {69, "319.066667"}}, 84)};
}

QByteArray Bytes(const QStringList& lines, const char* end)
{
    // Each line is converted to Latin-1 and ended with end, so the same records can be written
    // with LF, CR LF or a lone CR.
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + end;
    return bytes;
}

// Read: the stations are found. Refused: Load throws with a message. NoStation: Load succeeds but
// has no station names and gives NoStationsMessage.
enum TOutcome { Read, Refused, NoStation };

// PathOf uses fixture when it is non-empty and writes bytes otherwise.
struct RCase {
    const char* name;
    QString fixture;   // a file of the fixtures, or else
    QByteArray bytes;  // the file's bytes
    TOutcome outcome;
    const char* message;   // after "<path>" for Refused and NoStation
};

std::vector<RCase> Cases()
{
    // The four line-end cases share one full instrument record of kind "1", so only the line ends
    // differ between them.
    const QStringList sokkia = Records(FullInstrument("01NM", "1"));
    // Only the full instrument records of kind "2" are refused with this text. The short records
    // of the same kind read like the zenith ones.
    const char* horizon = ": вертикальные углы отсчитываются от горизонта";
    return {
        {"LF", {}, Bytes(sokkia, "\n"), Read, nullptr},
        {"CR LF", {}, Bytes(sokkia, "\r\n"), Read, nullptr},
        {"CR CR LF", Fixture("backsight_crcrlf.sdr"), {}, Read, nullptr},
        {"lone CR", {}, Bytes(sokkia, "\r"), Read, nullptr},
        {"01NM full, zenith", {}, Bytes(Records(FullInstrument("01NM", "1")), "\r\n"), Read, nullptr},
        {"01NM full, horizon", {}, Bytes(Records(FullInstrument("01NM", "2")), "\r\n"), Refused, horizon},
        {"01KI full, zenith", {}, Bytes(Records(FullInstrument("01KI", "1")), "\r\n"), Read, nullptr},
        {"01KI full, horizon", {}, Bytes(Records(FullInstrument("01KI", "2")), "\r\n"), Refused, horizon},
        {"01NM short, zenith", {}, Bytes(Records(ShortInstrument("01NM", "1")), "\r\n"), Read, nullptr},
        {"01NM short, horizon", {}, Bytes(Records(ShortInstrument("01NM", "2")), "\r\n"), Read, nullptr},
        {"01KI short, zenith", {}, Bytes(Records(ShortInstrument("01KI", "1")), "\r\n"), Read, nullptr},
        {"01KI short, horizon", {}, Bytes(Records(ShortInstrument("01KI", "2")), "\r\n"), Read, nullptr},
        // A serial number ending in 2 in columns 46-51, the mounting and kind after it.
        {"01KI serial in column 51",
         {},
         Bytes(Records(SdrRecord("01KI", {{5, ":NPL-332 V2.10 NPL-332 V2.10 SN"}, {46, "512342"}, {52, "31    0.000"}})),
               "\r\n"),
         Read,
         nullptr},
        {"stations keyed in as 02KI", Fixture("stations_02ki_lonecr.sdr"), {}, NoStation,
         " нет записей станций \"02TP\" (в нем есть записи станций \"02KI\")"},
        {"comma-separated", Fixture("records_comma.sdr"), {}, NoStation, " нет записей станций \"02TP\""},
    };
}

// The message a refused or station-less file gives, naming path.
QString Message(const RCase& c, const QString& path)
{
    // A refused file is named after "Неподдерживаемый формат файла ", a station-less one after "В
    // файле ", and c.message follows the path; "comma-separated", for example, gives "В файле
    // <path> нет записей станций \"02TP\"".
    return (c.outcome == Refused ? QStringLiteral("Неподдерживаемый формат файла ")
                                 : QStringLiteral("В файле ")) +
           path + QString::fromUtf8(c.message);
}

class SdrAsWritten : public ::testing::Test {
protected:
    // Each test gets "." as the decimal separator, an open-file hook answering FileName, and
    // message, ShowMsg and list hooks that record what they are shown. TearDown restores the
    // separator and the open hook; the other hooks go with Scope.
    void SetUp() override
    {
        SavedSeparator = DecimalSeparator;
        DecimalSeparator = u'.';
        SavedOpen = FileDialogHooks().OpenFileName;
        FileDialogHooks().OpenFileName = [this](const QString&, const QString&, QString& name) {
            name = FileName;
            // Always reports a chosen file; every test sets FileName before the window asks.
            return true;
        };
        TDialogHooks hooks;
        hooks.MessageDlg = [this](const QString& text, TMsgDlgType) {
            Shown << text;
            return mrOk;
        };
        // ShowMsg is recorded as caption|text, so both kinds of message end up in Shown.
        hooks.ShowMsg = [this](const QString& caption, const QString& text) {
            Shown << caption + "|" + text;
            return mrOk;
        };
        // The offered names are recorded joined by commas, and the first is always picked; "B,P1"
        // therefore means both stations were offered and B was taken.
        hooks.SelStr = [this](const QStringList& list, TSelection& selection, const QString&,
                              const QString&) {
            Offered << list.join(u',');
            selection.Index = 0;
            return mrOk;
        };
        Scope = std::make_unique<TScopedDialogHooks>(hooks);
    }
    void TearDown() override
    {
        FileDialogHooks().OpenFileName = SavedOpen;
        DecimalSeparator = SavedSeparator;
    }

    // The case's file: the fixture itself or its bytes written out.
    QString PathOf(const RCase& c)
    {
        if (!c.fixture.isEmpty())
            return c.fixture;
        // Written cases are named after the case, spaces as underscores: "CR LF", for example,
        // becomes "CR_LF.sdr".
        const QString path = Dir.filePath(QString::fromUtf8(c.name).replace(u' ', u'_') + ".sdr");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        return path;
    }

    QTemporaryDir Dir;
    QString FileName;
    QStringList Shown, Offered;
    QChar SavedSeparator;
    std::function<bool(const QString&, const QString&, QString&)> SavedOpen;
    std::unique_ptr<TScopedDialogHooks> Scope;
};

void ClickRow(QListWidget* list, int row)
{
    // An ASSERT in a void helper ends only the helper. The row must exist so the click lands on an
    // item.
    ASSERT_LT(row, list->count());
    // The click goes to the viewport at the centre of the item, as a user's would, so the list's
    // selection handlers run.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

void Click(QWidget* w, const char* name)
{
    // The button is found by its object name; a missing one fails with that name.
    auto* b = w->findChild<QPushButton*>(QLatin1String(name));
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
}

QStringList Items(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

} // namespace

TEST_F(SdrAsWritten, ReaderTakesStationsOrSaysWhyNot)
{
    for (const RCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const QString path = PathOf(c);
        try {
            const TTotalStationFile file = TTotalStationFile::Load(path, TTotalStationFormat::Sdr);
            // A Refused case reaching this line means Load did not throw, which fails the case.
            ASSERT_NE(c.outcome, Refused);
            if (c.outcome == NoStation) {
                EXPECT_TRUE(file.StationNames.isEmpty());
                EXPECT_EQ(file.NoStationsMessage(), Message(c, path));
                continue;
            }
            // One line per record, whatever ends them: line numbers stay the file's.
            EXPECT_EQ(file.Lines.size(), 9);
            EXPECT_EQ(file.StationNames, QStringList({"B", "P1"}));
            // Station B's sights: the backsight to A has an angle but an empty distance. The P1
            // sight is the sixth record counting the header as 1, so its DistanceLine is 6.
            const QList<RFieldObservation> sights = file.Observations(0);
            ASSERT_EQ(sights.size(), 2);
            EXPECT_EQ(sights[0].Target, "A");
            EXPECT_EQ(sights[0].SlopeDistance, "");
            EXPECT_EQ(sights[0].HorizontalAngle, "10.000000");
            EXPECT_EQ(sights[1].Target, "P1");
            EXPECT_EQ(sights[1].DistanceLine, 6);
            EXPECT_EQ(file.Observations(1).value(1).Target, "P2");
        } catch (const Exception& e) {
            // Only Refused cases may throw; any other case that throws prints its message.
            ASSERT_EQ(c.outcome, Refused) << e.Message.toStdString();
            EXPECT_EQ(e.Message, Message(c, path));
        }
    }
}

TEST_F(SdrAsWritten, TacheometryImportFillsTheGridOrSaysWhyNot)
{
    for (const RCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Each case goes through the window's Open button. A refused or station-less file shows
        // one message and leaves the two rows as they were.
        FileName = PathOf(c);
        Shown.clear();
        Offered.clear();
        TFormInputTaheo form;
        form.SetGridRows(form.StringGrid2, {SetDefLine2("5"), SetDefLine2("6")});
        QTest::mouseClick(form.ButtonOpen, Qt::LeftButton);
        if (c.outcome != Read) {
            EXPECT_EQ(Shown, QStringList({Message(c, FileName)}));
            EXPECT_TRUE(Offered.isEmpty());
            EXPECT_EQ(form.GridRows(form.StringGrid2), TTaheoRows({SetDefLine2("5"), SetDefLine2("6")}));
            continue;
        }
        EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'\n').toStdString();
        EXPECT_EQ(Offered, QStringList({"B,P1"}));
        // "1.450" is station B's field at column 69.
        EXPECT_EQ(form.neI->text(), "1.450");
        // The backsight keeps its empty distance; OK refuses it by its cell.
        EXPECT_EQ(form.GridRows(form.StringGrid2),
                  TTaheoRows({{"A", "", "1500", "10", "0.000", "+", "90", "0.000"},
                              {"P1", "242.731", "1500", "48", "28.467", "+", "90", "0.000"},
                              SetDefLine2("1")}));
    }
}

TEST_F(SdrAsWritten, TraverseIsBuiltFromTheBacksightOrSaysWhyNot)
{
    for (const RCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        FileName = PathOf(c);
        Shown.clear();
        TFormTheodolit form;
        QStringList firstStation, prevFields;
        TModalScript script;
        if (c.outcome == Read) {
            // Steps name the class of each expected modal window and run in this order: type
            // dialog, point picking, then the station window at B and at P1.
            script
                .Then("TFormSelectTheoTypeDialog",
                      [](QWidget* w) {
                          qobject_cast<TFormSelectTheoTypeDialog*>(w)->RadioButton3->setChecked(true);
                          // RadioButton3 picks the traverse type that the later steps assume, and
                          // BitBtn1 confirms it.
                          Click(w, "BitBtn1");
                      })
                .Then("TFormCollectSLFromSLDialog",
                      [](QWidget* w) {
                          auto* pick = qobject_cast<TFormCollectSLFromSLDialog*>(w);
                          // A, B and P1 are selected and added one at a time with BitBtn2, so the
                          // traverse runs A, B, P1.
                          for (const char* name : {"A", "B", "P1"}) {
                              const auto found = pick->ListBox1->findItems(name, Qt::MatchExactly);
                              ASSERT_FALSE(found.isEmpty()) << name;
                              ClickRow(pick->ListBox1, pick->ListBox1->row(found.first()));
                              QTest::mouseClick(pick->BitBtn2, Qt::LeftButton);
                          }
                          Click(w, "BitBtn1");
                      })
                .Then("TFormTheoStantionDialog",
                      [&](QWidget* w) {   // at B: back to A by angles only, on to P1
                          auto* station = qobject_cast<TFormTheoStantionDialog*>(w);
                          // Row 0 is station B, and its sights fill TextListBox2. Sight 0 (A) is
                          // taken back with BitBtn2 and sight 1 (P1) on with BitBtn3. The
                          // backsight's fields are then read into prevFields.
                          ClickRow(station->TextListBox1, 0);
                          firstStation = Items(station->TextListBox2);
                          ClickRow(station->TextListBox2, 0);
                          QTest::mouseClick(station->BitBtn2, Qt::LeftButton);
                          ClickRow(station->TextListBox2, 1);
                          QTest::mouseClick(station->BitBtn3, Qt::LeftButton);
                          for (QLineEdit* f : station->Fields[0])
                              prevFields << f->text();
                          SaveReviewPicture(*w, "traverse-station-backsight");
                          Click(w, "BitBtn1");
                      })
                .Then("TFormTheoStantionDialog", [](QWidget* w) {   // at P1: back to B
                    auto* station = qobject_cast<TFormTheoStantionDialog*>(w);
                    // At P1, row 1 of the station list, only the back sight to B is taken.
                    ClickRow(station->TextListBox1, 1);
                    ClickRow(station->TextListBox2, 0);
                    QTest::mouseClick(station->BitBtn2, Qt::LeftButton);
                    Click(w, "BitBtn1");
                });
        }
        // Where the file is refused, a window that opens anyway fails the case and is
        // closed, so that the fill returns.
        QTimer unexpected;
        QObject::connect(&unexpected, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a window opened: " << w->metaObject()->className();
                w->close();
            }
        });
        // The 50 ms poll runs only for refused files; in Read cases the script answers the
        // windows.
        if (c.outcome != Read)
            unexpected.start(50);
        form.ExSpeedButton1Click();
        EXPECT_TRUE(script.Done());
        if (c.outcome != Read) {
            EXPECT_EQ(Shown, QStringList({Message(c, FileName)}));
            // With nothing imported, the first point cell of the table stays empty.
            EXPECT_EQ(form.Table.Cell(1, 0), QString());
            continue;
        }
        EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'\n').toStdString();
        // 48.474444° shows as 48°28'28", since 0.474444 × 60 = 28.4666' and 0.4666 × 60 ≈ 28". The
        // missing distance of A shows as "нет".
        EXPECT_EQ(firstStation, QStringList({"A    (ГК=10°0'0\"  S=нет)", "P1    (ГК=48°28'28\"  S=242.731)"}));
        EXPECT_EQ(prevFields, QStringList({"10.00000", "0.00000", "нет", "нет"}));
        const TTraverseTable& t = form.Table;
        EXPECT_EQ(form.PointsCount->value(), 1);
        EXPECT_EQ(QStringList({t.Cell(1, 0), t.Cell(3, 0), t.Cell(5, 0)}), QStringList({"A", "B", "P1"}));
        // The angle at B is 48°28'28" - 10°0'0" = 38°28'28", written as "+38", 28 and 28.
        EXPECT_EQ(QStringList({t.Cell(3, 1), t.Cell(3, 2), t.Cell(3, 3)}), QStringList({"+38", "28", "28"}));
        EXPECT_EQ(t.Cell(4, 8), "242.731");   // 242.731 on, 242.879 back at a zenith of 92°
        EXPECT_EQ(t.Cell(2, 8), QString());   // A - B is no leg
    }
}

// Guards the station window: an angle-only sight was dropped as "not a number", so the
// backsight could not be chosen; taken where a leg needs its distance, it is refused by
// its point.
TEST_F(SdrAsWritten, AngleOnlySightIsRefusedOnlyWhereALegNeedsItsDistance)
{
    // The file is built from the records in memory, without touching the disk.
    const TTotalStationFile file(Records(FullInstrument("01NM", "1")), TTotalStationFormat::Sdr);
    struct Case {
        const char* name;
        RTheoLegs legs;
        bool single;
        int prev, next;   // the sights taken, -1 none
        const char* refusal;   // nullptr: confirmed
    } cases[] = {
        {"backsight to the orientation point", {false, true}, false, 0, 1, nullptr},
        {"backsight along a leg", {true, true}, false, 0, 1,
         "Измерение на точку A не содержит расстояния, а оно нужно для стороны хода A - B"},
        {"angle-only sight on to the orientation point", {true, false}, false, 1, 0, nullptr},
        {"angle-only sight on along a leg", {true, true}, false, 1, 0,
         "Измерение на точку A не содержит расстояния, а оно нужно для стороны хода B - P1"},
        {"last station of an open traverse", {true, false}, true, 0, -1,
         "Измерение на точку A не содержит расстояния, а оно нужно для стороны хода A - B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown.clear();
        // legs says whether A - B and B - P1 are traverse legs that need a distance. The sight to
        // A, which has none, is refused only when it is taken for a side marked true. With single
        // set, no next point is given.
        TFormTheoStantionDialog form(file, "A", "B", c.single ? QString() : QStringLiteral("P1"),
                                     c.single, c.legs);
        form.show();
        ClickRow(form.TextListBox1, 0);
        ASSERT_EQ(form.TextListBox2->count(), 2);
        ClickRow(form.TextListBox2, c.prev);
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
        // A next of -1 takes no forward sight, as at the last station of an open traverse.
        if (c.next >= 0) {
            ClickRow(form.TextListBox2, c.next);
            QTest::mouseClick(form.BitBtn3, Qt::LeftButton);
        }
        if (!c.single) {
            // The angle between the taken sights is 48.474444 - 10 = 38.47444 with A back and P1
            // forward; swapped, it is 360 - 38.47444 = 321.52556.
            EXPECT_EQ(form.neAngle->text(), c.prev == 0 ? "38.47444" : "321.52556");
        }
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        // A refusal shows exactly one message and leaves the result at 0; otherwise nothing is
        // shown and the dialog ends with mrOk.
        if (c.refusal) {
            EXPECT_EQ(Shown, QStringList({QString::fromUtf8(c.refusal)}));
            EXPECT_EQ(form.result(), 0);
        } else {
            EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'\n').toStdString();
            EXPECT_EQ(form.result(), mrOk);
        }
    }
}
