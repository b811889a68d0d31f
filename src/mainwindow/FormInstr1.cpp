// The tool palette's buttons, their click handlers and the polygon panel.
#include "mainwindow/FormInstr1.h"

#include "controls/ExSpeedButton.h"
#include "engine/GeoMap.h"
#include "engine/view/DisplayScale.h"
#include "ui/DialogBase.h"
#include "ui/WindowTitle.h"
#include "mainwindow/FormNavigator.h"
#include "mainwindow/MapHooks.h"
#include "mainwindow/UnitMap.h"
#include "mainwindow/VclTimer.h"
#include "mainwindow/modes/Creators.h"
#include "survey/SurveyDialogs.h"

#include "resources/palette_buttons.xpm"
#include "resources/polygon_panel.xpm"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSlider>

#include <cmath>

namespace {

// The group index shared by the eight mode buttons (the ones ReleaseModeButtons raises):
// sbSelectView, sbSelectObject, sbMoveView, sbPoint, sbText, sbLine, sbOtm and sbPolygon.
constexpr int ModeGroup = 2;
// Also the width of the slider, the polygon panel and its labels, so every piece below the buttons
// lines up with the two columns.
constexpr int PaletteWidth = 53;    // two columns of 25 pixels at x 1 and 27
// The window's whole height while the polygon panel is hidden (AutoSize).
constexpr int ButtonsHeight = 268;  // the last row ends at 267
// Two pixels below the buttons; with the panel's 165 pixels the window grows to 270 + 165 = 435.
constexpr int PanelTop = 270;
// Each palette glyph is an 18 × 18 square; glyph i starts at x = 18 · i in the strip.
constexpr int GlyphSize = 18;
// Panel glyphs are 40 × 24; glyph i starts at x = 40 · i.
constexpr int PanelGlyphWidth = 40;
constexpr int PanelGlyphHeight = 24;

// The glyph of the button at index of the palette's strip (the button order of the table).
QImage PaletteGlyph(int index)
{
    // Loaded once, on the first call; index 12 (sbPolygon) cuts the square at x 216 to 233.
    static const QImage strip(palette_buttons_xpm);
    return strip.copy(index * GlyphSize, 0, GlyphSize, GlyphSize).convertToFormat(QImage::Format_RGB32);
}

QImage PanelGlyph(int index)
{
    // Loaded once; index 3 cuts x 120 to 159 of the strip.
    static const QImage strip(polygon_panel_xpm);
    return strip.copy(index * PanelGlyphWidth, 0, PanelGlyphWidth, PanelGlyphHeight)
        .convertToFormat(QImage::Format_RGB32);   // as the buttons keep their glyphs
}

// The item of the polygon pop-up with that caption, made checkable; null without one.
QAction* PolygonItem(TFormMap& form, const char* caption)
{
    // Without the pop-up there is nothing to check, and callers skip a null item.
    if (!form.PMCreatePolygon)
        return nullptr;
    const QString text = QString::fromUtf8(caption);
    // The first action whose text matches exactly wins; it is made checkable on each lookup,
    // because QAction ignores setChecked on an action that is not checkable.
    for (QAction* a : form.PMCreatePolygon->actions())
        if (a->text() == text) {
            a->setCheckable(true);
            return a;
        }
    return nullptr;
}

// Checks the item of index among captions and clears the others.
void CheckOneOf(TFormMap& form, std::initializer_list<const char*> captions, int index)
{
    // i counts every caption, found or not, so index keeps naming a position in the list: with
    // {"a", "b"} and index 1, "a" is cleared and "b" checked, and a missing "a" only skips its
    // step.
    int i = 0;
    for (const char* caption : captions) {
        if (QAction* a = PolygonItem(form, caption))
            a->setChecked(i == index);
        ++i;
    }
}

// A main-menu item by its name; null while the menu has none.
void CheckMenuItem(TFormMap& form, const char* name, bool checked)
{
    // findChild searches the form's children recursively by object name; with no match nothing
    // changes. setCheckable comes first for the same reason as in PolygonItem.
    if (auto* item = form.findChild<QAction*>(QString::fromLatin1(name))) {
        item->setCheckable(true);
        item->setChecked(checked);
    }
}

}  // namespace

