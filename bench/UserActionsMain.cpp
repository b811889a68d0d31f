// velmora_useractions: the program as a user meets it, on one plan. Every run is a fresh
// process that opens the plan as from the command line and drives the main window with
// keys and clicks (UserActionsDriver.cpp); this process starts the runs one after
// another and prints, per action, the median of the runs and their range.
//
//   velmora_useractions [--plan-size=small|medium|large | --plan=FILE.500] [--runs=N]
//                       [--pause=MS] [--pan-pause=MS] [--timeout=S] [--wm=auto|none]
//                       [--screen=WxH] [--verbose]
//
// Under a real X server (xvfb-run -a -s "-screen 0 1920x1080x24" …) the runs get the
// openbox window manager when it is installed (--wm=none: without one); with
// QT_QPA_PLATFORM=offscreen they run without a screen, on one of --screen's size
// (1920x1080 unless given). The cores are those the process may use: taskset -c 0-3
// velmora_useractions … measures on four.
#include "BenchEnv.h"
#include "UserActions.h"

#include "foundation/ErrorTrail.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <sched.h>
#include <vector>

namespace {

// The parent's settings. The defaults are three runs, a 1000 ms pause, a 300 ms pan pause and a
// 600 s timeout per action. Plan holds --plan-size or --plan for TBenchEnv.
struct TOptions {
    TBenchOptions Plan;
    int Runs = 3;
    int PauseMs = 1000;
    int PanPauseMs = 300;
    int TimeoutS = 600;
    QSize Screen{1920, 1080};   // the offscreen platform's screen
    bool WindowManager = true;
    bool Verbose = false;
};

// Gives the text after "--name=" only when the argument starts with that exact prefix. For example
// "--runs=5" with "runs" gives "5", while a bare "--runs" gives nullopt. Because the "=" is part
// of the prefix, "--plan-size=small" never matches "plan".
std::optional<QString> Flag(const QString& argument, const char* name)
{
    const QString prefix = QStringLiteral("--") + QString::fromLatin1(name) + u'=';
    if (!argument.startsWith(prefix))
        return std::nullopt;
    return argument.mid(prefix.size());
}

// Throws an Exception naming the flag when the text is not a whole number or is below least. For
// example "--runs=0" fails against a least of 1.
int Number(const QString& text, const char* name, int least)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < least)
        throw Exception(QStringLiteral("--") + QString::fromLatin1(name) + QStringLiteral(": a whole number of at least ") +
                        QString::number(least) + QStringLiteral(" is expected, not ") + text);
    return n;
}

// Index 0 is the program name and is skipped. A later flag overwrites an earlier one, and any
// argument not recognised throws.
TOptions ParseOptions(const QStringList& arguments)
{
    TOptions o;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (auto v = Flag(a, "plan-size"))
            o.Plan.PlanSize = *v;
        else if (auto v = Flag(a, "plan"))
            o.Plan.PlanFile = *v;
        else if (auto v = Flag(a, "runs"))
            o.Runs = Number(*v, "runs", 1);
        else if (auto v = Flag(a, "pause"))
            o.PauseMs = Number(*v, "pause", 0);
        else if (auto v = Flag(a, "pan-pause"))
            o.PanPauseMs = Number(*v, "pan-pause", 0);
        else if (auto v = Flag(a, "timeout"))
            o.TimeoutS = Number(*v, "timeout", 1);
        else if (auto v = Flag(a, "screen")) {
            const QStringList wh = v->split(u'x');
            if (wh.size() != 2)
                throw Exception(QStringLiteral("--screen: WIDTHxHEIGHT is expected, not ") + *v);
            // Each side must be at least 100. "800x600" gives QSize(800, 600), while "50x600"
            // throws.
            o.Screen = QSize(Number(wh[0], "screen", 100), Number(wh[1], "screen", 100));
        } else if (auto v = Flag(a, "wm"))
            o.WindowManager = *v != QStringLiteral("none");
        else if (a == QStringLiteral("--verbose"))
            o.Verbose = true;
        else
            throw Exception(QStringLiteral("Неизвестный параметр: ") + a);
    }
    return o;
}

