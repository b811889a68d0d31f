// velmora_bench: the engine's costs on one synthetic (or given) plan, each beside the
// floor it is judged against, with a summary of the ratios and the targets at the end.
//
//   velmora_bench [--plan-size=small|medium|large | --plan=FILE.500] [benchmark flags]
//
// The plan is generated into a temporary folder unless --plan names one; the program
// works in a temporary copy of the reference data, so nothing lands in the build tree.
#include "BenchEnv.h"
#include "Benchmarks.h"

#include "foundation/ErrorTrail.h"
#include "foundation/ServDialogs.h"

#include <QGuiApplication>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

// One benchmark's result as the summary needs it: its real time per iteration in seconds and its
// user counters by name.
struct RMeasure {
    double Seconds = 0;               // real time of one iteration
    // Only the counters the benchmark set are present, so a reader must handle a missing name; the
    // summary's lambdas read a missing one as 0.
    std::map<std::string, double> Counters;
};

// The console report as usual, and every result kept for the summary.
class TSummaryReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal: the test log and a redirected report stay plain.
    TSummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    // Called by the library with each finished benchmark's runs. The console lines are printed
    // first, then each kept run is filed under its function name, so a later run with the same
    // name replaces an earlier one.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // An errored run has no time worth keeping; it is only recorded so that main can fail
            // the process after the summary.
            if (run.error_occurred) {
                Failed.push_back(run.run_name.function_name + ": " + run.error_message);
                continue;
            }
            // A run with repetitions is summed up by its median.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            RMeasure m;
            // GetAdjustedRealTime is in the run's own time unit, and dividing by that unit's
            // multiplier gives seconds. For example, 2500 in microseconds with a multiplier of 1e6
            // gives 0.0025 s.
            m.Seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [name, counter] : run.counters)
                m.Counters[name] = counter.value;
            // Keyed by the function name alone, which is the name the bench:: constants are looked
            // up by.
            Results[run.run_name.function_name] = m;
        }
    }

    // Returns null when no benchmark of that name ran, for example one left out by the library's
    // filter flag or one not built in; every caller in the summary checks for null before use.
    const RMeasure* Find(const char* name) const
    {
        const auto it = Results.find(name);
        // The pointer stays valid as long as the reporter does, because std::map does not move its
        // elements when others are inserted.
        return it == Results.end() ? nullptr : &it->second;
    }

    // "name: message" of every benchmark that reported an error.
    std::vector<std::string> Failed;

private:
    // Function name to its kept measure; filled only by ReportRuns.
    std::map<std::string, RMeasure> Results;
};

// Formats seconds as milliseconds with three decimals, so 0.0123456 becomes "12.346 ms".
QString Ms(double seconds) { return QString::number(seconds * 1000, 'f', 3) + QStringLiteral(" ms"); }