TFormInstr1::TFormInstr1(TFormMap& form, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint),
      Form(form)
{
    setObjectName(QStringLiteral("FormInstr1"));
    setWindowTitle(QStringLiteral("Инструменты"));
    setFont(DialogFont());
    ShowCloseButtonOnly(*this);
    // It stays on top of every window: a message placed at the mouse goes beside it.
    KeepPlacementsClearOf(this);

    // NewButton takes name, hint, x, y and group; group 0 gives a plain button. The rows start at
    // y 0, 25, 51, 77, 103, 128, 154 and 179 in the columns x 1 and 27.
    sbSelectView = NewButton("sbSelectView", "Выбор вида", 1, 0, ModeGroup);
    sbAllView = NewButton("sbAllView", "Весь план в окне", 27, 0, 0);
    sbViewIn = NewButton("sbViewIn", "Увеличить в 2 раза", 1, 25, 0);
    sbViewOut = NewButton("sbViewOut", "Уменьшить в 2 раза", 27, 25, 0);
    sbSelectObject = NewButton("sbSelectObject", "Выбор объектов", 1, 51, ModeGroup);
    sbFormSelectObjectsShow =
        NewButton("sbFormSelectObjectsShow", "Настройка выбора объектов", 27, 51, 0);
    sbMoveView = NewButton("sbMoveView", "Перемещение вида", 1, 77, ModeGroup);
    // btLink, sbNoSem, btHideSymbols, ShowPoints, sbInstr2 and sbNavigatorShow each get a group
    // index that no other palette button uses; their handlers read Down() to tell on from off.
    btLink = NewButton("btLink", "Привязка по точкам", 27, 77, 1);
    sbPoint = NewButton("sbPoint", "Создавать объекты: Точечные", 1, 103, ModeGroup);
    sbText = NewButton("sbText", "Создать надпись", 27, 103, ModeGroup);
    sbLine = NewButton("sbLine", "Создавать объекты: Линейные", 1, 128, ModeGroup);
    sbOtm = NewButton("sbOtm", "Ввод отметки", 27, 128, ModeGroup);
    sbPolygon = NewButton("sbPolygon", "Создавать объекты: Площадные", 1, 154, ModeGroup);
    sbInputCoord = NewButton("sbInputCoord", "Создание объектов по координатам", 27, 154, 0);
    sbNoSem = NewButton("sbNoSem", "Не запрашивать семантику", 1, 179, 500);
    sbCreateProp = NewButton("sbCreateProp", "Настройка параметров создания объектов", 27, 179, 0);
    // The last two rows start at 216 and 242, leaving y 204 to 215 to the slider.
    btHideSymbols = NewButton("btHideSymbols", "Не отображать условные знаки", 1, 216, 11);
    ShowPoints = NewButton("ShowPoints", "Отображать узлы", 27, 216, 9);
    sbInstr2 = NewButton("sbInstr2", "Геометрические построения", 1, 242, 65);
    sbNavigatorShow = NewButton("sbNavigatorShow", "Панель навигатора", 27, 242, 52);
    sbInstr2->SetFlat(true);
    sbNavigatorShow->SetFlat(true);

    // Glyphs in the order of the table; the three caption buttons have none.
    TExSpeedButton* const withGlyphs[] = {
        sbSelectView, sbAllView,  nullptr,      nullptr,      sbSelectObject,
        sbFormSelectObjectsShow,  sbMoveView,   btLink,       sbPoint,
        nullptr,      sbLine,     sbOtm,        sbPolygon,    sbInputCoord,
        sbNoSem,      sbCreateProp, btHideSymbols, ShowPoints, sbInstr2,
        sbNavigatorShow};
    // The position in the table is the glyph's index in the strip, so removing a null entry would
    // give every later button its neighbour's glyph.
    for (int i = 0; i < int(std::size(withGlyphs)); ++i)
        if (withGlyphs[i])
            withGlyphs[i]->SetGlyph(PaletteGlyph(i));
    sbViewIn->SetCaption(QStringLiteral("*2"));
    sbViewOut->SetCaption(QStringLiteral("/2"));
    sbText->SetCaption(QStringLiteral("A"));
    // The "A" caption is drawn in the palette's font made bold at 12 points.
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(12);
    sbText->setFont(bold);
    // The palette starts in the zoom-rectangle state, the mode Timer1Timer gives a main window
    // that has none yet.
    sbSelectView->SetDown(true);

    sbSelectView->OnClick = [this] { sbSelectViewClick(); };
    sbAllView->OnClick = [this] { sbAllViewClick(); };
    sbViewIn->OnClick = [this] { sbViewInClick(); };
    sbViewOut->OnClick = [this] { sbViewOutClick(); };
    sbSelectObject->OnClick = [this] { sbSelectObjectClick(); };
    sbFormSelectObjectsShow->OnClick = [this] { sbFormSelectObjectsShowClick(); };
    sbMoveView->OnClick = [this] { sbMoveViewClick(); };
    btLink->OnClick = [this] { btLinkClick(); };
    sbPoint->OnClick = [this] { sbPointClick(); };
    sbText->OnClick = [this] { sbTextClick(); };
    sbLine->OnClick = [this] { sbLineClick(); };
    sbOtm->OnClick = [this] { sbOtmClick(); };
    sbPolygon->OnClick = [this] { sbPolygonClick(); };
    sbInputCoord->OnClick = [this] { sbInputCoordClick(); };
    sbCreateProp->OnClick = [this] { sbCreatePropClick(); };
    btHideSymbols->OnClick = [this] { btHideSymbolsClick(); };
    ShowPoints->OnClick = [this] { ShowPointsClick(); };
    sbInstr2->OnClick = [this] { sbInstr2Click(); };
    sbNavigatorShow->OnClick = [this] { sbNavigatorShowClick(); };
    // The kinds 0, 1 and 2 index FormFavorites and the button order of HideIdleFavourites.
    const std::pair<TExSpeedButton*, int> creators[] = {{sbPoint, 0}, {sbLine, 1}, {sbPolygon, 2}};
    for (const auto& [button, kind] : creators)
        button->OnMouseUp = [this, kind = kind](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
            CreationButtonMouseUp(kind, b);
        };

    // The opacity slider sits in the gap between the settings and the display switches.
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // TrackBar1Change divides by 255, so the range gives opacities from about 0.16 up to 1, and
    // the window can never become fully transparent.
    TrackBar1->setRange(40, 255);
    // setValue runs before the connect below, so this start value does not go through
    // TrackBar1Change.
    TrackBar1->setValue(220);
    TrackBar1->setTickPosition(QSlider::NoTicks);
    TrackBar1->setFocusPolicy(Qt::NoFocus);
    TrackBar1->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 2px; background: #808080; margin: 0 2px; }"
        "QSlider::handle:horizontal { width: 6px; margin: -4px 0; background: #D4D0C8;"
        " border: 1px solid #404040; }"));
    // Ten pixels high at y 205, in the gap above btHideSymbols.
    TrackBar1->setGeometry(0, 205, PaletteWidth, 10);
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });

    // The polygon panel below the buttons.
    pnPolygonProp = new QWidget(this);
    pnPolygonProp->setObjectName(QStringLiteral("pnPolygonProp"));
    // Labels fill the width less the one-pixel left margin, 13 pixels high.
    auto label = [this](const char* text, int y) {
        auto* l = new QLabel(QString::fromUtf8(text), pnPolygonProp);
        l->setGeometry(1, y, PaletteWidth - 1, 13);
        return l;
    };
    // Panel buttons are 50 × 33, larger than the palette's 25 × 25 buttons.
    auto panelButton = [this](const char* name, const char* hint, int y) {
        auto* b = new TExSpeedButton(pnPolygonProp);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(hint));
        b->setGeometry(1, y, 50, 33);
        return b;
    };
    // Layout from the top: label 0, buttons 14 and 48, label 83, buttons 97 and 131; the last ends
    // at 164, inside the panel's 165 pixels.
    label("Сегмент:", 0);
    sbSegmType = panelButton("sbSegmType", "Тип сегмента", 14);
    sbSegmStyle = panelButton("sbSegmStyle", "Стиль сегмента", 48);
    label("  Узел:   ", 83);
    sbNodeLine = panelButton("sbNodeLine", "Линия к узлу", 97);
    sbNodePic = panelButton("sbNodePic", "Рисунок в углу", 131);
    pnPolygonProp->setGeometry(0, PanelTop, PaletteWidth, 165);
    // The strip order is the one UpdatePolygonPanel relies on: three segment types, then visible
    // and hidden, then line on and off, then picture on and off.
    imSegmMain = PanelGlyph(0);
    imSegmSpec1 = PanelGlyph(1);
    imSegmSpec2 = PanelGlyph(2);
    imSegmVisible = PanelGlyph(3);
    imSegmInvisible = PanelGlyph(4);
    imLineOn = PanelGlyph(5);
    imLineOff = PanelGlyph(6);
    imPicOn = PanelGlyph(7);
    imPicOff = PanelGlyph(8);
    // These match the attribute value 0 of each of the four attributes.
    sbSegmType->SetGlyph(imSegmMain);
    sbSegmStyle->SetGlyph(imSegmVisible);
    sbNodeLine->SetGlyph(imLineOn);
    sbNodePic->SetGlyph(imPicOn);
    sbSegmType->OnClick = [this] { sbSegmTypeClick(); };
    sbSegmStyle->OnClick = [this] { sbSegmStyleClick(); };
    sbNodeLine->OnClick = [this] { sbNodeLineClick(); };
    sbNodePic->OnClick = [this] { sbNodePicClick(); };
    // Hidden before the filter is installed, so this hide does not reach AutoSize and the explicit
    // call below sets the first size (268).
    pnPolygonProp->hide();
    pnPolygonProp->installEventFilter(this);
    AutoSize();

    // Timer1Timer runs on its ticks; event() enables the timer on every window activation and
    // Timer1Timer disables it once both windows show.
    Timer1 = new TVclTimer(100, false, [this] { Timer1Timer(); }, this);

    // At the right edge of the screen, 80 pixels down.
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // Without a screen, 1024 pixels are assumed; on a 1920-pixel screen the palette goes to x
    // 1855.
    const int screenWidth = screen ? screen->geometry().width() : 1024;
    move(screenWidth - 65, 80);
    FirstActivation = true;

    // The creators ask whether a favourites palette shows; the palette holds them.
    if (!FavouritesPaletteShown)
        FavouritesPaletteShown = [](int lm) {
            if (!FormMap || !FormMap->FormInstr1 || lm < 0 || lm > 2)
                return false;
            // FormFavorites holds QPointers, so a palette destroyed elsewhere reads as null here.
            const QWidget* palette = FormMap->FormInstr1->FormFavorites[lm];
            return palette && palette->isVisible();
        };
}