// The run's own arguments, after "--run".
RUserRun ParseRun(const QStringList& arguments)
{
    RUserRun r;
    // These values are the ones OneRun writes for the child. The timeout arrives in seconds and is
    // kept in milliseconds, so 600 becomes 600000.
    for (const QString& a : arguments) {
        if (auto v = Flag(a, "program"))
            r.ProgramFolder = *v;
        else if (auto v = Flag(a, "plan"))
            r.Plan = *v;
        else if (auto v = Flag(a, "start"))
            r.StartNs = v->toLongLong();
        else if (auto v = Flag(a, "pause"))
            r.PauseMs = v->toInt();
        else if (auto v = Flag(a, "pan-pause"))
            r.PanPauseMs = v->toInt();
        else if (auto v = Flag(a, "timeout"))
            r.TimeoutMs = v->toInt() * 1000;
        else if (a == QStringLiteral("--trace"))
            r.Trace = true;
    }
    return r;
}

// The cores this process may run on.
int Cores()
{
    // The affinity mask reflects limits such as taskset's. When the call fails, Qt's ideal thread
    // count is used instead.
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : QThread::idealThreadCount();
}

QString LoadAverage()
{
    // The first field of /proc/loadavg is the one-minute load average. "?" is returned when the
    // file cannot be read.
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 0);
}

// The window manager for the runs' X display, when one is wanted and installed; it goes
// with the object.
class TWindowManager {
public:
    // openbox starts only when it is wanted, the platform is xcb (the default when QT_QPA_PLATFORM
    // is unset), DISPLAY is set and the executable is found. Otherwise Name keeps "no window
    // manager" and nothing runs.
    explicit TWindowManager(bool wanted)
    {
        const bool x = qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("xcb")).startsWith(QStringLiteral("xcb")) &&
                       qEnvironmentVariableIsSet("DISPLAY");
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (!wanted || !x || openbox.isEmpty())
            return;
        Process.setProgram(openbox);
        Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Process.setStandardOutputFile(QProcess::nullDevice());
        Process.start();
        // Name changes only when openbox starts within 5 s. If it does not start, the process is
        // not running and the destructor returns at once.
        if (Process.waitForStarted(5000)) {
            QThread::msleep(1000);   // until it manages the screen
            Name = QStringLiteral("openbox");
        }
    }
    // Asks openbox to terminate, kills it if it has not finished after 5 s, then waits up to 5 s
    // more.
    ~TWindowManager()
    {
        if (Process.state() == QProcess::NotRunning)
            return;
        Process.terminate();
        if (!Process.waitForFinished(5000))
            Process.kill();
        Process.waitForFinished(5000);
    }
    QString Name = QStringLiteral("no window manager");

private:
    QProcess Process;
};

// Holds the action lines parsed from the child's standard output and its INFO lines with the
// "INFO\t" prefix removed.
struct TRunOutput {
    std::vector<RUserAction> Actions;
    QStringList Info;
};