// "what: measured / floor = ratio (target ≤ limit) ok|MISSED" for each pair measured.
void PrintSummary(const TSummaryReporter& r, const TBenchEnv& env)
{
    // Writes to stdout after the library's console report.
    QTextStream out(stdout);
    out << "\nSummary for " << env.PlanName() << " (" << env.PlanBytes() << " bytes, " << env.FileLines()
        << " lines)\n";
    // One summary line's pair: the benchmark measured, and the floor benchmark its time is divided
    // by.
    struct RRatio {
        const char* What;
        const char* Measured;
        const char* Floor;
        double Limit;   // 0: shown, no target
    };
    // Each row prints only when both of its names were measured; a Limit above 0 adds an ok or
    // MISSED verdict.
    const RRatio ratios[] = {
        {"open / its floor", bench::Open, bench::FloorRead, 4},
        {"  reader alone / floor", bench::OpenRead, bench::FloorRead, 0},
        {"  dropping the old plan / floor", bench::OpenDrop, bench::FloorRead, 0},
        {"  closing pass / floor", bench::OpenClose, bench::FloorRead, 0},
        {"  sign library / floor", bench::OpenSigns, bench::FloorRead, 0},
        {"save / its floor", bench::Save, bench::FloorWrite, 2},
        {"new point, undo on / save", bench::NewPointOn, bench::Save, 1.1},
        {"1000-node line, undo on / save", bench::LineOn, bench::Save, 1.1},
        {"sheet transform, undo on / save", bench::TransformOn, bench::Save, 1.1},
        {"sign not found / sign found", bench::SignMiss, bench::SignHit, 2},
        // The drawing floor here is the picture cleared alone; the floor also
        // draws the primitives, so these ratios are shown without a target.
        {"mode 0 / clearing the picture", bench::DrawMode0, bench::FloorClear, 0},
        {"mode 1 / clearing", bench::DrawMode1, bench::FloorClear, 0},
        {"mode 2 at 1:2000 / clearing", bench::DrawRenderAll, bench::FloorClear, 0},
        {"mode 3 at 1:2000 / clearing", bench::DrawRefresh, bench::FloorClear, 0},
        {"mode 4 / clearing", bench::DrawMode4, bench::FloorClear, 0},
        {"mode 5 to 1:1000 / clearing", bench::DrawZoom1000, bench::FloorClear, 0},
        {"mode 5 to 1:500 / clearing", bench::DrawZoom500, bench::FloorClear, 0},
        {"mode 7 / clearing", bench::DrawMode7, bench::FloorClear, 0},
        {"mode 3 without signs / clearing", bench::DrawOutline, bench::FloorClear, 0},
        {"mode 3 with snapping nodes / clearing", bench::DrawLinkNodes, bench::FloorClear, 0},
        {"hit test, dense spot / node pass", bench::HitDense, bench::FloorNodePass, 2},
        {"hit test, empty spot / node pass", bench::HitEmpty, bench::FloorNodePass, 2},
        // The export floors are the bytes and the encoding alone, without the drawing.
        {"DXF export / writing its bytes", bench::ExportDxf, bench::FloorDxfBytes, 0},
        {"raster export BMP 24 / encoding it", bench::ExportBmp24, bench::FloorEncodeBmp24, 0},
        {"raster export BMP 8 / encoding it", bench::ExportBmp8, bench::FloorEncodeBmp8, 0},
        {"raster export JPEG / encoding it", bench::ExportJpeg, bench::FloorEncodeJpeg, 0},
        {"JPEG underlay read / libjpeg alone", bench::LoadJpeg, bench::FloorLibjpeg, 0},
        {"BMP underlay read / libjpeg on the JPEG", bench::LoadBmp, bench::FloorLibjpeg, 0},
    };
    for (const RRatio& ratio : ratios) {
        const RMeasure* a = r.Find(ratio.Measured);
        const RMeasure* b = r.Find(ratio.Floor);
        // A missing benchmark or a floor of zero skips the line, so there is never a division by
        // zero.
        if (!a || !b || b->Seconds <= 0)
            continue;
        // For example, an open of 40 ms over a floor read of 12 ms gives 3.33, which is ok against
        // the limit of 4.
        const double q = a->Seconds / b->Seconds;
        out << "  " << ratio.What << ": " << Ms(a->Seconds) << " / " << Ms(b->Seconds) << " = "
            << QString::number(q, 'f', 2);
        if (ratio.Limit > 0)
            out << " (target <= " << ratio.Limit << ") " << (q <= ratio.Limit ? "ok" : "MISSED");
        out << "\n";
    }
    // The numbers of the coordinate lines alone, as a share of a save and of an open.
    const RMeasure* format = r.Find(bench::FormatPair);
    const RMeasure* parse = r.Find(bench::ParsePair);
    const RMeasure* save = r.Find(bench::Save);
    const RMeasure* read = r.Find(bench::OpenRead);
    // The pair benchmarks time a single coordinate line, so their time multiplied by PairLines
    // estimates all of the plan's lines. For example, 0.2 µs times 50000 lines gives 10 ms, which
    // against a 40 ms save prints as 25 %.
    if (format && save && save->Seconds > 0)
        out << "  " << env.PairLines() << " coordinate lines formatted alone: "
            << Ms(format->Seconds * env.PairLines()) << " = "
            << QString::number(100 * format->Seconds * env.PairLines() / save->Seconds, 'f', 0)
            << " % of the save\n";
    if (parse && read && read->Seconds > 0)
        out << "  " << env.PairLines() << " coordinate lines parsed alone: "
            << Ms(parse->Seconds * env.PairLines()) << " = "
            << QString::number(100 * parse->Seconds * env.PairLines() / read->Seconds, 'f', 0)
            << " % of the reader\n";
    // These run with undo off and are printed without a verdict.
    for (const char* name : {bench::NewPointOff, bench::LineOff})
        if (const RMeasure* m = r.Find(name))
            out << "  " << name << ": " << Ms(m->Seconds) << " (undo off: should not grow with the plan)\n";
    for (const char* name : {bench::TransformOff, bench::TurnOff})
        if (const RMeasure* m = r.Find(name)) {
            // The "positions" counter is how many positions the command moved; time over it gives
            // nanoseconds each, so 3 ms for 100000 positions prints 30.0 ns each. A missing or
            // zero count skips the line.
            const auto it = m->Counters.find("positions");
            if (it != m->Counters.end() && it->second > 0)
                out << "  " << name << ": " << Ms(m->Seconds) << " for " << qint64(it->second)
                    << " positions = " << QString::number(m->Seconds * 1e9 / it->second, 'f', 1)
                    << " ns each (undo off: in proportion to the sheet)\n";
        }
    for (const char* name : {bench::NewPointOn, bench::LineOn, bench::TransformOn})
        if (const RMeasure* m = r.Find(name)) {
            // Printed as a whole number of bytes; a benchmark that did not set the counter gets no
            // line.
            const auto it = m->Counters.find("snapshot_bytes");
            if (it != m->Counters.end())
                out << "  " << name << ": each command adds a snapshot of " << qint64(it->second)
                    << " bytes\n";
        }
    // Our TIFF reader and writer as a share of libtiff's speed (its time over ours).
    for (const char* form : {"lzw", "packbits", "none", ""}) {
        // The empty form stands for the write pair. The other three name decode benchmarks by
        // appending the form to the common prefix, for example the decode prefix followed by
        // "lzw".
        const std::string ours = *form ? std::string(bench::TiffDecode) + form : bench::TiffWrite;
        const std::string theirs = *form ? std::string(bench::TiffDecodeLibtiff) + form : bench::TiffWriteLibtiff;
        const RMeasure* a = r.Find(ours.c_str());
        const RMeasure* b = r.Find(theirs.c_str());
        // Here the guard is on our time, because ours is the divisor.
        if (!a || !b || a->Seconds <= 0)
            continue;
        // Speed is libtiff's time over ours, so 1 means equally fast. For example, libtiff at 7 ms
        // over ours at 10 ms gives 0.70, which just meets the target.
        const double speed = b->Seconds / a->Seconds;
        out << "  TIFF " << (*form ? QStringLiteral("decode, ") + form : QStringLiteral("write")) << ": "
            << Ms(a->Seconds) << ", libtiff " << Ms(b->Seconds) << ": speed "
            << QString::number(speed, 'f', 2) << " of libtiff's (target >= 0.7) "
            << (speed >= 0.7 ? "ok" : "MISSED");
        // The memory part appears only when our run set extra_strips; libtiff's value prints as 0
        // when its run did not set it.
        const auto extra = a->Counters.find("extra_strips");
        if (extra != a->Counters.end())
            out << "; memory: the picture + " << QString::number(extra->second, 'f', 2)
                << " strips (libtiff + " << QString::number(b->Counters.count("extra_strips") ? b->Counters.at("extra_strips") : 0.0, 'f', 2) << ")";
        out << "\n";
    }
    // Each redraw over its drawing floor (its own primitives drawn again with bare
    // QPainter calls), with the parts the drawing's status panel shows.
    struct RDrawTarget {
        const char* Name;
        double Limit;
    };
    // Limits for each redraw against its own primitives drawn bare. That floor comes from the draw
    // benchmark's floor_ms counter, not from a separate benchmark.
    const RDrawTarget drawTargets[] = {{bench::DrawMode0, 3},    {bench::DrawMode1, 3},    {bench::DrawRenderAll, 5},
                                       {bench::DrawRefresh, 2},  {bench::DrawMode4, 3},    {bench::DrawZoom1000, 3},
                                       {bench::DrawZoom500, 3},  {bench::DrawMode7, 3},    {bench::DrawOutline, 2},
                                       {bench::DrawLinkNodes, 2}};
    for (const RDrawTarget& t : drawTargets) {
        const RMeasure* m = r.Find(t.Name);
        if (!m)
            continue;
        // A missing counter reads as 0, so a status-panel part that the benchmark did not report
        // shows as 0 ms.
        const auto counter = [&](const char* name) {
            const auto it = m->Counters.find(name);
            return it == m->Counters.end() ? 0.0 : it->second;
        };
        // floor_ms is in milliseconds; dividing by 1000 gives seconds like m->Seconds. A redraw
        // without the counter is skipped.
        const double floor = counter("floor_ms") / 1000;
        if (floor <= 0)
            continue;
        const double q = m->Seconds / floor;
        out << "  " << t.Name << " / its primitives drawn bare: " << Ms(m->Seconds) << " / " << Ms(floor) << " = "
            << QString::number(q, 'f', 2) << " (target <= " << t.Limit << ") " << (q <= t.Limit ? "ok" : "MISSED")
            << "; render " << counter("render_ms") << " + draw " << counter("draw_ms") << " + grid "
            << counter("grid_ms") << " + frames and rasters " << counter("frames_rasters_ms") << " + copy "
            << counter("copy_ms") << " ms; " << qint64(counter("primitives")) << " primitives; peak "
            << QString::number(counter("peak_extra_mb"), 'f', 1) << " MB above the resident\n";
    }
    // The exports over their floors: DXF over every object rendered at its resolution
    // plus writing its bytes; a raster over drawing its picture plus encoding it.
    struct RExportTarget {
        const char* Name;
        const char* Bytes;
        double Limit;
        bool Dxf;
    };
    // Dxf chooses where the drawing part of the floor comes from: the separate render floor
    // benchmark, or the export's own picture counters.
    const RExportTarget exportTargets[] = {{bench::ExportDxf, bench::FloorDxfBytes, 1.5, true},
                                           {bench::ExportBmp24, bench::FloorEncodeBmp24, 1.3, false},
                                           {bench::ExportBmp8, bench::FloorEncodeBmp8, 1.3, false},
                                           {bench::ExportJpeg, bench::FloorEncodeJpeg, 1.3, false}};
    for (const RExportTarget& t : exportTargets) {
        const RMeasure* m = r.Find(t.Name);
        const RMeasure* bytes = r.Find(t.Bytes);
        if (!m || !bytes)
            continue;
        const auto counter = [&](const char* name) {
            const auto it = m->Counters.find(name);
            // Unlike the draw loop's lambda, this one already turns the ms counters into seconds.
            return it == m->Counters.end() ? 0.0 : it->second / 1000;
        };
        // Looked up for every row, but only a DXF row needs it; a raster row goes on without it.
        const RMeasure* render = r.Find(bench::FloorDxfRender);
        if (t.Dxf && !render)
            continue;
        // For a raster, picture_render_ms 20 and picture_draw_ms 30 give 0.05 s. With 0.02 s of
        // encoding the floor is 0.07 s, and an export of 0.084 s gives 1.20, which is ok under
        // 1.3.
        const double drawing =
            t.Dxf ? render->Seconds : counter("picture_render_ms") + counter("picture_draw_ms");
        const double floor = drawing + bytes->Seconds;
        if (floor <= 0)
            continue;
        const double q = m->Seconds / floor;
        out << "  " << t.Name << " / (" << (t.Dxf ? "rendering " : "drawing the picture ") << Ms(drawing) << " + "
            << (t.Dxf ? "its bytes " : "encoding ") << Ms(bytes->Seconds) << "): " << Ms(m->Seconds) << " / "
            << Ms(floor) << " = " << QString::number(q, 'f', 2) << " (target <= " << t.Limit << ") "
            << (q <= t.Limit ? "ok" : "MISSED") << "\n";
    }
    // The goals in time on one core: every redraw within half a second, a click within
    // 10 ms.
    for (const char* name : {bench::DrawMode0, bench::DrawMode1, bench::DrawRenderAll, bench::DrawRefresh,
                             bench::DrawMode4, bench::DrawZoom1000, bench::DrawZoom500, bench::DrawMode7,
                             bench::DrawOutline, bench::DrawLinkNodes, bench::HitDense, bench::HitEmpty}) {
        const RMeasure* m = r.Find(name);
        if (!m)
            continue;
        // Names starting with "Query/" get the 10 ms click goal; every other name in this list
        // gets half a second.
        const double goal = QString::fromLatin1(name).startsWith(QLatin1String("Query/")) ? 0.010 : 0.5;
        out << "  " << name << ": " << Ms(m->Seconds) << " (goal <= " << Ms(goal) << ") "
            << (m->Seconds <= goal ? "ok" : "MISSED") << "\n";
    }
    // Printed only when the memory benchmark ran. Its counters carry the ratios already computed,
    // and a missing one prints as 0.
    if (const RMeasure* m = r.Find(bench::PeakMemory)) {
        const auto counter = [&](const char* name) {
            const auto it = m->Counters.find(name);
            return it == m->Counters.end() ? 0.0 : it->second;
        };
        // The plan's peak memory above an empty plan, per byte of the file; the target is 5.
        const double ratio = counter("peak_per_file_byte");
        out << "  peak memory of the opened plan: " << qint64(counter("plan_peak_bytes"))
            << " bytes above the empty plan = " << QString::number(ratio, 'f', 2)
            << " x the file (target <= 5) " << (ratio <= 5 ? "ok" : "MISSED") << "; process peak "
            << qint64(counter("peak_bytes")) << " bytes; reopened (undo): "
            << QString::number(counter("reopen_peak_per_file_byte"), 'f', 2) << " x the file\n";
    }
}

} // namespace

