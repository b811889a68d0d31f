// The settings window over a recording target: what it shows when it opens, what the
// user's clicks and keys change, the order everything is written back in however the
// window closes, the ruler, the sign manager's scales, and the buttons of the desktop.
#include "DialogsTestSupport.h"

#include "controls/ComboEdit.h"
#include "dialogs/settings/UnitSetup.h"
#include "editors/EditorDialogs.h"
#include "engine/draw/MapPainter.h"
#include "foundation/ServDialogs.h"
#include "ui/NumEdit.h"
#include "foundation/DesktopEntries.h"
#include "foundation/TextFiles.h"
#include "semantics/codec/SemCodec.h"
#include "support/ModalScript.h"
#include "support/TestHelpers.h"
#include "ui/DialogBase.h"
#include "ui/ServDialogsWindows.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// Path of the lm-th exclusion list in the classifier's folder. lm runs from 0 to 2, matching
// Classifier and the window's three memos.
QString ExcludeFile(int lm) { return TSemCodec::ClassifierPath(TSemCodec::ExcludeFileNames[lm]); }

// Records every call by name; the classifier's lists go to and come from their files.
class TRecordingTarget : public TSetupTarget {
public:
    RSetupValues Start;                   // what Values gives
    RSetupValues Got;                     // what the setters were given
    // Three lists, the last one empty, so one memo starts empty and another starts with two lines.
    std::array<QStringList, 3> Classifier = {QStringList{QStringLiteral("ТОЧ/А")},
                                             QStringList{QStringLiteral("ЛИН/Б"), QStringLiteral("ЛИН/В")},
                                             QStringList{}};
    // The tests compare the order of these names. EditClassifier is recorded separately, in
    // ClassifierModes.
    QStringList Calls;
    QStringList Nomenclatures;            // files LoadNomenclatures was given
    std::vector<int> ClassifierModes;

    // Got is reset from Start here, so every field the window does not set back keeps its starting
    // value.
    RSetupValues Values() override
    {
        Calls << QStringLiteral("Values");
        Got = Start;
        return Start;
    }
    // Writes each list to its file; the window fills its memos from those files after this call.
    void SaveExcludes() override
    {
        Calls << QStringLiteral("SaveExcludes");
        for (int lm = 0; lm < 3; ++lm)
            WriteTextFileLines(ExcludeFile(lm), Classifier[lm]);
    }
    // Reads the files back, so whatever the window wrote into them before this call ends up in
    // Classifier.
    void LoadExcludes() override
    {
        Calls << QStringLiteral("LoadExcludes");
        for (int lm = 0; lm < 3; ++lm)
            Classifier[lm] = ReadTextFileLines(ExcludeFile(lm));
    }
    // mrCancel tells the window the classifier editor changed nothing.
    TModalResult EditClassifier(int mode) override
    {
        ClassifierModes.push_back(mode);
        return mrCancel;
    }
    void SignsEdited() override { Calls << QStringLiteral("SignsEdited"); }
    void MovePaletteAside() override { Calls << QStringLiteral("MovePaletteAside"); }
    void RestorePalette() override { Calls << QStringLiteral("RestorePalette"); }