TFormInstr1::~TFormInstr1() = default;

TExSpeedButton* TFormInstr1::NewButton(const char* name, const char* hint, int x, int y, int group)
{
    // Every palette button is 25 × 25; a nonzero group also allows the whole group to be up at
    // once.
    auto* b = new TExSpeedButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromUtf8(hint));
    b->setGeometry(x, y, 25, 25);
    if (group != 0) {
        b->SetGroupIndex(group);
        b->SetAllowAllUp(true);
    }
    return b;
}

void TFormInstr1::AutoSize()
{
    // isVisibleTo(this) answers for the panel even while the palette itself is hidden, so the size
    // is right before the window first shows.
    const int height = pnPolygonProp->isVisibleTo(this) ? PanelTop + pnPolygonProp->height()
                                                         : ButtonsHeight;
    // A fixed size: the user cannot resize the palette, and it shrinks back to 268 when the panel
    // hides.
    setFixedSize(PaletteWidth, height);
}

bool TFormInstr1::eventFilter(QObject* watched, QEvent* e)
{
    // Qt sends ShowToParent and HideToParent when the panel itself is shown or hidden, so any code
    // that toggles the panel resizes the window without calling AutoSize.
    if (watched == pnPolygonProp &&
        (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent))
        AutoSize();
    return QWidget::eventFilter(watched, e);
}

