// The navigator window and its pan and zoom operations, which need no window.
#include "mainwindow/FormNavigator.h"

#include "controls/ExSpeedButton.h"
#include "engine/GeoMap.h"
#include "engine/view/DisplayScale.h"
#include "ui/DialogBase.h"
#include "ui/WindowTitle.h"
#include "mainwindow/FormInstr1.h"
#include "mainwindow/UnitMap.h"

#include "resources/navigator_arrows.xpm"
#include "resources/navigator_card.xpm"

#include <QComboBox>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

#include <cmath>

// Set by sbNavigatorShowClick and cleared by the destructor; the static pan and zoom functions
// read it and fall back to defaults while it is null.
TFormNavigator* FormNavigator = nullptr;

namespace {

// The four step buttons share this group.
constexpr int StepGroup = 1;
constexpr int ArrowSize = 15;
constexpr int Margin = 4;
constexpr int CardTop = 28;
constexpr int CardSize = 77;
// 4 + 77 + 4 = 85; with RightWidth the window is 85 + 72 + 4 = 161 pixels wide before
// WidenToTitle.
constexpr int RightColumn = Margin + CardSize + 4;
constexpr int RightWidth = 72;

QImage ArrowGlyph(int index)
{
    static const QImage strip(navigator_arrows_xpm);
    // 15 × 15 glyphs; index i serves the arrow table's entry i.
    return strip.copy(index * ArrowSize, 0, ArrowSize, ArrowSize);
}

// The view as the surface shows it; nothing without a main window and a scaled view.
bool ViewReady()
{
    // A zero factor means the view has no scale yet, so no screen-to-ground conversion is
    // possible.
    return FormMap && MainMap && MainMap->FactorX != 0 && MainMap->FactorY != 0;
}

}  // namespace

TFormNavigator::TFormNavigator(TFormMap& form)
    : QWidget(&form, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Form(form)
{
    setObjectName(QStringLiteral("FormNavigator"));
    setWindowTitle(QStringLiteral("Навигатор"));
    setFont(DialogFont());
    ShowCloseButtonOnly(*this);
    // About 0.78, independent of the palette's slider until that slider next moves.
    setWindowOpacity(200.0 / 255);

    auto button = [this](const char* name, const char* hint, QRect place) {
        auto* b = new TExSpeedButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(hint));
        b->setGeometry(place);
        return b;
    };

    // The steps in a row above the card.
    const int stepWidth = (RightColumn + RightWidth - Margin - 3 * 2) / 4;
    const std::tuple<TExSpeedButton**, const char*, const char*, const char*> steps[] = {
        {&btn1, "btn1", "100%", "изменять вид на 100%"},
        {&btn12, "btn12", "50%", "изменять вид на 50%"},
        {&btn14, "btn14", "25%", "изменять вид на 25 %"},
        {&btn18, "btn18", "12%", "изменять вид на 12%"}};
    int x = Margin;
    for (const auto& [field, name, caption, hint] : steps) {
        TExSpeedButton* b = button(name, hint, QRect(x, Margin, stepWidth, 20));
        b->SetCaption(QString::fromUtf8(caption));
        b->SetGroupIndex(StepGroup);
        b->SetAllowAllUp(true);
        *field = b;
        x += stepWidth + 2;
    }
    // Starts at 25 %: a pan step of a quarter screen and a zoom factor of 1.25.
    btn14->SetDown(true);

    // The arrows on the card.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap::fromImage(QImage(navigator_card_xpm)));
    Image1->setGeometry(Margin, CardTop, CardSize, CardSize);
    // The table is a 3 × 3 grid read row by row, with btBack in the middle; the index also picks
    // each button's glyph.
    const std::tuple<TExSpeedButton**, const char*, const char*, void (*)()> arrows[] = {
        {&PlanMoveUpLeft, "PlanMoveUpLeft", "Обзор выше,левее", &PlanMoveUpLeftClick},
        {&PlanMoveUp, "PlanMoveUp", "Обзор выше", &PlanMoveUpClick},
        {&PlanMoveUpRight, "PlanMoveUpRight", "Обзор выше,правее", &PlanMoveUpRightClick},
        {&PlanMoveLeft, "PlanMoveLeft", "Обзор левее", &PlanMoveLeftClick},
        {&btBack, "btBack", "Предыдущий вид", &btBackClick},
        {&PlanMoveRight, "PlanMoveRight", "Обзор правее", &PlanMoveRightClick},
        {&PlanmoveDownLeft, "PlanmoveDownLeft", "Обзор ниже,левее", &PlanMoveDownLeftClick},
        {&PlanMoveDown, "PlanMoveDown", "Обзор ниже", &PlanMoveDownClick},
        {&PlanMoveDownRight, "PlanMoveDownRight", "Обзор ниже,правее", &PlanMoveDownRightClick}};
    int i = 0;
    for (const auto& [field, name, hint, handler] : arrows) {
        TExSpeedButton* b = button(
            name, hint, QRect(Margin + 1 + (i % 3) * 25, CardTop + 1 + (i / 3) * 25, 25, 25));
        b->SetGlyph(ArrowGlyph(i));
        b->SetFlat(true);
        b->SetTransparent(true);  // the card shows between the arrows
        b->SetGrayedInactive(false);
        b->SetAllowTimer(true);   // repeats while held
        // The handlers are static functions, so plain function pointers serve; they work through
        // the global FormNavigator.
        b->OnClick = handler;
        *field = b;
        ++i;
    }

    // Zoom and scale to the right of the card.
    btIn = button("btIn", "Увеличить", QRect(RightColumn, CardTop, RightWidth, 24));
    btIn->SetCaption(QStringLiteral("+"));
    btOut = button("btOut", "Уменьшить", QRect(RightColumn, CardTop + 26, RightWidth, 24));
    btOut->SetCaption(QStringLiteral("-"));
    for (TExSpeedButton* b : {btIn, btOut}) {
        b->SetAllowTimer(true);
        QFont big = b->font();
        big.setBold(true);
        big.setPixelSize(16);
        b->setFont(big);
    }
    btIn->OnClick = &btInClick;
    btOut->OnClick = &btOutClick;

    MapScale = new QComboBox(this);
    MapScale->setObjectName(QStringLiteral("MapScale"));
    MapScale->setEditable(true);
    MapScale->setInsertPolicy(QComboBox::NoInsert);
    // Preset denominators; the box is editable, so any other value can be typed.
    for (const char* item : {"100", "500", "1000", "2000", "5000", "10000", "25000", "50000",
                             "100000", "200000"})
        MapScale->addItem(QString::fromLatin1(item));
    MapScale->setEditText(QStringLiteral("500"));
    QFont bold = MapScale->font();
    bold.setBold(true);
    bold.setPointSize(10);
    MapScale->setFont(bold);
    QPalette light = MapScale->palette();
    light.setColor(QPalette::Base, QColor(0xF4, 0xF8, 0xFF));
    MapScale->setPalette(light);
    // y 28 + 77 − 24 = 81: the box's bottom lines up with the card's.
    MapScale->setGeometry(RightColumn, CardTop + CardSize - 24, RightWidth, 24);
    // The user's changes only: the plan writes the box after every drawing too.
    connect(MapScale->lineEdit(), &QLineEdit::textEdited, this, [this] { MapScaleChange(); });
    // activated covers a pick from the list, which textEdited does not report.
    connect(MapScale, &QComboBox::activated, this, [this] { MapScaleChange(); });

    setFixedSize(RightColumn + RightWidth + Margin, CardTop + CardSize + Margin);
    WidenToTitle(*this);
    // What the title widens goes to the right column: a scale of eight digits is cut in
    // the column's own width.
    const int wider = width() - (RightColumn + RightWidth + Margin);
    for (QWidget* w : {static_cast<QWidget*>(btIn), static_cast<QWidget*>(btOut), static_cast<QWidget*>(MapScale)})
        w->resize(w->width() + wider, w->height());
}

