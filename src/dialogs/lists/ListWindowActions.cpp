// What the list windows' buttons do: each change is one plan command (a deletion or a
// show of several lines one command per line) given to the main plan, after which the
// list is refilled from the engine, which clears its selection, and the surface redrawn.
#include "dialogs/lists/UnitListWindows.h"

#include "controls/TextListBox.h"
#include "dialogs/MainWindowServices.h"
#include "dialogs/objects/UnitLineProp.h"
#include "dialogs/objects/UnitPointProp.h"
#include "dialogs/objects/UnitPolygonProp.h"
#include "dialogs/objects/UnitTextProp.h"
#include "engine/GeoMap.h"
#include "foundation/ErrorTrail.h"
#include "foundation/ProgramDialogs.h"
#include "ui/STDserv.h"
#include "mainwindow/MapHooks.h"
#include "foundation/TextFiles.h"

#include <QFileInfo>
#include <QPushButton>

namespace {

// The engine's command codes of a kind's list, in the order of TListKind.
struct RKindCommands {
    // Both codes are looked up by Kind, so this table must keep one row per TListKind in that
    // enum's order.
    TMapCommand Delete;
    TMapCommand Order;
};
const RKindCommands KindCommands[] = {
    {mcDelPage, mcChangePageOrder},   {mcDelLayer, mcChangeLayerOrder},
    {mcDelRastr, mcChangeRastrOrder}, {mcDelText, mcChangeTextOrder},
    {mcDelPoint, mcChangePointOrder}, {mcDelLine, mcChangeLineOrder},
    {mcDelPolygon, mcChangePolygonOrder},
};

QString Num(int v) { return QString::number(v); }

}  // namespace

// The parameters are built inside the try, so a failure while building them is reported like a
// failure of the command. Returns true only when DoCommand returns normally. Exception and
// std::exception are shown in a box titled with the window title; other exception types pass on to
// the caller.
bool TFormListBase::Issue(int comm, const std::function<QString()>& params)
{
    TGeoMap* const map = MainWindowPlan();
    if (!map)
        return false;
    try {
        map->DoCommand(static_cast<TMapCommand>(comm), params());
        return true;
    } catch (const Exception& e) {
        ShowMsgDialog(windowTitle(), e.Message);
    } catch (const std::exception& e) {
        ShowMsgDialog(windowTitle(), ExceptionMessage(e));
    }
    return false;
}

// Only Exception is caught here; a std::exception thrown while redrawing leaves this method.
void TFormListBase::Redraw(TDrawMode mode)
{
    TMainWindowServices* const window = MainWindowServices();
    if (!window)
        return;
    try {
        window->RedrawSurface(mode);
    } catch (const Exception& e) {
        ShowMsgDialog(windowTitle(), e.Message);
    }
}

// page, layer and index pass both ways, so after the call they hold where the editor left the
// object. Kinds other than the four object kinds get mrCancel and no window opens.
TModalResult TFormListBase::EditObject(int& page, int& layer, int& index, bool isNew)
{
    switch (Kind) {
    case lkTexts: return TextPropDlg(page, layer, index, isNew);
    case lkPoints: return PointPropDlg(page, layer, index, isNew);
    case lkLines: return LinePropDlg(page, layer, index, isNew);
    case lkPolygons: return PolygonPropDlg(page, layer, index, isNew);
    default: return mrCancel;
    }
}

// ---- Adding ------------------------------------------------------------------------------

void TFormListBase::btAddClick()
{
    // Pages, layers and rasters each have their own adder; texts, points, lines and polygons all
    // go through AddObject.
    switch (Kind) {
    case lkPages: AddPage(); break;
    case lkLayers: AddLayer(); break;
    case lkRastrs: AddRastr(); break;
    default: AddObject(); break;
    }
}

// Asks again as long as the name clashes, with the layers of page or with the pages. A name that
// does not clash returns true at once without a window, and a cancel returns false with name left
// as last typed.
bool TFormListBase::AskNewName(QString& name, bool layer, int page)
{
    TGeoMap* const map = MainWindowPlan();
    while (layer ? map->LayerExists(page, name) : map->PageExists(name)) {
        const TModalResult r =
            layer ? InpStrDialog(name, QStringLiteral("Слой уже существует!"),
                                 QStringLiteral("Введите новое название"))
                  : InpStrDialog(name, QStringLiteral("Лист уже существует!"),
                                 QStringLiteral("Названия листов не должны повторяться. выберете новое название:"));
        if (r != mrOk)
            return false;
    }
    return true;
}

