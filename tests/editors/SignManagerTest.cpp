// The add-sign window and the sign manager as a user drives them over a copy of the
// reference data, with the sign files on disk as the oracle: the names they make, the
// files they list, copy and delete, and a file that already exists left byte for byte.
// Setting VELMORA_REVIEW_DIR writes each window there as a PNG.
#include "editors/EditorDialogs.h"
#include "editors/signs/SignPreview.h"
#include "editors/signs/SignPropBase.h"
#include "editors/signs/UnitAddSymbol.h"
#include "editors/signs/UnitSymPointProp.h"
#include "editors/signs/UnitSymbolEdit.h"
#include "editors/signs/UnitSymbolManager.h"
#include "engine/GeoMap.h"
#include "foundation/AppGlobalVar.h"
#include "foundation/ServDialogs.h"
#include "platform/CodePage.h"
#include "semantics/codec/SemDialogs.h"
#include "semantics/codec/SemServices.h"
#include "semantics/signs/Symbols.h"
#include "support/ModalScript.h"
#include "support/TestHelpers.h"
#include "support/TestRun.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Fixed tables check the pure naming and kind rules first. Then the SignWindows fixture drives the
// real windows: its SetUp installs dialog hooks that append what each dialog shows to Said and
// return the fixture's chosen answers, and it opens the semantic services. Each window test queues
// handlers by window class on a TModalScript before calling the dialog function. Each handler
// clicks through its window while that window is modal, and Done afterwards confirms that every
// queued handler ran. SignManager adds Open, which wraps SymbolManagerDlg with classifier and
// material/state answers and checks that the data-file state, command journal and session folder
// listing come out unchanged.
TEST(SignFileNames, AddSignRuleAndTheManagersCopy)
{
    using R = TSignPartRule;
    // Each case gives a code, the rule and list for materials, the rule and list for states, and
    // the name MakeSignFileName must return.
    struct Case {
        QString code;
        R m;
        QStringList materials;
        R s;
        QStringList states;
        QString name;
    };
    // Traced on the first two cases: "ПОЗ/Ф010;К010;" with Any and Any turns the slash into a dash
    // and appends "М;С", while "ПОЗ/" with None and None keeps only the code, "ПОЗ.wri". Only
    // appends its list after the letter, joined by semicolons, so {"010","020"} gives "М010;020".
    // A code that lacks its final semicolon gets one before the next part, as the last case shows.
    const Case cases[] = {
        {"ПОЗ/Ф010;К010;", R::Any, {}, R::Any, {}, "ПОЗ-Ф010;К010;М;С.wri"},
        {"ПОЗ/", R::None, {}, R::None, {}, "ПОЗ.wri"},
        {"ПОЗ/", R::Any, {}, R::Any, {}, "ПОЗ-М;С.wri"},
        {"ПОЗ/", R::Only, {"010", "020"}, R::None, {}, "ПОЗ-М010;020.wri"},
        {"ПОЗ/", R::None, {}, R::Only, {"04"}, "ПОЗ-С04.wri"},
        {"ПОЗ/Ф010;", R::None, {}, R::Any, {}, "ПОЗ-Ф010;С.wri"},
        {"ПОЗ/Ф010;", R::None, {}, R::None, {}, "ПОЗ-Ф010.wri"},
        {"ПОЗ", R::None, {}, R::None, {}, "ПОЗ.wri"},              // a bare code completed
        {"ПОЗ/Ф010", R::Any, {}, R::None, {}, "ПОЗ-Ф010;М.wri"},
    };
    // The code is streamed on failure so that a broken case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(MakeSignFileName(c.code, c.m, c.materials, c.s, c.states).toStdString(), c.name.toStdString())
            << c.code.toStdString();

    // The manager's copy: a part only for what was chosen.
    struct Copy {
        QString code;
        QStringList materials, states;
        QString name;
    };
    // Under ChosenOnly a letter appears only with a non-empty list, so empty materials and states
    // add nothing, where the Any rule above writes a bare "М" or "С".
    const Copy copies[] = {
        {"ПОЗ/Ф010;", {"010"}, {}, "ПОЗ-Ф010;М010.wri"},
        {"ПОЗ/Ф010;", {}, {}, "ПОЗ-Ф010.wri"},
        {"ПОЗ/", {"010"}, {}, "ПОЗ-М010.wri"},
        {"ПОЗ/", {}, {"01", "02"}, "ПОЗ-С01;02.wri"},
    };
    for (const Copy& c : copies)
        EXPECT_EQ(BuildSignFileName(c.code, c.materials, c.states, TSignNamePolicy::ChosenOnly).toStdString(),
                  c.name.toStdString());

    // Nothing that leaves the kind folder or names nothing.
    for (const QString& bad : {QStringLiteral(""), QStringLiteral("ПОЗ/Ф../../x;"), QStringLiteral("ПОЗ/Ф0\\1;")}) {
        QString refusal;
        EXPECT_TRUE(MakeSignFileName(bad, R::None, {}, R::None, {}, &refusal).isEmpty()) << bad.toStdString();
        EXPECT_FALSE(refusal.isEmpty());
    }
}

