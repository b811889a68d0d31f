// The real object windows behind their hooks: each creates its window for one call on
// the main plan, shows it modally, copies back what its entry routine promises and
// issues the confirmed command. A window lives on the hook's stack.
#include "dialogs/objects/ObjectWindows.h"

#include "dialogs/MainWindowServices.h"
#include "dialogs/objects/ObjectEditors.h"
#include "dialogs/objects/UnitChangePageLayer.h"
#include "dialogs/objects/UnitIntrPolygonProp.h"
#include "dialogs/objects/UnitLineProp.h"
#include "dialogs/objects/UnitPointProp.h"
#include "dialogs/objects/UnitPolygonProp.h"
#include "dialogs/objects/UnitTextProp.h"
#include "dialogs/objects/UnitUserTextProp.h"
#include "engine/GeoMap.h"
#include "foundation/ProgramDialogs.h"
#include "semantics/signs/Symbols.h"

namespace {

TModalResult RunPointProp(int& page, int& layer, int& index, bool isNew)
{
    TGeoMap* const map = MainWindowPlan();
    // Without a main plan no window opens and the caller gets mrCancel.
    if (!map)
        return mrCancel;
    // Autosave stays paused until the function returns, which is after RunObjectForm has issued
    // the command.
    const TAutosavePause pause;
    RPointValues values;
    QString signName;
    // A new point opens on default RPointValues and an empty sign name; only an existing point is
    // read from (page, layer, index).
    if (!isNew) {
        ReadPoint(*map, page, layer, index, values);
        map->GetPointSymbol(page, layer, index, signName);
    }
    TFormPointProp form(values, isNew, page, layer, index, signName, DialogOwner());
    return RunObjectForm(form, page, layer, index);
}

TModalResult RunTextProp(int& page, int& layer, int& index, bool isNew)
{
    TGeoMap* const map = MainWindowPlan();
    if (!map)
        return mrCancel;
    QStringList styles;
    // The style names go to the window's chooser in the plan's own order.
    for (const auto& style : map->Symbols->TextStyles)
        styles << style->StyleName;
    TFormTextProp form(TextOnOpening(isNew, page, layer, index), isNew, page, layer, index, styles,
                       DialogOwner());
    return RunObjectForm(form, page, layer, index);
}

TModalResult RunUserTextProp(Extended& dx, Extended& dy, std::int32_t& rotation, Extended& sizeFactor,
                             std::uint8_t& visibility)
{
    TFormUserTextProp form(dx, dy, rotation, sizeFactor, visibility, DialogOwner());
    form.PlaceScreenCentre();
    const TModalResult result = form.ShowModal();
    // Read runs whichever way the window closed, so the caller's five values become what the form
    // holds at that moment.
    form.Read(dx, dy, rotation, sizeFactor, visibility);
    return result;
}

TModalResult RunChangePageLayer(std::uint8_t kind, int& page, int& layer, int& index)
{
    TGeoMap* const map = MainWindowPlan();
    if (!map)
        return mrCancel;
    const auto k = static_cast<TMoveKind>(kind);
    QString pageName, layerName;
    // A raster has no layer, so -1 leaves layerName as it was.
    PlaceNames(page, k == mkRastr ? -1 : layer, pageName, layerName);
    QStringList pages;
    map->PagesToComboBox(pages);
    // The form calls layersOf for each sheet it shows; the lambda holds map, which is still in use
    // while the modal window runs.
    const auto layersOf = [map](int p) {
        QStringList layers;
        map->GetLayersToComboBox(p, layers);
        return layers;
    };
    TFormChangePageLayer form(k, pageName, layerName, pages, page, layersOf, layer, DialogOwner());
    form.PlaceScreenCentre();
    const TModalResult result = form.ShowModal();
    // The move is attempted whatever the result. MoveObject issues nothing when the chosen place
    // is the object's own or none, and when it does move, it sets page, layer and index to the
    // copy.
    MoveObject(*map, k, page, layer, index, form.MovePage(), form.MoveLayer());
    return result;
}

}  // namespace

void InstallObjectWindows()
{
    // From here on, each of these ProgramDialogHooks entries opens its window; the line and
    // polygon routines come from their own units.
    TProgramDialogHooks& h = ProgramDialogHooks();
    h.PointProp = RunPointProp;
    h.TextProp = RunTextProp;
    h.UserTextProp = RunUserTextProp;
    h.ChangePageLayer = RunChangePageLayer;
    h.LineProp = RunLineProp;
    h.LineNodeProp = RunLineNodeProp;
    h.PolygonProp = RunPolygonProp;
    h.PolygonNodeProp = RunPolygonNodeProp;
    h.IntrPolygonProp = RunIntrPolygonProp;
    h.IntrPolygonNodeProp = RunIntrPolygonNodeProp;
}
