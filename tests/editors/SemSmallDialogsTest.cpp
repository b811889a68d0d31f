// The small classifier windows on a copy of the reference data, driven as the user
// drives them: the naming of a work object, the synonym added for a semantics without a
// sign, the choice of materials and states, and the height change.
#include "controls/TextListBox.h"
#include "editors/EditorDialogs.h"
#include "editors/classifier/SemSmallDialogs.h"
#include "editors/classifier/UnitSemDialog.h"
#include "engine/commands/MapCommand.h"
#include "foundation/ErrorTrail.h"
#include "foundation/StringNum.h"
#include "ui/NumEdit.h"
#include "foundation/TextFiles.h"
#include "semantics/codec/SemDialogs.h"
#include "semantics/codec/SemServices.h"
#include "support/ModalScript.h"
#include "support/TestRun.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Saves what the window shows for review, where VELMORA_PNG_DIR says.
void SaveReview(QWidget* w, const char* name)
{
    // The variable is read on every call, and processEvents always runs, so pending layout and
    // paint events are handled before the grab; the file is written only when the variable is set.
    const QString dir = qEnvironmentVariable("VELMORA_PNG_DIR");
    QApplication::processEvents();
    if (!dir.isEmpty())
        w->grab().save(dir + u'/' + QString::fromLatin1(name));
}

// Typing as a keyboard layout gives it: one key event per character, carrying its text.
void Type(QWidget* target, const QString& text)
{
    // The key code is Key_A for every character; only the event text carries the character, so
    // Cyrillic text reaches a line edit as typed, whatever the key.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &release);
    }
}

class SmallDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallClassifierWindows();
        // Each message is recorded as "caption / text" and answered with mrOk, so no message box
        // blocks a test; a caption with empty text gives "caption / ".
        DialogHooks().ShowMsg = [this](const QString& caption, const QString& text) {
            Messages << caption + QStringLiteral(" / ") + text;
            return mrOk;
        };
    }

    // The classifier and sign folders of the run; tests read its files back through Run.Folder().
    TTestRun Run{{QStringLiteral("Семантика"), QStringLiteral("Условные знаки/500")}};
    // These hook holders are members, so they are built before SetUp runs and replaces ShowMsg.
    TScopedSemDialogHooks SemHooks;
    TScopedEditorDialogHooks EditorHooks;
    TScopedDialogHooks Dialogs;
    // Every message shown during the test, in order.
    QStringList Messages;
};

// ---- The name of a work object ----

TEST_F(SmallDialogs, NewWorkObjectNeedsANameAndTakesItFromTheDecoding)
{
    // The standard code is passed by reference; the dialog writes the edited code back into it.
    QString standard = QStringLiteral("КЛД/Ф001;Н001");
    QString name;
    TModalScript script;
    // The callback runs when a window of this class is shown, inside the modal call below.
    script.Then("TFormNewWrkSemDialog", [&](QWidget* w) {
        auto* form = static_cast<TFormNewWrkSemDialog*>(w);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Новый объект рабочей семантики"));
        // The decoding is passed with "\r" breaks, and the memo shows them as "\n"; the trailing
        // "\r" adds no empty line.
        EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("Колодец\nводопроводный"));
        form->Edit2->setFocus();
        // With an empty name, BitBtn1 leaves the form open and shows the missing-name message,
        // with empty text.
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(Messages, QStringList{QStringLiteral("Название рабочей семантики отсутствует! / ")});
        // BitBtn2 takes the name from the decoding, upper-cased; here the line break becomes two
        // spaces.
        QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
        EXPECT_EQ(form->Edit2->text(), QStringLiteral("КОЛОДЕЦ  ВОДОПРОВОДНЫЙ"));
        form->Edit1->clear();
        // The code is typed in lower case and comes back upper-cased, as "КЛД/Ф002".
        Type(form->Edit1, QStringLiteral("клд/ф002"));
        SaveReview(form, "new-work-object.png");
        Enter(form);
    });
    const int result = NewWrkSemDlg(standard, QStringLiteral("Колодец\rводопроводный\r"), name,
                                    QStringLiteral("Новый объект рабочей семантики"));
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(standard, QStringLiteral("КЛД/Ф002"));
    EXPECT_EQ(name, QStringLiteral("КОЛОДЕЦ  ВОДОПРОВОДНЫЙ"));
}

