// The plan document: construction, the sheet, layer and raster lookups with their
// cursor effects, the HasCurrent… predicates, and the operations on all rasters and
// on the sign library.
#include "engine/GeoMap.h"

#include "engine/EngineServices.h"
#include "engine/draw/MapPainter.h"
#include "engine/file/SnapshotQueue.h"
#include "foundation/AppGlobalVar.h"
#include "foundation/ErrorTrail.h"
#include "platform/FileLookup.h"
#include "foundation/TextFiles.h"
#include "semantics/signs/Symbols.h"


#include <algorithm>

// Cleared by the destructor of the plan it names. LoadAllRastrs and UnLoadAllRastrs send their
// commands and redraw through it when it is set.
TGeoMap* MainMap = nullptr;

namespace {

// A list can be read through its cursor only when it holds items and Item points at one; either
// condition alone does not count as a current item.
template <class L>
bool HasCurrent(const L& list)
{
    return list.GetCount() > 0 && list.Item != nullptr;
}

// Walks list from its first item to the first whose Name equals name exactly; the
// cursor stays there, or on the last item when none does.
template <class L>
bool GoToName(L& list, const QString& name)
{
    // The comparison is exact, so letter case and blanks count: "Лист" and "лист" are different
    // names.
    return list.GoFirstItemWhere([&](const auto& r) { return r.Name == name; });
}

// Flags are stored as bytes that may hold any value; callers get them normalised, so a Visible of
// 255 reports 1.
std::uint8_t OneOrZero(std::uint8_t v) { return v != 0 ? 1 : 0; }

// The file name without its folder; a plan written on Windows keeps "\" in its paths.
QString NameWithoutFolder(const QString& path)
{
    // lastIndexOf gives -1 when a separator is absent, so the later one wins and a bare name gives
    // mid(0), the whole string. For example, "C:\plans\a.tif" cuts at 8 and gives "a.tif".
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

}  // namespace

// Symbols is made in the initializer list, so it exists before the body reads the layer rules. A
// file the body fails to read raises out of the constructor.
TGeoMap::TGeoMap() : Symbols(std::make_unique<TSymbols>())
{
    TTrailGuard guard("GeoMap", "Constructor: TGeoMap.Create;");
    LayerNames = ReadTextFileLines(ProgramFolderPath(QStringLiteral("Слои/Слои.wri")), true);
    LoadDefLayerForObjects();
    // The highlight starts on colour 1, rising, at step 0, the state NextColor swings from.
    HighlightColor = HighlightColor1;
    HighlightRising = 1;
    HighlightStep = 0;
    // Every code gets its handler before the plan can take a command. The writer may be empty when
    // none is built in.
    InstallCommandHandlers();
    SnapshotWriter = DefaultSnapshotWriter();
}

TGeoMap::~TGeoMap()
{
    // Only the plan MainMap names clears it; destroying any other plan leaves the main one in
    // place.
    if (MainMap == this)
        MainMap = nullptr;
}

TEngineServices& TGeoMap::Ui() const
{
    // Without a linked window the default services answer, so callers never test Services for
    // null.
    return Services ? *Services : TEngineServices::Default();
}

// Sheets

void TGeoMap::GetPageProp(int index, QString& name, std::uint8_t& visible)
{
    // Without sheets Pages.Item must not be read, so the outputs are left unassigned.
    if (!HasCurrentPage())
        return;
    Pages.GoItem(index);   // out of range: the current sheet stays
    name = Pages.Item->Name;
    visible = OneOrZero(Pages.Item->Visible);
}

void TGeoMap::GetPagePropByName(const QString& name, int& index, std::uint8_t& visible)
{
    // The outputs are reset first, so a miss reports -1 and 0. The search leaves the last sheet
    // current then.
    index = -1;
    visible = 0;
    if (GoToName(Pages, name)) {
        index = Pages.GetIndex();
        visible = OneOrZero(Pages.Item->Visible);
    }
}

void TGeoMap::GetPageIndex(const QString& name, int& index) { index = IndexOfPage(name); }

int TGeoMap::IndexOfPage(const QString& name)
{
    // A hit leaves the found sheet current; a miss leaves the last sheet current.
    return GoToName(Pages, name) ? Pages.GetIndex() : -1;
}

bool TGeoMap::PageExists(const QString& name)
{
    // With no sheets the search is not run and the answer is false.
    return HasCurrentPage() && GoToName(Pages, name);
}

bool TGeoMap::FindPages(const QString& text, TArrayIntegers& indexes, QStringList& names)
{
    indexes.clear();
    names.clear();
    // The walk always runs from the first sheet to the last. For example, text "1" over "Лист1",
    // "Лист2" and "Лист10" gives indexes 0 and 2.
    if (Pages.GoFirstItem()) {
        do {
            if (Pages.Item->Name.contains(text, Qt::CaseSensitive)) {
                indexes.push_back(Pages.GetIndex());
                names.append(Pages.Item->Name);
            }
        } while (Pages.GoNextItem());
    }
    return !indexes.empty();
}

// Layers

int TGeoMap::GetCurrentLayer() const
{
    // Only the sheet is checked here; the index comes straight from the current sheet's layer
    // cursor.
    return HasCurrentPage() ? Pages.Item->Layers.GetIndex() : -1;
}

void TGeoMap::GetLayerProp(int page, int layer, QString& name, std::uint8_t& visible)
{
    // A sheet index out of range returns silently, the outputs unassigned.
    if (!Pages.GoItem(page))
        return;
    TGLayers& layers = Pages.Item->Layers;
    if (!HasCurrent(layers))
        return;
    // The range is checked before the move, so a bad index gets a message and leaves the outputs
    // unassigned, with the sheet already moved to page.
    if (layer < 0 || layer >= layers.GetCount()) {
        Ui().ShowMsg(QStringLiteral("Номер запрошенного слоя вне диапазона!"),
                     QStringLiteral("Диапазон слоев для текущей страницы 0-%1")
                         .arg(layers.GetCount()));
        return;
    }
    layers.GoItem(layer);
    name = layers.Item->Name;
    visible = OneOrZero(layers.Item->Visible);
}

void TGeoMap::GetLayerIndex(int page, const QString& name, int& index)
{
    index = -1;
    // The sheet moves even when no layer has the name; that sheet's last layer is then current.
    if (!Pages.GoItem(page))
        return;
    TGLayers& layers = Pages.Item->Layers;
    if (GoToName(layers, name))
        index = layers.GetIndex();
}

int TGeoMap::GetLayerIndexInCurrentPage(const QString& name)
{
    // Without a current sheet there is no layer list to search.
    if (!HasCurrentPage())
        return -1;
    TGLayers& layers = Pages.Item->Layers;
    return GoToName(layers, name) ? layers.GetIndex() : -1;
}

bool TGeoMap::LayerExists(int page, const QString& name)
{
    // Each step runs only after the one before it succeeded. A false answer may still come after
    // the sheet cursor moved to page.
    if (!HasCurrentPage() || !Pages.GoItem(page) || !HasCurrent(Pages.Item->Layers))
        return false;
    return GoToName(Pages.Item->Layers, name);
}

bool TGeoMap::LayerExistsInCurrentPage(const QString& name)
{
    // HasCurrentLayer guarantees a current sheet with layers before the search runs.
    return HasCurrentLayer() && GoToName(Pages.Item->Layers, name);
}

// Rasters

int TGeoMap::GetCurrentRastr() const
{
    // As with layers, only the sheet is checked before the raster cursor is read.
    return HasCurrentPage() ? Pages.Item->Rastrs.GetIndex() : -1;
}

int TGeoMap::SelectPageLastRastr(int page)
{
    // The sheet cursor moves to page even when that sheet has no rasters.
    if (!Pages.GoItem(page))
        return -1;
    TGRastrs& rastrs = Pages.Item->Rastrs;
    return rastrs.GoLastItem() ? rastrs.GetIndex() : -1;
}

bool TGeoMap::SelectRastr(int page, int raster)
{
    // With page out of range the raster move is not tried, and the current sheet's raster cursor
    // stays.
    return Pages.GoItem(page) && Pages.Item->Rastrs.GoItem(raster);
}

bool TGeoMap::HasRastrs()
{
    // This query moves the sheet cursor, so a caller that relies on the current sheet must restore
    // it.
    return Pages.GoFirstItemWhere([](const RGPage& p) { return p.Rastrs.GetCount() > 0; });
}

bool TGeoMap::RastrLoaded() const
{
    // Loaded is a byte flag; any non-zero value counts as loaded.
    return HasCurrentRastr() && Pages.Item->Rastrs.Item->Loaded != 0;
}

// Predicates

bool TGeoMap::HasCurrentPage() const { return HasCurrent(Pages); }

bool TGeoMap::HasCurrentLayer() const
{
    // Each predicate tests its parent level first, so every Item pointer dereferenced further in
    // is known to be set before it is read.
    return HasCurrentPage() && HasCurrent(Pages.Item->Layers);
}

bool TGeoMap::HasCurrentRastr() const
{
    return HasCurrentPage() && HasCurrent(Pages.Item->Rastrs);
}

bool TGeoMap::HasCurrentText() const
{
    return HasCurrentLayer() && HasCurrent(Pages.Item->Layers.Item->Texts);
}

bool TGeoMap::HasCurrentTextOwnStyle() const
{
    // OwnStyle is a pointer; null means the text has no style of its own.
    return HasCurrentText() && Pages.Item->Layers.Item->Texts.Item->OwnStyle != nullptr;
}

bool TGeoMap::HasCurrentPoint() const
{
    return HasCurrentLayer() && HasCurrent(Pages.Item->Layers.Item->Points);
}

bool TGeoMap::HasCurrentPointText() const
{
    return HasCurrentPoint() && HasCurrent(Pages.Item->Layers.Item->Points.Item->InnerTexts);
}

bool TGeoMap::HasCurrentPointTextOwnStyle() const
{
    return HasCurrentPointText() &&
           Pages.Item->Layers.Item->Points.Item->InnerTexts.Item->OwnStyle != nullptr;
}

bool TGeoMap::HasCurrentPointUserText() const
{
    return HasCurrentPoint() && HasCurrent(Pages.Item->Layers.Item->Points.Item->UserTexts);
}

bool TGeoMap::HasCurrentLine() const
{
    return HasCurrentLayer() && HasCurrent(Pages.Item->Layers.Item->Lines);
}

bool TGeoMap::HasCurrentLineText() const
{
    return HasCurrentLine() && HasCurrent(Pages.Item->Layers.Item->Lines.Item->InnerTexts);
}

bool TGeoMap::HasCurrentLineTextOwnStyle() const
{
    return HasCurrentLineText() &&
           Pages.Item->Layers.Item->Lines.Item->InnerTexts.Item->OwnStyle != nullptr;
}

bool TGeoMap::HasCurrentLineUserText() const
{
    return HasCurrentLine() && HasCurrent(Pages.Item->Layers.Item->Lines.Item->UserTexts);
}

bool TGeoMap::HasCurrentLineNode() const
{
    return HasCurrentLine() && HasCurrent(Pages.Item->Layers.Item->Lines.Item->Nodes);
}

bool TGeoMap::HasCurrentLineNodePoint() const
{
    // The node-point chain checks the sheet, layer, line and node in turn before the node's
    // points.
    return HasCurrentLineNode() &&
           HasCurrent(Pages.Item->Layers.Item->Lines.Item->Nodes.Item->NodePoints);
}

bool TGeoMap::HasCurrentLineNodePointUserText() const
{
    return HasCurrentLineNodePoint() &&
           HasCurrent(Pages.Item->Layers.Item->Lines.Item->Nodes.Item->NodePoints.Item->UserTexts);
}

bool TGeoMap::HasCurrentPolygon() const
{
    return HasCurrentLayer() && HasCurrent(Pages.Item->Layers.Item->Polygons);
}

bool TGeoMap::HasCurrentPolygonText() const
{
    return HasCurrentPolygon() &&
           HasCurrent(Pages.Item->Layers.Item->Polygons.Item->InnerTexts);
}

bool TGeoMap::HasCurrentPolygonTextOwnStyle() const
{
    return HasCurrentPolygonText() &&
           Pages.Item->Layers.Item->Polygons.Item->InnerTexts.Item->OwnStyle != nullptr;
}

bool TGeoMap::HasCurrentPolygonPoint() const
{
    return HasCurrentPolygon() &&
           HasCurrent(Pages.Item->Layers.Item->Polygons.Item->InnerPoints);
}

bool TGeoMap::HasCurrentPolygonPointUserText() const
{
    return HasCurrentPolygonPoint() &&
           HasCurrent(Pages.Item->Layers.Item->Polygons.Item->InnerPoints.Item->UserTexts);
}

bool TGeoMap::HasCurrentPolygonLine() const
{
    return HasCurrentPolygon() &&
           HasCurrent(Pages.Item->Layers.Item->Polygons.Item->InnerLines);
}

bool TGeoMap::HasCurrentPolygonLineUserText() const
{
    return HasCurrentPolygonLine() &&
           HasCurrent(Pages.Item->Layers.Item->Polygons.Item->InnerLines.Item->UserTexts);
}

bool TGeoMap::HasCurrentPolygonLineNode() const
{
    return HasCurrentPolygonLine() &&
           HasCurrent(Pages.Item->Layers.Item->Polygons.Item->InnerLines.Item->Nodes);
}

bool TGeoMap::HasCurrentPolygonUserText() const
{
    return HasCurrentPolygon() &&
           HasCurrent(Pages.Item->Layers.Item->Polygons.Item->UserTexts);
}

bool TGeoMap::HasCurrentPolygonNode() const
{
    return HasCurrentPolygon() && HasCurrent(Pages.Item->Layers.Item->Polygons.Item->Nodes);
}

bool TGeoMap::HasCurrentIntrPolygon() const
{
    // The intr-polygon predicates test the Holes list of the current polygon.
    return HasCurrentPolygon() && HasCurrent(Pages.Item->Layers.Item->Polygons.Item->Holes);
}

bool TGeoMap::HasCurrentIntrPolygonNode() const
{
    return HasCurrentIntrPolygon() &&
           HasCurrent(Pages.Item->Layers.Item->Polygons.Item->Holes.Item->Nodes);
}

// The document as a whole

void TGeoMap::PassScaleToSymbols() { Symbols->LoadSymbols(MapProp.Scale); }

void TGeoMap::SaveUnknownSymbols()
{
    TTrailGuard guard("GeoMap", "procedure TGeoMap.SaveUnknownSymbols;");
    // The library's own scale is used, not MapProp.Scale, so the list goes to the folder of the
    // signs the library loaded.
    const std::int32_t scale = Symbols->GetScale();
    if (scale == 0)
        return;
    // The folder of a scale without signs may be missing; the list is kept all the same.
    Symbols->WriteUnknownSymbols(scale);
}

void TGeoMap::LoadAllRastrs()
{
    TTrailGuard guard("GeoMap", "procedure TGeoMap.LoadAllRastrs;");
    // Commands and the closing redraw go to the main plan when one is set, while the walk runs
    // over this plan's Pages.
    TGeoMap& target = MainMap ? *MainMap : *this;
    for (bool page = Pages.GoFirstItem(); page; page = Pages.GoNextItem()) {
        TGRastrs& rastrs = Pages.Item->Rastrs;
        for (bool more = rastrs.GoFirstItem(); more; more = rastrs.GoNextItem()) {
            // The positions are taken before any dialog: the command addresses the raster by them,
            // and the cursors are put back from them.
            const int pageIndex = Pages.GetIndex();
            const int rastrIndex = rastrs.GetIndex();
            RGRastr* rastr = rastrs.Item;
            if (rastr->Loaded != 0)
                continue;
            // A missing file asks for another one. Cancelling, or choosing a file that is missing
            // too, skips that raster unloaded.
            if (!FileExistsIgnoringCase(rastr->FileName)) {
                QString chosen;
                const QString title =
                    QStringLiteral("Путь к файлу: ") + NameWithoutFolder(rastr->FileName);
                if (!Ui().OpenFile(title, chosen) || !FileExistsIgnoringCase(chosen))
                    continue;
                // The path goes into the plan: one its file cannot spell would make
                // every later save fail.
                try {
                    // A path the plan's code page cannot spell is refused here: the raster is
                    // skipped with a message, its FileName unchanged.
                    CheckPlanCodePage(chosen, QStringLiteral("Путь к растру \"%1\"").arg(chosen));
                } catch (const Exception& e) {
                    Ui().ShowMsg(QStringLiteral("Растр не загружен"), e.Message);
                    continue;
                }
                // Both cursors are restored before the raster changes, so the walk's GoNextItem
                // continues from this raster.
                Pages.GoItem(pageIndex);
                rastrs.GoItem(rastrIndex);
                rastr->FileName = chosen;
            }
            // mcLoadRastr gets the sheet and raster positions as its first two fields.
            target.DoCommand(mcLoadRastr,
                             TCommandParams().Int(pageIndex).Int(rastrIndex).Str());
            // RastrLoaded reads the current raster's flag through this plan's cursors after the
            // command ran.
            rastr->Loaded = RastrLoaded() ? 1 : 0;
        }
    }
    // One redraw after the whole walk, at the surface size in dmRefresh to the screen, rather than
    // one per raster.
    target.Draw(target.Ui().SurfaceSize().width(), target.Ui().SurfaceSize().height(), dmRefresh,
                ddScreen);
}

void TGeoMap::UnLoadAllRastrs()
{
    TTrailGuard guard("GeoMap", "procedure TGeoMap.UnLoadAllRastrs;");
    TGeoMap& target = MainMap ? *MainMap : *this;
    for (bool page = Pages.GoFirstItem(); page; page = Pages.GoNextItem()) {
        TGRastrs& rastrs = Pages.Item->Rastrs;
        for (bool more = rastrs.GoFirstItem(); more; more = rastrs.GoNextItem()) {
            // Only loaded rasters get a command; rasters already unloaded are passed over.
            if (rastrs.Item->Loaded == 0)
                continue;
            target.DoCommand(mcUnLoadRastr,
                             TCommandParams().Int(Pages.GetIndex()).Int(rastrs.GetIndex()).Str());
            // As in the load, the flag is taken from RastrLoaded after the command.
            rastrs.Item->Loaded = RastrLoaded() ? 1 : 0;
        }
    }
    // The redraw follows the whole walk, once, as in LoadAllRastrs.
    target.Draw(target.Ui().SurfaceSize().width(), target.Ui().SurfaceSize().height(), dmRefresh,
                ddScreen);
}
