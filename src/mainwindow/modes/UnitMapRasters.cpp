// Raster underlays from the main window: raster sheets saved and opened by their
// nomenclature, rasters opened and georeferenced by two points or inserted at a click,
// all rasters loaded or unloaded, and the raster pop-up. A picture is read before any
// command is issued, so a missing or broken file is told and leaves the plan as it was.
#include "mainwindow/UnitMap.h"

#include "controls/core/ControlUtils.h"
#include "dialogs/objects/ObjectValues.h"
#include "dialogs/rasters/UnitRasterProp.h"
#include "engine/GeoMap.h"
#include "engine/commands/RasterFilter.h"
#include "foundation/AppGlobalVar.h"
#include "foundation/ErrorTrail.h"
#include "foundation/ProgramDialogs.h"
#include "foundation/ServDialogs.h"
#include "mainwindow/MapHooks.h"
#include "mainwindow/MapMenuItems.h"
#include "mainwindow/file/FileDialogs.h"
#include "mainwindow/modes/ChosenObject.h"
#include "mainwindow/modes/EditMenus.h"
#include "mainwindow/modes/MapViews.h"
#include "mainwindow/modes/RastrSheets.h"
#include "semantics/signs/Symbols.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Told by SheetRectOfFile when RastrSheetNomenclature finds no sheet code in the file name;
// NomenclatureUnknown opens every message UnplacedSheetMessage builds.
const QString SheetCodeWrong = QStringLiteral("Имя файла должно начинаться с номенклатуры планшета");
const QString NomenclatureUnknown =
    QStringLiteral("Не удалось определить координаты по заданной номенклатуре");

// Starting values of every raster made here: no filter name, neutral colours,
// brightness 200 and the filter off.
QString NewRastrCommand(int page, const QString& path, const TGeoPoint& bl, const TGeoPoint& tr, int visible)
{
    // The parameters go in this order: sheet, path, the lower left and upper right corners as
    // fixed-point numbers, visibility, then the starting values; a sheet opened by nomenclature
    // passes visible 1, while the linked and inserted rasters pass 0 and are shown only by the set
    // command that gives them their real size.
    return TCommandParams()
        .Int(page)
        .Text(path)
        .Fixed(bl.X)
        .Fixed(bl.Y)
        .Fixed(tr.X)
        .Fixed(tr.Y)
        .Int(visible)
        .Text(QString())
        .Int(100)
        .Int(100)
        .Int(100)
        .Int(200)
        .Int(0)
        .Str();
}

// The sheet and raster index pair that the load, unload and delete commands of one raster take
// here.
QString PageRastr(int page, int rastr) { return TCommandParams().Int(page).Int(rastr).Str(); }

// Why the sheet nomenclature (as "33-А-1") cannot be placed, and the form a name must take.
QString UnplacedSheetMessage(const QString& nomenclature)
{
    // The sheet part is the text before the first hyphen: for "33-А-1" it is "33", compared with
    // each table row's SheetName below.
    const QString base = nomenclature.section(QLatin1Char('-'), 0, 0);
    bool known = false;
    // The loop does not stop at a match: once known is true it stays true for the remaining rows.
    for (const auto& n : MainMap->Nomenclatures)
        known = known || n->SheetName == base;
    const QString table = QFileInfo(MainMap->NomenclatureFileName).fileName();
    QString reason;
    // The reasons are tried from the most basic: an empty table, then a sheet the table lacks,
    // then a table whose Mode is not 2, and only then a quarter or sheet number that does not
    // exist.
    if (MainMap->Nomenclatures.GetCount() == 0)
        reason = QStringLiteral("таблица номенклатур не загружена");
    else if (!known)
        reason = QStringLiteral("лист %1 не найден в таблице номенклатур%2")
                     .arg(base, table.isEmpty() ? QString() : QStringLiteral(" «%1»").arg(table));
    else if (MainMap->Nomenclatures.Mode != 2)
        reason = QStringLiteral("таблица номенклатур делит листы не на четверти А, Б, В, Г");
    else
        reason = QStringLiteral("нет такой четверти или номера планшета");
    return NomenclatureUnknown + QStringLiteral(" %1: %2.\n\nОжидается имя вида 000L00: три цифры "
                                                "листа из таблицы номенклатур, буква четверти А, Б, В "
                                                "или Г и номер планшета от 01 до 16, например 033А01.")
                                     .arg(nomenclature, reason);
}