// One fresh process: its own copy of the reference data, the plan named on its command
// line. Throws Exception when it fails.
TRunOutput OneRun(const TOptions& o, const QString& plan, const char* argv0)
{
    // The temporary folder is removed when OneRun returns, so each run's copy of the data and its
    // screen file are discarded.
    QTemporaryDir dir;
    QProcess process;
    // The offscreen platform's one screen is 800 x 800 unless a configuration file says
    // otherwise.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QStringLiteral("offscreen")) {
        // The file lives in the run's temporary folder and reaches only the child, through its own
        // environment; the parent's environment is unchanged.
        const QString config = dir.filePath(QStringLiteral("screen.json"));
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(QStringLiteral("{\"screens\": [{\"name\": \"bench\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                   "\"height\": %2, \"logicalDpi\": 96, \"logicalBpp\": 32, \"dpr\": 1}]}\n")
                        .arg(o.Screen.width())
                        .arg(o.Screen.height())
                        .toUtf8()) < 0)
            throw Exception(QStringLiteral("Не удается записать ") + config);
        f.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        process.setProcessEnvironment(environment);
    }
    // Every run gets a fresh copy of the reference data plus an empty user folder for the bench
    // computer and user names.
    const QString program = dir.filePath(QStringLiteral("program")) + u'/';
    if (!dir.isValid() || !CopyTree(QStringLiteral(VELMORA_SOURCE_DATA), program) ||
        !QDir().mkpath(program + QStringLiteral("Пользователи/") + QString::fromLatin1(BenchComputerName) + u'/' +
                       QString::fromLatin1(BenchUserName)))
        throw Exception(QStringLiteral("Не удается подготовить папку программы ") + program);
    process.setProgram(QString::fromLocal8Bit(argv0));
    // The time is taken just before start(), so it comes before the child's own startup; the child
    // receives it as --start.
    const std::int64_t start = MonotonicNs();
    process.setArguments({QStringLiteral("--run"), QStringLiteral("--program=") + program,
                          QStringLiteral("--plan=") + plan, QStringLiteral("--start=") + QString::number(start),
                          QStringLiteral("--pause=") + QString::number(o.PauseMs),
                          QStringLiteral("--pan-pause=") + QString::number(o.PanPauseMs),
                          QStringLiteral("--timeout=") + QString::number(o.TimeoutS)});
    if (o.Verbose)
        process.setArguments(process.arguments() << QStringLiteral("--trace"));
    process.start();
    // Every action may take the whole timeout; the run is given the sum.
    const bool finished = process.waitForFinished(o.TimeoutS * 1000 * 20);
    // With the default 600 s timeout the child may take 12,000,000 ms, which is 200 minutes. A
    // child still running then is killed and given 5 s to be reaped.
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    if (o.Verbose) {
        QTextStream(stdout) << out;
        QTextStream(stderr) << err;
    }
    // A run that timed out, crashed or exited with a non-zero code throws, carrying the child's
    // standard error.
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw Exception(QStringLiteral("Прогон не удался (код ") + QString::number(process.exitCode()) +
                        QStringLiteral(")") + (finished ? QString() : QStringLiteral(", время вышло")) +
                        QStringLiteral(":\n") + err);
    TRunOutput r;
    // Each line is either an action line for ParseActionLine or an INFO line; other lines are
    // ignored. A run that reports no action at all counts as failed.
    for (const QString& line : out.split(u'\n')) {
        RUserAction a;
        if (ParseActionLine(line, a))
            r.Actions.push_back(a);
        else if (line.startsWith(QStringLiteral("INFO\t")))
            r.Info << line.mid(5);
    }
    if (r.Actions.empty())
        throw Exception(QStringLiteral("Прогон не сообщил ни одного действия:\n") + err);
    return r;
}

// The vector is taken by copy and sorted. With an even count the two middle values are averaged,
// so {1, 3, 5, 9} gives 4. Callers pass a vector that is not empty.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// "median (least-most)", "median" for one run, "" without figures; in scale units.
QString Cell(const std::vector<double>& all, double scale, int decimals)
{
    // Negative values are dropped as absent figures, so a vector of only negatives gives an empty
    // cell.
    std::vector<double> v;
    for (const double x : all)
        if (x >= 0)
            v.push_back(x / scale);
    if (v.empty())
        return QString();
    // For example, 1200, 1500 and 1300 with a scale of 1000 and 2 decimals give "1.30
    // (1.20-1.50)".
    const auto n = [decimals](double x) { return QString::number(x, 'f', decimals); };
    QString text = n(Median(v));
    if (v.size() > 1) {
        const auto [least, most] = std::minmax_element(v.begin(), v.end());
        text += QStringLiteral(" (") + n(*least) + u'-' + n(*most) + u')';
    }
    return text;
}