void TFormListBase::AddPage()
{
    QString name;
    // The && chain stops at the first failure: with no plan no window opens. The list is refilled
    // and the buttons re-rated either way.
    if (MainWindowPlan() &&
        InpStrDialog(name, QStringLiteral("Добавление листа"), QStringLiteral("введите название листа")) == mrOk &&
        AskNewName(name, false, -1))
        Issue(mcNewPage, [&] { return TCommandParams().Text(name).Str(); });
    FillList();
    LBClick();
}

void TFormListBase::AddLayer()
{
    TGeoMap* const map = MainWindowPlan();
    if (!map)
        return;
    const int page = Page();
    // Only names from the plan's LayerNames that this page does not have yet are offered.
    QStringList offered;
    for (const QString& name : map->LayerNames)
        if (!map->LayerExists(page, name))
            offered << name;
    int index = 0;
    int added = 0;
    if (SelStrDialog(offered, index, added, QStringLiteral("Новый слой"),
                     QStringLiteral("Выберете название нового слоя из списка либо введите другое")) == mrOk &&
        index >= 0 && index < offered.size()) {
        QString name = offered[index];
        if (!AskNewName(name, true, page))
            return;
        Issue(mcNewLayer, [&] { return TCommandParams().Int(page).Text(name).Str(); });
        FillList();
    }
    LBClick();
}

void TFormListBase::AddRastr()
{
    const int page = Page();
    // The result of the command is not checked: the property window below opens on the last line
    // of the refilled list, which is taken to be the new raster.
    Issue(mcNewRastr, [&] {
        return TCommandParams()
            .Int(page).Text(QString())
            .Int(0).Int(0).Int(0).Int(0)        // the two corners
            .Int(0)                             // hidden
            .Text(QString())                    // no filter profile
            .Int(100).Int(100).Int(100)         // red, green, blue
            .Int(200)                           // brightness
            .Int(0)                             // filter off
            .Str();
    });
    FillList();
    // The new raster stays whatever its window answers.
    RasterPropDlg(page, LB->count() - 1);
    FillList();
    LBClick();
    Redraw(dmRefresh);
}

void TFormListBase::AddObject()
{
    const int page = Page();
    const int layer = Layer();
    if (page < 0 || layer < 0)
        return;
    int p = page;
    int l = layer;
    // Index 0 together with isNew asks the editor for a new object rather than for object 0.
    int index = 0;
    const TModalResult r = EditObject(p, l, index, true);
    // Refilled whatever the editor answered: a move made inside it shifted the lines,
    // and a delete at a stale line would take another object.
    if (r == mrOk && Kind == lkTexts)
        Redraw(dmRefresh);
    FillList();
    LBClick();
    TGeoMap* const map = MainWindowPlan();
    if (r == mrOk && Kind != lkTexts && map) {
        map->EditedPage = page;
        map->EditedLayer = layer;
        map->EditedKind = static_cast<std::uint8_t>(Kind - lkPoints);
        // The new object is taken to be the last line of the refilled list.
        map->EditedObject = LB->count() - 1;
        Redraw(dmRenderObject);
    }
}

// ---- Properties, renaming, visibility, order -----------------------------------------------

void TFormListBase::btPropClick()
{
    const int i = TextListBoxFirstSelected(LB);
    // btProp exists only from the rasters window onwards, so in the pages and layers windows this
    // returns at once.
    if (i < 0 || !btProp)
        return;
    // Rasters have their own property window and always cause a full refresh, whatever it answers.
    if (Kind == lkRastrs) {
        RasterPropDlg(Page(), i);
        FillList();
        LBClick();
        Redraw(dmRefresh);
        return;
    }
    int page = Page();
    int layer = Layer();
    int index = i;
    const TModalResult r = EditObject(page, layer, index, false);
    FillList();
    LBClick();
    if (r != mrOk)
        return;
    if (Kind == lkTexts) {
        Redraw(dmRefresh);
        return;
    }
    if (TGeoMap* map = MainWindowPlan()) {
        // Where the editor left the object: a move inside it went to another layer.
        map->EditedPage = page;
        map->EditedLayer = layer;
        map->EditedKind = static_cast<std::uint8_t>(Kind - lkPoints);
        // For example a line that the editor moved to layer 3 as object 7 is drawn there, not at
        // the line it was picked from.
        map->EditedObject = index;
    }
    Redraw(dmRenderObject);
}

