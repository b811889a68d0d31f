// Every window of the program opened on a laptop's screen (1366 × 768, a task bar taking
// its bottom 40 pixels) and on a full-HD one: each shows with its title bar and borders
// inside the work area and with every button in reach, either on the window itself or in
// the part that scrolls. With VELMORA_PNG_DIR set, each window's picture is saved there
// for a review by eye ("<screen>-<window class>-<entry>.png").
#include "SurfaceTestSupport.h"

#include "dialogs/find/InstallFindDialogs.h"
#include "dialogs/general/InputDialogs.h"
#include "dialogs/objects/FormObjectDest.h"
#include "dialogs/objects/ObjectWindows.h"
#include "dialogs/rasters/UnitRasterProp.h"
#include "dialogs/stamps/UnitStamp.h"
#include "editors/EditorDialogs.h"
#include "editors/classifier/SemSmallDialogs.h"
#include "editors/classifier/UnitSemDialog.h"
#include "editors/signs/SignPropBase.h"
#include "engine/GeoMap.h"
#include "foundation/GeoDataObjects.h"
#include "foundation/ProgramDialogs.h"
#include "ui/DialogBase.h"
#include "ui/ServDialogsWindows.h"
#include "mainwindow/PaletteWindows.h"
#include "mainwindow/file/FileDialogs.h"
#include "semantics/codec/SemDialogs.h"
#include "survey/SurveyDialogs.h"
#include "survey/construct/ConstructDialogs.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// Geometry is the whole screen and WorkArea what the task bar leaves of it; Name marks the traces
// and the picture file names.
struct RScreen {
    const char* Name;
    QRect Geometry;
    QRect WorkArea;
};

// Every window the inspector meets is looked at once: its frame against the work area,
// its buttons against the window and their parents. A modal window is then cancelled,
// as the user cancels it.
class TWindowInspector {
public:
    // The timer ticks every 20 ms for the inspector's life; an entry routine blocks inside a modal
    // window's own event loop, so the ticks arriving there are what inspect and dismiss that
    // window and let the routine return.
    TWindowInspector(const RScreen& screen, QWidget* mainWindow) : Screen(screen), Main(mainWindow)
    {
        Timer.setInterval(20);
        QObject::connect(&Timer, &QTimer::timeout, [this] { Tick(); });
        Timer.start();
    }

    QString Entry;                            // the entry being run, for the faults
    // One line per fault, each starting with "entry → window class".
    QStringList Faults;
    std::map<QString, QString> Seen;          // window class → the entry that showed it
    int ShownNow = 0;                         // windows seen since the entry started

    // Popups are closed first so that a menu does not hold the loop; every visible top-level
    // window other than the main one, tool tips and popups aside, is inspected, then the active
    // modal window is cancelled. Only one modal window goes per tick, so a nested one is closed on
    // a later tick.
    void Tick()
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != Main && w->isVisible() && !(w->windowType() == Qt::ToolTip) &&
                !(w->windowType() == Qt::Popup))
                Inspect(*w);
        if (QWidget* w = QApplication::activeModalWidget()) {
            Inspect(*w);
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
        }
    }