// The rectangle of the 1:500 sheet the file names: south X, west Y, north X, east Y.
// False, with the reason told under caption, for a name without a sheet code or a code
// the nomenclature table does not know.
bool SheetRectOfFile(const QString& fileName, const QString& caption, Extended r[4])
{
    // Empty when the file name does not follow the 000L00 pattern; the plan is not consulted then.
    const QString nomenclature = RastrSheetNomenclature(fileName);
    if (nomenclature.isEmpty()) {
        ShowMsgDialog(caption, SheetCodeWrong);
        return false;
    }
    // Zeroed first so that a lookup which leaves them untouched is caught by the all-zero test
    // below.
    r[0] = r[1] = r[2] = r[3] = 0;
    bool placed = false;
    // An Exception from the lookup is not passed on: it ends in the same unplaced-sheet message as
    // a false return.
    try {
        placed = MainMap->NomenclatureToCoord(nomenclature, r[0], r[1], r[2], r[3]);
    } catch (const Exception&) {
        placed = false;
    }
    // A successful return with four zero corners is treated as a failure too, since no sheet
    // rectangle could be built from it.
    if (!placed || (r[0] == 0 && r[1] == 0 && r[2] == 0 && r[3] == 0)) {
        ShowMsgDialog(caption, UnplacedSheetMessage(nomenclature));
        return false;
    }
    return true;
}

// The picture of fileName read once before anything is issued; false, the reader's
// reason told under caption, when it cannot be read.
bool PictureReadable(const QString& fileName, const QString& caption, QSize& size)
{
    try {
        // The whole picture is decoded only to prove it can be read; size is written only when
        // that succeeds.
        const QImage picture = ReadRastrPicture(fileName);
        size = picture.size();
        return true;
    } catch (const Exception& e) {
        ShowMsgDialog(caption, e.Message);
        return false;
    }
}

bool ChooseRastrFile(const TFormMap& form, const QString& title, QString& fileName)
{
    // The plan dialog's filter string is turned into Qt name filters and joined with ";;", the
    // separator the file dialog expects.
    return OpenFileNameDialog(title, FilterToNameFilters(form.PlanOpenDialogFilter).join(QStringLiteral(";;")),
                              fileName);
}

// Runs one step of a command sequence; a refused command is told under caption.
template <typename F>
bool Guarded(const QString& caption, F&& step)
{
    // True whenever step returns normally, including a step that leaves early on its own check;
    // false only when it throws Exception. Any other thrown type is not caught.
    try {
        step();
        return true;
    } catch (const Exception& e) {
        ClearErrorTrail();   // handled here: a later report must not carry its lines
        ShowMsgDialog(caption, e.Message);
        return false;
    }
}

// The folder the last raster sheet of this run was saved in; empty before the first.
QString& LastRastrSheetFolder()
{
    // A function-local static: one folder for the whole run, empty until the first sheet is saved.
    static QString folder;
    return folder;
}

// Where the save dialog of a raster sheet opens: beside the last sheet saved, else beside
// the plan, else in the plans folder of the settings; never the program's own folder.
QString RastrSheetFolder(const TFormMap& form)
{
    // The plan's folder counts only once a data file name is set.
    const QString plan = DataFileName.isEmpty() ? QString() : QFileInfo(DataFileName).absolutePath();
    // The first candidate that is non-empty and an existing folder wins: last sheet folder, then
    // the plan's folder, then PlansFolder.
    for (const QString& folder : {LastRastrSheetFolder(), plan, form.PlansFolder})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    // When none of them exists, the user's home folder is used.
    return QDir::homePath();
}

}  // namespace

// Builds the nomenclature from a name of the form 000L00: "033А01.bmp" has digits at 0, 1, 2, 4, 5
// and a letter at 3, the sheet "033" loses its leading zero to "33", the number "01" becomes "1",
// giving "33-А-1". Any other name gives an empty string.
QString RastrSheetNomenclature(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    // Fewer than six characters cannot hold the code.
    if (name.size() < 6)
        return {};
    // The check against '9' rejects characters that isDigit accepts but that are not ASCII digits.
    for (int i : {0, 1, 2, 4, 5})
        if (!name[i].isDigit() || name[i].unicode() > '9')
            return {};
    if (!name[3].isLetter())
        return {};
    QString base = name.left(3);
    // Leading zeros go: "003" gives "3", "033" gives "33"; the number drops at most one zero.
    if (name[0] == u'0')
        base = name[1] == u'0' ? name.mid(2, 1) : name.mid(1, 2);
    const QString square = name[4] == u'0' ? name.mid(5, 1) : name.mid(4, 2);
    return base + u'-' + name[3] + u'-' + square;
}