void TFormListBase::btNameClick()
{
    TGeoMap* const map = MainWindowPlan();
    const int i = TextListBoxFirstSelected(LB);
    // btName exists only in the pages and layers windows, the only rows with a rename caption.
    if (i < 0 || !btName || !map)
        return;
    const bool layer = Kind == lkLayers;
    const int page = Page();
    QString name;
    std::uint8_t visible = 0;
    // The current visibility is read so that the set command, which carries every property, writes
    // it back unchanged.
    if (layer)
        map->GetLayerProp(page, i, name, visible);
    else
        map->GetPageProp(i, name, visible);
    const QString own = name;
    if (InpStrDialog(name, layer ? QStringLiteral("Изменение имени слоя") : QStringLiteral("Изменение имени страницы"),
                     QString()) != mrOk)
        return;
    // An unchanged name issues no command; a new name must also pass the clash check.
    if (name == own || !AskNewName(name, layer, page))
        return;
    if (layer)
        Issue(mcSetLayerProp, [&] { return TCommandParams().Int(page).Int(i).Text(name).Int(visible).Str(); });
    else
        Issue(mcSetPageProp, [&] { return TCommandParams().Int(i).Text(name).Int(visible).Str(); });
    FillList();
    LBClick();
}

void TFormListBase::SetVisibility(int visible)
{
    TGeoMap* const map = MainWindowPlan();
    if (!map)
        return;
    TSelectedLines lines;
    TextListBoxSelectedLines(LB, lines);
    const int page = Page();
    // The set commands carry every property, so each line's properties are read and sent back with
    // only the visibility replaced. The loop stops at the first command that fails, and for the
    // object kinds, where nothing is issued, it stops at the first line.
    for (const int i : lines) {
        bool issued = false;
        if (Kind == lkPages) {
            QString name;
            std::uint8_t old = 0;
            map->GetPageProp(i, name, old);
            issued = Issue(mcSetPageProp, [&] { return TCommandParams().Int(i).Text(name).Int(visible).Str(); });
        } else if (Kind == lkLayers) {
            QString name;
            std::uint8_t old = 0;
            map->GetLayerProp(page, i, name, old);
            issued = Issue(mcSetLayerProp,
                           [&] { return TCommandParams().Int(page).Int(i).Text(name).Int(visible).Str(); });
        } else if (Kind == lkRastrs) {
            QString path, filter;
            std::uint8_t loaded = 0, old = 0, filterOn = 0;
            TGeoPoint bl, tr;
            int r = 100, g = 100, b = 100, l = 200;
            map->GetRastrProp(page, i, path, loaded, bl, tr, old, filter, r, g, b, l, filterOn);
            issued = Issue(mcSetRastrProp, [&] {
                return TCommandParams()
                    .Int(page).Int(i).Text(path)
                    .Fixed(bl.X, 3).Fixed(bl.Y, 3).Fixed(tr.X, 3).Fixed(tr.Y, 3)
                    .Int(visible).Text(filter)
                    .Int(r).Int(g).Int(b).Int(l).Int(filterOn)
                    .Str();
            });
        }
        if (!issued)
            break;
    }
    FillList();
    LBClick();
    Redraw(dmRefresh);
}

void TFormListBase::MoveSelected(int step)
{
    TSelectedLines lines;
    TextListBoxSelectedLines(LB, lines);
    // Only a single selected line can be moved.
    if (lines.size() != 1)
        return;
    const int a = lines.front();
    const int other = a + step;
    // For example the first line with a step of -1 gives -1, and nothing happens.
    if (other < 0 || other >= LB->count())
        return;
    const TMapCommand comm = KindCommands[Kind].Order;
    const int page = Page();
    const int layer = Layer();
    // The order command takes the page for every kind but pages, the layer only for object lists,
    // and then the two positions to swap.
    Issue(comm, [&] {
        TCommandParams p;
        if (Kind != lkPages)
            p.Int(page);
        if (IsObjectList())
            p.Int(layer);
        return p.Int(a).Int(other).Str();
    });
    FillList();
    // The moved item stays selected, so that it can be moved again; the layers window
    // leaves its list without a selection.
    if (Kind != lkLayers && other < LB->count())
        LB->item(other)->setSelected(true);
    LBClick();
    Redraw(dmRefresh);
}

// ---- Deleting ------------------------------------------------------------------------------

void TFormListBase::btDelClick()
{
    if (IsObjectList())
        DeleteObjects();
    else
        DeleteItems();
}