// Lines separated by "|", written in code page 1251 with CR LF.
QByteArray Cp1251Lines(const QString& lines)
{
    // For "a|b" this yields "a\r\nb\r\n": every line ends in CR LF, the last one included.
    return EncodeCodePage(lines.split(u'|').join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

TEST(SignFileKinds, ByTheFirstLines)
{
    // Files go into a throwaway folder so the cases sit side by side without touching the copied
    // data.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        QString name;
        QString lines;   // "" for an empty file
        int kind;
    };
    // 0, 1 and 2 are point, line and area, as the three headed cases pair them, and -1 is any file
    // not taken as a sign. Files with the "#Условный знак" header are judged by the kind line
    // after it. Files without the header are judged by their opening section, such as "[Рисунок]"
    // or "[Начало линии]".
    const Case cases[] = {
        {"точка.wri", "#Условный знак|#Точечный|[Рисунок]", 0},
        {"линия.wri", "#Условный знак|#Линейный|[Отрезок1]", 1},
        {"площадь.wri", "#Условный знак|#Площадной|[Углы]", 2},
        {"старая точка.wri", "[Рисунок]|*|CIRCLE", 0},
        {"старая линия.wri", "[Начало линии]|*", 1},
        {"старая площадь.wri", "[Углы]", 2},
        // The header decides by the second line alone, whatever follows it.
        {"заголовок и рисунок.wri", "#Условный знак|[Рисунок]", -1},
        {"заголовок без вида.wri", "#Условный знак", -1},
        {"чужой вид.wri", "#Условный знак|#Текстовый", -1},
        {"текст.wri", "Стили|Arial", -1},
        {"пустой.wri", "", -1},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.name);
        // An empty lines string writes a zero-byte file, not the lone CR LF that Cp1251Lines would
        // produce.
        WriteBytes(path, c.lines.isEmpty() ? QByteArray() : Cp1251Lines(c.lines));
        EXPECT_EQ(SignFileKind(path), c.kind) << c.name.toStdString();
    }
    // A path with no file behind it also answers -1 rather than failing.
    EXPECT_EQ(SignFileKind(dir.filePath(QStringLiteral("нет такого.wri"))), -1);
    // Bytes that are no text at all.
    WriteBytes(dir.filePath(QStringLiteral("мусор.wri")), QByteArray("\x00\xff\x01#\r\n\x00", 7));
    // Bytes with NULs around a lone "#" and a line end must still answer -1.
    EXPECT_EQ(SignFileKind(dir.filePath(QStringLiteral("мусор.wri"))), -1);
}

// A radio button takes a click on its circle or its text only.
void ClickRadio(QRadioButton* r) { QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2)); }

// Joins the texts of every item with newlines, so a list compares against one string, for example
// "001\n002" for two items; an empty list gives "".
QString Texts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts.join(u'\n');
}

// A run over the reference data with the classifier open, every message and question
// noted and answered as the test says.
class SignWindows : public ::testing::Test {
protected:
    // The hooks are in place before the services open, so anything said while they open is
    // recorded too.
    void SetUp() override
    {
        TDialogHooks hooks;
        // Each message is kept as "caption|text" and answered with MsgAnswer; tests read Said to
        // see what the user was told.
        hooks.ShowMsg = [this](const QString& caption, const QString& text) {
            Said << caption + u'|' + text;
            return MsgAnswer;
        };
        // Questions are recorded the same way and answered with QAnswer, which a test may switch
        // between mrYes and mrCancel between clicks.
        hooks.ShowQ = [this](const QString& caption, const QString& text) {
            Said << caption + u'|' + text;
            return QAnswer;
        };
        // Only the input box captioned "Файл уже существует!" is confirmed; every other input
        // request is cancelled, and only its caption is recorded.
        hooks.InpStr = [this](QString&, const QString& caption, const QString&) {
            Said << caption;
            return caption == QStringLiteral("Файл уже существует!") ? mrOk : mrCancel;
        };
        // Held by pointer so the scoped hooks are built after the lambdas capturing this exist and
        // last as long as the fixture.
        Dialogs = std::make_unique<TScopedDialogHooks>(hooks);
        Services.Open();
    }
    QString KindFolder(int kind) const
    {
        // kind indexes this table, so only 0, 1 and 2 are valid; kind 2 gives Run.Folder() +
        // "Условные знаки/500/Площадные/".
        static const char* const names[3] = {"Точечные", "Линейные", "Площадные"};
        return Run.Folder() + QStringLiteral("Условные знаки/500/") + QString::fromUtf8(names[kind]) + u'/';
    }
    int FileCount(int kind) const
    {
        // Counts only .wri files directly in the kind folder, not in subfolders.
        return QDir(KindFolder(kind)).entryList({QStringLiteral("*.wri")}, QDir::Files).size();
    }
    void Review(QWidget* w, const QString& name)
    {
        // Pending events are processed first so the grab shows the window as painted after its
        // last click.
        QApplication::processEvents();
        // With the variable unset or empty nothing is written.
        if (const QByteArray dir = qgetenv("VELMORA_REVIEW_DIR"); !dir.isEmpty())
            w->grab().save(QString::fromLocal8Bit(dir) + u'/' + name + QStringLiteral(".png"));
    }
    // Clicks the folder below "Условные знаки" named by its path relative to it.
    static void ChooseFolder(TFormAddSymbol* w, const QString& relative)
    {
        // The tree's top item is the "Условные знаки" root, so the path is resolved from there one
        // part at a time.
        QTreeWidget* tree = w->DirectoryListBox1;
        QTreeWidgetItem* item = tree->topLevelItem(0);
        for (const QString& part : relative.split(u'/', Qt::SkipEmptyParts)) {
            QTreeWidgetItem* next = nullptr;
            // The item guard lets a missing part leave item null for the rest of the path, and the
            // assertion below then reports the whole path.
            for (int i = 0; item && i < item->childCount(); ++i)
                if (item->child(i)->text(0) == part)
                    next = item->child(i);
            item = next;
        }
        ASSERT_NE(item, nullptr) << relative.toStdString();
        // Scrolling first makes the item's rectangle visible so the click lands on it.
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        // The click must have made the item current; a failed ASSERT returns from this helper
        // only, and the caller goes on with the failure recorded.
        ASSERT_EQ(tree->currentItem(), item);
    }
    // Clicks the line of the source list behind the file name.
    static void ChooseSource(TFormAddSymbol* w, const QString& fileName)
    {
        int row = -1;
        // FileNames is taken to be in the order of ListBox1's rows, so the matching index is also
        // the row to click; with duplicate names the last one wins.
        for (int i = 0; i < w->FileNames().size(); ++i)
            if (QFileInfo(w->FileNames()[i]).fileName() == fileName)
                row = i;
        ASSERT_GE(row, 0) << fileName.toStdString();
        QListWidget* list = w->ListBox1;
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        // The window must have taken the full path behind that row as its chosen source.
        ASSERT_EQ(w->ChosenSource(), w->FileNames()[row]);
    }