// Moves the raster so that its points p1 and p2 land on q1 and q2, stretching each axis
// separately. Example: p1=(10,10), p2=(20,20), q1=(100,100), q2=(120,120), bl=(0,0), tr=(30,30)
// gives a factor of 2 on both axes, bl=(80,80), tr=(140,140).
bool LinkedRastrCorners(const TGeoPoint& p1, const TGeoPoint& p2, const TGeoPoint& q1,
                        const TGeoPoint& q2, TGeoPoint& bl, TGeoPoint& tr)
{
    // A zero span on either axis would divide by zero: false, and bl and tr are left as they were.
    if (p2.X == p1.X || p2.Y == p1.Y)
        return false;
    const Extended kx = std::fabs((q2.X - q1.X) / (p2.X - p1.X));
    const Extended ky = std::fabs((q2.Y - q1.Y) / (p2.Y - p1.Y));
    const TGeoPoint newBl = GeoPoint(q1.X - std::fabs(bl.X - p1.X) * kx, q1.Y - std::fabs(bl.Y - p1.Y) * ky);
    const TGeoPoint newTr = GeoPoint(q2.X + std::fabs(tr.X - p2.X) * kx, q2.Y + std::fabs(tr.Y - p2.Y) * ky);
    // bl and tr are written only here, after both new corners are worked out.
    bl = newBl;
    tr = newTr;
    return true;
}

// Pixels divided by dots per millimetre give millimetres on paper, and scale/1000 turns them into
// plan metres. Example: 3000 pixels at 300 dpi is about 254 mm, and at scale 500 that is 127 m.
// Height extends along X and width along Y.
TGeoPoint InsertedRastrTR(const TGeoPoint& bl, int height, int width, int dpiWidth, int dpiHeight, int scale)
{
    const Extended metresPerMm = scale / 1000.0L;
    const Extended h = metresPerMm * height / (dpiHeight / 25.4L);
    const Extended w = metresPerMm * width / (dpiWidth / 25.4L);
    return GeoPoint(bl.X + h, bl.Y + w);
}