private:
    void Inspect(QWidget& w)
    {
        // A window on the stack of its entry may take the address of the last one.
        for (const QPointer<QWidget>& looked : Looked)
            if (looked == &w)
                return;
        // Looked is never cleared, so a window kept alive and shown again by a later entry is
        // checked once in the whole run and does not raise ShownNow then.
        Looked.emplace_back(&w);
        ++ShownNow;
        const QString name = QString::fromUtf8(w.metaObject()->className());
        // emplace keeps an existing key, so Seen records the first entry that showed each class.
        Seen.emplace(name, Entry);
        const QString where = Entry + QStringLiteral(" → ") + name;
        const QMargins frame = WindowFrame(w);
        // A maximised window is the window manager's to fit: what it cannot go below
        // must fit.
        const QSize size = w.isMaximized() ? w.minimumSizeHint().expandedTo(w.minimumSize()) : w.size();
        // For a top-level widget pos() is the frame's corner while size() is the inside, so adding
        // the frame margins below gives the whole framed rectangle.
        const QPoint at = w.isMaximized() ? Screen.WorkArea.topLeft() : w.pos();
        const QRect framed = QRect(at, size).adjusted(0, 0, frame.left() + frame.right(),
                                                      frame.top() + frame.bottom());
        // With a 728-row work area, a 700×724 inside with a 30-pixel title and 1-pixel borders is
        // 755 rows tall and cannot fit wherever it is placed.
        if (!Screen.WorkArea.contains(framed))
            Faults << QStringLiteral("%1: the window %2,%3 %4×%5 passes the work area")
                          .arg(where)
                          .arg(framed.x())
                          .arg(framed.y())
                          .arg(framed.width())
                          .arg(framed.height());
        // Buttons hidden within the window, such as on another tab page, and those of zero size
        // are not checked.
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
            // The buttons of a window it owns are that window's own.
            if (b->window() != &w || !b->isVisibleTo(&w) || b->size().isEmpty())
                continue;
            // A button is in reach when no parent up to the window cuts it; inside a
            // scrolled part, the part itself must lie in the window.
            QWidget* inner = b;
            // Walking up keeps overwriting inner, so it ends on the outermost scroll area whose
            // viewport holds the button; a button scrolled out of view is then no fault, but that
            // area must fit.
            for (QWidget* p = b->parentWidget(); p && p != &w; p = p->parentWidget())
                if (auto* scroll = qobject_cast<QAbstractScrollArea*>(p);
                    scroll && scroll->viewport()->isAncestorOf(b))
                    inner = scroll;
            // Each ancestor from inner's parent up to the window must hold inner's rectangle in
            // its own coordinates; a 24-pixel-high button at y 700 in a 720-high page ends at row
            // 723 and is cut.
            for (QWidget* p = inner->parentWidget(); p; p = p->parentWidget()) {
                const QRect r(inner->mapTo(p, QPoint(0, 0)), inner->size());
                if (!p->rect().contains(r)) {
                    Faults << QStringLiteral("%1: the button \"%2\" (%3) is cut by %4")
                                  .arg(where, b->text(), b->objectName(),
                                       QString::fromUtf8(p->metaObject()->className()));
                    // Only the first ancestor that cuts a button is reported, so each button gives
                    // at most one fault.
                    break;
                }
                if (p == &w)
                    break;
            }
        }
        // The title in a window manager's bold title font, with room for the icon and the
        // close box; a tool window's small title and a frameless window are left aside.
        if (!(w.windowFlags() & Qt::FramelessWindowHint) && w.windowType() != Qt::Tool) {
            QFont title(QStringLiteral("DejaVu Sans"));
            title.setPixelSize(13);
            title.setBold(true);
            // 80 pixels are left for the icon and the close box: a title 250 pixels wide needs a
            // window at least 330 wide.
            if (QFontMetrics(title).horizontalAdvance(w.windowTitle()) + 80 > w.width())
                Faults << QStringLiteral("%1: the title \"%2\" is cut at %3 pixels")
                              .arg(where, w.windowTitle())
                              .arg(w.width());
        }
        // Pictures are saved only when the variable is set; runs of '/', space, '.' or '…' in the
        // entry become one '_', so "EditSymbolDlg point" gives "EditSymbolDlg_point".
        const QString folder = QProcessEnvironment::systemEnvironment().value(QStringLiteral("VELMORA_PNG_DIR"));
        if (!folder.isEmpty())
            SaveGrab(w, QString::fromUtf8(Screen.Name) + QLatin1Char('-') + name + QLatin1Char('-') +
                            QString(Entry).replace(QRegularExpression(QStringLiteral("[/ .…]+")),
                                                   QStringLiteral("_")));
    }

    // A copy, so the caller's screen array need not outlive the inspector.
    RScreen Screen;
    QWidget* Main;                            // link, not owned: looked at by its own tests
    // Guarded pointers: a destroyed window's slot turns null and matches no later window.
    std::vector<QPointer<QWidget>> Looked;
    // Declared last, so it is destroyed first and stops ticking before the other members go.
    QTimer Timer;
};