// Each case closes the form differently, and each still copies the code and name back: BitBtn3
// gives mrRetry and Esc gives mrCancel.
TEST_F(SmallDialogs, NewWorkObjectCopiesBothTextsBackWhateverTheResult)
{
    struct Case {
        const char* name;
        std::function<void(TFormNewWrkSemDialog*)> close;
        int result;
    };
    const Case cases[] = {
        {"Выбрать", [](TFormNewWrkSemDialog* f) { QTest::mouseClick(f->BitBtn3, Qt::LeftButton); }, mrRetry},
        {"Esc", [](TFormNewWrkSemDialog* f) { Esc(f); }, mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString standard = QStringLiteral("ОГР/Ф001");
        QString name;
        TModalScript script;
        script.Then("TFormNewWrkSemDialog", [&](QWidget* w) {
            auto* form = static_cast<TFormNewWrkSemDialog*>(w);
            form->Edit1->setText(QStringLiteral("ОГР/Ф002"));
            // The name is typed as "забор" and comes back as "ЗАБОР".
            form->Edit2->setText(QStringLiteral("забор"));
            c.close(form);
        });
        EXPECT_EQ(NewWrkSemDlg(standard, QStringLiteral("Забор"), name, QString()), c.result);
        EXPECT_EQ(standard, QStringLiteral("ОГР/Ф002"));
        EXPECT_EQ(name, QStringLiteral("ЗАБОР"));
    }
}

// Guards against the chain "Неизвестный объект рабочей семантики", the classifier, "Новый
// объект рабочей семантики" with an empty name, its message and round again, which an
// export answered with Enter never left: Enter on the empty name ends the object's
// question as Esc does, and the decoding goes on with the standard text.
TEST_F(SmallDialogs, EnterOnAnEmptyNameEndsTheUnknownObjectsQuestion)
{
    // The form is shared; the destructor of freeForm frees it even when an ASSERT leaves the test
    // early.
    CreateFormSemDialog();
    const struct TFree {
        ~TFree() { FreeFormSemDialog(); }
    } freeForm;
    TSemServices& services = *FormSemDialog()->Services;
    // The services keep a pointer to this flag, which turns on the unknown-object question; it
    // stays in scope through decode.
    std::uint8_t ask = 1;
    services.AskUnknownWorkSem = &ask;
    QStringList shown;
    TModalScript script;
    // The steps run in order: first the classifier window, then the naming form it opens.
    script.Then("TFormSemDialog", [&](QWidget* w) {
              shown << w->windowTitle();
              Enter(w);   // "Готово" on the standard object: name it
          })
        .Then("TFormNewWrkSemDialog", [&](QWidget* w) {
            auto* form = static_cast<TFormNewWrkSemDialog*>(w);
            shown << form->windowTitle();
            EXPECT_TRUE(form->Edit2->text().isEmpty());
            form->Edit2->setFocus();
            Enter(form);
        });
    QString text;
    // decode drives the whole chain; the scripted windows are answered inside this call.
    services.decode(lmPoint, QStringLiteral("ПУН/Н022;М002"), text);
    // Done shows that both steps were used.
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(shown.size(), 2);
    // Only one message is expected, the unknown-object question, so Enter on the empty name raised
    // no missing-name message.
    ASSERT_EQ(Messages.size(), 1) << Messages.join(u'|').toStdString();
    EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("Неизвестный объект рабочей семантики / ")));
    // The material part at the end shows that decoding went on with the standard text.
    EXPECT_TRUE(text.endsWith(QStringLiteral("; Материал : бетон"))) << text.toStdString();
    EXPECT_FALSE(FormSemDialog()->isVisible());
}

// ---- The synonym of a semantics without a sign ----

class AddSynonym : public SmallDialogs {
protected:
    void SetUp() override
    {
        SmallDialogs::SetUp();
        CreateFormSemDialog();
        // A raw pointer into the shared form, valid until TearDown frees it.
        Services = FormSemDialog()->Services.get();
    }
    void TearDown() override { FreeFormSemDialog(); }

    // The hash of every file of the classifier folder, by name.
    QMap<QString, QByteArray> ClassifierFiles() const
    {
        // A SHA-1 hash per file name; comparing two snapshots shows whether any classifier file
        // was written.
        QMap<QString, QByteArray> files;
        const QDir dir(Run.Folder() + QStringLiteral("Семантика"));
        for (const QString& f : dir.entryList(QDir::Files)) {
            QFile file(dir.filePath(f));
            file.open(QIODevice::ReadOnly);
            files[f] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
        }
        return files;
    }

