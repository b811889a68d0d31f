/*
 * Builds the benchmarks' plan documents and command texts. NewBenchMap makes a map with undo off
 * that loads every kind of object, OpenPlan runs the open command on it, and SeenPlan draws the
 * opened plan whole and then, when dense, again at 1:2000 about DenseSpot. TPanelTimings keeps the
 * five timings each drawing writes to its Timings panel.
 */
#include "BenchMap.h"

#include "BenchEnv.h"

#include "engine/commands/MapCommand.h"

#include <QRegularExpression>

namespace bench {

std::unique_ptr<TGeoMap> NewBenchMap()
{
    auto map = std::make_unique<TGeoMap>();
    map->UndoOn = 0;
    // The open filter as the main window resets it before an open: everything loaded,
    // no semantics replaced.
    map->OpenFilter = TOpenFilter();
    map->OpenFilter.LoadRastrs = 1;
    map->OpenFilter.LoadTexts = 1;
    map->OpenFilter.LoadPoints = 1;
    map->OpenFilter.LoadLines = 1;
    map->OpenFilter.LoadPolygons = 1;
    return map;
}

QString NativeFileParams(const QString& fileName)
{
    return TCommandParams().Text(fileName).Text(QStringLiteral("New"));
}

void TPanelTimings::SetPanelText(TEnginePanel panel, const QString& text)
{
    if (panel != TEnginePanel::Timings)
        return;
    // Five numbers joined by '+' in brackets, e.g. "[0,12+0,30+0,01+0,05+0,02]"; any text without
    // such a bracket adds no row.
    static const QRegularExpression parts(
        QStringLiteral("\\[([0-9.,]+)\\+([0-9.,]+)\\+([0-9.,]+)\\+([0-9.,]+)\\+([0-9.,]+)\\]"));
    const QRegularExpressionMatch m = parts.match(text);
    if (!m.hasMatch())
        return;
    std::array<double, 5> seconds{};
    for (int i = 0; i < 5; ++i)
        seconds[std::size_t(i)] = m.captured(i + 1).replace(u',', u'.').toDouble();
    Drawings.push_back(seconds);
}

void OpenPlan(TGeoMap& map, const QString& fileName) { map.DoCommand(mcOpenMap, NativeFileParams(fileName)); }

TGeoPoint DenseSpot(const TGeoMap& map)
{
    const TGPoints& points = map.Pages.At(0)->Layers.At(0)->Points;
    // Needs at least one sheet and one layer; an empty first layer falls back to a fixed position.
    return points.GetCount() > 0 ? points.At(points.GetCount() / 2)->Position : GeoPoint(410500, 1320500);
}

std::unique_ptr<TGeoMap> SeenPlan(bool dense)
{
    constexpr int W = 1920, H = 1080;
    auto map = NewBenchMap();
    OpenPlan(*map, TBenchEnv::Get().PlanFile());
    map->ShowSymbols = 1;
    map->ShowRastrs = 1;
    map->Draw(W, H, 0, ddScreen);
    if (dense) {
        map->DisplayScale = 2000;
        map->CentreTarget = DenseSpot(*map);
        map->Draw(W, H, 8, ddScreen);
    }
    return map;
}

QString LineNodeList(Extended x0, Extended y0, Extended shift)
{
    constexpr int LineNodes = 1000;
    QString nodes;
    nodes.reserve(LineNodes * 40);
    // Each node's x alternates between x0 + shift and x0 + shift + 3 while y climbs 0.5 per node,
    // so node 999 lies 499.5 above y0.
    for (int i = 0; i < LineNodes; ++i)
        nodes += TCommandValues()
                     .Fixed(x0 + shift + (i % 2) * 3)
                     .Fixed(y0 + i * 0.5L)
                     .Int(0)
                     .Fixed(-1)
                     .Int(0)
                     .Int(-1)
                     .Int(0)
                     .Int(0)
                     .Group();
    return nodes;
}

} // namespace bench