// The program's real windows behind every hook for the span of a test, the system's own
// file and colour windows cancelled, the programs it would start left to the run's
// stand-ins.
class TRealWindows {
public:
    TRealWindows()
    {
        const TMapHooks standIns = MapHooks();
        InstallDialogWindows();
        InstallProgramDialogWindows();
        InstallObjectWindows();
        InstallObjectDestWindow();
        InstallFindDialogWindows();
        InstallStampDialogWindows();
        InstallSurveyWindows();
        InstallClassifierWindows();
        InstallSignDialogs();
        InstallRasterWindows();
        InstallPaletteWindows();
        MapHooks().StartDetached = standIns.StartDetached;
        MapHooks().ShowQExitDialog = standIns.ShowQExitDialog;
        // Returning false reports the system's file and colour windows as cancelled without
        // opening them.
        MapHooks().SaveFileName = [](const QString&, const QString&, QString&) { return false; };
        MapHooks().Terminate = standIns.Terminate;
        MapHooks().MenuExec = standIns.MenuExec;
        MapHooks().Launch = standIns.Launch;
        MapHooks().ChooseColor = [](std::int32_t&) { return false; };
        FileDialogHooks().OpenFileName = [](const QString&, const QString&, QString&) { return false; };
        FileDialogHooks().OpenFileNames = [](const QString&, const QString&, QStringList&) { return false; };
        FileDialogHooks().SelectFolder = [](const QString&, QString&) { return false; };
    }
    // SavedMap and SavedFiles are initialised before the constructor body runs, so they hold the
    // hooks as they were before any Install call.
    ~TRealWindows()
    {
        FileDialogHooks() = SavedFiles;
        MapHooks() = SavedMap;
    }

private:
    TScopedDialogHooks Dialogs;
    TScopedProgramDialogHooks Program;
    TScopedSurveyDialogHooks Survey;
    TScopedEditorDialogHooks Editors;
    TScopedSemDialogHooks Sem;
    TMapHooks SavedMap = MapHooks();
    TFileDialogHooks SavedFiles = FileDialogHooks();
};

// A point, a line, a polygon with an inner contour, a text and a second sheet.
void SmallPlan(TFormMap& form)
{
    // The commands run in this order, so the pages and the layer exist before the objects are
    // made.
    RunCommands({"mcNewPage=<Лист 1>", "mcNewLayer=<0><Дома>", "mcNewPage=<Лист 2>",
                 "mcNewPoint=<0><0><ТОЧ><100><200><2><0><><0><0>",
                 "mcNewLine=<0><0><ЛЭП><><0><0><2><><[{200}{200}{0}{-1}{0}{-1}{0}{0}][{250}{300}{0}{-1}{0}{-1}{1}{0}]"
                 "[{200}{400}{0}{-1}{0}{-1}{0}{1}]>",
                 "mcNewPolygon=<0><0><ЗДН><[{400}{400}{-1}{0}{0}{0}{0}][{400}{500}{-1}{0}{0}{0}{0}]"
                 "[{500}{500}{-1}{0}{0}{0}{0}][{500}{400}{-1}{0}{0}{0}{0}]><2><><0><0><><-1>",
                 "mcNewText=<0><0><Река><50><450><450><1.5><*ОСНОВНОЙ><0><><0><0><0000><0>"});
    ExactView(form);
}

// Run gets the run's folder; only the symbol editor entries use it, to build the file they open.
struct REntry {
    const char* Name;
    std::function<void(const QString& folder)> Run;
};