bool TFormInstr1::event(QEvent* e)
{
    // Every activation, a click on a palette button included, starts the timer that gives the
    // focus back to the main window.
    if (e->type() == QEvent::WindowActivate)
        Timer1->SetEnabled(true);
    return QWidget::event(e);
}

void TFormInstr1::closeEvent(QCloseEvent* e)
{
    // Closing the palette closes the program through the main window, with its question
    // about unsaved changes; the palette stays when that close is cancelled.
    e->ignore();
    // close() answers true only when the main window really closed; otherwise the palette stays
    // up.
    if (Form.close())
        hide();
}

void TFormInstr1::ReleaseModeButtons()
{
    // Only SetDown: no handler runs and the main window's mode stays as it is.
    for (TExSpeedButton* b : {sbSelectView, sbSelectObject, sbMoveView, sbPoint, sbLine,
                              sbPolygon, sbText, sbOtm})
        b->SetDown(false);
}

void TFormInstr1::HideIdleFavourites()
{
    const TExSpeedButton* const buttons[] = {sbPoint, sbLine, sbPolygon};
    // A palette is hidden only when it is showing and its creation button is up; a palette that
    // was never made is skipped.
    for (int kind = 0; kind < 3; ++kind) {
        QWidget* palette = FormFavorites[kind];
        if (palette && palette->isVisible() && !buttons[kind]->Down())
            palette->hide();
    }
}