void PrintTable(const std::vector<TRunOutput>& runs)
{
    // order keeps each action name in the order it first appears across the runs, and byName
    // groups the runs' figures by name. An action missing from some runs just has fewer figures.
    std::vector<QString> order;
    std::map<QString, std::vector<RUserAction>> byName;
    for (const TRunOutput& r : runs)
        for (const RUserAction& a : r.Actions) {
            if (!byName.count(a.Name))
                order.push_back(a.Name);
            byName[a.Name].push_back(a);
        }
    QTextStream out(stdout);
    const auto row = [&out](const QString& a, const QString& b, const QString& c, const QString& d,
                            const QString& e, const QString& f) {
        // leftJustified pads to the column width without cutting, so a longer name pushes the
        // later columns to the right.
        out << a.leftJustified(40) << b.leftJustified(22) << c.leftJustified(22) << d.leftJustified(20)
            << e.leftJustified(22) << f << '\n';
    };
    row(QStringLiteral("action"), QStringLiteral("longest stall, s"), QStringLiteral("complete, s"),
        QStringLiteral("main thread CPU, s"), QStringLiteral("process CPU, s"), QStringLiteral("minor faults, k"));
    for (const QString& name : order) {
        std::vector<double> stall, complete, main, cpu, faults;
        for (const RUserAction& a : byName[name]) {
            stall.push_back(a.StallMs);
            complete.push_back(a.CompleteMs);
            main.push_back(a.MainCpuMs);
            cpu.push_back(a.CpuMs);
            faults.push_back(a.Faults);
        }
        // Milliseconds are shown as seconds with two decimals, and minor faults in thousands with
        // none.
        row(name, Cell(stall, 1000, 2), Cell(complete, 1000, 2), Cell(main, 1000, 2), Cell(cpu, 1000, 2),
            Cell(faults, 1000, 0));
    }
}

int Parent(int argc, char** argv)
{
    // QCoreApplication has to exist before arguments() is read and before QProcess is used.
    QCoreApplication app(argc, argv);
    const TOptions o = ParseOptions(QCoreApplication::arguments());
    // env and wm live until Parent returns, so the window manager stays up through every run and
    // the table.
    const TBenchEnv env(o.Plan);
    const TWindowManager wm(o.WindowManager);
    QTextStream(stdout) << "velmora_useractions: " << env.PlanName() << " ("
                        << QString::number(env.PlanBytes() / 1e6, 'f', 1) << " MB), " << o.Runs
                        << (o.Runs == 1 ? " run" : " runs") << ", " << Cores() << " cores, "
                        << qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("xcb")) << ", " << wm.Name << ", load average " << LoadAverage()
                        << Qt::endl;
    std::vector<TRunOutput> runs;
    for (int i = 0; i < o.Runs; ++i) {
        // Runs go one after another, and the first run that throws ends the whole benchmark
        // through main's handler. Only the first run's INFO lines are printed.
        runs.push_back(OneRun(o, env.PlanFile(), argv[0]));
        if (i == 0)
            for (const QString& line : runs.back().Info)
                QTextStream(stdout) << line << Qt::endl;
    }
    PrintTable(runs);
    // Printing the load again lets it be compared with the figure in the header.
    QTextStream(stdout) << "load average at the end " << LoadAverage() << Qt::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The same executable is both parent and child. "--run" as the first argument selects the
    // child path, which does not pass through the exception handler below.
    if (argc > 1 && qstrcmp(argv[1], "--run") == 0) {
        QStringList arguments;
        for (int i = 2; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        return RunUserActions(ParseRun(arguments), argv[0]);
    }
    try {
        return Parent(argc, argv);
    } catch (const std::exception& e) {
        // The exception's message goes to standard error and the process exits with 1.
        std::fprintf(stderr, "velmora_useractions: %s\n", ExceptionMessage(e).toLocal8Bit().constData());
        return 1;
    }
}