    void SetUseSynonyms(bool on) override
    {
        Record("SetUseSynonyms");
        Got.UseSynonyms = on;
    }
    void SetDxfHeights(bool a, bool b) override
    {
        Record("SetDxfHeights");
        Got.UseHCAD = a;
        Got.UseHCADinText = b;
    }
    void SetWheelMode(int mode) override
    {
        Record("SetWheelMode");
        Got.WheelMode = mode;
    }
    void SetUnknownSigns(const QStringList& names) override
    {
        Record("SetUnknownSigns");
        Got.UnknownSigns = names;
    }
    void SetFontAutoload(bool on) override
    {
        Record("SetFontAutoload");
        Got.FontAutoload = on;
    }
    void SetAskSwitches(bool a, bool b) override
    {
        Record("SetAskSwitches");
        Got.AskUnknownWorkSem = a;
        Got.AskUnknownSymbol = b;
    }
    void SetPlansFolder(const QString& f) override
    {
        Record("SetPlansFolder");
        Got.PlansFolder = f;
    }
    void SetRastrsFolder(const QString& f) override
    {
        Record("SetRastrsFolder");
        Got.RastrsFolder = f;
    }
    void SetAutoSave(bool on, int interval) override
    {
        Record("SetAutoSave");
        Got.AutoSaveOn = on;
        Got.AutoSaveInterval = interval;
    }
    // The eleven colours are split by setter: slot 0 here, 1 to 8 through SetColours, 9 and 10
    // through SetHighlight.
    void SetBackground(std::int32_t c) override
    {
        Record("SetBackground");
        Got.Colours[0] = c;
    }
    // Always accepts, so a refused nomenclature can only come from the window's own check before
    // the call.
    bool LoadNomenclatures(const QString& fileName) override
    {
        Record("LoadNomenclatures");
        Nomenclatures << fileName;
        Got.NomenclatureFile = fileName;
        return true;
    }
    void SetScreenDpi(Extended dpi) override
    {
        Record("SetScreenDpi");
        Got.ScreenDpi = dpi;
    }
    void SetPixelFormats(int plan, int rastr) override
    {
        Record("SetPixelFormats");
        Got.PlanPixelFormat = plan;
        Got.RastrPixelFormat = rastr;
    }
    // Only slots 1 to 8 are taken, though the array carries eleven.
    void SetColours(const std::array<std::int32_t, 11>& c) override
    {
        Record("SetColours");
        for (int i = 1; i <= 8; ++i)
            Got.Colours[i] = c[i];
    }
    void SetSnapRadius(int p) override
    {
        Record("SetSnapRadius");
        Got.SnapRadius = p;
    }
    void SetPickRadius(int p) override
    {
        Record("SetPickRadius");
        Got.PickRadius = p;
    }
    void SetHighlight(std::int32_t c1, std::int32_t c2, int width, int length, Extended angle) override
    {
        Record("SetHighlight");
        Got.Colours[9] = c1;
        Got.Colours[10] = c2;
        Got.HighlightWidth = width;
        Got.ArrowLength = length;
        Got.ArrowAngle = angle;
    }
    void SetUndoOn(bool on) override
    {
        Record("SetUndoOn");
        Got.UndoOn = on;
    }

private:
    void Record(const char* name) { Calls << QString::fromLatin1(name); }
};

// The write-back as the window makes it, after the opening's three calls.
const QStringList WriteBack = {
    QStringLiteral("SetUseSynonyms"),  QStringLiteral("SetDxfHeights"),  QStringLiteral("SetWheelMode"),
    QStringLiteral("SetUnknownSigns"), QStringLiteral("LoadExcludes"),   QStringLiteral("SetFontAutoload"),
    QStringLiteral("SetAskSwitches"),  QStringLiteral("SetPlansFolder"), QStringLiteral("SetRastrsFolder"),
    QStringLiteral("SetAutoSave"),     QStringLiteral("SetBackground"),  QStringLiteral("LoadNomenclatures"),
    QStringLiteral("SetScreenDpi"),    QStringLiteral("SetPixelFormats"), QStringLiteral("SetColours"),
    QStringLiteral("SetSnapRadius"),   QStringLiteral("SetPickRadius"),  QStringLiteral("SetHighlight"),
    QStringLiteral("SetUndoOn"),       QStringLiteral("RestorePalette")};

// Focus comes first so the keys reach this edit. Selecting all in a line edit makes the text
// replace the old value; in other edits it is typed at the cursor.
void TypeOver(QWidget* edit, const QString& text)
{
    edit->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->selectAll();
    TypeText(edit, text);
}

// QTest::mouseClick aims at the centre by default; this clicks 8 pixels from the left edge, at
// mid-height.
void ClickBox(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(8, b->height() / 2)); }