// ---- The view ----------------------------------------------------------------------------

void TFormInstr1::sbSelectViewClick()
{
    // Down enters the zoom-rectangle mode; up hands the choice to RestoreMouseMode.
    if (sbSelectView->Down())
        Form.SetMouseMode(mmSelectView, 0, false);
    else
        Form.RestoreMouseMode();
    // Runs after the mode change, so a creation button that is now up takes its favourites palette
    // away.
    HideIdleFavourites();
}

void TFormInstr1::sbAllViewClick() { Form.ShowWholePlan(); }

void TFormInstr1::sbViewInClick()
{
    // Without a map, nothing happens; the redraw is skipped too.
    if (!MainMap)
        return;
    // OutputScale is the denominator on screen, so halving it zooms in: 1:2000 becomes 1:1000,
    // clamped to the allowed range. The dmZoom redraw applies the new scale.
    MainMap->DisplayScale = ClampDisplayScale(MainMap->OutputScale * 0.5L);
    Form.RedrawSurface(dmZoom);
}

void TFormInstr1::sbViewOutClick()
{
    if (!MainMap)
        return;
    // In a real: twice a denominator near the end of its type would wrap round to 1:1.
    MainMap->DisplayScale = ClampDisplayScale(MainMap->OutputScale * 2.0L);
    Form.RedrawSurface(dmZoom);
}

void TFormInstr1::sbMoveViewClick()
{
    // Down or up, the click means the pan.
    Form.SetMouseMode(mmMoveView, 0, false);
    HideIdleFavourites();
}

void TFormInstr1::btLinkClick()
{
    if (!MainMap)
        return;
    // While snapping is on, nodes are gathered from the screen and from the object being created,
    // so snapping has targets at once.
    if (btLink->Down()) {
        MainMap->LinkToNodes = 1;
        MainMap->FindScreenNodes();
        Form.RegisterCreatingObjectNodes();
    } else {
        MainMap->LinkToNodes = 0;
    }
}

void TFormInstr1::btHideSymbolsClick()
{
    // Down means the symbols are hidden, so the menu item "NShowSymbols" gets the opposite check
    // mark.
    const bool hide = btHideSymbols->Down();
    if (MainMap)
        MainMap->ShowSymbols = hide ? 0 : 1;
    CheckMenuItem(Form, "NShowSymbols", !hide);
    Form.RedrawSurface(dmRefresh);
}

void TFormInstr1::ShowPointsClick()
{
    // Down means nodes show; the menu item follows the same sense.
    const bool show = ShowPoints->Down();
    if (MainMap)
        MainMap->ShowNodes = show ? 1 : 0;
    CheckMenuItem(Form, "NShowNodes", show);
    Form.RedrawSurface(dmRefresh);
}

// ---- Selection -----------------------------------------------------------------------------

void TFormInstr1::sbSelectObjectClick()
{
    // Down enters object selection; up drops the selection, then returns to the zoom-rectangle
    // mode with true, as CreationClick does on release.
    if (sbSelectObject->Down()) {
        Form.SetMouseMode(mmSelectObject, 0, false);
    } else {
        Form.btClearSelectedClick();   // the selection is dropped with the mode
        Form.SetMouseMode(mmSelectView, 0, true);
    }
    HideIdleFavourites();
}

void TFormInstr1::sbFormSelectObjectsShowClick()
{
    // An unset hook makes the button do nothing.
    if (MapHooks().SelectSetupDlg)
        MapHooks().SelectSetupDlg();
}