    // The sign of a line semantics through the window, choosing the line of the sign
    // whose sign-selecting code is signCode (cancelling unless ok); returns
    // SemToSymbolName's answer.
    bool SignOf(const QString& sem, const QString& signCode, QString& name, bool ok = true)
    {
        TModalScript script;
        script.Then("TFormAddSyn", [&, ok](QWidget* w) {
            auto* form = static_cast<TFormAddSyn*>(w);
            // The key and row count are kept for the test to check after the window closes.
            Key = form->Memo2->toPlainText();
            Listed = form->TextListBox1->count();
            // indexOf gives -1 when no listed sign has this code; the ASSERT then ends the
            // callback without closing the form.
            const int row = int(form->SignCodes.indexOf(signCode));
            ASSERT_GE(row, 0);
            form->TextListBox1->item(row)->setSelected(true);
            // Only the first window in a fixture is saved as a picture.
            if (!Reviewed) {
                SaveReview(form, "add-synonym.png");
                Reviewed = true;
            }
            QTest::mouseClick(ok ? form->BitBtn1 : form->BitBtn2, Qt::LeftButton);
        });
        // SemToSymbolName opens the window, and the script above answers it during this call.
        return Services->SemToSymbolName(sem, lmLine, name, 500);
    }

    int Groups(const QString& sign) const
    {
        int n = 0;
        // Counts the line groups whose sign name matches, so a repeated group shows up as a count
        // above 1.
        for (const auto& g : Services->Codec.Synonyms[lmLine])
            n += g->SignName == sign ? 1 : 0;
        return n;
    }
    QStringList CodesOf(const QString& sign) const
    {
        // Returns the codes of the first matching group, or an empty list when none matches.
        for (const auto& g : Services->Codec.Synonyms[lmLine])
            if (g->SignName == sign)
                return g->Codes;
        return {};
    }

    TSemServices* Services = nullptr;
    QString Key;
    int Listed = 0;
    bool Reviewed = false;
};

TEST_F(AddSynonym, TwoSemanticsChoosingOneSignShareOneGroup)
{
    QString name;
    // The key drops the trailing "ГВ2", and the returned name joins the chosen sign with it: "ЛИН"
    // and "ГВ2" give "ЛИН/ГВ2".
    ASSERT_TRUE(SignOf(QStringLiteral("ОГР/Ф003;М002;ГВ2"), QStringLiteral("ЛИН"), name));
    EXPECT_EQ(Key, QStringLiteral("ОГР/Ф003;М002"));
    // The list holds one row per *.wri file of the line-sign folder.
    EXPECT_EQ(Listed, QDir(Run.Folder() + QStringLiteral("Условные знаки/500/Линейные"))
                          .entryList({QStringLiteral("*.wri")}, QDir::Files).size());
    EXPECT_EQ(name, QStringLiteral("ЛИН/ГВ2"));
    // A second semantics choosing the same sign joins the first one's group, and codes keep the
    // order in which they were added.
    ASSERT_TRUE(SignOf(QStringLiteral("ОГР/Ф004"), QStringLiteral("ЛИН"), name));
    EXPECT_EQ(Groups(QStringLiteral("ЛИН")), 1);
    EXPECT_EQ(CodesOf(QStringLiteral("ЛИН")),
              (QStringList{QStringLiteral("ОГР/Ф003;М002"), QStringLiteral("ОГР/Ф004")}));
    // The codec's semantics is the one asked about, not the last sign name decoded.
    QString current;
    Services->Codec.Code(current, true);
    EXPECT_EQ(current, QStringLiteral("ОГР/Ф004"));

    // An existing group gets the key; no second group appears.
    const int before = Services->Codec.Synonyms[lmLine].GetCount();
    ASSERT_TRUE(SignOf(QStringLiteral("ОГР/Ф005"), QStringLiteral("ГОР/Ф011"), name));
    EXPECT_EQ(Groups(QStringLiteral("ГОР/Ф011")), 1);
    EXPECT_TRUE(CodesOf(QStringLiteral("ГОР/Ф011")).contains(QStringLiteral("ОГР/Ф005")));
    EXPECT_EQ(Services->Codec.Synonyms[lmLine].GetCount(), before);
}

TEST_F(AddSynonym, CancelAndOkWithoutALineChangeNothing)
{
    const auto files = ClassifierFiles();
    QString name = QStringLiteral("старое");
    // Cancel returns false and clears the name it was given.
    EXPECT_FALSE(SignOf(QStringLiteral("ОГР/Ф003"), QStringLiteral("ЛИН"), name, false));
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(ClassifierFiles(), files);

    TModalScript script;
    script.Then("TFormAddSyn", [&](QWidget* w) {
        auto* form = static_cast<TFormAddSyn*>(w);
        // OK with no row selected keeps the form open and shows the message; Esc then closes it.
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(form->isVisible());
        Esc(form);
    });
    EXPECT_FALSE(Services->SemToSymbolName(QStringLiteral("ОГР/Ф003"), lmLine, name, 500));
    EXPECT_EQ(Messages, QStringList{QStringLiteral(
                            "Не выбран синоним! / Необходимо выбрать синоним из списка справа и "
                            "нажать OK либо Cancel для отмены")});
    // Neither the cancel nor the unselected OK changed any classifier file.
    EXPECT_EQ(ClassifierFiles(), files);
}