void TFormMap::ConnectRastrCommands()
{
    // "Файл": the raster sheets in their own group before printing.
    QAction* print = nullptr;
    // The printing item is found by its object name; without it, print stays null and the inserts
    // below append to the menu's end.
    for (QAction* a : NFile->actions())
        if (a->objectName() == QLatin1String("NPrintPlan"))
            print = a;
    AddMapCommand(*this, NFile, print, "Открыть растровый планшет", "NOpenRasterPlanshet", &TFormMap::OpenRPlanClick);
    AddMapCommand(*this, NFile, print, "Сохранить растровый планшет", "NSaveRasterPlanshet", &TFormMap::SaveRPlanClick);
    // The separator goes between the raster sheet items and printing.
    NFile->insertSeparator(print);
    if (QToolButton* b = PanelButtons.value(QStringLiteral("Открыть растровый планшет")))
        connect(b, &QToolButton::clicked, this, [this] { OpenRPlanClick(); });
    if (QToolButton* b = PanelButtons.value(QStringLiteral("Сохранить растровый планшет")))
        connect(b, &QToolButton::clicked, this, [this] { SaveRPlanClick(); });

    // "План": before its last group, the command window.
    QAction* before = nullptr;
    const QList<QAction*> plan = NPlan->actions();
    // Searches from the end for the last separator; without one, before stays null and the items
    // are appended.
    for (qsizetype i = plan.size() - 1; i >= 0 && !before; --i)
        if (plan[i]->isSeparator())
            before = plan[i];
    NPlan->insertSeparator(before);
    N63 = AddMapCommand(*this, NPlan, before, "Загрузить растры", "N63", &TFormMap::N63Click);
    N64 = AddMapCommand(*this, NPlan, before, "Выгрузить растры", "N64", &TFormMap::N64Click);
    // Starts disabled; NPlanClick sets its real state each time the menu opens.
    N64->setEnabled(false);
    NPlan->insertSeparator(before);
    AddMapCommand(*this, NPlan, before, "Открыть и привязать растр", "NLinkRastr", &TFormMap::NLinkRastrClick);
    // Built here rather than with AddMapCommand because its action only enters the insert mode,
    // with Press false so that no palette button is pressed.
    auto* insert = new QAction(QStringLiteral("Вставить растр по курсору"), NPlan);
    insert->setObjectName(QStringLiteral("N73"));
    NPlan->insertAction(before, insert);
    connect(insert, &QAction::triggered, this, [this] { SetMouseMode(mmInsertRastr, 0, false); });
    connect(NPlan, &QMenu::aboutToShow, this, [this] { NPlanClick(); });

    // A caption missing from the raster pop-up is skipped without any message.
    const auto bind = [this](const char* caption, void (TFormMap::*handler)()) {
        if (QAction* a = FindMenuItem(PMRastr, caption))
            connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    bind("Свойства растра", &TFormMap::NRastrPropClick);
    bind("Загрузить растр", &TFormMap::NRastrLoadClick);
    bind("Выгрузить растр", &TFormMap::NRastrUnloadClick);
    bind("Привязать растр", &TFormMap::NRastrLinkClick);
    bind("Удалить растр", &TFormMap::NRastrDelClick);
}

void TFormMap::NPlanClick()
{
    if (!MainMap)
        return;
    // Asking moves the engine's sheet cursor; the current sheet stays the user's.
    const int page = MainMap->GetCurrentPage();
    const bool has = MainMap->HasRastrs();
    if (page >= 0)
        MainMap->Pages.GoItem(page);
    // Both items follow the same flag: loading and unloading are offered only when the plan has
    // rasters.
    N63->setEnabled(has);
    N64->setEnabled(has);
}

void TFormMap::N63Click()
{
    // A refused load is told under the item's caption, and the menu handler returns normally.
    if (MainMap)
        Guarded(QStringLiteral("Загрузить растры"), [] { MainMap->LoadAllRastrs(); });
}

void TFormMap::N64Click()
{
    if (MainMap)
        Guarded(QStringLiteral("Выгрузить растры"), [] { MainMap->UnLoadAllRastrs(); });
}

void TFormMap::SaveRPlanClick()
{
    if (!MainMap)
        return;
    const QString caption = QStringLiteral("Сохранить растровый планшет");
    // The code only prefills the save dialog's file name; the sheet is later taken from the file
    // name finally chosen.
    QString code = QStringLiteral("033А01");
    if (InpMaskStrDialog(code, QStringLiteral("Номенклатура планшета"), QString()) != mrOk)
        return;
    QString fileName = QDir(RastrSheetFolder(*this)).filePath(code);
    if (!SaveFileNameDialog(caption, QStringLiteral("BMP (*.bmp);;JPEG (*.jpg);;TIFF (*.tif)"), fileName))
        return;
    // The folder is remembered as soon as the dialog is accepted, even if the name then turns out
    // to carry no valid sheet code.
    LastRastrSheetFolder() = QFileInfo(fileName).absolutePath();
    Extended r[4];
    // The sheet rectangle comes from the chosen file's name, so a name edited in the dialog
    // decides the sheet.
    if (!SheetRectOfFile(fileName, caption, r))
        return;
    Guarded(caption, [&] { MainMap->SaveToRaster(fileName, true, r[0], r[1], r[2], r[3]); });
}

void TFormMap::OpenRPlanClick()
{
    if (!MainMap)
        return;
    const QString caption = QStringLiteral("Открыть растровый планшет");
    QString fileName;
    if (!ChooseRastrFile(*this, caption, fileName))
        return;
    Extended r[4];
    QSize size;
    // Both the name and the picture are checked before any command, so a failure leaves the plan
    // unchanged.
    if (!SheetRectOfFile(fileName, caption, r) || !PictureReadable(fileName, caption, size))
        return;
    const TGeoPoint bl = GeoPoint(r[0], r[1]), tr = GeoPoint(r[2], r[3]);
    Guarded(caption, [&] {
        // A false return ends the step without a raster; Guarded still counts it as done, and the
        // view below is still appended.
        if (!MainMap->SetPage2(RastrSheetNomenclature(fileName)))
            return;
        const int page = MainMap->GetCurrentPage();
        MainMap->DoCommand(mcNewRastr, NewRastrCommand(page, fileName, bl, tr, 1));
        // Loads the raster the engine reports as current right after the new-raster command.
        MainMap->DoCommand(mcLoadRastr, PageRastr(page, MainMap->GetCurrentRastr()));
    });
    AppendMapView(*MainMap, bl, tr);
    RedrawSurface(dmFitView);
}

void TFormMap::NLinkRastrClick()
{
    if (!MainMap)
        return;
    const QString caption = QStringLiteral("Открыть и привязать растр");
    QString fileName;
    if (!ChooseRastrFile(*this, caption, fileName))
        return;
    QSize size;
    if (!PictureReadable(fileName, caption, size))
        return;
    const QString pageName = QStringLiteral("растр ") + QFileInfo(fileName).fileName();
    int page = -1;
    // With no sheets at all, page stays negative and a new sheet is made inside the step.
    if (MainMap->GetPagesCount() > 0) {
        if (ShowQDialog(QStringLiteral("Выбор листа для растра"),
                        QStringLiteral("Создать новый лист с названием \"растр\"+(имя файла) - да; "
                                       "выбрать лист из списка - нет")) == mrYes) {
            // Yes reuses a sheet of that name when IndexOfPage finds one; a negative index leads
            // to a new sheet below.
            page = MainMap->IndexOfPage(pageName);
        } else {
            // No lets the user pick a sheet; cancelling or picking none abandons the link.
            if (SelectPageDlg(page) != mrOk || page < 0)
                return;
        }
    }
    const QSize surface = SurfaceSize();
    const int w = surface.width(), h = surface.height();
    const bool done = Guarded(caption, [&] {
        TGeoPoint bl, tr;
        MainMap->ScrToGeo(h, 0, h, bl.X, bl.Y);
        MainMap->ScrToGeo(h, w, 0, tr.X, tr.Y);
        if (page < 0) {
            MainMap->DoCommand(mcNewPage, TCommandParams().Text(pageName).Str());
            // The new sheet is taken to be the last one.
            page = MainMap->GetPagesCount() - 1;
        }
        // Issued invisible: its real extent is set only after loading gives the pixel size.
        MainMap->DoCommand(mcNewRastr, NewRastrCommand(page, fileName, bl, tr, 0));
        const int r = MainMap->SelectPageLastRastr(page);
        MainMap->DoCommand(mcLoadRastr, PageRastr(page, r));
        RRastrValues v;
        ReadRastr(*MainMap, page, r, v);
        // A zero pixel size falls back to the surface's size, so the raster still gets an extent.
        int ph = MainMap->RastrHeight, pw = MainMap->RastrWidth;
        if (ph == 0 || pw == 0) {
            ph = h;
            pw = w;
        }
        // Laid out at 24 pixels a metre from the surface's lower left corner.
        v.TR = GeoPoint(v.BL.X + ph / 24.0L, v.BL.Y + pw / 24.0L);
        v.Visible = 1;
        MainMap->DoCommand(mcSetRastrProp, SetRastrPropParams(page, r, v));
        AppendMapView(*MainMap, v.BL, v.TR);
        RedrawSurface(dmFitView);
        // Set only once the whole step has run; SetMouseMode's link effect needs this sheet and
        // raster to select them.
        LinkRastr = r;
        LinkPage = page;
    });
    if (done)
        SetMouseMode(mmLinkRastr, 1, false);
}

void TFormMap::LinkRastrByTwoPoints()
{
    RRastrValues v;
    // A raster that cannot be read leaves it untouched, with no message.
    if (!MainMap || !ReadRastr(*MainMap, LinkPage, LinkRastr, v))
        return;
    // Degenerate link points (same X or same Y) also end here quietly.
    if (!LinkedRastrCorners(LinkRastrPoint1, LinkRastrPoint2, LinkTargetPoint1, LinkTargetPoint2, v.BL, v.TR))
        return;
    v.Visible = 1;
    Guarded(QStringLiteral("Привязка растра"),
            [&] { MainMap->DoCommand(mcSetRastrProp, SetRastrPropParams(LinkPage, LinkRastr, v)); });
}

void TFormMap::InsertRastrUp()
{
    InsertRastrAtCursor();
    // The interrupted mode comes back in every case, including when a dialog in the insert was
    // cancelled.
    RestoreMouseMode();
}

void TFormMap::InsertRastrAtCursor()
{
    if (!MainMap)
        return;
    const QString caption = QStringLiteral("Вставить растр по курсору");
    int page = -1;
    // The sheet is chosen first, then the file, then the resolution; cancelling any step ends the
    // insert without a command.
    if (SelectPageDlg(page) != mrOk || page < 0)
        return;
    QString fileName;
    if (!ChooseRastrFile(*this, caption, fileName))
        return;
    // The raster's lower left corner is where the button was released.
    const TGeoPoint bl = Points.Up.Plan;
    int dpiWidth = 300, dpiHeight = 300;
    // The resolution dialog repeats until both values are positive, since they are divisors in
    // InsertedRastrTR.
    do {
        if (Inp2IntDialog(dpiWidth, dpiHeight, QStringLiteral("Разрешение растра"),
                          QStringLiteral("DPI по ширине"), QStringLiteral("DPI по высоте")) != mrOk)
            return;
    } while (dpiWidth <= 0 || dpiHeight <= 0);
    QSize size;
    if (!PictureReadable(fileName, caption, size))
        return;
    Guarded(caption, [&] {
        // A provisional 100 by 100 extent that lasts only until the picture's pixel size is known.
        MainMap->DoCommand(mcNewRastr,
                           NewRastrCommand(page, fileName, bl, GeoPoint(bl.X + 100, bl.Y + 100), 0));
        const int r = MainMap->SelectPageLastRastr(page);
        MainMap->DoCommand(mcLoadRastr, PageRastr(page, r));
        RRastrValues v;
        ReadRastr(*MainMap, page, r, v);
        int ph = MainMap->RastrHeight, pw = MainMap->RastrWidth;
        if (ph == 0 || pw == 0) {
            // The error is told, and the surface's size then stands in so that the raster still
            // gets an extent.
            ShowMsgDialog(QStringLiteral("Ошибка в определении размера растра"), QString());
            const QSize surface = SurfaceSize();
            ph = surface.height();
            pw = surface.width();
        }
        // Without a symbol library, scale 500 is assumed.
        const int scale = MainMap->Symbols ? MainMap->Symbols->GetScale() : 500;
        v.BL = bl;
        v.TR = InsertedRastrTR(bl, ph, pw, dpiWidth, dpiHeight, scale);
        v.Visible = 1;
        MainMap->DoCommand(mcSetRastrProp, SetRastrPropParams(page, r, v));
    });
    RedrawSurface(dmRefresh);
}

void TFormMap::NRastrPropClick()
{
    if (const RFindedObject* found = ChosenFound(*this, fkRastr)) {
        // Redraw and refind follow whatever the dialog returns.
        RasterPropDlg(found->PageIndex, found->ObjectIndex);
        RedrawSurface(dmRefresh);
        RefindSelected();
    }
}

void TFormMap::NRastrDelClick()
{
    const RFindedObject* found = ChosenFound(*this, fkRastr);
    if (!found)
        return;
    // The parameters are built before the raster is deleted.
    const QString params = PageRastr(found->PageIndex, found->ObjectIndex);
    Guarded(QStringLiteral("Удалить растр"), [&] { MainMap->DoCommand(mcDelRastr, params); });
    RedrawSurface(dmRefresh);
    // The selection is rebuilt at the last click, now without the deleted raster.
    SelectAtClick();
}

void TFormMap::NRastrLoadClick()
{
    if (const RFindedObject* found = ChosenFound(*this, fkRastr)) {
        const QString params = PageRastr(found->PageIndex, found->ObjectIndex);
        Guarded(QStringLiteral("Загрузить растр"), [&] { MainMap->DoCommand(mcLoadRastr, params); });
        RedrawSurface(dmRefresh);
    }
}

void TFormMap::NRastrUnloadClick()
{
    if (const RFindedObject* found = ChosenFound(*this, fkRastr)) {
        const QString params = PageRastr(found->PageIndex, found->ObjectIndex);
        Guarded(QStringLiteral("Выгрузить растр"), [&] { MainMap->DoCommand(mcUnLoadRastr, params); });
        RedrawSurface(dmRefresh);
    }
}

void TFormMap::NRastrLinkClick()
{
    const RFindedObject* found = ChosenFound(*this, fkRastr);
    if (!found)
        return;
    // Set before the mode changes: SetMouseMode selects this sheet and raster for the link effect.
    LinkPage = found->PageIndex;
    LinkRastr = found->ObjectIndex;
    btClearSelectedClick();
    SetMouseMode(mmLinkRastr, 1, false);
}