    // The folders of the reference data the run works on; KindFolder and FileCount resolve against
    // its Folder().
    TTestRun Run{{QStringLiteral("Слои"), QStringLiteral("Условные знаки"), QStringLiteral("Шрифты"),
                  QStringLiteral("Семантика")}};
    TSeparatorScope Point{u'.'};
    TSemServices Services;
    // Every recorded message, question and input caption, in order; tests compare its size before
    // and after an action to see whether anything was said.
    QStringList Said;
    // The hooks read these at call time, so a change between clicks takes effect on the next
    // dialog.
    TModalResult MsgAnswer = mrOk;
    TModalResult QAnswer = mrYes;
    // Declared last, so the hooks are removed before the services and the run are destroyed.
    std::unique_ptr<TScopedDialogHooks> Dialogs;
};

TEST_F(SignWindows, AddSignWindowNamesTheFileAsTheButtonsAreChosen)
{
    // Both outputs start with values the dialog must overwrite, so a kept old value would show.
    QString newName = QStringLiteral("старое"), source = QStringLiteral("старый");
    TModalScript script;
    // The handler runs while the add window is modal and acts on the live window before it closes.
    script.Then("TFormAddSymbol", [&](QWidget* win) {
        auto* w = static_cast<TFormAddSymbol*>(win);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Добавление условного знака"));
        EXPECT_EQ(w->StaticText1->text(), QStringLiteral("тип: Точечный"));
        // With kind 0, code "ПОЗ/" and materials 001 and 002, the semantics field shows those
        // materials appended as "М001;002;".
        EXPECT_EQ(w->edSem->text(), QStringLiteral("ПОЗ/М001;002;"));
        QString readable;
        Services.decode2(lmPoint, QStringLiteral("ПОЗ/М001;002;"), readable);
        // The readable field must match what the services decode from the same code.
        EXPECT_EQ(w->meSem->toPlainText(), readable);
        EXPECT_EQ(w->edScale->text(), QStringLiteral("500"));
        EXPECT_TRUE(w->MUse->isEnabled());
        EXPECT_FALSE(w->SUse->isEnabled());   // no states given
        EXPECT_TRUE(w->MNotUse->isChecked());
        EXPECT_EQ(Texts(w->lbM), QStringLiteral("001\n002"));
        // The initial buttons give a bare letter for each part: "ПОЗ-М;С.wri".
        EXPECT_EQ(w->edFN->text(), QStringLiteral("ПОЗ-М;С.wri"));
        ClickRadio(w->MUse);
        // MUse writes the listed materials, "М001;002". SNone then drops ";С", and MNone drops the
        // materials part, which leaves "ПОЗ.wri".
        EXPECT_EQ(w->edFN->text(), QStringLiteral("ПОЗ-М001;002;С.wri"));
        ClickRadio(w->SNone);
        EXPECT_EQ(w->edFN->text(), QStringLiteral("ПОЗ-М001;002.wri"));
        ClickRadio(w->SUse);   // disabled: nothing changes
        EXPECT_EQ(w->edFN->text(), QStringLiteral("ПОЗ-М001;002.wri"));
        ClickRadio(w->MNone);
        EXPECT_EQ(w->edFN->text(), QStringLiteral("ПОЗ.wri"));
        // MUse is chosen again so the name returned on "Готово" is "ПОЗ-М001;002.wri".
        ClickRadio(w->MUse);

        // The tree starts at "Условные знаки" with nothing listed there.
        EXPECT_EQ(w->DirectoryListBox1->topLevelItem(0)->text(0), QStringLiteral("Условные знаки"));
        // Nothing is listed until a folder is chosen.
        EXPECT_EQ(w->ListBox1->count(), 0);
        // "Готово" without a line: said, and the window stays.
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        ASSERT_EQ(Said.size(), 1) << Said.join(u"\n").toStdString();
        // The message names the object's full code as shown in the semantics field.
        EXPECT_EQ(Said[0], QStringLiteral("Файл не выбран!|для объекта ПОЗ/М001;002;не выбран файл условного знака"));
        EXPECT_TRUE(w->isVisible());

        ChooseFolder(w, QStringLiteral("500/Точечные"));
        // Here the count of listed files equals every .wri in the point folder.
        EXPECT_EQ(w->ListBox1->count(), FileCount(0));
        ChooseSource(w, QStringLiteral("ПКТ.wri"));
        // After ПКТ.wri is chosen, the preview map holds exactly one point sign, coded "ТОЧ",
        // while the line signs it already had remain.
        const TSymbols& preview = *w->Preview->Map->Symbols;
        ASSERT_EQ(preview.VpGPoints.GetCount(), 1);
        EXPECT_EQ(preview.VpGPoints.At(0)->Code, QStringLiteral("ТОЧ"));
        EXPECT_GT(preview.VpGLines.GetCount(), 1);   // the other kinds' signs stay
        // The preview's display scale follows its track bar.
        EXPECT_EQ(w->Preview->Map->DisplayScale, w->Preview->TrackBar1->value());
        Review(w, QStringLiteral("add-sign-point"));
        // This time "Готово" accepts, the window closes and the dialog returns mrOk.
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    });
    // Arguments: caption, kind 0, code, the two outputs, scale 500, states (none, which disables
    // SUse) and materials.
    EXPECT_EQ(AddSymbolDlg(QStringLiteral("Добавление условного знака"), 0, QStringLiteral("ПОЗ/"), newName, source, 500,
                           {}, {QStringLiteral("001"), QStringLiteral("002")}),
              mrOk);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(newName, QStringLiteral("ПОЗ-М001;002.wri"));
    EXPECT_EQ(source, KindFolder(0) + QStringLiteral("ПКТ.wri"));
    // The accepted "Готово" adds nothing to the one message recorded earlier.
    EXPECT_EQ(Said.size(), 1);

    // Closed without "Готово": both outputs are set all the same.
    TModalScript closed;
    // A second script for the second call; its handler leaves through the close box.
    closed.Then("TFormAddSymbol", [&](QWidget* w) {
        auto* form = static_cast<TFormAddSymbol*>(w);
        ChooseFolder(form, QStringLiteral("500/Площадные"));
        EXPECT_EQ(form->ListBox1->count(), FileCount(2));
        ChooseSource(form, QStringLiteral("ЛЕС-Ф001.wri"));
        Review(w, QStringLiteral("add-sign-area"));
        CloseBox(w);
    });
    // Kind 2 with states {"04"} and no materials, and no radio button clicked, so the name keeps
    // its bare letters: "ЗДН-Ф001;М;С.wri".
    EXPECT_EQ(AddSymbolDlg(QStringLiteral("Не найден условный знак -добавление"), 2, QStringLiteral("ЗДН/Ф001;"),
                           newName, source, 500, {QStringLiteral("04")}, {}),
              mrCancel);
    EXPECT_TRUE(closed.Done());
    EXPECT_EQ(newName, QStringLiteral("ЗДН-Ф001;М;С.wri"));
    EXPECT_EQ(source, KindFolder(2) + QStringLiteral("ЛЕС-Ф001.wri"));
    EXPECT_FALSE(QFileInfo::exists(KindFolder(2) + newName));   // the window copies nothing
}