TFormNavigator::~TFormNavigator()
{
    // The plan writes into ScaleBox through SetScaleBox, so the pointer is cleared before the box
    // goes away with this window.
    if (FormMap && FormMap->ScaleBox == MapScale)
        FormMap->ScaleBox = nullptr;
    if (FormNavigator == this)
        FormNavigator = nullptr;
}

// The fraction of the screen one arrow click moves; the first step button found down wins, and
// with none down or no navigator it is 0.125.
Extended TFormNavigator::PanStep()
{
    if (FormNavigator) {
        if (FormNavigator->btn1->Down())
            return 1;
        if (FormNavigator->btn12->Down())
            return 0.5L;
        if (FormNavigator->btn14->Down())
            return 0.25L;
    }
    return 0.125L;
}

// The factor per zoom click, from the same step buttons: 2, 1.5, 1.25, otherwise 1.125.
Extended TFormNavigator::ZoomFactor()
{
    if (FormNavigator) {
        if (FormNavigator->btn1->Down())
            return 2;
        if (FormNavigator->btn12->Down())
            return 1.5L;
        if (FormNavigator->btn14->Down())
            return 1.25L;
    }
    return 1.125L;
}

void TFormNavigator::ShowViewScale()
{
    // OutputScale is written as a plain integer into the box.
    if (FormNavigator && MainMap)
        FormNavigator->MapScale->setEditText(QString::number(MainMap->OutputScale));
}

