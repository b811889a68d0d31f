// The creation of computed objects over the main window's destination rule. Coordinates
// go out with the creation precision, as every creator of the program writes them.
#include "survey/tacheo/TaheoCreate.h"

#include "dialogs/MainWindowServices.h"
#include "dialogs/objects/ObjectFields.h"
#include "engine/GeoMap.h"
#include "mainwindow/modes/Creators.h"

QString TaheoSemantics;
int TaheoPage = -1;
int TaheoLayer = -1;

namespace {

// Sheet and layer for an object of kind lm at point. A sheet question is coming when
// the automatic sheet is on and the nomenclature gives no name; when the object is not
// made and the automatic sheet is still on afterwards, that question was refused.
TTaheoCreation Destination(const TGeoPoint& point, int lm)
{
    TaheoPage = TaheoLayer = -1;
    TMainWindowServices* const window = MainWindowServices();
    TGeoMap* const map = MainWindowPlan();
    if (!map)
        return tcSkipped;
    const bool asks = window->CreationSettings().DestAutoPage == 1 &&
                      map->CoordToNomenclature(point.X, point.Y).isEmpty();
    if (window->ChooseDestination(point, lm, TaheoSemantics, TaheoPage, TaheoLayer))
        return tcCreated;
    return asks && window->CreationSettings().DestAutoPage == 1 ? tcSheetRefused : tcSkipped;
}

} // namespace

TTaheoCreation CreateTaheoPoint(Extended X, Extended Y)
{
    const TTaheoCreation made = Destination(GeoPoint(X, Y), 0);
    if (made != tcCreated)
        return made;
    const RObjectDest settings = MainWindowServices()->CreationSettings();
    const int decimals = CoordDecimals(settings.CreatePrecision);
    MainWindowPlan()->DoCommand(mcNewPoint, TCommandParams()
                                                .Int(TaheoPage)
                                                .Int(TaheoLayer)
                                                .Text(TaheoSemantics)
                                                .Fixed(X, decimals)
                                                .Fixed(Y, decimals)
                                                .Int(settings.CreatePrecision)
                                                .Fixed(settings.PointSignAngle)
                                                .Text(QString())
                                                .Int(0)
                                                .Int(settings.PointCaptionLine));
    return tcCreated;
}

namespace {

// Line and polygon share the placement and the emptying of the node array.
TTaheoCreation CreateOverNodes(int lm)
{
    TMainWindowServices* const window = MainWindowServices();
    if (!window || window->CreationNodes().empty())
        return tcSkipped;
    const TCreateNodeArr nodes = std::exchange(window->CreationNodes(), {});
    const TTaheoCreation made = Destination(nodes.front().Point, lm);
    if (made != tcCreated)
        return made;
    TGeoMap* const map = window->MainPlan();
    // The window's nodes carry no curves nor edge attributes.
    const int precision = window->CreationSettings().CreatePrecision;
    const int decimals = CoordDecimals(precision);
    if (lm == 1)
        map->DoCommand(mcNewLine, NewLineFromNodesParams(TaheoPage, TaheoLayer, TaheoSemantics, precision,
                                                         NewLineNodesField(nodes, decimals)));
    else
        map->DoCommand(mcNewPolygon, NewPolygonFromNodesParams(TaheoPage, TaheoLayer, TaheoSemantics,
                                                               NewPolygonNodesField(nodes, decimals), precision,
                                                               -1));
    return tcCreated;
}

} // namespace

TTaheoCreation CreateTaheoLine() { return CreateOverNodes(1); }

TTaheoCreation CreateTaheoPolygon() { return CreateOverNodes(2); }
