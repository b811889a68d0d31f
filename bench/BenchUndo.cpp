// Undo of one edit on the opened plan, as the main window runs it: the plan seen at
// 1:2000 about a dense spot on a 1920 x 1080 screen with its signs, one new point made
// (its snapshot written in the background), then undo: the snapshots before the edit's
// waited for, the snapshot before the edit opened in place of the plan and the plan drawn
// in mode 2 (counter taken: the objects that took the rendering of the plan replaced).
// Beside it the reopen alone, and a command's hold of the window with its snapshot
// written in the background: one command, a click that makes two (a layer and a point in
// it), a sheet transformed; with the CPU of the window's thread and of the whole process,
// and the memory an undo's reopen holds at its peak.
#include "BenchEnv.h"
#include "BenchGuard.h"
#include "BenchMap.h"
#include "Benchmarks.h"

#include "engine/commands/MapCommand.h"
#include "foundation/AppGlobalVar.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <ctime>

namespace bench {

namespace {

constexpr int W = 1920, H = 1080;
constexpr int DenseScale = 2000;

double CpuMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The CPU of the window's thread and of the whole process over the timed parts.
struct TCpu {
    double Main = 0;
    double All = 0;
    double Main0 = 0;
    double All0 = 0;
    void Start()
    {
        Main0 = CpuMs(CLOCK_THREAD_CPUTIME_ID);
        All0 = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    }
    void Stop()
    {
        Main += CpuMs(CLOCK_THREAD_CPUTIME_ID) - Main0;
        All += CpuMs(CLOCK_PROCESS_CPUTIME_ID) - All0;
    }
    void Report(benchmark::State& state) const
    {
        const double n = std::max<double>(1, double(state.iterations()));
        state.counters["cpu_main_ms"] = Main / n;
        state.counters["cpu_all_ms"] = All / n;
    }
};

// A field of /proc/self/status in bytes ("VmHWM:   123456 kB"); 0 when missing.
double StatusBytes(const char* field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).simplified().split(' ').value(0).toDouble() * 1024;
    return 0;
}

// Resets the peak resident figure to what is resident now (false when the kernel will not).
bool ResetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// A benchmark mark a metre north-east of at, on the given layer of the first sheet.
QString NewPointParams(const TGeoPoint& at, int layer = 0)
{
    return TCommandParams()
        .Int(0)
        .Int(layer)
        .Text(QStringLiteral("ОТА/ИВ125.50"))
        .Fixed(at.X + 1)
        .Fixed(at.Y + 1)
        .Int(2)
        .Fixed(0)
        .Field(QString())
        .Int(0)
        .Int(0);
}

// The window's plan: opened, its start snapshot kept, seen at 1:2000 with its signs.
std::unique_ptr<TGeoMap> WindowPlan(TPanelTimings& panel)
{
    auto map = NewBenchMap();
    OpenPlan(*map, TBenchEnv::Get().PlanFile());
    map->Services = &panel;
    map->UndoOn = 1;
    map->SnapshotsInBackground = true;
    UndoStep = 0;
    map->WriteStartSnapshot();
    map->WaitSnapshots();
    map->ShowSymbols = 1;
    map->ShowRastrs = 1;
    map->Draw(W, H, 0, ddScreen);
    map->DisplayScale = DenseScale;
    map->CentreTarget = DenseSpot(*map);
    map->Draw(W, H, 8, ddScreen);
    return map;
}

QString SnapshotOf(const TGeoMap& map, int step)
{
    return SessionFolder + QLatin1Char('/') + DocStartTime + QStringLiteral(" без имени/") +
           QString::number(step) + QLatin1Char('.') + QString::number(map.MapProp.Scale);
}

// mode: 0 the whole undo (reopen and drawing), 1 the reopen alone.
void BM_Undo(benchmark::State& state, int mode)
{
    Guarded(state, [&] {
        TPanelTimings panel;
        const auto map = WindowPlan(panel);
        const QString edit = NewPointParams(DenseSpot(*map));
        const QString before = NativeFileParams(SnapshotOf(*map, 0));
        double reopenMs = 0;
        TCpu cpu;
        for (auto _ : state) {
            state.PauseTiming();
            UndoStep = 0;
            map->DoCommand(mcNewPoint, edit);
            if (mode == 0)
                map->Draw(W, H, 7, ddScreen);
            state.ResumeTiming();
            // The undo button: the snapshots before the edit's waited for (the edit's own
            // goes on beside), the one before the edit reopened, the picture drawn with
            // every sign anew.
            QElapsedTimer clock;
            clock.start();
            cpu.Start();
            map->WaitSnapshotsBefore(UndoStep);
            --UndoStep;
            map->OpenFilter = TOpenFilter();
            map->DoCommand(mcOpenMap, before);
            reopenMs += clock.nsecsElapsed() / 1e6;
            if (mode == 0)
                map->Draw(W, H, 2, ddScreen);
            cpu.Stop();
        }
        state.counters["reopen_ms"] = reopenMs / double(state.iterations());
        cpu.Report(state);
        static const char* const parts[5] = {"render_ms", "draw_ms", "grid_ms", "frames_rasters_ms", "copy_ms"};
        for (int i = 0; i < 5 && mode == 0 && !panel.Drawings.empty(); ++i)
            state.counters[parts[i]] = panel.Drawings.back()[std::size_t(i)] * 1000;
        state.counters["drawn"] = map->DrawnCount;
        if (mode == 0)
            state.counters["taken"] = double(map->RenderingsTaken);
        map->WaitSnapshots();
        map->Services = nullptr;
        UndoStep = 0;
        if (CommandLog)
            CommandLog->clear();
    });
}

// What a command does as the window runs it with undo on: a new point; a line of 1,000
// nodes moved back and forth; a click's two commands, a layer and a point in it; sheet 0
// shifted by a metre and back.
enum class TBackgroundEdit { Point, Line, LayerAndPoint, Transform };

// One command (or click) as the window runs it with undo on: the command and its
// snapshot's text made, whose records of the objects unchanged since the last snapshot
// are copied from its file; the write to the disk goes on beside the window, and is
// waited for between the iterations (untimed), as the next edit comes later. Counters
// write_ms: that write, measured alone; cpu_main_ms and cpu_all_ms: the CPU of the
// window's thread and of the process (the walk over the plan's objects runs on every
// core) while the window is held.
void BM_CommandBackground(benchmark::State& state, TBackgroundEdit edit)
{
    Guarded(state, [&] {
        const auto map = NewBenchMap();
        OpenPlan(*map, TBenchEnv::Get().PlanFile());
        map->UndoOn = 1;
        map->SnapshotsInBackground = true;
        UndoStep = 0;
        map->WriteStartSnapshot();
        const TGeoPoint at = DenseSpot(*map);
        const QString point = NewPointParams(at);
        TGPoints& points = map->Pages.At(0)->Layers.At(0)->Points;
        const int count = points.GetCount();
        const int layers = map->Pages.At(0)->Layers.GetCount();
        QString moves[2];
        if (edit == TBackgroundEdit::Line) {
            // A line of 1,000 nodes, moved back and forth.
            QString nodes[2];
            for (int k = 0; k < 2; ++k)
                nodes[k] = LineNodeList(at.X, at.Y, k);
            const auto params = [&](int k, int index) -> QString {
                TCommandParams p;
                p.Int(0).Int(0);
                if (index >= 0)
                    p.Int(index);
                return p.Text(QStringLiteral("ГОР/Ф011;ИВ125.00"))
                    .Text(QString())
                    .Int(0)
                    .Fixed(0)
                    .Int(2)
                    .Text(QString())
                    .Field(nodes[k]);
            };
            map->DoCommand(mcNewLine, params(0, -1));
            const int index = map->Pages.At(0)->Layers.At(0)->Lines.GetCount() - 1;
            moves[0] = params(0, index);
            moves[1] = params(1, index);
        } else if (edit == TBackgroundEdit::Transform) {
            for (int k = 0; k < 2; ++k)
                moves[k] = TCommandParams()
                               .Int(0)
                               .Fixed(1)
                               .Fixed(k ? -1 : 1)
                               .Fixed(k ? -1 : 1)
                               .Fixed(0)
                               .Fixed(0)
                               .Fixed(0);
        }
        double writeMs = 0;
        int k = 0;
        TCpu cpu;
        for (auto _ : state) {
            state.PauseTiming();
            QElapsedTimer clock;
            clock.start();
            map->WaitSnapshots();
            writeMs += clock.nsecsElapsed() / 1e6;
            UndoStep = 0;
            state.ResumeTiming();
            cpu.Start();
            switch (edit) {
            case TBackgroundEdit::Point:
                map->DoCommand(mcNewPoint, point);
                break;
            case TBackgroundEdit::Line:
                map->DoCommand(mcSetLineProp, moves[k ^= 1]);
                break;
            case TBackgroundEdit::LayerAndPoint:
                map->DoCommand(mcNewLayer, TCommandParams().Int(0).Text(QStringLiteral("Слой %1").arg(++k)));
                map->DoCommand(mcNewPoint, NewPointParams(at, map->Pages.At(0)->Layers.GetCount() - 1));
                break;
            case TBackgroundEdit::Transform:
                map->DoCommand(mcTransform, moves[k ^= 1]);
                break;
            }
            cpu.Stop();
        }
        QElapsedTimer clock;
        clock.start();
        map->WaitSnapshots();
        writeMs += clock.nsecsElapsed() / 1e6;
        state.counters["write_ms"] = writeMs / double(state.iterations());
        cpu.Report(state);
        map->UndoOn = 0;
        UndoStep = 0;
        while (points.GetCount() > count && points.GoLastItem())
            points.DeleteItem();
        TGLayers& sheetLayers = map->Pages.At(0)->Layers;
        while (sheetLayers.GetCount() > layers && sheetLayers.GoLastItem())
            sheetLayers.DeleteItem();
        if (CommandLog)
            CommandLog->clear();
    });
}

// The memory an undo of the large plan holds at its peak beside the plan it replaces:
// the file read, the plan read from it and the plan replaced, held for its renderings.
// Counters: undo_peak_bytes, the peak resident memory of the reopen above what was
// resident before it (/proc/self/clear_refs), and the same per byte of the file.
void BM_UndoPeak(benchmark::State& state)
{
    Guarded(state, [&] {
        const auto map = NewBenchMap();
        OpenPlan(*map, TBenchEnv::Get().PlanFile());
        map->UndoOn = 1;
        map->SnapshotsInBackground = true;
        UndoStep = 0;
        map->WriteStartSnapshot();
        const QString before = NativeFileParams(SnapshotOf(*map, 0));
        const QString edit = NewPointParams(DenseSpot(*map));
        double peak = 0;
        for (auto _ : state) {
            state.PauseTiming();
            UndoStep = 0;
            map->DoCommand(mcNewPoint, edit);
            map->WaitSnapshots();
            const double resident = StatusBytes("VmRSS:");
            const bool reset = ResetPeak();
            state.ResumeTiming();
            --UndoStep;
            map->OpenFilter = TOpenFilter();
            map->DoCommand(mcOpenMap, before);
            state.PauseTiming();
            if (reset)
                peak = std::max(peak, StatusBytes("VmHWM:") - resident);
            map->WaitSnapshots();
            state.ResumeTiming();
        }
        state.counters["undo_peak_bytes"] = peak;
        state.counters["undo_peak_per_file_byte"] = peak / double(TBenchEnv::Get().PlanBytes());
        map->WaitSnapshots();
        UndoStep = 0;
        if (CommandLog)
            CommandLog->clear();
    });
}

} // namespace

void RegisterUndoBenchmarks()
{
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark(UndoCommand, [](benchmark::State& s) { BM_Undo(s, 0); })->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark(UndoReopen, [](benchmark::State& s) { BM_Undo(s, 1); })->Unit(ms)->UseRealTime();
    const auto background = [ms](const char* name, TBackgroundEdit edit) {
        benchmark::RegisterBenchmark(name, [edit](benchmark::State& s) { BM_CommandBackground(s, edit); })
            ->Unit(ms)
            ->UseRealTime();
    };
    background(NewPointBackground, TBackgroundEdit::Point);
    background(LineBackground, TBackgroundEdit::Line);
    background("Command/NewLayerAndPoint/undo:1/background", TBackgroundEdit::LayerAndPoint);
    background("Command/TransformSheet/undo:1/background", TBackgroundEdit::Transform);
    benchmark::RegisterBenchmark("Memory/UndoPeak", BM_UndoPeak)->Iterations(1)->Unit(ms)->UseRealTime();
}

} // namespace bench