// Separates its own flags from the library's, builds the plan environment, registers every
// benchmark group, runs them with the summary reporter, and prints the summary. It returns 0 only
// when no benchmark reported an error and nothing threw.
int main(int argc, char** argv)
{
    // Our own flags first; the rest belongs to the benchmark library.
    TBenchOptions options;
    QString memoryProbe;
    QString probeProgram;
    // Holds pointers into argv rather than copies, in the order they were given.
    std::vector<char*> rest;
    // Starts at 0 so that argv[0] stays first in rest, where Initialize expects the program name;
    // the i > 0 tests keep it from ever being read as a flag.
    for (int i = 0; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // Each mid() skips exactly its prefix's length, so "--plan-size=medium" leaves "medium";
        // changing a prefix means changing its count too.
        if (i > 0 && arg.startsWith(QStringLiteral("--plan-size=")))
            options.PlanSize = arg.mid(12);
        else if (i > 0 && arg.startsWith(QStringLiteral("--plan=")))
            options.PlanFile = arg.mid(7);
        else if (i > 0 && arg.startsWith(QStringLiteral("--memory-probe=")))
            memoryProbe = arg.mid(15);
        else if (i > 0 && arg.startsWith(QStringLiteral("--program=")))
            probeProgram = arg.mid(10);
        else
            rest.push_back(argv[i]);
    }
    // The engine measures texts with fonts; no screen is needed for that.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Created after QT_QPA_PLATFORM is set, because Qt picks the platform when the application is
    // constructed.
    QGuiApplication app(argc, argv);

    QTextStream err(stderr);
    try {
        // A memory probe returns before the benchmark library is initialized and before any plan
        // is built.
        if (!memoryProbe.isEmpty())
            return bench::RunMemoryProbe(memoryProbe, probeProgram);

        int restCount = static_cast<int>(rest.size());
        // Initialize removes the flags it recognizes and lowers restCount; anything left is
        // reported as unrecognized and ends the run with 1.
        benchmark::Initialize(&restCount, rest.data());
        if (benchmark::ReportUnrecognizedArguments(restCount, rest.data()))
            return 1;

        // Built before any registration and kept until main returns, so the summary can read its
        // plan figures.
        const TBenchEnv env(options);
        QTextStream(stdout) << "Plan " << env.PlanName() << ": " << env.PlanFile() << ", " << env.PlanBytes()
                            << " bytes\n";
        bench::RegisterFloorBenchmarks();
        bench::RegisterOpenSaveBenchmarks();
        bench::RegisterCommandBenchmarks();
        bench::RegisterUndoBenchmarks();
        bench::RegisterPartBenchmarks();
        bench::RegisterDrawBenchmarks();
        bench::RegisterRenderBenchmarks();
        // When a plan file was given, its exports are labelled "given" instead of a size.
        bench::RegisterExportBenchmarks(options.PlanFile.isEmpty() ? options.PlanSize : QStringLiteral("given"));
        bench::RegisterMemoryBenchmark();
#ifdef VELMORA_BENCH_LIBTIFF
        // Without these build macros the TIFF and PNG benchmarks are never registered, and their
        // summary lines are skipped because Find returns null.
        bench::RegisterTiffBenchmarks(options.PlanSize);
#endif
#ifdef VELMORA_BENCH_LIBPNG
        bench::RegisterPngBenchmarks(options.PlanSize);
#endif

        TSummaryReporter reporter;
        // Runs every benchmark left by the filter flags, passing each result to the reporter.
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // The summary comes after all the runs and before Shutdown, so the failures follow the
        // summary on stderr.
        PrintSummary(reporter, env);
        benchmark::Shutdown();
        // A benchmark that cannot run any more fails the run (and the smoke test).
        for (const std::string& failure : reporter.Failed)
            err << "velmora_bench: failed: " << QString::fromStdString(failure) << "\n";
        // Exits with 1 if any benchmark reported an error, even though its summary lines were
        // simply skipped.
        return reporter.Failed.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        err << "velmora_bench: " << ConsoleText(ExceptionMessage(e)) << "\n";
        return 1;
    }
}
