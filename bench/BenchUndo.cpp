// Undo of one edit on the opened plan, as the main window runs it: the plan seen at
// 1:2000 about a dense spot on a 1920 x 1080 screen with its signs, one new point made
// (its snapshot written in the background), then undo: the snapshots before the edit's
// waited for, the snapshot before the edit opened in place of the plan and the plan drawn
// in mode 2 (counter taken: the objects that took the rendering of the plan replaced).
// Beside it the reopen alone, and a command's hold of the window with its snapshot
// written in the background.
#include "BenchEnv.h"
#include "BenchGuard.h"
#include "BenchMap.h"
#include "Benchmarks.h"

#include "engine/commands/MapCommand.h"
#include "foundation/AppGlobalVar.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace bench {

namespace {

constexpr int W = 1920, H = 1080;
constexpr int DenseScale = 2000;


QString NewPointParams(const TGeoPoint& at)
{
    return TCommandParams()
        .Int(0)
        .Int(0)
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
            map->WaitSnapshotsBefore(UndoStep);
            --UndoStep;
            map->OpenFilter = TOpenFilter();
            map->DoCommand(mcOpenMap, before);
            reopenMs += clock.nsecsElapsed() / 1e6;
            if (mode == 0)
                map->Draw(W, H, 2, ddScreen);
        }
        state.counters["reopen_ms"] = reopenMs / double(state.iterations());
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

// One command as the window runs it with undo on: the command and its snapshot made
// into memory; the write to the disk goes on beside the window, and is waited for
// between the iterations (untimed), as the next edit comes later. Counter write_ms:
// that write, measured alone.
void BM_CommandBackground(benchmark::State& state, bool line)
{
    Guarded(state, [&] {
        const auto map = NewBenchMap();
        OpenPlan(*map, TBenchEnv::Get().PlanFile());
        map->UndoOn = 1;
        map->SnapshotsInBackground = true;
        const TGeoPoint at = DenseSpot(*map);
        const QString point = NewPointParams(at);
        TGPoints& points = map->Pages.At(0)->Layers.At(0)->Points;
        const int count = points.GetCount();
        QString moves[2];
        if (line) {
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
        }
        double writeMs = 0;
        int k = 0;
        for (auto _ : state) {
            state.PauseTiming();
            QElapsedTimer clock;
            clock.start();
            map->WaitSnapshots();
            writeMs += clock.nsecsElapsed() / 1e6;
            UndoStep = 0;
            state.ResumeTiming();
            if (line)
                map->DoCommand(mcSetLineProp, moves[k ^= 1]);
            else
                map->DoCommand(mcNewPoint, point);
        }
        QElapsedTimer clock;
        clock.start();
        map->WaitSnapshots();
        writeMs += clock.nsecsElapsed() / 1e6;
        state.counters["write_ms"] = writeMs / double(state.iterations());
        map->UndoOn = 0;
        UndoStep = 0;
        while (points.GetCount() > count && points.GoLastItem())
            points.DeleteItem();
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
    benchmark::RegisterBenchmark(NewPointBackground, [](benchmark::State& s) { BM_CommandBackground(s, false); })
        ->Unit(ms)
        ->UseRealTime();
    benchmark::RegisterBenchmark(LineBackground, [](benchmark::State& s) { BM_CommandBackground(s, true); })
        ->Unit(ms)
        ->UseRealTime();
}

} // namespace bench