// Each test gets a program folder in a temporary directory, a nomenclature file inside it and the
// target's starting values. The message, list-choice and sign-manager dialogs are replaced by
// hooks that record what they were given.
class SetupWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // Held by pointer, since its path is known only once Dir is valid.
        Folder = std::make_unique<TProgramFolderScope>(Dir.path() + QStringLiteral("/program"));
        QDir().mkpath(Dir.path() + QStringLiteral("/program/Семантика"));
        QDir().mkpath(Dir.path() + QStringLiteral("/program/номенклатуры"));
        Nomenclature = Dir.path() + QStringLiteral("/program/номенклатуры/город.wri");
        WriteBytes(Nomenclature, "2\r\n");
        RSetupValues& v = Target.Start;
        v.PlansFolder = QStringLiteral("/планы");
        v.RastrsFolder = QStringLiteral("/растры");
        v.NomenclatureFile = QStringLiteral("/старый.wri");
        v.AutoSaveOn = true;
        // The interval is in milliseconds and the window shows minutes, so 600000 appears as 10.
        v.AutoSaveInterval = 600000;
        v.UndoOn = true;
        v.SnapRadius = 50;
        v.PickRadius = 10;
        v.ScreenDpi = 92.89L;
        v.PlanPixelFormat = 5;
        v.RastrPixelFormat = 1;
        v.WheelMode = 2;
        v.AskUnknownWorkSem = true;
        v.AskUnknownSymbol = false;
        v.UseSynonyms = true;
        v.FontAutoload = false;
        v.UnknownSigns = {QStringLiteral("ЗНАК1"), QStringLiteral("ЗНАК2")};
        v.UseHCAD = false;
        v.UseHCADinText = true;
        // Eleven colours in the slot order the setters use, the background first.
        v.Colours = {clBtnFace, 0xC5C4BC, 0xD5AE9F, 0, 0x008000, 0x008000, 0xFF00FF, 0xFF0000, 0x8000FF,
                     0xFF0000, 0x00FFFF};
        v.HighlightWidth = 2;
        v.ArrowLength = 25;
        v.ArrowAngle = 8.5L;
        TDialogHooks hooks;
        // Each message is recorded as "caption|text" and answered with mrOk.
        hooks.ShowMsg = [this](const QString& caption, const QString& text) {
            Said << caption + u'|' + text;
            return mrOk;
        };
        // Records the list, caption and text, checks the preselection, and hands back the test's
        // Selection and SelectResult as the user's choice.
        hooks.SelStr = [this](const QStringList& list, TSelection& selection, const QString& caption,
                              const QString& text) {
            Listed = list;
            SelectCaption = caption + u'|' + text;
            EXPECT_EQ(selection.Index, list.isEmpty() ? -1 : 0);   // the first entry selected
            selection = Selection;
            return SelectResult;
        };
        Dialogs = std::make_unique<TScopedDialogHooks>(hooks);
        TEditorDialogHooks editors;
        // The sign manager only records the scale it was opened for.
        editors.SymbolManagerDlg = [this](int scale) {
            Managed.push_back(scale);
            return mrOk;
        };
        Editors = std::make_unique<TScopedEditorDialogHooks>(editors);
    }

    // The window run over the target; act works it and closes it.
    TModalResult Run(const std::function<void(TFormSetup&)>& act)
    {
        // The script must be set up before SetupDlg because the window is modal. act has to close
        // the window, or SetupDlg does not return.
        TModalScript script;
        script.Then("TFormSetup", [&](QWidget* w) { act(static_cast<TFormSetup&>(*w)); });
        const TModalResult result = SetupDlg(Target);
        // Done fails the test if the window never opened.
        EXPECT_TRUE(script.Done());
        return result;
    }

    QTemporaryDir Dir;
    std::unique_ptr<TProgramFolderScope> Folder;
    std::unique_ptr<TScopedDialogHooks> Dialogs;
    std::unique_ptr<TScopedEditorDialogHooks> Editors;
    TRecordingTarget Target;
    QString Nomenclature;
    QStringList Said;
    QStringList Listed;
    QString SelectCaption;
    TSelection Selection;
    TModalResult SelectResult = mrOk;
    std::vector<int> Managed;
};

}  // namespace

