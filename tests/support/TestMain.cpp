// One entry for every test program: a Qt application exists (offscreen under CTest),
// so fonts, images and widgets work as in the program. The program folder is a
// temporary one for the whole process, so that a test starting a run without its own
// folder (see TestRun.h) never writes beside the test programs. The application
// object's own tests run under the program's application object instead of Qt's.
#include "platform/ProgramFolder.h"

#ifdef VELMORA_TEST_APPLICATION
#include "app/Application.h"
using TTestApplication = TApplication;
#else
#include <QApplication>
using TTestApplication = QApplication;
#endif
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

QtMessageHandler QtDefault = nullptr;

// The offscreen platform says for every window shown that it cannot raise it or pass
// size hints: thousands of lines a run, which push a failure's own lines out of the
// part of the log a reader sees.
void DropPlatformNoise(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (QtDefault)
        QtDefault(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// A shuffled run that fails says its order's seed: the brief output leaves it out, and
// a failure of one order alone is found again only by it.
class TSeedOnFailure : public ::testing::EmptyTestEventListener {
    void OnTestIterationEnd(const ::testing::UnitTest& unit, int iteration) override
    {
        if (GTEST_FLAG_GET(shuffle) && unit.Failed())
            std::fprintf(stderr, "iteration %d failed in the order of --gtest_random_seed=%d\n", iteration,
                         unit.random_seed());
    }
};

}   // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QtDefault = qInstallMessageHandler(DropPlatformNoise);
    TTestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TSeedOnFailure);
    QTemporaryDir programFolder;
    if (!programFolder.isValid())
        return 1;
    SetProgramFolder(programFolder.path());
    return RUN_ALL_TESTS();
}