// ---- Creation ------------------------------------------------------------------------------

void TFormInstr1::CreationClick(TExSpeedButton* button, int downMode)
{
    // downMode is one of the mm constants passed by the four wrappers, cast back to the mode type.
    if (button->Down())
        Form.SetMouseMode(TMouseMode(downMode), 0, false);
    else
        Form.SetMouseMode(mmSelectView, 0, true);
    HideIdleFavourites();
}

void TFormInstr1::sbPointClick() { CreationClick(sbPoint, mmCreatePoint); }
void TFormInstr1::sbLineClick() { CreationClick(sbLine, mmCreateLine); }
// sbOtm shares the creation logic but has no favourites palette: CreationButtonMouseUp is wired to
// sbPoint, sbLine and sbPolygon only.
void TFormInstr1::sbOtmClick() { CreationClick(sbOtm, mmCreateOtm); }
void TFormInstr1::sbPolygonClick() { CreationClick(sbPolygon, mmCreatePolygon); }

void TFormInstr1::sbTextClick()
{
    // The text's settings page first; the text mode follows whatever it answers.
    if (sbText->Down() && MapHooks().ObjectDestDlg)
        MapHooks().ObjectDestDlg(3);
    // CreationClick reads sbText's state after the dialog has returned.
    CreationClick(sbText, mmCreateText);
}

void TFormInstr1::sbInputCoordClick()
{
    if (MapHooks().CreateCoordObjDlg)
        MapHooks().CreateCoordObjDlg();
}

void TFormInstr1::sbCreatePropClick()
{
    // Page 0 of the same dialog sbTextClick opens at page 3.
    if (MapHooks().ObjectDestDlg)
        MapHooks().ObjectDestDlg(0);
}

void TFormInstr1::CreationButtonMouseUp(int kind, Qt::MouseButton button)
{
    // Only the right button, and only kinds 0 to 2, may open a palette.
    if (button == Qt::RightButton && kind >= 0 && kind < 3) {
        // A reference into FormFavorites, so the palette made below is kept for the next release.
        QPointer<QWidget>& palette = FormFavorites[kind];
        if (!palette && MapHooks().NewFormFavorites) {
            palette = MapHooks().NewFormFavorites(kind, &Form);
            if (palette) {
                palette->setWindowOpacity(windowOpacity());
                // Stacked near the screen's left edge from the tool palette's top, 50 pixels per
                // kind: with the palette at y 80, the palettes go to 80, 130 and 180.
                palette->move(5, y() + 50 * kind);
            }
        }
        if (palette)
            palette->show();
    }
    // Runs for every button, the left one included, after the release may have raised the creation
    // button.
    HideIdleFavourites();
}

// ---- Tool windows --------------------------------------------------------------------------

void TFormInstr1::sbInstr2Click()
{
    // Up only hides: the palette is kept for the next press.
    if (!sbInstr2->Down()) {
        if (FormInstr2)
            FormInstr2->hide();
        return;
    }
    if (!FormInstr2) {
        // Made once; when nothing is made, the button goes back up so its state matches the
        // screen.
        FormInstr2 = NewFormInstr2(&Form);
        if (!FormInstr2) {
            sbInstr2->SetDown(false);
            return;
        }
        FormInstr2->setWindowOpacity(windowOpacity());
        // 10 pixels from the left edge, level with the tool palette's top.
        FormInstr2->move(10, y());
    }
    FormInstr2->show();
}

void TFormInstr1::sbNavigatorShowClick()
{
    if (!sbNavigatorShow->Down()) {
        if (FormNavigator)
            FormNavigator->hide();
        return;
    }
    if (!FormNavigator) {
        // The navigator is parented to the main window, and ScaleBox is handed over so the plan
        // writes its scale into the navigator's box.
        FormNavigator = new TFormNavigator(Form);
        Form.ScaleBox = FormNavigator->MapScale;   // the plan writes its scale there
    }
    FormNavigator->show();
    // Raised and focused, so the scale box can take typing at once.
    FormNavigator->raise();
    FormNavigator->activateWindow();
    FormNavigator->setFocus();
}