TEST_F(SetupWindow, OpensWithTheTargetsValuesAndTheClassifiersListsAsItHasThem)
{
    Target.Start.AutoSaveInterval = 150000;   // 2.5 minutes: halves go to the even one
    Target.Start.NomenclatureFile = QStringLiteral("/ушедшая папка/старый.wri");   // gone since
    Run([&](TFormSetup& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Настройки Velmora 6"));
        EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
        // ComputerName and UserName are the values the window shows after its labels.
        EXPECT_EQ(w.lbComputer->text(), QStringLiteral("Имя компьютера ") + ComputerName);
        EXPECT_EQ(w.lbUser->text(), QStringLiteral("Имя пользователя ") + UserName);
        QStringList pages;
        for (int i = 0; i < w.PageControl1->count(); ++i)
            pages << w.PageControl1->tabText(i);
        EXPECT_EQ(pages, (QStringList{QStringLiteral("Общие"), QStringLiteral("Семантика"),
                                      QStringLiteral("Условные знаки"), QStringLiteral("Цвета"),
                                      QStringLiteral("Конвертер")}));
        EXPECT_EQ(w.edPlans->text(), QStringLiteral("/планы"));
        EXPECT_EQ(w.edNomenclature->text(), QStringLiteral("/ушедшая папка/старый.wri"));
        EXPECT_TRUE(w.cbAutoSave->isChecked());
        EXPECT_EQ(w.neAutoSave->text(), QStringLiteral("2"));
        // The expected number is built with DecimalSeparator, so the check holds under either
        // separator.
        EXPECT_EQ(w.neDpi->text(), QStringLiteral("92") + DecimalSeparator + QStringLiteral("89"));
        EXPECT_EQ(w.cbPlanDepth->currentText(), QStringLiteral("16 bit 65 тыс.цветов"));
        EXPECT_EQ(w.cbRastrDepth->currentText(), QStringLiteral("соответствует плану"));
        // WheelMode 2 checks the third wheel button.
        EXPECT_TRUE(w.rbWheel[2]->isChecked());
        EXPECT_EQ(w.meUnknown->toPlainText(), QStringLiteral("ЗНАК1\nЗНАК2"));
        // The memo shows the list that SaveExcludes wrote, one entry per line.
        EXPECT_EQ(w.meExcludes[1]->toPlainText(), QStringLiteral("ЛИН/Б\nЛИН/В"));
        EXPECT_EQ(w.ColourBoxes[0]->Colour(), clBtnFace);
        // The angle is shown with three decimals: 8.5 reads "8", the separator, then "500".
        EXPECT_EQ(w.neArrowAngle->text(), QStringLiteral("8") + DecimalSeparator + QStringLiteral("500"));
        // UseHCADinText starts true, and cbCaptionsZ shows it.
        EXPECT_TRUE(w.cbCaptionsZ->isChecked());
        Esc(&w);
    });
    // The palette goes aside first; the classifier writes its lists before the memos read them.
    EXPECT_EQ(Target.Calls.mid(0, 3), (QStringList{QStringLiteral("MovePaletteAside"), QStringLiteral("Values"),
                                                   QStringLiteral("SaveExcludes")}));
    // An untouched nomenclature edit is not looked for again.
    EXPECT_TRUE(Target.Nomenclatures.isEmpty());
    EXPECT_TRUE(Said.isEmpty()) << Said.join(u'\n').toStdString();
}

TEST_F(SetupWindow, EscWritesEveryChangeBackInTheFixedOrder)
{
    // Every page's controls are changed and the window is then cancelled, to show that Esc still
    // writes everything back.
    const TModalResult result = Run([&](TFormSetup& w) {
        TypeOver(w.edPlans, QStringLiteral("/новые"));
        TypeOver(w.edNomenclature, Nomenclature);
        ClickBox(w.cbUndo);
        TypeOver(w.neAutoSave, QStringLiteral("7"));
        TypeOver(w.neSnap, QStringLiteral("12"));
        TypeOver(w.nePick, QStringLiteral("4"));
        // "120,5" is read as 120.5.
        TypeOver(w.neDpi, QStringLiteral("120,5"));
        w.cbPlanDepth->setFocus();
        // Key_Up moves one item up the depth list, taking the format from 5 to 3.
        QTest::keyClick(w.cbPlanDepth, Qt::Key_Up);
        ClickBox(w.rbWheel[0]);
        w.PageControl1->setCurrentIndex(1);
        ClickBox(w.cbAskWorkSem);
        // Memo 2 starts empty, so the typed text becomes its whole content.
        w.pcExcludes->setCurrentIndex(2);
        w.meExcludes[2]->setFocus();
        TypeText(w.meExcludes[2], QStringLiteral("ПОЛ/Г"));
        w.PageControl1->setCurrentIndex(2);
        ClickBox(w.cbFontAutoload);
        ClickBox(w.cbSynonyms);
        // Clears the unknown signs, which come back as an empty list.
        QTest::mouseClick(w.btClearUnknown, Qt::LeftButton);
        w.PageControl1->setCurrentIndex(3);
        TModalScript colour;
        // A second script answers the colour dialog that the colour box opens, picking 0x12, 0x34,
        // 0x56 with Enter.
        colour.Then("QColorDialog", [](QWidget* d) {
            static_cast<QColorDialog*>(d)->setCurrentColor(QColor(0x12, 0x34, 0x56));
            Enter(d);
        });
        QTest::mouseClick(w.ColourBoxes[1], Qt::LeftButton);
        EXPECT_TRUE(colour.Done());
        // Start's background is already clBtnFace, so after the default button slot 0 reads the
        // same.
        QTest::mouseClick(w.btDefaultBack, Qt::LeftButton);
        TypeOver(w.neArrowAngle, QStringLiteral("12.25"));
        w.PageControl1->setCurrentIndex(4);
        // cbHeightsZ turns on UseHCAD; UseHCADinText was already on.
        ClickBox(w.cbHeightsZ);
        Esc(&w);
    });
    // Esc gives mrCancel, yet the calls after the opening three are the full write-back.
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(Target.Calls.mid(3), WriteBack) << Target.Calls.join(u' ').toStdString();
    const RSetupValues& g = Target.Got;
    EXPECT_EQ(g.PlansFolder, QStringLiteral("/новые"));
    EXPECT_EQ(Target.Nomenclatures, QStringList{Nomenclature});
    EXPECT_FALSE(g.UndoOn);
    // 7 minutes is sent as 420000 ms.
    EXPECT_EQ(g.AutoSaveInterval, 7 * 60000);
    EXPECT_EQ(g.SnapRadius, 12);
    EXPECT_EQ(g.PickRadius, 4);
    EXPECT_EQ(g.ScreenDpi, 120.5L);
    EXPECT_EQ(g.PlanPixelFormat, 3);   // one item up from 16 bit
    EXPECT_EQ(g.RastrPixelFormat, 1);
    EXPECT_EQ(g.WheelMode, 0);
    EXPECT_FALSE(g.AskUnknownWorkSem);
    EXPECT_TRUE(g.FontAutoload);
    EXPECT_FALSE(g.UseSynonyms);
    EXPECT_TRUE(g.UnknownSigns.isEmpty());
    // The colour comes back with red in the low byte: red 0x12, green 0x34, blue 0x56 give
    // 0x563412.
    EXPECT_EQ(g.Colours[1], 0x563412);
    EXPECT_EQ(g.Colours[0], clBtnFace);
    EXPECT_EQ(g.ArrowAngle, 12.25L);
    EXPECT_TRUE(g.UseHCAD);
    EXPECT_TRUE(g.UseHCADinText);
    // The memos went through their files into the classifier, untouched ones as they were.
    EXPECT_EQ(Target.Classifier[2], QStringList{QStringLiteral("ПОЛ/Г")});
    EXPECT_EQ(Target.Classifier[1], (QStringList{QStringLiteral("ЛИН/Б"), QStringLiteral("ЛИН/В")}));
    EXPECT_TRUE(Said.isEmpty()) << Said.join(u'\n').toStdString();
}