// Every entry routine of a window, with arguments that open it on the small plan.
std::vector<REntry> Entries()
{
    // Statics serve as out-parameters that outlive each call and need no capture in the
    // capture-less lambdas; they are shared, so a value one entry leaves behind is what the next
    // one gets unless it is set inline, as i = 500 does.
    static Extended x = 100, y = 200, z = 0, w = 0;
    static int i = 0, j = 0, k = 0, l = 0;
    static QString s, t;
    static std::uint8_t b1 = 0, b2 = 0, b3 = 0, b4 = 0;
    static std::int32_t i32 = 0;
    static TPixelDepth depth = 6;
    return {
        {"ShowMsgDialog", [](const QString&) { ShowMsgDialog(QStringLiteral("Сообщение"), QStringLiteral("Объект не найден")); }},
        {"ShowQDialog", [](const QString&) { ShowQDialog(QStringLiteral("Вопрос"), QStringLiteral("Сохранить изменения?")); }},
        {"InpStrDialog", [](const QString&) { InpStrDialog(s, QStringLiteral("Ввод"), QStringLiteral("Введите название")); }},
        {"InpStr2Dialog", [](const QString&) { QString m; InpStr2Dialog(m, s, QStringLiteral("Ввод"), QStringLiteral("Введите номер"), QStringLiteral("000")); }},
        {"SelStrDialog", [](const QString&) { QStringList list{QStringLiteral("Дома"), QStringLiteral("Дороги")}; SelStrDialog(list, i, j, QStringLiteral("Выбор"), QStringLiteral("Выберите слой")); }},
        {"SelStr2Dialog", [](const QString&) { QStringList list{QStringLiteral("Дома")}; SelStr2Dialog(list, i, j, QStringLiteral("Выбор"), QStringLiteral("Выберите слой"), s); }},
        {"InpScaleDialog", [](const QString&) { InpScaleDialog(i = 500, QStringLiteral("Масштаб"), QStringLiteral("Введите масштаб")); }},
        {"InpNomStr2000Dialog", [](const QString&) { InpNomStr2000Dialog(s, QStringLiteral("Номенклатура"), QStringLiteral("Введите номенклатуру")); }},
        {"InpPolarDialog", [](const QString&) { InpPolarDialog(0, 0, 100, 100, x, y); }},
        {"QDelObjectsDlg", [](const QString&) { QDelObjectsDlg({QStringLiteral("ТОЧ"), QStringLiteral("ЛЭП")}); }},
        {"DublicateItemDlg", [](const QString&) { s = QStringLiteral("Дома"); DublicateItemDlg(s, QStringLiteral("Слой"), QStringLiteral("Слой уже есть")); }},
        {"FirstStartDlg", [](const QString&) { FirstStartDlg(); }},
        {"MessageDlg", [](const QString&) { MessageDlg(QStringLiteral("Файл не найден"), mtWarning); }},
        {"InpIntDialog", [](const QString&) { InpIntDialog(i, QStringLiteral("Число"), QStringLiteral("Введите число")); }},
        {"InpFltDialog", [](const QString&) { InpFltDialog(x, QStringLiteral("Число"), QStringLiteral("Введите число")); }},
        {"InpCoordDialog", [](const QString&) { InpCoordDialog(QStringLiteral("Координаты"), x, y); }},
        {"InpOtmDialog", [](const QString&) { InpOtmDialog(z); }},
        {"Ask2WayDialog", [](const QString&) { Ask2WayDialog(QStringLiteral("Вопрос"), QStringLiteral("Куда?"), QStringLiteral("Сюда"), QStringLiteral("Туда")); }},
        {"Inp3IntDialog", [](const QString&) { Inp3IntDialog(i, x, y, QStringLiteral("Ввод"), QStringLiteral("Число"), QStringLiteral("Шаг"), QStringLiteral("Начало")); }},
        {"Inp2IntDialog", [](const QString&) { Inp2IntDialog(i, j, QStringLiteral("Ввод"), QStringLiteral("От"), QStringLiteral("До")); }},
        {"InpAngleDialog", [](const QString&) { InpAngleDialog(z, QStringLiteral("Угол")); }},
        {"ShowHotKeys", [](const QString&) { ShowHotKeys(); }},
        {"ShowAbout", [](const QString&) { ShowAbout(); }},
        {"SaveRastrDlg", [](const QString&) { SaveRastrDlg(i = 500, x = 300, depth, 0, 0, 500, 500); }},
        {"PrintScaleDlg", [](const QString&) { PrintScaleDlg(i = 500, depth, x = 1, y = 1); }},
        {"InpMaskStrDialog", [](const QString&) { InpMaskStrDialog(s, QStringLiteral("Номенклатура"), QStringLiteral("Введите номенклатуру")); }},
        {"InpNomStrDialog", [](const QString&) { InpNomStrDialog(s, QStringLiteral("Номенклатура"), QStringLiteral("Введите номенклатуру")); }},
        {"FindPlanCoordDlg", [](const QString&) { FindPlanCoordDlg(); }},
        {"FindPlanNomDlg", [](const QString&) { FindPlanNomDlg(); }},
        {"SelectPageDlg", [](const QString&) { SelectPageDlg(i = 0); }},
        {"RasterPropDlg", [](const QString&) { RasterPropDlg(0, 0); }},
        {"StampDlg", [](const QString&) { QStringList list; std::array<QString, 18> last; StampDlg(list, last); }},
        {"RamkaDlg", [](const QString&) { QStringList list; RamkaDlg(list); }},
        {"InpStampLinkDlg", [](const QString&) { InpStampLinkDlg(x, y, z, w); }},
        {"PointProp", [](const QString&) { i = 0, j = 0, k = 0; ProgramDialogHooks().PointProp(i, j, k, false); }},
        {"TextProp", [](const QString&) { i = 0, j = 0, k = 0; ProgramDialogHooks().TextProp(i, j, k, false); }},
        {"LineProp", [](const QString&) { i = 0, j = 0, k = 0; ProgramDialogHooks().LineProp(i, j, k, false); }},
        {"PolygonProp", [](const QString&) { i = 0, j = 0, k = 0; ProgramDialogHooks().PolygonProp(i, j, k, false); }},
        {"UserTextProp", [](const QString&) { ProgramDialogHooks().UserTextProp(x, y, i32, z, b1); }},
        {"ChangePageLayer", [](const QString&) { i = 0, j = 0, k = 0; ProgramDialogHooks().ChangePageLayer(1, i, j, k); }},
        {"OpenFilter", [](const QString&) { TOpenFilter filter; ProgramDialogHooks().OpenFilter(filter); }},
        {"DelObjects", [](const QString&) { TDelObjectsChoice choice; ProgramDialogHooks().DelObjects(choice); }},
        {"Transform", [](const QString&) { TTransformChoice choice; ProgramDialogHooks().Transform(choice); }},
        {"LineNodeProp", [](const QString&) { ProgramDialogHooks().LineNodeProp(2, x, y, b1, z, b2, i32, b3); }},
        {"PolygonNodeProp", [](const QString&) { ProgramDialogHooks().PolygonNodeProp(2, x, y, z, b1, b2, b3, b4); }},
        {"IntrPolygonProp", [](const QString&) {
             // The first node keeps its default position; only the other two are placed.
             std::vector<RGPolygonNode> contour(3);
             contour[1].Position = GeoPoint(420, 420);
             contour[2].Position = GeoPoint(420, 440);
             ProgramDialogHooks().IntrPolygonProp(2, contour);
         }},
        {"IntrPolygonNodeProp", [](const QString&) { ProgramDialogHooks().IntrPolygonNodeProp(2, x, y, z, b1, b2); }},
        {"ObjectDest", [](const QString&) { ProgramDialogHooks().ObjectDest(0); }},
        {"SelectSetupDlg", [](const QString&) { MapHooks().SelectSetupDlg(); }},
        {"CreateCoordObjDlg", [](const QString&) { MapHooks().CreateCoordObjDlg(); }},
        {"OGZDialog", [](const QString&) { OGZDialog(x, y, 0, 0, 100, 100); }},
        {"NextDirAngleDlg", [](const QString&) { NextDirAngleDlg(); }},
        {"PGZDialog", [](const QString&) { PGZDialog(); }},
        {"TheodolitDlg", [](const QString&) { TheodolitDlg(); }},
        {"InputTaheoDlg", [](const QString&) { InputTaheoDlg(); }},
        {"InpOGZDialog", [](const QString&) { InpOGZDialog(x, y, z, w); }},
        {"QStripDialog", [](const QString&) { QStripDialog(i = 2, j, k, x = 5); }},
        {"Inp2LinesDialog", [](const QString&) { Inp2LinesDialog(x, y, 0, 0, 100, 100); }},
        {"InpSQRDialog", [](const QString&) { std::array<TGeoPoint, 4> corners; InpSQRDialog(corners, i = 0, 0, 0, 100, 100); }},
        {"InpCircleDialog", [](const QString&) { InpCircleDialog(x, y, z, i = 0, j = 6, 0, 0, 100, 100); }},
        {"SymbolManagerDlg", [](const QString&) { SymbolManagerDlg(500); }},
        {"EditSymbolDlg point", [](const QString& folder) { EditSymbolDlg(folder + QStringLiteral("Условные знаки/500/Точечные/КЛД-Ф001;Н001;М;С.wri"), 500, 0); }},
        {"EditSymbolDlg line", [](const QString& folder) { EditSymbolDlg(folder + QStringLiteral("Условные знаки/500/Линейные/БРД.wri"), 500, 1); }},
        {"EditSymbolDlg polygon", [](const QString& folder) { EditSymbolDlg(folder + QStringLiteral("Условные знаки/500/Площадные/ЗДН-Ф001;К012;Н003;М;С.wri"), 500, 2); }},
        {"ChangeSemDlg", [](const QString&) { ChangeSemDlg(); }},
        {"ChangeHinSemDlg", [](const QString&) { ChangeHinSemDlg(i = 1, j = 10, x = 1, s); }},
        {"NewWrkSemDlg", [](const QString&) { s = QStringLiteral("ЗДН"); NewWrkSemDlg(s, QStringLiteral("здание\r"), t, QStringLiteral("Новый объект")); }},
        {"SelectMSDlg", [](const QString&) { QStringList m, st; SelectMSDlg(m, st); }},
        {"SemDlg", [](const QString&) { s.clear(); if (TFormSemDialog* form = FormSemDialog()) form->Execute(0, i = 0, s); }},
        {"AddSymbolDlg", [](const QString&) { QString source, file; AddSymbolDlg(QStringLiteral("Не найден условный знак -добавление"), 0, QStringLiteral("ТОЧ"), QString(), QString(), 500, source, file); }},
    };
}

}  // namespace