TEST_F(SignWindows, AddSignWindowListsTheSignFilesOfItsKindOnly)
{
    // A folder outside 500 that mixes kinds, an unusable header, a text file with no sign lines
    // and a non-.wri file.
    const QString mixed = Run.Folder() + QStringLiteral("Условные знаки/смесь/");
    ASSERT_TRUE(QDir().mkpath(mixed));
    const struct {
        const char* name;
        const char* lines;
    } files[] = {
        {"ТОЧ.wri", "#Условный знак|#Точечный|[Рисунок]"},
        {"ЛИН.wri", "#Условный знак|#Линейный|[Отрезок1]"},
        {"ГОР-Ф011.wri", "[Начало линии]|*"},
        {"ПОЛ.wri", "#Условный знак|#Площадной|[Углы]"},
        {"ОГР.wri", "#Условный знак|[Начало линии]"},
        {"Стили.wri", "Стиль|Arial"},
        {"ОТТ.txt", "#Условный знак|#Линейный"},
    };
    for (const auto& f : files)
        WriteBytes(mixed + QString::fromUtf8(f.name), Cp1251Lines(QString::fromUtf8(f.lines)));
    QString newName, source;
    TModalScript script;
    script.Then("TFormAddSymbol", [&](QWidget* win) {
        auto* w = static_cast<TFormAddSymbol*>(win);
        EXPECT_EQ(w->StaticText1->text(), QStringLiteral("тип: Линейный"));
        ChooseFolder(w, QStringLiteral("смесь"));
        QStringList listed;
        for (const QString& path : w->FileNames())
            listed << QFileInfo(path).fileName();
        // Only the two line files pass: the headed ЛИН.wri and the header-less ГОР-Ф011.wri, whose
        // first line opens a line section.
        EXPECT_EQ(listed, (QStringList{QStringLiteral("ГОР-Ф011.wri"), QStringLiteral("ЛИН.wri")}));
        QString readable;
        Services.decode2(lmLine, QStringLiteral("ГОР-Ф011"), readable);
        // A row shows the decoded semantics of its file name without the extension, not the name
        // itself.
        EXPECT_EQ(w->ListBox1->item(0)->text(), readable);
        // A line chosen whose file has gone since: not chosen after all.
        ChooseSource(w, QStringLiteral("ЛИН.wri"));
        // The file is removed after it was chosen, so "Готово" must look at the disk again.
        ASSERT_TRUE(QFile::remove(mixed + QStringLiteral("ЛИН.wri")));
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        ASSERT_EQ(Said.size(), 1);
        EXPECT_TRUE(Said[0].startsWith(QStringLiteral("Файл не выбран!|"))) << Said[0].toStdString();
        // Moving to the reference line folder lets the preview load a real line sign.
        ChooseFolder(w, QStringLiteral("500/Линейные"));
        ChooseSource(w, QStringLiteral("ГРН-Ф001.wri"));
        EXPECT_EQ(w->Preview->Map->Symbols->VpGLines.GetCount(), 1);
        Review(w, QStringLiteral("add-sign-line"));
        w->setFocus();
        // Escape cancels the window, and the dialog returns mrCancel.
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(AddSymbolDlg(QStringLiteral("Добавление условного знака"), 1, QStringLiteral("ГОР/"), newName, source, 500,
                           {}, {}),
              mrCancel);
    EXPECT_TRUE(script.Done());
    // The name still comes back, built from "ГОР/" with the initial bare letters.
    EXPECT_EQ(newName, QStringLiteral("ГОР-М;С.wri"));
}

// A code that would name a file outside the kind folder: no name, and "Готово" says why.
TEST_F(SignWindows, AddSignWindowRefusesANameOutsideTheKindFolder)
{
    QString newName, source;
    TModalScript script;
    script.Then("TFormAddSymbol", [&](QWidget* win) {
        auto* w = static_cast<TFormAddSymbol*>(win);
        // The forbidden code yields no name, even before anything is chosen.
        EXPECT_TRUE(w->edFN->text().isEmpty());
        ChooseFolder(w, QStringLiteral("500/Точечные"));
        ChooseSource(w, QStringLiteral("ТОЧ.wri"));
        // Even with a source chosen, "Готово" refuses: the newest message starts with the refusal,
        // and the window stays open.
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        ASSERT_FALSE(Said.isEmpty());
        EXPECT_TRUE(Said.last().startsWith(QStringLiteral("Добавление условного знака|Имя файла условного знака недопустимо")))
            << Said.join(u"\n").toStdString();
        EXPECT_TRUE(w->isVisible());
        CloseBox(w);
    });
    EXPECT_EQ(AddSymbolDlg(QStringLiteral("Добавление условного знака"), 0, QStringLiteral("ТОЧ/Ф../../x;"), newName,
                           source, 500, {}, {}),
              mrCancel);
    EXPECT_TRUE(script.Done());
    // The output name stays empty after the window is closed.
    EXPECT_TRUE(newName.isEmpty());
}

// The sign library meets an object it has no sign for, asks, and the user makes one.
TEST_F(SignWindows, LibraryCopiesTheChosenSignForAnUnknownObjectAndLoadsIt)
{
    // The scoped editor and semantic hooks and InstallSignDialogs are set up before any sign is
    // loaded.
    TScopedEditorDialogHooks editors(EditorDialogHooks());
    TScopedSemDialogHooks sem(SemDialogHooks());
    InstallSignDialogs();
    TSymbols symbols;
    symbols.LoadSymbols(500);
    // With AskUnknownSymbol set, an unknown code leads to a question; the fixture's mrYes answer
    // then brings up the add window.
    symbols.AskUnknownSymbol = 1;
    const int before = symbols.VpGPoints.GetCount();
    TModalScript script;
    script.Then("TFormAddSymbol", [&](QWidget* win) {
        auto* w = static_cast<TFormAddSymbol*>(win);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Не найден условный знак -добавление"));
        EXPECT_EQ(w->edSem->text(), QStringLiteral("ПОЗ/Ф010;К010;М001;"));
        EXPECT_EQ(w->edFN->text(), QStringLiteral("ПОЗ-Ф010;К010;М;С.wri"));
        ChooseFolder(w, QStringLiteral("500/Точечные"));
        ChooseSource(w, QStringLiteral("ТОЧ.wri"));
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    });
    // SelectSymbol must succeed once the new sign is made. The window shows the code with a final
    // semicolon and names the file with bare letters for materials and states.
    ASSERT_TRUE(symbols.SelectSymbol(QStringLiteral("ПОЗ/Ф010;К010;М001"), lmPoint));
    EXPECT_TRUE(script.Done());
    const QString made = KindFolder(0) + QStringLiteral("ПОЗ-Ф010;К010;М;С.wri");
    // The new file is a byte-for-byte copy of the chosen source.
    EXPECT_EQ(FileBytes(made), FileBytes(KindFolder(0) + QStringLiteral("ТОЧ.wri")));
    EXPECT_EQ(symbols.VpGPoints.GetCount(), before + 1);
    // The loaded sign is the library's current item, coded as the file name without ".wri".
    EXPECT_EQ(symbols.VpGPoints.Item->Code, QStringLiteral("ПОЗ-Ф010;К010;М;С"));
    ASSERT_EQ(Said.size(), 1);   // the question
    EXPECT_TRUE(Said[0].startsWith(QStringLiteral("Для точечного объекта не найден условный знак|")));
}

// The row of the manager's table that shows the sign name.
int RowOf(TFormSymbolManager* w, const QString& name)
{
    // A linear search over the manager's rows that returns -1 when no row shows that name.
    for (int r = 0; r < w->RowCount(); ++r)
        if (w->RowName(r) == name)
            return r;
    return -1;
}

// Clicks the row's text cell, as the user selects a sign.
void ClickRow(TFormSymbolManager* w, int row)
{
    QTableView* table = w->DrawGrid1;
    // Column 1 is clicked because it holds the row's text; column 0 is the picture cell whose
    // width the tests check.
    const QModelIndex index = table->model()->index(row, 1);
    table->scrollTo(index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
    // The click must select exactly this row.
    ASSERT_EQ(w->SelectedRow(), row);
}

// Adds canned answers for the classifier and for the material/state chooser, which the manager's
// buttons open, plus a listing of the session folder.
class SignManager : public SignWindows {
protected:
    // The manager opened, act run on it, its result returned; the process's document
    // state, journal and snapshots must come out as they went in.
    TModalResult Open(const std::function<void(TFormSymbolManager*)>& act,
                      const std::function<void(TModalScript&)>& more = {})
    {
        // Both scopes end when Open returns, so the hook changes below last for one manager run
        // only.
        TScopedEditorDialogHooks editors(EditorDialogHooks());
        TScopedSemDialogHooks sem(SemDialogHooks());
        InstallSignDialogs();
        // The classifier is replaced only when a test sets SemAnswer. Each call must be a fresh
        // request (mode 1, empty code). It counts itself in SemAsked, reports SemKind and the next
        // answer, and returns 2 for an empty answer and 1 otherwise.
        if (SemAnswer)
            SemDialogHooks().SemDlg = [this](int smode, int& lm, QString& s) {
                EXPECT_EQ(smode, 1);
                EXPECT_TRUE(s.isEmpty());
                ++SemAsked;
                lm = SemKind;
                s = SemAnswer();
                return s.isEmpty() ? 2 : 1;
            };
        // The material and state chooser always accepts with the fixture's current lists, which
        // tests set before each copy.
        EditorDialogHooks().SelectMSDlg = [this](QStringList& m, QStringList& s) {
            m = Materials;
            s = States;
            return mrOk;
        };
        // The journal is reset to one known entry so the comparison afterwards shows the manager
        // added or removed nothing.
        CommandLog->clear();
        CommandLog->append(QStringLiteral("mcNewPage=<лист 1>"));
        const QStringList journal = *CommandLog;
        const QStringList snapshots = Snapshots();
        // 2 is set beforehand so that any change made by the manager shows; the last test checks 1
        // as well.
        DataFileState = 2;
        TModalScript script;
        // The manager's handler is queued first; windows it opens take the entries that more adds
        // after it.
        script.Then("TFormSymbolManager", [&](QWidget* w) { act(static_cast<TFormSymbolManager*>(w)); });
        if (more)
            more(script);
        // Returns only after the handler has closed the manager.
        const TModalResult result = SymbolManagerDlg(500);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(DataFileState, 2);
        EXPECT_EQ(*CommandLog, journal);
        EXPECT_EQ(Snapshots(), snapshots);
        return result;
    }
    static QStringList Snapshots()
    {
        QStringList files;
        // Files and folders below SessionFolder, listed recursively and sorted so iteration order
        // does not matter; equal lists before and after mean no snapshot was made or removed.
        QDirIterator it(SessionFolder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    }

    // Left empty, the classifier hook stays as the dialog hooks had it.
    std::function<QString()> SemAnswer;
    // Handed back as the object kind; 0 keeps additions and copies among the point signs.
    int SemKind = 0;
    // Counts classifier requests so a test can prove that a button did not open it.
    int SemAsked = 0;
    QStringList Materials, States;
};

TEST_F(SignManager, CountsSizesAndRowsPerKind)
{
    // A sign for state 04 only beside the one for any state: each row shows its own.
    const QString any = KindFolder(2) + QStringLiteral("ЗДН-Ф001;Н003;М;С.wri");
    const QString only = KindFolder(2) + QStringLiteral("ЗДН-Ф001;Н003;М;С04.wri");
    ASSERT_TRUE(QFile::copy(KindFolder(2) + QStringLiteral("ЛЕС.wri"), only));
    const QString pointFile = KindFolder(0) + QStringLiteral("ПКТ.wri");
    const QByteArray pointBytes = FileBytes(pointFile);
    // Point starts checked, and the loop visits line, area and then point, so every click changes
    // the kind.
    EXPECT_EQ(Open([&](TFormSymbolManager* w) {
                  EXPECT_EQ(w->windowTitle(), QStringLiteral("Менеджер условных знаков"));
                  EXPECT_EQ(w->neScale->text(), QStringLiteral("500"));
                  EXPECT_TRUE(w->rbPoint01->isChecked());
                  // For each kind: the button, kind number, picture cell width and height, table
                  // height, a sign that must be listed, its semantics in slash form and a review
                  // name.
                  const struct {
                      QRadioButton* button;
                      int kind, width, height, table;
                      QString sample, sem;
                      const char* png;
                  } kinds[] = {
                      {w->rbLine01, 1, 180, 60, 300, "ДОР-Ф001;К010;М;С", "ДОР/Ф001;К010;М;С", "sign-manager-line"},
                      {w->rbPolygon01, 2, 150, 100, 305, "ЗДН-Ф001;К012;Н003;М;С", "ЗДН/Ф001;К012;Н003;М;С", "sign-manager-area"},
                      {w->rbPoint01, 0, 80, 80, 320, "КЛД-Ф001;Н001;М005;С", "КЛД/Ф001;Н001;М005;С", "sign-manager-point"},
                  };
                  for (const auto& k : kinds) {
                      SCOPED_TRACE(k.kind);
                      ClickRadio(k.button);
                      EXPECT_EQ(w->ShownKind(), k.kind);
                      // Label2 and the row count both equal the number of .wri files in that
                      // kind's folder.
                      EXPECT_EQ(w->Label2->text(), QString::number(FileCount(k.kind)));
                      EXPECT_EQ(w->RowCount(), FileCount(k.kind));
                      EXPECT_EQ(w->DrawGrid1->columnWidth(0), k.width);
                      EXPECT_EQ(w->DrawGrid1->rowHeight(0), k.height);
                      EXPECT_EQ(w->DrawGrid1->height(), k.table);
                      const int row = RowOf(w, k.sample);
                      ASSERT_GE(row, 0);
                      QString readable;
                      Services.decode2(TLmode(k.kind), k.sem, readable);
                      EXPECT_EQ(w->RowText(row), readable);
                      // A row's file is its name plus ".wri" in the kind folder.
                      EXPECT_EQ(w->RowFile(row), KindFolder(k.kind) + k.sample + QStringLiteral(".wri"));
                      const QImage picture = w->RowPicture(row);
                      // Point and line pictures are twice their cell size, while area pictures
                      // match it. The line cell of 180 by 60 gives a 360 by 120 image; the area
                      // cell stays 150 by 100.
                      const int factor = k.kind == 2 ? 1 : 2;
                      EXPECT_EQ(picture.size(), QSize(k.width * factor, k.height * factor));
                      Review(w, QString::fromLatin1(k.png));
                  }
                  ClickRadio(w->rbPolygon01);
                  w->Rebuild();   // no picture drawn yet: the next two render in this order
                  const int anyRow = RowOf(w, QStringLiteral("ЗДН-Ф001;Н003;М;С"));
                  const int onlyRow = RowOf(w, QStringLiteral("ЗДН-Ф001;Н003;М;С04"));
                  ASSERT_GE(anyRow, 0);
                  ASSERT_GE(onlyRow, 0);
                  const QImage anyPicture = w->RowPicture(anyRow);
                  const QImage onlyPicture = w->RowPicture(onlyRow);
                  // The two pictures must differ, so each row draws with its own file rather than
                  // one matched by semantics.
                  EXPECT_NE(anyPicture, onlyPicture);
                  QString chosen;
                  // After the state-04 row is drawn last, the preview map's polygon lookup with
                  // these arguments returns that row's name.
                  w->Preview->Map->GetPolygonSymbol(0, 2, 0, chosen);
                  EXPECT_EQ(chosen, QStringLiteral("ЗДН-Ф001;Н003;М;С04"));
                  // Enter on the table closes the window as "Закрыть" does.
                  w->DrawGrid1->setFocus();
                  // Enter on the table ends the dialog with mrOk, as the expected result shows.
                  QTest::keyClick(w->DrawGrid1, Qt::Key_Return);
              }),
              mrOk);
    // Browsing and drawing wrote nothing to a sign file.
    EXPECT_EQ(FileBytes(pointFile), pointBytes);
    EXPECT_TRUE(QFileInfo::exists(any));
    // Nothing was said during the whole run.
    EXPECT_TRUE(Said.isEmpty()) << Said.join(u'\n').toStdString();
}

TEST_F(SignManager, DeleteAsksAndAnswersBothWays)
{
    // The reference point sign to delete, with the folder count taken before the window opens.
    const QString file = KindFolder(0) + QStringLiteral("ТОЧ-Ф500.wri");
    const int count = FileCount(0);
    EXPECT_EQ(Open([&](TFormSymbolManager* w) {
                  // Without a selected row nothing is asked or deleted.
                  QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
                  EXPECT_TRUE(Said.isEmpty());
                  const int row = RowOf(w, QStringLiteral("ТОЧ-Ф500"));
                  ClickRow(w, row);
                  QAnswer = mrCancel;   // the close box
                  QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
                  ASSERT_EQ(Said.size(), 1);
                  const QString cr(QChar(13));
                  // The question joins its parts with a bare CR: the file name, then the row's
                  // readable text, then the closing words.
                  EXPECT_EQ(Said[0], QStringLiteral("Удаление|Файл условного знака ") + cr + QStringLiteral("ТОЧ-Ф500") +
                                         cr + w->RowText(row) + cr + QStringLiteral(" будет удален"));
                  EXPECT_TRUE(QFileInfo::exists(file));
                  // Cancelling keeps both the file and the row.
                  EXPECT_EQ(w->RowCount(), count);
                  QAnswer = mrYes;
                  QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
                  EXPECT_FALSE(QFileInfo::exists(file));
                  // The counter drops by one, and the deleted name has no row any more.
                  EXPECT_EQ(w->Label2->text(), QString::number(count - 1));
                  EXPECT_EQ(RowOf(w, QStringLiteral("ТОЧ-Ф500")), -1);
                  // The rebuild forgets the row: a second press deletes nothing more.
                  EXPECT_EQ(w->SelectedRow(), -1);
                  QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
                  // Said stays at 2: the click without a row asked nothing, while the cancelled
                  // and the confirmed presses each asked once.
                  EXPECT_EQ(Said.size(), 2);
                  EXPECT_EQ(FileCount(0), count - 1);
                  w->BitBtn1->setFocus();
                  // Escape ends the dialog with mrCancel.
                  QTest::keyClick(w->BitBtn1, Qt::Key_Escape);
              }),
              mrCancel);
}

TEST_F(SignManager, AddAndCopyMakeTheFilesAndKeepAnExistingOne)
{
    const QString tochka = KindFolder(0) + QStringLiteral("ТОЧ.wri");
    const QString pkt = KindFolder(0) + QStringLiteral("ПКТ.wri");
    const QString added = KindFolder(0) + QStringLiteral("ТОЧ-Ф010;М;С.wri");
    const QString existing = KindFolder(0) + QStringLiteral("ТОЧ-Ф010.wri");
    const QByteArray existingBytes = FileBytes(existing);
    // Six classifier answers in order: two for the adds, three for the table of copies and one for
    // the copy onto the existing file. After that the empty queue answers "", which cancels the
    // last copy.
    QStringList answers = {QStringLiteral("ТОЧ/Ф010"), QStringLiteral("ТОЧ/Ф010"), QStringLiteral("ТОЧ/Ф010;М001"),
                           QStringLiteral("ТОЧ/Ф010"), QStringLiteral("ТОЧ"), QStringLiteral("ТОЧ/Ф010")};
    SemAnswer = [&] { return answers.isEmpty() ? QString() : answers.takeFirst(); };
    // Builds a handler that picks source in the reference point folder and accepts; source is
    // captured by value so each queued handler keeps its own file.
    const auto pick = [&](const QString& source) {
        return [this, source](QWidget* win) {
            auto* w = static_cast<TFormAddSymbol*>(win);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Добавление условного знака"));
            ChooseFolder(w, QStringLiteral("500/Точечные"));
            ChooseSource(w, source);
            QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
        };
    };
    const int count = FileCount(0);
    EXPECT_EQ(Open(
                  [&](TFormSymbolManager* w) {
                      // "добавить": ТОЧ/Ф010 with materials and states not bearing on it.
                      QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
                      // The first add uses the first answer and the first queued add window, which
                      // picks ТОЧ.wri. The new name has bare letters, and the file holds the
                      // source's bytes.
                      EXPECT_EQ(FileBytes(added), FileBytes(tochka));
                      EXPECT_EQ(w->Label2->text(), QString::number(count + 1));
                      EXPECT_GE(RowOf(w, QStringLiteral("ТОЧ-Ф010;М;С")), 0);
                      // The same name again from another source: the file is kept and named.
                      QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
                      // The second add picks ПКТ.wri but arrives at the same name; the file keeps
                      // ТОЧ.wri's bytes, and one message names it.
                      EXPECT_EQ(FileBytes(added), FileBytes(tochka));
                      ASSERT_EQ(Said.size(), 1);
                      EXPECT_TRUE(Said[0].startsWith(QStringLiteral("Добавление условного знака|")));
                      EXPECT_TRUE(Said[0].contains(QStringLiteral("ТОЧ-Ф010;М;С.wri"))) << Said[0].toStdString();

                      // "копия" with no row selected: the classifier is not even opened.
                      const int asked = SemAsked;
                      QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
                      EXPECT_EQ(SemAsked, asked);

                      // Copies of ПКТ under the chosen semantics.
                      const struct {
                          QStringList materials, states;
                          QString name;
                      } copies[] = {
                          {{QStringLiteral("010")}, {}, "ТОЧ-Ф010;М010.wri"},   // the work semantics' М001 dropped
                          {{}, {QStringLiteral("02")}, "ТОЧ-Ф010;С02.wri"},
                          {{QStringLiteral("010")}, {}, "ТОЧ-М010.wri"},
                      };
                      // Each copy needs a fresh click because a finished copy clears the
                      // selection. The lists are set just before the button so the chooser hook
                      // hands them back.
                      for (const auto& c : copies) {
                          ClickRow(w, RowOf(w, QStringLiteral("ПКТ")));
                          Materials = c.materials;
                          States = c.states;
                          QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
                          // Each copy is byte-identical to ПКТ.wri.
                          EXPECT_EQ(FileBytes(KindFolder(0) + c.name), FileBytes(pkt)) << c.name.toStdString();
                          EXPECT_EQ(w->SelectedRow(), -1);
                      }
                      // Onto an existing file: kept byte for byte and named.
                      ClickRow(w, RowOf(w, QStringLiteral("ПКТ")));
                      Materials.clear();
                      States.clear();
                      QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
                      EXPECT_EQ(FileBytes(existing), existingBytes);
                      ASSERT_EQ(Said.size(), 2);
                      EXPECT_TRUE(Said[1].startsWith(QStringLiteral("Копия условного знака|")));
                      EXPECT_TRUE(Said[1].contains(QStringLiteral("ТОЧ-Ф010.wri"))) << Said[1].toStdString();
                      // The classifier cancelled: nothing.
                      ClickRow(w, RowOf(w, QStringLiteral("ПКТ")));
                      QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
                      // Four files were made, one add and three copies; the repeated add, the copy
                      // onto the existing file and the cancelled copy made none.
                      EXPECT_EQ(w->Label2->text(), QString::number(count + 4));
                      EXPECT_EQ(FileCount(0), count + 4);
                      QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
                  },
                  [&](TModalScript& script) {
                      script.Then("TFormAddSymbol", pick(QStringLiteral("ТОЧ.wri")));
                      script.Then("TFormAddSymbol", pick(QStringLiteral("ПКТ.wri")));
                  }),
              mrOk);
    // All six answers were used, so every expected request reached the classifier.
    EXPECT_TRUE(answers.isEmpty());
}

TEST_F(SignManager, EditorSaveRedrawsTheRow)
{
    const QString file = KindFolder(0) + QStringLiteral("ПКТ.wri");
    const QByteArray before = FileBytes(file);
    QImage was;
    EXPECT_EQ(Open(
                  [&](TFormSymbolManager* w) {
                      const int row = RowOf(w, QStringLiteral("ПКТ"));
                      // The picture before editing, kept for comparison once the editor has saved.
                      was = w->RowPicture(row);
                      // "редактор" without a row opens nothing.
                      QTest::mouseClick(w->SpeedButton4, Qt::LeftButton);
                      ClickRow(w, row);
                      // With the row selected the point property window opens. The script's two
                      // handlers run in order, the second inside the first when sbEdit opens the
                      // editor.
                      QTest::mouseClick(w->SpeedButton4, Qt::LeftButton);
                      // The row is looked up by name again, in case the table was rebuilt, and its
                      // picture must differ.
                      EXPECT_NE(w->RowPicture(RowOf(w, QStringLiteral("ПКТ"))), was);
                      EXPECT_EQ(w->SelectedRow(), -1);
                      QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
                  },
                  [&](TModalScript& script) {
                      script.Then("TFormSymPointProp", [](QWidget* w) {
                          // sbEdit opens the sign editor modally, so BitBtn3 is clicked only after
                          // the editor's handler has closed it.
                          QTest::mouseClick(static_cast<TFormSymPointProp*>(w)->sbEdit, Qt::LeftButton);
                          QTest::mouseClick(static_cast<TFormSymPointProp*>(w)->BitBtn3, Qt::LeftButton);
                      });
                      script.Then("TFormSymbolEdit", [](QWidget* w) {
                          // ClearClick empties the picture, and closing returns to the property
                          // window.
                          static_cast<TFormSymbolEdit*>(w)->ClearClick();
                          w->close();
                      });
                  }),
              mrOk);
    // The file on disk changed, and loading it back finds a point sign with no picture elements.
    EXPECT_NE(FileBytes(file), before);
    TSymbols saved;
    ASSERT_TRUE(saved.LoadSymbol(file, QStringLiteral("x"), lmPoint));
    EXPECT_EQ(saved.VpGPoints.Item->Picture.GetCount(), 0);
}

TEST_F(SignManager, BrokenSignFileIsSaidAndTheRestShown)
{
    // A point-headed file placed in the line folder: FileCount counts it, but it must not appear
    // as a line sign.
    WriteBytes(KindFolder(1) + QStringLiteral("ЯЯЯ.wri"), Cp1251Lines(QStringLiteral("#Условный знак|#Точечный")));
    EXPECT_EQ(Open([&](TFormSymbolManager* w) {
                  ClickRadio(w->rbLine01);
                  EXPECT_EQ(w->RowCount(), FileCount(1) - 1);
                  EXPECT_EQ(RowOf(w, QStringLiteral("ЯЯЯ")), -1);
                  Esc(w);
              }),
              mrCancel);
    // Exactly one message was said during the run, under the library error caption, and it names
    // the bad file.
    ASSERT_EQ(Said.size(), 1);
    EXPECT_TRUE(Said[0].startsWith(QStringLiteral("Ошибки в библиотеке условных знаков|"))) << Said[0].toStdString();
    EXPECT_TRUE(Said[0].contains(QStringLiteral("ЯЯЯ.wri")));
}

TEST_F(SignManager, OneSignsDialogKeepsTheDocumentState)
{
    TScopedEditorDialogHooks editors(EditorDialogHooks());
    TScopedSemDialogHooks sem(SemDialogHooks());
    InstallSignDialogs();
    CommandLog->clear();
    CommandLog->append(QStringLiteral("mcNewPage=<лист 1>"));
    const QStringList journal = *CommandLog;
    const QStringList snapshots = Snapshots();
    // Both document states are tried in turn, and cancelling the single-sign dialog must leave
    // each one as it was set.
    for (const std::uint8_t state : {std::uint8_t(1), std::uint8_t(2)}) {
        DataFileState = state;
        TModalScript script;
        script.Then("TFormSymPointProp", [](QWidget* w) { Esc(w); });
        // The sign dialog for ПКТ.wri at scale 500 and kind 0, cancelled by Escape in the property
        // window.
        EXPECT_EQ(EditSymbolDlg(KindFolder(0) + QStringLiteral("ПКТ.wri"), 500, 0), mrCancel);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(DataFileState, state);
    }
    // After both runs the journal and the session folder listing match those taken before.
    EXPECT_EQ(*CommandLog, journal);
    EXPECT_EQ(Snapshots(), snapshots);
}

}  // namespace