TEST_F(SetupWindow, BadValuesKeepWhatWasThereAndSaySo)
{
    const TModalResult result = Run([&](TFormSetup& w) {
        // Three bad values: 0 minutes, a nomenclature file that does not exist, and a resolution
        // of 0.
        TypeOver(w.neAutoSave, QStringLiteral("0"));
        TypeOver(w.edNomenclature, Dir.path() + QStringLiteral("/нет такого.wri"));
        TypeOver(w.neDpi, QStringLiteral("0"));
        Enter(&w);   // in an edit: the window's "Готово"
    });
    EXPECT_EQ(result, mrOk);
    // A 0 ms timer would fire without a pause: a minute at least.
    EXPECT_EQ(Target.Got.AutoSaveInterval, 60000);
    EXPECT_TRUE(Target.Nomenclatures.isEmpty());
    // An out-of-range resolution skips the setter altogether, so Got keeps what Values gave.
    EXPECT_FALSE(Target.Calls.contains(QStringLiteral("SetScreenDpi")));
    EXPECT_EQ(Target.Got.ScreenDpi, 92.89L);
    // The nomenclature message comes first and names the file that was kept; the resolution
    // message comes second, with the allowed range.
    ASSERT_EQ(Said.size(), 2) << Said.join(u'\n').toStdString();
    EXPECT_TRUE(Said[0].startsWith(QStringLiteral("Настройки Velmora 6|Не найден файл номенклатур "))) << Said[0].toStdString();
    EXPECT_TRUE(Said[0].endsWith(QStringLiteral("оставлен прежний /старый.wri")));
    EXPECT_TRUE(Said[1].contains(QStringLiteral("Разрешение экрана должно быть от 10 до 2400"))) << Said[1].toStdString();
}

