// The questions about objects the classifier's work part and the sign library do not
// know, met with the program's own answers on: a plan of several such objects opened
// with Enter pressed at every question opens, each object asking a bounded chain.
#include "FixtureSetup.h"

#include "editors/EditorDialogs.h"
#include "editors/classifier/SemSmallDialogs.h"
#include "editors/classifier/UnitSemDialog.h"
#include "editors/signs/SignPropBase.h"
#include "platform/CodePage.h"
#include "semantics/codec/SemDialogs.h"
#include "semantics/signs/Symbols.h"
#include "support/ModalScript.h"
#include "support/TestHelpers.h"
#include "ui/ServDialogsWindows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Presses Enter on every modal window that shows while it lives and keeps their titles.
// Past the bound, or when a window stays after its Enter, it fails the test and closes
// the window instead: a chain of questions that never ends cannot hold the test.
class TEnterOnEveryQuestion : public QObject {
public:
    explicit TEnterOnEveryQuestion(int bound) : Bound(bound) { Timer = startTimer(20); }
    ~TEnterOnEveryQuestion() override { killTimer(Timer); }

    QStringList Titles;

protected:
    void timerEvent(QTimerEvent*) override
    {
        QWidget* shown = QApplication::activeModalWidget();
        if (!shown) {
            Answered = nullptr;
            return;
        }
        if (shown == Answered) {
            if (Since.elapsed() > 5000) {
                ADD_FAILURE() << "Enter left the window open: " << shown->windowTitle().toStdString();
                QTimer::singleShot(0, this, [window = QPointer<QWidget>(shown)] {
                    if (window)
                        Esc(window);
                });
                Since.restart();
            }
            return;
        }
        Answered = shown;
        Since.restart();
        Titles << shown->windowTitle();
        if (Titles.size() > Bound) {
            ADD_FAILURE() << "questions without end: " << Titles.join(QStringLiteral(" → ")).toStdString();
            QTimer::singleShot(0, this, [window = QPointer<QWidget>(shown)] {
                if (window)
                    Esc(window);
            });
            return;
        }
        // Pressed from the event loop: a window the key opens runs its own loop, in which
        // this timer must go on.
        QTimer::singleShot(0, this, [window = QPointer<QWidget>(shown)] {
            if (window)
                Enter(window);
        });
    }

private:
    int Bound;
    int Timer = 0;
    QWidget* Answered = nullptr;   // the window given Enter last, while it shows
    QElapsedTimer Since;
};

}  // namespace

// Guards the chains Enter never left, so that an open of a plan with several unknown
// objects went no further than the first: «Неизвестный объект рабочей семантики» →
// «Классификатор семантики» → «Новый объект рабочей семантики» with an empty name →
// «Название рабочей семантики отсутствует!» → again; and, after the sign's question,
// «Не найден условный знак -добавление» with no file chosen → «Файл не выбран!» → again.
TEST(UnknownSemantics, EnterAtEveryQuestionOpensAPlanOfSeveralUnknownObjects)
{
    TMainWindowRun::TOptions options;
    options.AskUnknown = true;   // the program's own defaults
    TMainWindowRun run(options);
    run.Start();
    ASSERT_EQ(MainMap->Symbols->AskUnknownWorkSem, 1);
    ASSERT_EQ(MainMap->Symbols->AskUnknownSymbol, 1);
    const QStringList objects = {QStringLiteral("ПУН/Н022"), QStringLiteral("ПУН/Н023"),
                                 QStringLiteral("ПУН/Н024")};
    QStringList lines = {QStringLiteral("FREE VELMORANT"), QStringLiteral("|ВЕР|6.07.11.08"),
                         QStringLiteral("{ЛСТ"), QStringLiteral("|имя|Лист 1"), QStringLiteral("{СЛО"),
                         QStringLiteral("|имя|Слой A"), QStringLiteral("{ТОЧ")};
    for (int i = 0; i < objects.size(); ++i)
        lines << QLatin1Char('@') + objects[i] << QStringLiteral("$%1,00 20,00").arg(10 * i) << QStringLiteral("#");
    lines << QStringLiteral("}ТОЧ") << QStringLiteral("}СЛО") << QStringLiteral("}ЛСТ");
    const QString file = run.Folder() + QStringLiteral("неизвестные.500");
    WriteBytes(file, EncodeCodePage(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));

    // The windows as the program shows them.
    const TScopedDialogHooks messages;
    const TScopedSemDialogHooks classifier;
    const TScopedEditorDialogHooks editors;
    InstallDialogWindows();
    InstallClassifierWindows();
    InstallSignDialogs();
    SemDialogHooks().SemDlg = [](int mode, int& kind, QString& sem) {
        return FormSemDialog()->Execute(mode, kind, sem);
    };
    TEnterOnEveryQuestion enter(20 * int(objects.size()));
    run.Form().LoadFile(file);
    EXPECT_EQ(DataFileName, QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(MainMap->Pages.At(0)->Layers.At(0)->Points.GetCount(), objects.size());
    // Each object asked once, its chain ended by its own windows.
    const QString chain = enter.Titles.join(QStringLiteral(" → "));
    EXPECT_EQ(enter.Titles.count(QStringLiteral("Неизвестный объект рабочей семантики")), objects.size())
        << chain.toStdString();
    EXPECT_LE(enter.Titles.size(), 5 * objects.size()) << chain.toStdString();
}