// ---- Materials and states ----

TEST_F(SmallDialogs, MaterialsAndStatesComeBackAsThreeDigitNumbersWhateverTheResult)
{
    const QString materials = TSemCodec::ClassifierPath(QStringLiteral("М.wri"));
    QStringList lines = ReadTextFileLines(materials, true);
    // The material list is padded to 14 lines so that row 12 exists; each added line is numbered
    // by the list size at that point.
    while (lines.size() < 14)
        lines << QStringLiteral("материал %1").arg(lines.size());
    WriteTextFileLines(materials, lines);

    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "Готово" : "Esc");
        QStringList m{QStringLiteral("старое")}, s{QStringLiteral("старое")};
        TModalScript script;
        script.Then("TFormSelectMS", [&](QWidget* w) {
            auto* form = static_cast<TFormSelectMS*>(w);
            // The list has 14 rows, and row 0 shows empty text.
            EXPECT_EQ(form->TextListBox1->count(), 14);
            EXPECT_EQ(form->TextListBox1->item(0)->text(), QString());
            // Rows are selected as 12, then 0, but come back in row order as zero-padded
            // three-digit numbers: "000", "012".
            form->TextListBox1->item(12)->setSelected(true);
            form->TextListBox1->item(0)->setSelected(true);
            form->TextListBox2->item(3)->setSelected(true);
            if (ok) {
                SaveReview(form, "select-materials-states.png");
                QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
            } else {
                Esc(form);
            }
        });
        // The result depends on how the form closes, but the selections are copied back in both
        // cases.
        EXPECT_EQ(SelectMSDlg(m, s), ok ? mrOk : mrCancel);
        EXPECT_EQ(m, (QStringList{QStringLiteral("000"), QStringLiteral("012")}));
        EXPECT_EQ(s, QStringList{QStringLiteral("003")});
    }
}

TEST_F(SmallDialogs, MissingStateListFailsBeforeAnyWindow)
{
    // Without the state list, SelectMSDlg throws before showing a window, and m keeps its old
    // contents.
    QFile::remove(TSemCodec::ClassifierPath(QStringLiteral("С.wri")));
    QStringList m{QStringLiteral("старое")}, s;
    EXPECT_THROW(SelectMSDlg(m, s), Exception);
    EXPECT_EQ(m, QStringList{QStringLiteral("старое")});
}

// ---- The height change ----

TEST_F(SmallDialogs, HeightChangeCopiesItsFourValuesBackWhateverTheResult)
{
    // The separator is global; it is set to a comma here and restored at the end, which EXPECT
    // failures do not skip.
    const QChar savedSeparator = DecimalSeparator;
    DecimalSeparator = u',';
    struct Case {
        const char* name;
        bool ok;
        int result;
    };
    // Each case closes the form differently, and each copies the first, last, increment and code
    // values back.
    for (const Case& c : {Case{"Готово", true, mrOk}, Case{"Esc", false, mrCancel}}) {
        SCOPED_TRACE(c.name);
        int first = 0, last = 0;
        Extended increment = 0;
        QString code = QStringLiteral("ОТА");
        TModalScript script;
        script.Then("TFormChangeHinSemDialog", [&](QWidget* w) {
            auto* form = static_cast<TFormChangeHinSemDialog*>(w);
            EXPECT_EQ(form->Edit1->text(), QStringLiteral("ОТА"));
            // Each field is cleared first, so only the typed text is left.
            form->NumEdit1->clear();
            QTest::keyClicks(form->NumEdit1, QStringLiteral("1"));
            form->NumEdit2->clear();
            QTest::keyClicks(form->NumEdit2, QStringLiteral("5"));
            form->NumEdit3->clear();
            // Either decimal separator is taken.
            QTest::keyClicks(form->NumEdit3, c.ok ? QStringLiteral("0,5") : QStringLiteral("0.5"));
            // Enter is sent while focus is in the last field.
            form->NumEdit3->setFocus();
            if (c.ok) {
                SaveReview(form, "change-heights.png");
                Enter(form);
            } else {
                Esc(form);
            }
        });
        EXPECT_EQ(ChangeHinSemDlg(first, last, increment, code), c.result);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(last, 5);
        EXPECT_EQ(increment, 0.5L);
        EXPECT_EQ(code, QStringLiteral("ОТА"));
        // The main window's command from these values.
        EXPECT_EQ(TCommandParams().Text(code).Int(first).Int(last).Fixed(increment).Str(),
                  QStringLiteral("<ОТА><1><5><0,50>"));
    }
    DecimalSeparator = savedSeparator;
}

}  // namespace