void TFormInstr1::TrackBar1Change()
{
    // 220 gives 220 / 255, about 0.86.
    const qreal opacity = TrackBar1->value() / 255.0;
    setWindowOpacity(opacity);
    // Only the navigator and the constructions palette, and only while they show; the favourites
    // palettes are left as they are.
    for (QWidget* w : {static_cast<QWidget*>(FormNavigator), FormInstr2})
        if (w && w->isVisible())
            w->setWindowOpacity(opacity);
}

void TFormInstr1::Timer1Timer()
{
    // Until both windows show, the timer keeps ticking.
    if (!isVisible() || !Form.isVisible())
        return;
    // The focus goes back to the main window, so keys reach the plan and not the palette.
    Form.activateWindow();
    Form.setFocus();
    Timer1->SetEnabled(false);
    // Runs once, on the first tick that finds both windows showing.
    if (FirstActivation) {
        // Only a window still without a mode gets the zoom mode here: a mode the user has
        // already chosen (the click that activated the palette) stays.
        if (Form.MouseMode == mmNone)
            Form.SetMouseMode(mmSelectView, 0, true);
        FirstActivation = false;
    }
}

// ---- The polygon panel ---------------------------------------------------------------------

void TFormInstr1::sbSegmTypeClick()
{
    // References into the main window's fields: the changes below write them directly.
    std::uint8_t& type = Form.PolygonSegmentType;
    std::uint8_t& style = Form.PolygonSegmentStyle;
    // 0 → 1 → 2 → 0; any value of 2 or more starts over at 0.
    type = type >= 2 ? 0 : type + 1;
    // A visible style follows the type: type 0, style 0 becomes type 1, style 1, then type 2,
    // style 0.
    if (style != 2)
        style = type == 1 ? 1 : 0;   // a hidden style survives any type
    UpdatePolygonPanel();
}

void TFormInstr1::sbSegmStyleClick()
{
    std::uint8_t& style = Form.PolygonSegmentStyle;
    // Visible (0 or 1) becomes hidden (2); hidden becomes the visible style that matches the type;
    // any other value stays unchanged.
    if (style == 0 || style == 1)
        style = 2;
    else if (style == 2)
        style = Form.PolygonSegmentType == 1 ? 1 : 0;
    UpdatePolygonPanel();
}

void TFormInstr1::sbNodeLineClick()
{
    // Any value other than 0 becomes 0.
    Form.PolygonNodeLine = Form.PolygonNodeLine == 0 ? 1 : 0;
    UpdatePolygonPanel();
}

void TFormInstr1::sbNodePicClick()
{
    Form.PolygonNodePicture = Form.PolygonNodePicture == 0 ? 1 : 0;
    UpdatePolygonPanel();
}

void TFormInstr1::UpdatePolygonPanel()
{
    const int type = Form.PolygonSegmentType;
    // A type outside 0 to 2 would index past the glyphs, so it leaves the button and the pop-up
    // unchanged.
    if (type <= 2) {
        const QImage* const glyphs[] = {&imSegmMain, &imSegmSpec1, &imSegmSpec2};
        sbSegmType->SetGlyph(*glyphs[type]);
        CheckOneOf(Form, {"Основной сегмент", "Специальный сегмент тип I", "Специальный сегмент тип II"},
                   type);
    }
    const int style = Form.PolygonSegmentStyle;
    if (style <= 2) {
        // Styles 0 and 1 both show the visible glyph and check "Видимый сегмент"; only 2 counts as
        // hidden.
        const bool hidden = style == 2;
        sbSegmStyle->SetGlyph(hidden ? imSegmInvisible : imSegmVisible);
        CheckOneOf(Form, {"Видимый сегмент", "Скрытый сегмент"}, hidden ? 1 : 0);
    }
    const int line = Form.PolygonNodeLine;
    // Value 0 shows the "on" glyph and checks the first item; 1 shows "off" and checks the second.
    if (line <= 1) {
        sbNodeLine->SetGlyph(line == 0 ? imLineOn : imLineOff);
        CheckOneOf(Form, {"Линия к узлу есть", "Линия к узлу нет"}, line);
    }
    const int picture = Form.PolygonNodePicture;
    if (picture <= 1) {
        sbNodePic->SetGlyph(picture == 0 ? imPicOn : imPicOff);
        CheckOneOf(Form, {"Рисунок в узле есть", "Рисунок в узле нет"}, picture);
    }
    // Repainted after the attributes change.
    Form.PaintBitmap();
}