void TFormNavigator::Pan(int dx, int dy)
{
    if (!ViewReady())
        return;
    // dx moves along the screen's height and dy along its width; on a 600-pixel-high surface at
    // 0.25, one step is 150 pixels.
    const Extended f = PanStep();
    const QSize size = FormMap->SurfaceSize();
    const int H = size.height();
    if (H <= 0 || size.width() <= 0)
        return;
    Extended xBottom = 0, yLeft = 0, xTop = 0, yRight = 0;
    // Ground coordinates of two opposite corners of the surface; their differences give ground
    // units per pixel.
    MainMap->ScrToGeo(H, 0, H, xBottom, yLeft);
    MainMap->ScrToGeo(H, size.width(), 0, xTop, yRight);
    // A whole number of the screen's pixels: the picture on hand moves by them, and only
    // the band the view brings in is drawn.
    const Extended shiftX = std::nearbyint(dx * H * f) * (xTop - xBottom) / H;
    const Extended shiftY = std::nearbyint(dy * size.width() * f) * (yRight - yLeft) / size.width();
    // The new view starts from the current saved view or, when there is none, from the map's own
    // window, then is pushed onto MapViews so that btBack can return to the earlier view.
    auto view = std::make_unique<RMapView>();
    if (const RMapView* current = MainMap->MapViews.Item) {
        *view = *current;
    } else {
        view->ViewXMin = MainMap->ViewXMin;
        view->ViewYMin = MainMap->ViewYMin;
        view->ViewXMax = MainMap->ViewXMax;
        view->ViewYMax = MainMap->ViewYMax;
        view->FactorX = MainMap->FactorX;
        view->FactorY = MainMap->FactorY;
    }
    view->ViewXMin += shiftX;
    view->ViewXMax += shiftX;
    view->ViewYMin += shiftY;
    view->ViewYMax += shiftY;
    MainMap->MapViews.AddItem(std::move(view));
    // DrawPan redraws after the move, given the surface's size.
    MainMap->DrawPan(size.width(), size.height());
    ShowViewScale();
}

// dx 1 is up the screen and dy −1 is to the left, matching the button names.
void TFormNavigator::PlanMoveUpLeftClick() { Pan(1, -1); }
void TFormNavigator::PlanMoveUpClick() { Pan(1, 0); }
void TFormNavigator::PlanMoveUpRightClick() { Pan(1, 1); }
void TFormNavigator::PlanMoveLeftClick() { Pan(0, -1); }
void TFormNavigator::PlanMoveRightClick() { Pan(0, 1); }
void TFormNavigator::PlanMoveDownLeftClick() { Pan(-1, -1); }
void TFormNavigator::PlanMoveDownClick() { Pan(-1, 0); }
void TFormNavigator::PlanMoveDownRightClick() { Pan(-1, 1); }

void TFormNavigator::btBackClick()
{
    if (!FormMap || !MainMap)
        return;
    // The newest saved view is dropped; with an empty list, only the redraw happens.
    if (MainMap->MapViews.GoLastItem())
        MainMap->MapViews.DeleteItem();
    FormMap->RedrawSurface(dmRefresh);
    ShowViewScale();
}

void TFormNavigator::Zoom(bool in)
{
    if (!FormMap || !MainMap)
        return;
    const Extended f = ZoomFactor();
    const Extended V = MainMap->OutputScale;
    // OutputScale 500 at 1.25 gives 400 going in and 625 going out, clamped to the range.
    const std::int32_t N = ClampDisplayScale(in ? V / f : V * f);
    std::int32_t& R = MainMap->DisplayScale;
    if (N == R)   // the scale always changes, but never past an end of the range
        R = ClampDisplayScale(Extended(R) + (in ? -1 : 1));
    else
        R = N;
    FormMap->RedrawSurface(dmZoom);
    ShowViewScale();
}

void TFormNavigator::btInClick() { Zoom(true); }
void TFormNavigator::btOutClick() { Zoom(false); }

void TFormNavigator::MapScaleChange()
{
    if (!MainMap)
        return;
    bool ok = false;
    // Surrounding spaces are allowed; anything that is not a whole number, or is below 1, is
    // ignored.
    const int scale = MapScale->currentText().trimmed().toInt(&ok);
    if (!ok || scale < 1)
        return;   // typing goes on; nothing to draw yet
    // Out-of-range numbers are clamped rather than refused.
    MainMap->DisplayScale = ClampDisplayScale(scale);
    // The list goes before the drawing, which may take seconds at a new scale; the
    // drawing answers the window system, which takes it off the screen.
    MapScale->hidePopup();
    FormMap->RedrawSurface(dmZoom);
}

void TFormNavigator::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Shows the window system makes (restoring from minimised, for example) keep the window where
    // it is; shows from the program also refresh the scale.
    if (e->spontaneous())
        return;
    ShowViewScale();
    if (TFormInstr1* palette = Form.FormInstr1) {
        const QRect frame = frameGeometry();
        // Placed so the navigator's frame ends where the palette's frame begins, with both tops
        // level.
        move(palette->frameGeometry().left() - frame.width(), palette->frameGeometry().top());
    }
}

void TFormNavigator::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // A hide from the program raises the palette's navigator button so it matches the window;
    // SetDown runs no handler.
    if (!e->spontaneous() && Form.FormInstr1)
        Form.FormInstr1->sbNavigatorShow->SetDown(false);
}

// The plan's scale after each screen drawing, into the navigator's box once handed over.
void TFormMap::SetScaleBox(const QString& text)
{
    // Does nothing until a navigator has handed over its box, and again after the navigator is
    // destroyed.
    if (ScaleBox)
        ScaleBox->setEditText(text);
}