// Guards the line and polygon windows (700 × 724 and 760 × 814) centred on the whole
// screen, which put "Готово" under the task bar of a 1366 × 768 screen, and every other
// window that passes the work area, cuts its buttons or its title.
TEST(ScreenFit, EveryWindowKeepsItsButtonsInsideTheWorkArea)
{
    // Each work area is its screen less the bottom 40 rows: 768 − 40 = 728 and 1080 − 40 = 1040.
    const RScreen screens[] = {
        {"1366x768", QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 728)},
        {"1920x1080", QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
    };
    for (const RScreen& screen : screens) {
        SCOPED_TRACE(screen.Name);
        // The screen is set before the run is made, so every window opens against it; the inner
        // braces end the inspector, the real windows and the run before it is reset.
        SetTestScreen(screen.Geometry, screen.WorkArea);
        {
            TMainWindowRun::TOptions options;
            options.CollectMessages = true;
            TMainWindowRun run(options);
            run.Start();
            SmallPlan(run.Form());
            const TRealWindows real;
            // Declared after real, so it is destroyed first and its timer stops before the hooks
            // are put back.
            TWindowInspector inspector(screen, &run.Form());
            QStringList silent;
            for (const REntry& entry : Entries()) {
                inspector.Entry = QString::fromUtf8(entry.Name);
                // Reset per entry so that an entry opening no new window is listed as silent.
                inspector.ShownNow = 0;
                // A throwing entry is recorded as a failure and the loop goes on with the next
                // one.
                try {
                    entry.Run(run.Folder());
                } catch (const std::exception& e) {
                    ADD_FAILURE() << entry.Name << " threw: " << e.what();
                }
                // Five rounds of events let a window shown without a modal loop appear; the direct
                // Tick then inspects and closes what is left without waiting for the timer.
                for (int n = 0; n < 5; ++n)
                    QCoreApplication::processEvents();
                inspector.Tick();
                if (inspector.ShownNow == 0)
                    silent << inspector.Entry;
            }
            // All silent entries are named in one failure.
            EXPECT_TRUE(silent.isEmpty()) << "no window: " << silent.join(QStringLiteral(", ")).toStdString();
            // The windows of the menu bar's items, the program's exit aside.
            for (QAction* top : run.Form().menuBar()->actions()) {
                // A top-level item without a menu is triggered itself, with no check for the exit
                // item.
                if (!top->menu()) {
                    inspector.Entry = top->text();
                    top->trigger();
                    for (int n = 0; n < 5; ++n)
                        QCoreApplication::processEvents();
                    inspector.Tick();
                    continue;
                }
                for (QAction* a : top->menu()->actions()) {
                    // Separators and the exit item are skipped, as are submenus, whose items this
                    // loop never reaches.
                    if (a->isSeparator() || a->menu() || a->text().contains(QStringLiteral("Выход")))
                        continue;
                    inspector.Entry = top->text() + QLatin1Char('/') + a->text();
                    a->trigger();
                    for (int n = 0; n < 5; ++n)
                        QCoreApplication::processEvents();
                    inspector.Tick();
                }
            }
            // Every fault is reported in one failure, one per line.
            EXPECT_TRUE(inspector.Faults.isEmpty()) << inspector.Faults.join(QLatin1Char('\n')).toStdString();
            // Seen is keyed by window class, so entries and menu items opening the same class
            // count once towards the 60.
            EXPECT_GT(inspector.Seen.size(), 60u);
            // Set before the block ends and the run is destroyed, so an exit question asked then
            // gets mrNo.
            run.ExitAnswer = mrNo;
        }
        // Empty rectangles take the test screen away before the next screen or the next test.
        SetTestScreen(QRect(), QRect());
    }
}