void TFormListBase::DeleteItems()
{
    TSelectedLines lines;
    TextListBoxSelectedLines(LB, lines);
    const int page = Page();
    int k = 0;
    for (const int s : lines) {
        // The list is not refilled until after the loop, so item(s) still shows the line that was
        // picked.
        const QString line = LB->item(s)->text();
        TModalResult r = mrCancel;
        switch (Kind) {
        case lkPages:
            r = ShowQDialogDefaultNo(QStringLiteral("Удаление листа"),
                                     QStringLiteral("содержимое листа (") + line + QStringLiteral(") в текущем файле будет удалено!"));
            break;
        case lkLayers:
            r = ShowQDialogDefaultNo(QStringLiteral("Удаление слоя"),
                                     QStringLiteral("содержимое слоя (") + line + QStringLiteral(") в текущем файле будет удалено!"));
            break;
        // Only pages, layers and rasters reach this method, so the default case covers rasters;
        // the message shows the page as its index number.
        default:
            r = ShowQDialogDefaultNo(QStringLiteral("Удаление растра"),
                                     QStringLiteral("растр (") + line + QStringLiteral(") будет удален из листа ") + Num(page) +
                                         QStringLiteral(" (при этом файл растра на диске не удаляется) "));
            break;
        }
        // Each line gets its own question, and a No stops the rest; lines deleted before it stay
        // deleted.
        if (r != mrYes)
            break;
        // Every item deleted before moved the later ones up by one.
        const int position = s - k;
        const bool done = Issue(KindCommands[Kind].Delete, [&] {
            TCommandParams p;
            if (Kind != lkPages)
                p.Int(page);
            return p.Int(position).Str();
        });
        if (!done)
            break;
        ++k;
    }
    FillList();
    LBClick();
    Redraw(dmRefresh);
}

void TFormListBase::DeleteObjects()
{
    TSelectedLines lines;
    TextListBoxSelectedLines(LB, lines);
    // An empty selection returns before the question is asked.
    if (lines.empty())
        return;
    const QString n = Num(static_cast<int>(lines.size()));
    TModalResult r = mrCancel;
    switch (Kind) {
    case lkTexts:
        r = ShowQDialogDefaultNo(QStringLiteral("Удаление текстовых объектов"),
                                 n + QStringLiteral(" текстовых объектов в текущем слое будет удалено!"));
        break;
    case lkPoints:
        r = ShowQDialogDefaultNo(QStringLiteral("Удаление точечных объектов"),
                                 n + QStringLiteral(" точечных объектов в текущем слое будет удалено!"));
        break;
    case lkLines:
        r = ShowQDialogDefaultNo(QStringLiteral("Удаление линейных объектов"),
                                 QStringLiteral(" объектов в текущем слое будет удалено: ") + n);
        break;
    default:
        r = ShowQDialogDefaultNo(QStringLiteral("Удаление площадных объектов"),
                                 QStringLiteral("объектов в текущем слое будет удалено:") + n);
        break;
    }
    // For object lists one question covers the whole selection; after a Yes, every selected line
    // is deleted with the same shift as in DeleteItems.
    if (r != mrYes)
        return;
    const int page = Page();
    const int layer = Layer();
    int k = 0;
    for (const int s : lines) {
        const int position = s - k;
        if (!Issue(KindCommands[Kind].Delete,
                   [&] { return TCommandParams().Int(page).Int(layer).Int(position).Str(); }))
            break;
        ++k;
    }
    FillList();
    LBClick();
    Redraw(dmRefresh);
}

// ---- The point list as text ---------------------------------------------------------------

void TFormListBase::btSavaAsTextClick()
{
    QString fileName;
    // Only the points window has this button. An empty name or a cancel writes nothing.
    if (!SaveFileNameDialog(QStringLiteral("Сохранить в текстовый файл"),
                            QStringLiteral("Текстовые файлы (*.txt)"), fileName) ||
        fileName.isEmpty())
        return;
    // For example "points" becomes "points.txt", while "points.csv" keeps its own suffix.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".txt");
    QStringList lines;
    // The lines are written just as the list shows them, with the filler's columns padded for the
    // fixed-pitch font.
    for (int i = 0; i < LB->count(); ++i)
        lines << LB->item(i)->text();
    try {
        WriteTextFileLines(fileName, lines);
    } catch (const Exception& e) {
        ShowMsgDialog(windowTitle(), e.Message);
    }
}