TEST_F(SetupWindow, AnExclusionFileThatCannotBeReadIsNeitherWrittenNorReadBack)
{
    // The classifier cannot write the lines' file: its place is a folder.
    QFile::remove(ExcludeFile(1));
    QDir().mkpath(ExcludeFile(1));
    // A non-empty list gives SaveExcludes something to write.
    Target.Classifier[1] = {QStringLiteral("ЛИН/Б")};
    Run([&](TFormSetup& w) {
        // The memo whose file could not be written is made read-only.
        EXPECT_TRUE(w.meExcludes[1]->isReadOnly());
        // Another memo is changed, yet no LoadExcludes follows: the whole read-back is skipped.
        TypeText(w.meExcludes[0], QStringLiteral("X"));
        Esc(&w);
    });
    EXPECT_FALSE(Said.isEmpty());
    EXPECT_FALSE(Target.Calls.contains(QStringLiteral("LoadExcludes")));
    EXPECT_EQ(Target.Classifier[1], QStringList{QStringLiteral("ЛИН/Б")});
}

TEST_F(SetupWindow, TheRulerGivesPixelsOverInchesAndACancelOrAZeroChangesNothing)
{
    struct Case {
        TModalResult First, Second;
        Extended Pixels, Millimetres;
        const char* Shown;
        bool Message;
    };
    // Each row gives the two answers, the pixels and millimetres typed, the resolution expected
    // and whether a message appears. 1600 px over 400 mm (15.748 in) gives 101.60 dpi, and 1024
    // over 270.9334 mm gives 96.00. A cancel at either prompt, or a zero, keeps 92.89.
    const Case cases[] = {
        {mrOk, mrOk, 1600, 400, "101,60", false},
        {mrOk, mrOk, 1024, 270.9334L, "96,00", false},
        {mrCancel, mrOk, 1600, 400, "92,89", false},
        {mrOk, mrCancel, 1600, 400, "92,89", false},
        {mrOk, mrOk, 1600, 0, "92,89", true},
        {mrOk, mrOk, 0, 300, "92,89", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shown);
        Said.clear();
        QStringList asked;
        TProgramDialogHooks hooks;
        hooks.InpFlt = [&](Extended& value, const QString& caption, const QString& message) {
            asked << caption + u'|' + message;
            // The first prompt asks for the pixels, the second for the millimetres.
            if (asked.size() == 1) {
                value = c.Pixels;
                return c.First;
            }
            if (c.Pixels > 0) {
                EXPECT_GT(value, 0);   // pixels over the system's dots per inch, in millimetres
            }
            value = c.Millimetres;
            return c.Second;
        };
        TScopedProgramDialogHooks scope(hooks);
        Run([&](TFormSetup& w) {
            QTest::mouseClick(w.btRulerDpi, Qt::LeftButton);
            // The expected text is written with commas, then rewritten with DecimalSeparator.
            EXPECT_EQ(w.neDpi->text(), QString::fromUtf8(c.Shown).replace(u',', DecimalSeparator));
            Esc(&w);
        });
        EXPECT_EQ(asked.value(0), QStringLiteral("Количество точек экрана по горизонтали|Если необходимо,исправьте "
                                                 "размер экрана в пикселях по горизонтали"));
        // The millimetre prompt comes only after an OK on the pixel prompt.
        if (c.First == mrOk) {
            EXPECT_EQ(asked.value(1), QStringLiteral("Размер экрана по горизонтали,мм|Измерьте линейкой экран по "
                                                     "горизонтали и введите размер в мм"));
        }
        // Only the rows with a zero produce a message.
        EXPECT_EQ(!Said.isEmpty(), c.Message) << Said.join(u'\n').toStdString();
    }
}

TEST_F(SetupWindow, TheSignManagerOpensForAListedWholeNumberScaleOnly)
{
    // Only folders named by whole numbers are offered; names with letters, a trailing letter, a
    // lone minus, a space or eleven digits are not.
    for (const char* name : {"500", "2000", "100", "abc", "12a", "99999999999", "-", "1 000"})
        QDir().mkpath(Dir.path() + QStringLiteral("/program/Условные знаки/") + QString::fromUtf8(name));
    // "700" is a file, not a folder, so it is not offered either.
    WriteBytes(Dir.path() + QStringLiteral("/program/Условные знаки/700"), "a file, not a folder");
    struct Case {
        TModalResult Result;
        int Index;
        QString Typed;
        std::vector<int> Opened;
    };
    // Index 1 of the sorted list is 500. A typed, unlisted 700 opens nothing, and neither does a
    // cancel.
    const Case cases[] = {
        {mrOk, 1, {}, {500}},
        {mrOk, -1, QStringLiteral("700"), {}},   // typed, not listed
        {mrCancel, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Index);
        Managed.clear();
        Target.Calls.clear();
        SelectResult = c.Result;
        // The index and the typed text are handed to the window as the user's choice.
        Selection = {c.Index, c.Typed};
        Run([&](TFormSetup& w) {
            w.PageControl1->setCurrentIndex(2);
            QTest::mouseClick(w.btEditor, Qt::LeftButton);
            Esc(&w);
        });
        // The scales are sorted by value, not by text: 100, 500, 2000.
        EXPECT_EQ(Listed, (QStringList{QStringLiteral("100"), QStringLiteral("500"), QStringLiteral("2000")}));
        EXPECT_EQ(SelectCaption, QStringLiteral("Выберете масштаб|в списке отображены масштабы планов, для которых "
                                                "созданы условные знаки"));
        EXPECT_EQ(Managed, c.Opened);
        // SignsEdited follows only when the sign manager was opened.
        EXPECT_EQ(Target.Calls.contains(QStringLiteral("SignsEdited")), !c.Opened.empty());
    }
}

