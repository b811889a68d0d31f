// The status line while the engine holds the window: a reading, a drawing or an export
// that runs past a moment says its share in the timings panel under the wait cursor and
// gives the panel back when it ends; a drawing's times past ten seconds stand whole.
#include "MainWindowFixture.h"

#include "engine/EngineServices.h"
#include "engine/draw/GeoMapDrawSupport.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

TEST(StatusLine, ALongWorkSaysItsShareThereAndGivesThePanelBack)
{
    TMainWindowRun run;
    run.Start();
    TFormMap& form = run.Form();
    QLabel* timings = form.StatusPanels[4];
    ASSERT_NE(timings, nullptr);
    const struct {
        TEngineProgressBar Bar;
        const char* Share;
    } cases[] = {{TEngineProgressBar::Reading, "чтение плана: 45 %"},
                 {TEngineProgressBar::Drawing, "вывод изображения: 45 %"},
                 {TEngineProgressBar::Export, "экспорт: 45 %"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Share);
        const QString before = QStringLiteral("вывод изображения: [0.01+0.02+0+0+0.01]=0.04сек.");
        timings->setText(before);
        QElapsedTimer since;
        since.start();
        form.BeginWaitCursor();
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        TEngineProgressSetup setup;
        setup.Maximum = 100;
        form.SetupProgress(c.Bar, setup);
        // A short work says nothing: the panel would only flicker.
        form.SetProgressPosition(c.Bar, 10);
        // Unless the machine held the test past the moment in between.
        if (since.elapsed() < 600) {
            EXPECT_EQ(timings->text(), before);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(750));
        form.SetProgressPosition(c.Bar, 45);
        EXPECT_EQ(timings->text(), QString::fromUtf8(c.Share));
        form.SetProgressPosition(c.Bar, 100);
        form.EndWaitCursor();
        EXPECT_EQ(timings->text(), before);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST(StatusLine, DrawingTimesPastTenSecondsStandWholeOnTheSmallScreen)
{
    TMainWindowRun run;
    run.Start();
    TFormMap& form = run.Form();
    // 1366 x 768 less a 32-pixel panel, the least screen the program is used on.
    form.resize(1366, 736);
    QCoreApplication::processEvents();
    QLabel* timings = form.StatusPanels[4];
    ASSERT_NE(timings, nullptr);
    const struct {
        RDrawTimes Times;
        const char* Text;
    } cases[] = {
        {{19630, 12000, 250, 40, 310}, "вывод изображения: [19.63+12.00+0.25+0.04+0.31]=32.23сек."},
        {{1234400, 99990, std::nullopt, std::nullopt, 9990}, "вывод изображения: [1234.00+99.99+0+0+9.99]=1344.00сек."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        ShowDrawTimes(form, c.Times);
        QCoreApplication::processEvents();
        EXPECT_EQ(timings->text(), QString::fromUtf8(c.Text)) << timings->text().toStdString();
        EXPECT_GE(timings->contentsRect().width(), timings->fontMetrics().horizontalAdvance(timings->text()));
    }
}