TEST_F(SetupWindow, TheClassifierButtonsAndTheClearButtons)
{
    Run([&](TFormSetup& w) {
        w.PageControl1->setCurrentIndex(1);
        // Standard, Extended and Work are pressed in that order; the modes they ask for are
        // checked after the window closes.
        for (QPushButton* b : {w.btStandard, w.btExtended, w.btWork})
            QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(w.btExtended->text(), QStringLiteral("Расширенная "));
        // "очистить" clears the page in front only.
        w.pcExcludes->setCurrentIndex(0);
        QTest::mouseClick(w.btClearExcludes, Qt::LeftButton);
        EXPECT_TRUE(w.meExcludes[0]->toPlainText().isEmpty());
        EXPECT_FALSE(w.meExcludes[1]->toPlainText().isEmpty());
        Esc(&w);
    });
    // The modes appear in the order the buttons were pressed.
    EXPECT_EQ(Target.ClassifierModes, (std::vector<int>{3, 4, 2}));
    // The cleared memo reaches Classifier[0] through its file as an empty list; memo 1 was not
    // touched and keeps both entries.
    EXPECT_TRUE(Target.Classifier[0].isEmpty());
    EXPECT_EQ(Target.Classifier[1].size(), 2);
}

// Each press of the menu button says what it found (a second press once said nothing).
TEST_F(SetupWindow, TheDesktopButtonsWriteTheirFilesAndSayWhatTheyMade)
{
    // The three variables are saved and restored at the end, since the test points them into the
    // temporary folder.
    const QByteArray home = qgetenv("HOME"), data = qgetenv("XDG_DATA_HOME"), config = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", Dir.path().toUtf8());
    qputenv("XDG_DATA_HOME", (Dir.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (Dir.path() + QStringLiteral("/config")).toUtf8());
    // Replaced by a lambda that does nothing with the program and arguments it is given.
    DesktopToolRunner() = [](const QString&, const QStringList&) {};
    const QString entry = Dir.path() + QStringLiteral("/data/applications/velmora6.desktop");
    Run([&](TFormSetup& w) {
        // The first press creates the menu entry under XDG_DATA_HOME's applications folder.
        QTest::mouseClick(w.btStartMenu, Qt::LeftButton);
        EXPECT_TRUE(QFile::exists(entry));
        QTest::mouseClick(w.btStartMenu, Qt::LeftButton);   // the second press: already there
        QFile::remove(entry);
        QTest::mouseClick(w.btStartMenu, Qt::LeftButton);   // removed meanwhile: made again
        EXPECT_TRUE(QFile::exists(entry));
        QTest::mouseClick(w.btDesktop, Qt::LeftButton);
        QTest::mouseClick(w.btAssociations, Qt::LeftButton);
        Esc(&w);
    });
    // The desktop shortcut is written under HOME's Desktop folder and made executable.
    EXPECT_TRUE(QFileInfo(Dir.path() + QStringLiteral("/Desktop/Велмора 6.desktop")).isExecutable());
    // Eight registered types, one for each plan pattern the message lists.
    EXPECT_EQ(RegisteredPlanMimeTypes().size(), 8);
    const QString text = QString::fromUtf8(FileBytes(entry));
    // The entry's icon line points into the program folder.
    EXPECT_TRUE(text.contains(QStringLiteral("\nIcon=") + ProgramFolder + QStringLiteral("velmora.png\n")))
        << text.toStdString();
    // Each button says what it made, once per press that made something.
    const QString caption = QStringLiteral("Настройки Velmora 6|");
    // The patterns in the message hold a word joiner after their dot, seen as nothing, and
    // the program's name a no-break space.
    QStringList said = Said;
    // Only the last message, the associations one, is cleaned; the earlier messages are compared
    // as they are.
    said.last().remove(QChar(0x2060)).replace(QChar(0x00A0), u' ');
    EXPECT_EQ(said, (QStringList{caption + QStringLiteral("Ярлык «Велмора 6» добавлен в меню программ: ") + entry,
                                 caption + QStringLiteral("Ярлык «Велмора 6» уже есть в меню программ, он записан "
                                                          "заново: ") + entry,
                                 caption + QStringLiteral("Ярлык «Велмора 6» добавлен в меню программ: ") + entry,
                                 caption + QStringLiteral("Ярлык «Велмора 6» создан на рабочем столе: ") +
                                     Dir.path() + QStringLiteral("/Desktop/Велмора 6.desktop"),
                                 caption + QStringLiteral("Ассоциации файлов установлены: планы *.100, *.200, "
                                                          "*.500, *.1000, *.2000, *.5000, *.10000 и *.25000 "
                                                          "открываются программой Велмора 6.")}));
    // Guards the message window that broke "*.1000" across two lines: its lines break
    // between the patterns only.
    {
        // The text after the caption is shown in a real message window.
        const QString text = Said.last().section(u'|', 1);
        TFormShowMsgDialog box(QStringLiteral("Настройки Velmora 6"), text);
        box.show();
        // processEvents lets the window lay out its text before the lines are read.
        QApplication::processEvents();
        auto* memo = box.findChild<TMessageMemo*>();
        ASSERT_NE(memo, nullptr);
        QStringList lines;
        // Each visual line is cut from its block using the layout's start and length.
        for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
            for (int i = 0; i < b.layout()->lineCount(); ++i)
                lines << b.text().mid(b.layout()->lineAt(i).textStart(), b.layout()->lineAt(i).textLength());
        SaveReviewPicture(box, QStringLiteral("setup-associations-message"));
        EXPECT_GE(lines.size(), 2) << "the window wraps the message";
        // A line ending in "*." or beginning with "1" would mean a pattern split across two lines.
        for (const QString& line : lines) {
            QString seen = line;
            seen.remove(QChar(0x2060));
            EXPECT_FALSE(seen.trimmed().endsWith(QStringLiteral("*."))) << seen.toStdString();
            EXPECT_FALSE(seen.trimmed().startsWith(QStringLiteral("1"))) << seen.toStdString();
            EXPECT_FALSE(seen.trimmed() == QStringLiteral("6.")) << "the name cut from its number";
        }
    }

    // A desktop folder that is a file: the shortcut cannot be made, and the message says so.
    Said.clear();
    // A file put in the Desktop folder's place makes the shortcut impossible to create.
    QDir(Dir.path() + QStringLiteral("/Desktop")).removeRecursively();
    WriteBytes(Dir.path() + QStringLiteral("/Desktop"), "not a folder");
    Run([&](TFormSetup& w) {
        QTest::mouseClick(w.btDesktop, Qt::LeftButton);
        Esc(&w);
    });
    ASSERT_EQ(Said.size(), 1);
    EXPECT_TRUE(Said[0].startsWith(caption + QStringLiteral("Ярлык на рабочем столе не создан: "))) << Said[0].toStdString();
    // The runner and the environment are put back for later tests.
    DesktopToolRunner() = nullptr;
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", data);
    qputenv("XDG_CONFIG_HOME", config);
}

// Every page shows whole on a laptop's screen, every caption whole.
TEST_F(SetupWindow, EveryPageShowsWhole)
{
    // TLaptopScreen holds for the whole test, so every page is laid out at that size.
    const TLaptopScreen laptop;
    // Long entries test the unknown-signs memo at that size as well.
    Target.Start.UnknownSigns = {QStringLiteral("ОТА/ИВ105.2"), QStringLiteral("ЗДН/М001;С002")};
    Run([&](TFormSetup& w) {
        const char* names[5] = {"setup-general", "setup-semantics", "setup-signs", "setup-colours", "setup-converter"};
        EXPECT_EQ(w.PageControl1->count(), 5);
        for (int i = 0; i < 5; ++i) {
            w.PageControl1->setCurrentIndex(i);
            QApplication::processEvents();
            // Each page is brought to the front and laid out before LookAtWindow looks at it.
            LookAtWindow(w, QString::fromLatin1(names[i]));
        }
        Esc(&w);
    });
}
