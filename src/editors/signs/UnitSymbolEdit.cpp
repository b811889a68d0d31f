// The sign picture editor's window: its controls, the view buttons, the mouse tools
// (zoom window, pan, selection with hover and drags, creation with rubber bands) and
// the whole-element commands. The picture and the view are computed by SymbolEditModel.
#include "editors/signs/UnitSymbolEdit.h"

#include "controls/ExSpeedButton.h"
#include "controls/TextListBox.h"
#include "editors/signs/TextStyleBase.h"
#include "editors/signs/UnitSymbolTextProp.h"
#include "engine/GeoMap.h"
#include "engine/draw/MapPainter.h"
#include "foundation/ErrorTrail.h"
#include "foundation/GeoServ.h"
#include "foundation/ServDialogs.h"
#include "ui/NumEdit.h"
#include "mainwindow/UnitMap.h"
#include "semantics/signs/Symbols.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A modal editor for a sign's picture: a tool bar of modes, a side panel of style, selection and
// element-list controls, and a drawing surface that forwards its mouse events to the window. Each
// edit changes the picture, then Render draws it with RenderSymbolPicture into an offscreen image
// three surface sizes wide and high, and RefreshCanvas copies the middle part into Canvas, which
// the surface paints. Temporary shapes (zoom rectangle, drag preview, rubber band, highlight) are
// drawn over Canvas in not-xor mode, and XorShown keeps the last one so that it can be drawn again
// to erase it. The integer Mode (0 to 8) indexes both tables below and ModeButtons, and Step
// counts the clicks of the current gesture.
const char* const ModeTexts[9] = {
    "режим: Выбор объекта [",   "режим: Выбор вида [",          "режим: Сдвиг вида [",
    "режим: Создание линии [",  "режим: Создание полилинии [",  "режим: Создание полигона [",
    "режим: Создание текста [", "режим: Создание окружности [",
    "режим: Создание полигона в виде окружности ["};
// Cursor names per mode, indexed like ModeTexts; SetCursorNamed looks them up in the map window's
// cursor set or falls back to a standard shape.
const char* const ModeCursors[9] = {"SELECT", "ZOOM",  "MOVE",  "CROSS", "CROSS",
                                    "CROSS",  "CROSS", "CROSS", "CROSS"};

// Not-xor drawing with antialiasing off: drawn twice, every pixel is back.
void BeginXor(QPainter& p)
{
    // Antialiased edges blend colours, and a blended pixel does not restore itself when drawn a
    // second time, so xor drawing needs it off.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
}

// Surface coordinates held far inside what QPainter takes.
QPointF Held(const QPointF& p)
{
    constexpr qreal m = 100000;
    // At high zoom, screen positions computed from millimetres can grow huge; clamping to plus or
    // minus 100000 pixels keeps them in a range the painter handles while the visible part stays
    // the same.
    return QPointF(std::clamp(p.x(), -m, m), std::clamp(p.y(), -m, m));
}

void NodeSquare(QPainter& p, const QPoint& at)
{
    // A 10 by 10 pixel square centred on the node, e.g. a node at (50, 40) gives the rectangle
    // from (45, 35) to (54, 39+5).
    p.drawRect(QRect(at - QPoint(5, 5), QSize(10, 10)));
}

}  // namespace

// Opens the editor on the given picture and returns how the window was closed; a null picture
// raises an exception before any window exists.
TModalResult SymbolEditDlg(TVpLayers* EditPict, const QString& titleSuffix, TGeoMap& map)
{
    TTrailGuard guard("UnitSymbolEdit", "function SymbolEditDlg(const EditPict:TVpLayers):TModalResult;");
    if (!EditPict)
        throw Exception(QStringLiteral("Переданный редактору указатель на экземпляр TVPLayers недействителен!"));
    TFormSymbolEdit window(*EditPict, map, titleSuffix, DialogOwner());
    const TModalResult result = window.ShowModal();
    // The line-sign renderer takes the middle of every polyline's and polygon's east
    // range as its centre; new and moved ones get it here, as the sign loader gives it.
    SetReferencePoints(*EditPict);
    return result;
}

// ---- Surface ----

TSymbolEditSurface::TSymbolEditSurface(TFormSymbolEdit& form, QWidget* parent)
    : QWidget(parent), Form(form)
{
    // The object name and the many generic member names keep the names of the form's controls,
    // which other code may look up by name.
    setObjectName(QStringLiteral("PaintBox1"));
    // Every paint covers the whole widget with Canvas, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking is needed so that moves without a pressed button reach SurfaceMove, which drives
    // hover cursors, coordinates and rubber bands.
    setMouseTracking(true);
    setMinimumSize(100, 100);
}

void TSymbolEditSurface::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Canvas is kept by the window at the surface's size; painting only copies it, and all drawing
    // happens in the window's methods.
    p.drawImage(0, 0, Form.Canvas);
}

void TSymbolEditSurface::resizeEvent(QResizeEvent*)
{
    // A size change makes the window render again, since the offscreen image and Canvas depend on
    // the surface size.
    Form.SurfaceResized();
}

void TSymbolEditSurface::mousePressEvent(QMouseEvent* e)
{
    Form.SurfaceDown(e->button(), e->position().toPoint());
}

void TSymbolEditSurface::mouseMoveEvent(QMouseEvent* e)
{
    Form.SurfaceMove(e->buttons(), e->position().toPoint());
}

void TSymbolEditSurface::mouseReleaseEvent(QMouseEvent* e)
{
    Form.SurfaceUp(e->button(), e->position().toPoint());
}

// ---- Window ----

TFormSymbolEdit::TFormSymbolEdit(TVpLayers& pict, TGeoMap& map, const QString& titleSuffix,
                                 QWidget* parent)
    : TDialogBase(parent), Pict(pict), Map(map)
{
    setObjectName(QStringLiteral("FormSymbolEdit"));
    setWindowTitle(QStringLiteral("Редактор условных знаков : ") + titleSuffix);
    // The window is sizeable and maximizable; showEvent maximizes it on first show.
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    Sizeable = true;
    // The text-property dialog is held as a callable so the create-text and properties paths share
    // one call; by default it opens the sign text dialog.
    TextPropDialog = [](RVpText& text, TSymbols& symbols) { return SymbolTextPropDlg(text, symbols); };

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // The tool bar.
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 3, 4, 3);
    bar->setSpacing(2);
    root->addLayout(bar);
    // ModeButton also registers each button in ModeButtons under its mode number, so the numbers
    // here must match the indexes of ModeTexts and ModeCursors.
    sbSelectView = ModeButton(QStringLiteral("Вид"), QStringLiteral("Выбор вида"), 1);
    sbAllView = ToolButton(QStringLiteral("Все"), QStringLiteral("Весь план в окне"));
    sbViewIn = ToolButton(QStringLiteral("*2"), QStringLiteral("Увеличить"));
    sbViewOut = ToolButton(QStringLiteral("/2"), QStringLiteral("Уменьшить"));
    sbMoveView = ModeButton(QStringLiteral("Сдв"), QStringLiteral("Перемещение вида"), 2);
    sbSelectObject = ModeButton(QStringLiteral("Выб"), QStringLiteral("Выбор объектов"), 0);
    sbLine = ModeButton(QStringLiteral("╱"), QStringLiteral("создать линию"), 3);
    sbPolyline = ModeButton(QStringLiteral("╱╲╱"), QStringLiteral("создать полилинию"), 4);
    sbPolygon = ModeButton(QStringLiteral("▱"), QStringLiteral("создать полигон"), 5);
    sbCircle = ModeButton(QStringLiteral("○"), QStringLiteral("создать окружность"), 7);
    sbText = ModeButton(QStringLiteral("A"), QStringLiteral("Создать надпись"), 6);
    sbPCircle = ModeButton(QStringLiteral("⬡"), QStringLiteral("создать полигон-окружность"), 8);
    for (TExSpeedButton* b : {sbSelectView, sbAllView, sbViewIn, sbViewOut, sbMoveView})
        bar->addWidget(b);
    bar->addSpacing(12);
    for (TExSpeedButton* b : {sbSelectObject, sbLine, sbPolyline, sbPolygon, sbCircle, sbText, sbPCircle})
        bar->addWidget(b);
    auto* cornersLabel = new QLabel(QStringLiteral("число\nуглов"), this);
    bar->addWidget(cornersLabel);
    NumEdit2 = new TNumEdit(this);
    NumEdit2->setObjectName(QStringLiteral("NumEdit2"));
    // The corner count for mode 8 comes from this field; CreationPress rejects values below 3.
    NumEdit2->ClearTextIFValueNotInteger = true;
    NumEdit2->setText(QStringLiteral("8"));
    NumEdit2->setFixedWidth(40);
    bar->addWidget(NumEdit2);
    bar->addStretch(1);
    sbAllView->OnClick = [this] { AllViewClick(); };
    sbViewIn->OnClick = [this] { ZoomClick(true); };
    sbViewOut->OnClick = [this] { ZoomClick(false); };

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    root->addLayout(middle, 1);
    Surface = new TSymbolEditSurface(*this, this);
    middle->addWidget(Surface, 1);

    // The side panel.
    auto* side = new QWidget(this);
    side->setFixedWidth(204);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(4, 4, 4, 4);
    middle->addWidget(side);

    auto* colours = new QGroupBox(QStringLiteral("Цвет"), side);
    auto* colourGrid = new QVBoxLayout(colours);
    auto* colourRow = new QHBoxLayout;
    colourGrid->addLayout(colourRow);
    auto* penLabel = new QLabel(QStringLiteral("линия"), colours);
    auto* brushLabel = new QLabel(QStringLiteral("заливка"), colours);
    pnPenColor = new TColorPanel(colours);
    pnPenColor->setObjectName(QStringLiteral("pnPenColor"));
    pnPenColor->setFixedSize(36, 24);
    // Colours are handled as 32-bit integers; zero here gives a black pen by default.
    pnPenColor->SetColor(0);
    pnBrushColor = new TColorPanel(colours);
    pnBrushColor->setObjectName(QStringLiteral("pnBrushColor"));
    pnBrushColor->setFixedSize(36, 24);
    pnBrushColor->SetColor(0x808080);   // grey
    Image1 = ToolButton(QStringLiteral("⇄"), QString());
    Image1->setObjectName(QStringLiteral("Image1"));
    auto* penBox = new QVBoxLayout;
    penBox->addWidget(penLabel);
    penBox->addWidget(pnPenColor);
    auto* brushBox = new QVBoxLayout;
    brushBox->addWidget(brushLabel);
    brushBox->addWidget(pnBrushColor);
    colourRow->addLayout(penBox);
    colourRow->addWidget(Image1, 0, Qt::AlignBottom);
    colourRow->addLayout(brushBox);
    colourRow->addStretch(1);
    // The three radio buttons choose the fill kind that NewStyle reads: chosen colour, backdrop
    // (drawn white in the rubber band), or none.
    RadioButton1 = new QRadioButton(QStringLiteral("заливка выбранная"), colours);
    RadioButton2 = new QRadioButton(QStringLiteral("заливка фоновая"), colours);
    RadioButton3 = new QRadioButton(QStringLiteral("без заливки"), colours);
    RadioButton1->setChecked(true);
    colourGrid->addWidget(RadioButton1);
    colourGrid->addWidget(RadioButton2);
    colourGrid->addWidget(RadioButton3);
    SpeedButton6 = ToolButton(QStringLiteral("Применить"), QStringLiteral("применить выбранные цвета к выделенному элементу"));
    SpeedButton6->setFixedSize(90, 24);
    colourGrid->addWidget(SpeedButton6, 0, Qt::AlignRight);
    column->addWidget(colours);
    // The colour changes only when the dialog returns true, so cancelling keeps the old colour.
    connect(pnPenColor, &TColorPanel::Clicked, this, [this] {
        std::int32_t c = pnPenColor->Color();
        if (ExecColorDialog(c))
            pnPenColor->SetColor(c);
    });
    connect(pnBrushColor, &TColorPanel::Clicked, this, [this] {
        std::int32_t c = pnBrushColor->Color();
        if (ExecColorDialog(c))
            pnBrushColor->SetColor(c);
    });
    Image1->OnClick = [this] { SwapColoursClick(); };
    SpeedButton6->OnClick = [this] { ApplyColoursClick(); };

    auto* widthBox = new QGroupBox(QStringLiteral("Толщина линий"), side);
    auto* widthRow = new QHBoxLayout(widthBox);
    NumEdit1 = new TNumEdit(widthBox);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    // The width is in millimetres and the default text uses a comma; the edit accepts either
    // separator.
    NumEdit1->UniversalDecimalSeparator = true;
    NumEdit1->ClearTextIFValueNotFloat = true;
    NumEdit1->setText(QStringLiteral("0,1"));
    NumEdit1->setFixedWidth(60);
    widthRow->addWidget(NumEdit1);
    widthRow->addWidget(new QLabel(QStringLiteral("мм"), widthBox));
    widthRow->addStretch(1);
    SpeedButton5 = ToolButton(QStringLiteral("Применить"), QStringLiteral("применить толщину к выделенному элементу"));
    SpeedButton5->setFixedSize(90, 24);
    widthRow->addWidget(SpeedButton5);
    column->addWidget(widthBox);
    SpeedButton5->OnClick = [this] { ApplyWidthClick(); };

    auto* foundBox = new QGroupBox(QStringLiteral("Выбранный объект"), side);
    auto* foundRow = new QVBoxLayout(foundBox);
    ComboBox1 = new QComboBox(foundBox);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The combo lists the elements found under the last click; it stays disabled while nothing is
    // found, and SelectedElement treats a disabled combo as no selection.
    ComboBox1->setEnabled(false);
    foundRow->addWidget(ComboBox1);
    column->addWidget(foundBox);
    connect(ComboBox1, &QComboBox::activated, this, [this](int i) { FoundChosen(i); });

    column->addWidget(new QLabel(QStringLiteral("Состав рисунка"), side));
    TextListBox1 = new TTextListBox(side);
    TextListBox1->setObjectName(QStringLiteral("TextListBox1"));
    column->addWidget(TextListBox1, 1);
    connect(TextListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ElementRowClicked(TextListBox1->row(item)); });
    auto* listButtons = new QHBoxLayout;
    SpeedButton1 = ToolButton(QStringLiteral("▲"), QStringLiteral("переместить вверх выделенный элемент"));
    SpeedButton2 = ToolButton(QStringLiteral("▼"), QStringLiteral("переместить вниз выделенный элемент"));
    SpeedButton3 = ToolButton(QStringLiteral("✕"), QStringLiteral("удалить выделенный элемент"));
    SpeedButton4 = ToolButton(QStringLiteral("Очист."), QStringLiteral("очистить рисунок"));
    SpeedButton4->setFixedSize(56, 25);
    for (TExSpeedButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4})
        listButtons->addWidget(b);
    listButtons->addStretch(1);
    column->addLayout(listButtons);
    SpeedButton1->OnClick = [this] { MoveClick(true); };
    SpeedButton2->OnClick = [this] { MoveClick(false); };
    SpeedButton3->OnClick = [this] { DeleteClick(); };
    SpeedButton4->OnClick = [this] { ClearClick(); };

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    // Panel 0 shows the zoom, 1 and 2 the X and Y of the mouse in millimetres, and 3, the only one
    // with zero width, stretches and shows the mode text.
    const int widths[4] = {80, 90, 90, 0};
    for (int i = 0; i < 4; ++i) {
        Panels[i] = new QLabel(StatusBar1);
        Panels[i]->setFrameShape(QFrame::Panel);
        Panels[i]->setFrameShadow(QFrame::Sunken);
        if (widths[i] > 0) {
            Panels[i]->setFixedWidth(widths[i]);
            StatusBar1->addWidget(Panels[i]);
        } else {
            StatusBar1->addWidget(Panels[i], 1);
        }
    }
    root->addWidget(StatusBar1);

    TextPopUp = new QMenu(this);
    TextPopUp->addAction(QStringLiteral("Свойства"), this, [this] { TextPropertiesClick(); });

    // K0 is pixels per millimetre at zoom 1: screen dots per inch over 25.4 millimetres, e.g. 96
    // dpi gives about 3.78.
    View.K0 = Map.ScreenDpi / 25.4L;
    View.K = View.K0;
    View.Zoom = 1;
    FillElementList();
    resize(800, 600);
    // The window starts in view-selection mode; showEvent sets it again once the surface is
    // visible.
    SetMode(1);
}

// Makes a mode button in group 1, files it under its mode number and makes a click switch to that
// mode.
TExSpeedButton* TFormSymbolEdit::ModeButton(const QString& caption, const QString& hint, int mode)
{
    TExSpeedButton* b = ToolButton(caption, hint);
    b->SetGroupIndex(1);
    ModeButtons[mode] = b;
    b->OnClick = [this, mode] { SetMode(mode); };
    return b;
}

TExSpeedButton* TFormSymbolEdit::ToolButton(const QString& caption, const QString& hint)
{
    auto* b = new TExSpeedButton(this);
    b->SetCaption(caption);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    // Captions longer than two characters get a wider button: "Все" gives 36 pixels, "*2" gives
    // 28.
    b->setFixedSize(caption.size() > 2 ? 36 : 28, 25);
    return b;
}

void TFormSymbolEdit::SetCursorNamed(const char* name)
{
    const QString key = QString::fromLatin1(name);
    // A cursor from the map window's set takes precedence; without a map window or without that
    // name, the name chooses a standard Qt cursor.
    if (FormMap && FormMap->Cursors.contains(key))
        Surface->setCursor(FormMap->Cursors.value(key));
    else
        Surface->setCursor(key == QLatin1String("SELECT") || key.startsWith(QLatin1String("ON")) ||
                                   key == QLatin1String("OnRadius")
                               ? Qt::ArrowCursor
                               : key.startsWith(QLatin1String("MOVE")) || key == QLatin1String("MoveRadius")
                               ? Qt::SizeAllCursor
                               : Qt::CrossCursor);
}

void TFormSymbolEdit::showEvent(QShowEvent* e)
{
    TDialogBase::showEvent(e);
    // Later shows, e.g. after minimizing, keep the window state and mode the user left.
    if (Shown)
        return;
    Shown = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    SetMode(1);
}

void TFormSymbolEdit::done(int r)
{
    // A band still on Canvas is erased before the dialog closes, so no trace of it remains.
    HideXor();
    TDialogBase::done(r);
}

// Maps the combo's current row through Found to an element index, or returns -1 when the combo is
// disabled, the row is outside Found, or the element no longer exists in the picture; callers pass
// the result to Pict.At and test the pointer.
int TFormSymbolEdit::SelectedElement() const
{
    const int i = ComboBox1->currentIndex();
    if (!ComboBox1->isEnabled() || i < 0 || i >= int(Found.size()))
        return -1;
    const int element = Found[std::size_t(i)].Index;
    return element < Pict.GetCount() ? element : -1;
}

int TFormSymbolEdit::PickHalfSide() const
{
    // Half the map's pick radius in pixels, with 10 as the radius without a map window, e.g. 10
    // gives 5.
    const int p = FormMap ? FormMap->PickRadius : 10;
    return int(Round(Extended(p) / 2));
}

TNewPrimStyle TFormSymbolEdit::NewStyle() const
{
    TNewPrimStyle s;
    s.PenColor = pnPenColor->Color();
    s.FillColor = pnBrushColor->Color();
    // The first checked radio button wins; with neither of the first two checked the fill is none.
    s.FillKind = RadioButton1->isChecked() ? vfColor : RadioButton2->isChecked() ? vfBackdrop : vfNone;
    s.Width = NumEdit1->FloatValue();
    return s;
}

void TFormSymbolEdit::SetMode(int mode)
{
    // Out-of-range modes are ignored, since the mode indexes three tables.
    if (mode < 0 || mode > 8)
        return;
    // The band must go before the mode changes, because the erasing draw belongs to the old
    // gesture.
    HideXor();
    // An abandoned gesture leaves its fixed segments on the canvas: the tile wipes them.
    const bool abandoned = Step > 0 && Mode >= 3 && !Canvas.isNull();
    Mode = mode;
    Step = 0;
    if (abandoned)
        RefreshCanvas();
    // Entering selection mode drops any stale hover so the first press cannot start a drag before
    // the mouse has moved.
    if (mode == 0)
        Hover = {};
    if (ModeButtons[mode])
        ModeButtons[mode]->SetDown(true);
    SetCursorNamed(ModeCursors[mode]);
    // The mode text shows the step in square brackets, e.g. "режим: Выбор вида [0]".
    Panels[3]->setText(QString::fromUtf8(ModeTexts[mode]) + QString::number(Step) + u']');
}

// ---- View ----

void TFormSymbolEdit::Render(int viewMode)
{
    const int w = std::max(1, Surface->width());
    const int h = std::max(1, Surface->height());
    View.W = w;
    View.H = h;
    // The offscreen image is three times the surface in each direction and the surface shows its
    // middle third, so a pan of up to one surface size can be shown by moving the copied rectangle
    // without rendering again.
    if (Offscreen.size() != QSize(3 * w, 3 * h))
        Offscreen = QImage(3 * w, 3 * h, QImage::Format_RGB32);
    SurfaceOffset = QPoint(w, h);
    switch (viewMode) {
    case 0:
        View.SetExtentsOf(Pict);
        View.Fit();
        break;
    case 2:
    case 5:
        View.Fit();
        break;
    case 3:
        View.ZoomTo(View.Zoom);
        break;
    default:
        break;
    }
    const QString zoom = ZoomText(View.K, View.K0);
    Panels[0]->setText(zoom);
    // A view whose zoom cannot be shown gets a white offscreen image and no picture.
    if (zoom == QLatin1String("ошибка")) {
        Offscreen.fill(Qt::white);
        return;
    }
    RenderSymbolPicture(Offscreen, SurfaceOffset, Pict, View, *Map.Symbols);
    RefreshCanvas();
}

void TFormSymbolEdit::RefreshCanvas()
{
    // Copying the offscreen image over Canvas removes any band, so its erasing draw must be
    // dropped; drawing it again would mark the fresh copy.
    XorShown = nullptr;   // the copy wipes any band
    const QSize size = Surface->size();
    if (Canvas.size() != size)
        Canvas = QImage(size, QImage::Format_RGB32);
    // The white fill covers the parts of Canvas the copy does not reach, e.g. after a pan beyond
    // the offscreen image.
    Canvas.fill(Qt::white);
    {
        QPainter p(&Canvas);
        p.drawImage(QPoint(0, 0), Offscreen, QRect(SurfaceOffset, size));
        // The highlight is part of the fresh canvas only in selection mode with a valid selection.
        if (Mode == 0 && SelectedElement() >= 0)
            DrawHighlight(p);
    }
    Surface->update();
}

void TFormSymbolEdit::DrawHighlight(QPainter& p)
{
    // The highlight is drawn in not-xor mode with red, which makes it visible on any background; a
    // refresh, not a second draw, removes it.
    const RVpLayer* layer = Pict.At(SelectedElement());
    if (!layer)
        return;
    BeginXor(p);
    p.setPen(QPen(QColor(255, 0, 0), 1));
    p.setBrush(Qt::NoBrush);
    const QPolygon handles = HandlePoints(*layer, View);
    switch (ElementKind(*layer)) {
    case spkPolygon:
        for (const QPoint& q : handles)
            NodeSquare(p, q);
        p.drawPolygon(handles);
        break;
    case spkCircle: {
        NodeSquare(p, handles[0]);
        // The stored radius is in millimetres; times K it becomes pixels, e.g. 2 mm at K 3.78
        // gives about 7.6 pixels.
        const qreal r = qreal(layer->Circles.At(0)->Radius * View.K);
        p.drawEllipse(Held(QPointF(handles[0])), r, r);
        break;
    }
    case spkLine:
    case spkPolyline:
        for (const QPoint& q : handles)
            NodeSquare(p, q);
        p.drawPolyline(handles);
        break;
    case spkText:
        // A text has no draggable nodes, so only its outline is drawn.
        p.drawPolygon(handles);
        break;
    default:
        break;
    }
}

// Erases the previous band by drawing it a second time, draws the new one, and stores the new draw
// so the next call or HideXor can erase it.
void TFormSymbolEdit::ShowXor(std::function<void(QPainter&)> draw)
{
    QPainter p(&Canvas);
    BeginXor(p);
    if (XorShown)
        XorShown(p);
    draw(p);
    XorShown = std::move(draw);
    Surface->update();
}

// Draws the stored band once more, which restores each pixel it changed; without a stored band
// there is nothing to erase.
void TFormSymbolEdit::HideXor()
{
    if (!XorShown)
        return;
    {
        QPainter p(&Canvas);
        BeginXor(p);
        XorShown(p);
    }
    XorShown = nullptr;
    Surface->update();
}

void TFormSymbolEdit::SurfaceResized()
{
    // Resizes before the window is shown are skipped; the first render fits the whole picture,
    // later ones keep its extents and fit them to the new size.
    if (Shown || isVisible())
        Render(Offscreen.isNull() ? 0 : 2);
}

void TFormSymbolEdit::FillElementList()
{
    TextListBox1->clear();
    // The list rows follow the element order of the picture, so a row number is an element index.
    TextListBox1->addItems(ElementRows(Pict));
}

void TFormSymbolEdit::ShowFound()
{
    ComboBox1->clear();
    if (Found.empty()) {
        ComboBox1->setEnabled(false);
        TextListBox1->clearSelection();
        return;
    }
    for (const TFindedObject& f : Found)
        ComboBox1->addItem(f.Name);
    ComboBox1->setEnabled(true);
    ComboBox1->setCurrentIndex(0);
    // The list row follows the first found element.
    TextListBox1->setCurrentRow(Found.front().Index);
}

// Called after each change of the picture's elements: found indexes may now point to other
// elements, so the selection and hover are dropped and the list is rebuilt.
void TFormSymbolEdit::EndEdit()
{
    Found.clear();
    Hover = {};
    ShowFound();
    FillElementList();
}

// ---- Buttons ----

void TFormSymbolEdit::AllViewClick()
{
    Render(0);
}

void TFormSymbolEdit::ZoomClick(bool in)
{
    // The new zoom is the current scale over the base scale times or over 1.2, e.g. at K equal to
    // K0, zooming in gives 1.2 and zooming out about 0.833.
    View.Zoom = in ? View.K / View.K0 * 1.2L : View.K / View.K0 / 1.2L;
    Render(3);
}

void TFormSymbolEdit::ApplyColoursClick()
{
    if (RVpLayer* layer = Pict.At(SelectedElement())) {
        const TNewPrimStyle s = NewStyle();
        ApplyColours(*layer, s.PenColor, s.FillColor, s.FillKind);
        // Mode 1 keeps the view and only draws the changed picture.
        Render(1);
    }
}

void TFormSymbolEdit::ApplyWidthClick()
{
    if (RVpLayer* layer = Pict.At(SelectedElement())) {
        ApplyWidth(*layer, NumEdit1->FloatValue());
        Render(1);
    }
}

void TFormSymbolEdit::MoveClick(bool up)
{
    const int row = TextListBox1->currentRow();
    // Nothing changes when MoveElement reports that the element could not move, e.g. the first row
    // moved up.
    if (!MoveElement(Pict, row, up))
        return;
    EndEdit();
    // After the rebuild the list row follows the moved element: one row up or down from where it
    // was.
    TextListBox1->setCurrentRow(up ? row - 1 : row + 1);
    Render(1);
}

void TFormSymbolEdit::DeleteClick()
{
    const int row = TextListBox1->currentRow();
    // GoItem makes the row the picture's current item, which DeleteItem then removes; an invalid
    // row leaves the picture as it is.
    if (!Pict.GoItem(row))
        return;
    Pict.DeleteItem();
    EndEdit();
    Render(1);
}

void TFormSymbolEdit::ClearClick()
{
    Pict.DeleteAll();
    EndEdit();
    Render(1);
}

void TFormSymbolEdit::SwapColoursClick()
{
    const std::int32_t pen = pnPenColor->Color();
    pnPenColor->SetColor(pnBrushColor->Color());
    pnBrushColor->SetColor(pen);
}

void TFormSymbolEdit::ElementRowClicked(int row)
{
    if (row < 0 || row >= Pict.GetCount())
        return;
    // Choosing a row switches to selection mode and makes that element the only found one, as if
    // it had been clicked on the surface.
    SetMode(0);
    Found = {{row, TextListBox1->item(row)->text()}};
    ComboBox1->clear();
    ComboBox1->addItem(Found.front().Name);
    ComboBox1->setEnabled(true);
    ComboBox1->setCurrentIndex(0);
    Pict.GoItem(row);
    RefreshCanvas();
}

void TFormSymbolEdit::FoundChosen(int index)
{
    if (index < 0 || index >= int(Found.size()))
        return;
    // Choosing another found element moves the list row to it and redraws the highlight.
    TextListBox1->setCurrentRow(Found[std::size_t(index)].Index);
    RefreshCanvas();
}

void TFormSymbolEdit::TextPropertiesClick()
{
    RVpLayer* layer = Pict.At(SelectedElement());
    // The properties apply only to the first text of the selected element, and elements without
    // text are ignored.
    if (!layer || layer->Texts.GetCount() == 0)
        return;
    TextPropDialog(*layer->Texts.At(0), *Map.Symbols);
    Render(1);
}

// ---- Mouse ----

void TFormSymbolEdit::SurfaceDown(Qt::MouseButton button, const QPoint& at)
{
    PressPoint = at;
    // Both the screen and the millimetre position of the press are kept: pans and drags are
    // measured from them on release.
    PressMM = View.ToMM(at);
    Moved = false;
    // In pan mode the right button does nothing, as the left button already pans there.
    if (button == Qt::RightButton && Mode != 2) {
        // The right button pans in every mode and gives the mode back on release.
        HideXor();
        // Mode and step are saved so that the release can return to an unfinished gesture, e.g. a
        // polyline with three points.
        SavedMode = Mode;
        SavedStep = Step;
        Panning = true;
        PanButton = button;
        SetCursorNamed("MOVEDN");
        return;
    }
    if (button != Qt::LeftButton)
        return;
    LeftHeld = true;
    switch (Mode) {
    case 0:
        // The hover found by the last move decides what the press will drag: a node, the body or
        // the radius.
        if (Hover.State != hsNothing)
            SetCursorNamed(Hover.State == hsNode ? "MOVENODE" : Hover.State == hsBody ? "MOVEOBJECT" : "MoveRadius");
        break;
    case 1:
        // Step 1 marks a zoom rectangle in progress; SurfaceMove draws it and SurfaceUp applies
        // it.
        Step = 1;
        break;
    case 2:
        Step = 1;
        Panning = true;
        PanButton = button;
        SetCursorNamed("MOVEDN");
        break;
    default:
        // Creation modes act on the press, in millimetres, not on the release.
        CreationPress(PressMM);
        break;
    }
    // The status text shows the step the press has reached.
    if (Mode >= 0 && Mode <= 8)
        Panels[3]->setText(QString::fromUtf8(ModeTexts[Mode]) + QString::number(Step) + u']');
}

// Handles a left press in a creation mode: a text is created at once, the first press of other
// shapes stores the start point, and later presses finish a line, circle or polygon-circle, or add
// a point to a polyline or polygon.
void TFormSymbolEdit::CreationPress(const TGeoPoint& at)
{
    if (Mode == 6) {
        const TGeoTextStyles& styles = Map.Symbols->TextStyles;
        // A library without styles gives the text no style name.
        const QString style = styles.GetCount() > 0 ? styles.At(0)->StyleName : QString();
        // The text is added and drawn before its property dialog opens, so the dialog edits an
        // element already in the picture.
        RVpText& text = AddText(Pict, style, at);
        Render(1);
        TextPropDialog(text, *Map.Symbols);
        Created();
        return;
    }
    if (Step == 0) {
        Points = {at};
        Step = 1;
        return;
    }
    const TNewPrimStyle s = NewStyle();
    switch (Mode) {
    case 3:
        // A line is made from the stored start point and this press, so it takes two presses.
        AddLine(Pict, s, Points.front(), at);
        Created();
        break;
    case 4:
    case 5:
        Points.push_back(at);
        break;
    case 7: {
        Extended r = 0;
        // The radius is the millimetre distance from the centre to the second press.
        Dist(Points.front(), at, r);
        AddCircle(Pict, s, Points.front(), r);
        Created();
        break;
    }
    case 8: {
        const int n = NumEdit2->IntegerValue();
        // A polygon needs at least three corners; the gesture is reset rather than creating an
        // element.
        if (n < 3) {
            HideXor();
            ShowMsgDialog(QStringLiteral("Ошибка"), QStringLiteral("Число углов должно быть не меньше 3"));
            Points.clear();
            Step = 0;
            RefreshCanvas();
            return;
        }
        Extended r = 0;
        Dist(Points.front(), at, r);
        // The stored points are replaced with the corners of a regular n-gon around the first
        // press, e.g. 8 corners for the default field value.
        Points = RegularPolygonCorners(Points.front(), r, n);
        AddPolygon(Pict, s, Points);
        Created();
        break;
    }
    default:
        break;
    }
}

// Ends a polyline or polygon with the points gathered so far; mode 4 gives a polyline and mode 5 a
// polygon.
void TFormSymbolEdit::FinishPoints()
{
    const TNewPrimStyle s = NewStyle();
    if (Mode == 4)
        AddPolyline(Pict, s, Points);
    else
        AddPolygon(Pict, s, Points);
    Created();
}

// Common ending of every creation: the band is dropped without drawing because Render repaints the
// canvas, and SetMode with the same mode resets the step so the next press starts a new element.
void TFormSymbolEdit::Created()
{
    XorShown = nullptr;
    Points.clear();
    EndEdit();
    Render(1);
    SetMode(Mode);
}

void TFormSymbolEdit::SurfaceMove(Qt::MouseButtons buttons, const QPoint& at)
{
    const TGeoPoint mm = View.ToMM(at);
    // The status panels follow the mouse in millimetres in every mode.
    Panels[1]->setText(CoordText(mm.X));
    Panels[2]->setText(CoordText(mm.Y));
    if (at != PressPoint)
        Moved = true;
    if (Panning) {
        // The offset moves against the drag: dragging 30 pixels right gives an x offset of W minus
        // 30, so the picture appears 30 pixels further right.
        SurfaceOffset = QPoint(View.W, View.H) - (at - PressPoint);
        QPainter p(&Canvas);
        p.fillRect(Canvas.rect(), Qt::white);
        p.drawImage(QPoint(0, 0), Offscreen, QRect(SurfaceOffset, Canvas.size()));
        // The copy wiped any band, so its erasing draw is dropped.
        XorShown = nullptr;
        Surface->update();
        return;
    }
    // The zoom rectangle runs from the press point to the mouse, normalized so a drag up or left
    // still gives a proper rectangle.
    if (Mode == 1 && Step == 1 && (buttons & Qt::LeftButton)) {
        const QRect r = QRect(PressPoint, at).normalized();
        ShowXor([r](QPainter& p) {
            p.setPen(QPen(QColor(0, 128, 0), 2));   // 32768
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
        });
        return;
    }
    if (Mode == 0) {
        const RVpLayer* layer = Pict.At(SelectedElement());
        if (!layer)
            return;
        // While the left button holds a press on a node, body or radius, a dashed preview shows
        // the element as the drag would leave it; the offset is in millimetres from the press.
        if (LeftHeld && (buttons & Qt::LeftButton) && Hover.State != hsNothing) {
            const TGeoPoint offset = GeoPoint(mm.X - PressMM.X, mm.Y - PressMM.Y);
            const TDragPreview preview = DragPreview(*layer, Hover, offset, mm, View);
            ShowXor([preview](QPainter& p) {
                p.setPen(QPen(QColor(255, 0, 0), 1, Qt::DashLine));
                p.setBrush(Qt::NoBrush);
                for (const QPolygonF& line : preview.Lines) {
                    QPolygonF held;
                    for (const QPointF& q : line)
                        held << Held(q);
                    p.drawPolyline(held);
                }
                if (preview.Circle) {
                    // The radius is capped like coordinates, so a huge circle cannot overflow the
                    // painter.
                    const qreal r = std::min<qreal>(qreal(preview.Radius), 100000);
                    p.drawEllipse(Held(preview.Centre), r, r);
                }
            });
            return;
        }
        // Hover is updated only while no button is held, so a drag keeps the part it started on.
        if (!LeftHeld) {
            Hover = HoverAt(*layer, View, at, PickHalfSide());
            static const char* const names[4] = {"SELECT", "ONNODE", "ONOBJECT", "OnRadius"};
            // The cursor names are indexed by hover state, so their order must follow the order of
            // the states.
            SetCursorNamed(names[Hover.State]);
        }
        return;
    }
    // Between clicks of a line, polyline, polygon, circle or polygon-circle the band follows the
    // mouse; the text mode has no band.
    if (Mode >= 3 && Mode != 6 && Step == 1)
        RubberBand(at);
}

// Draws the fixed segments of the points gathered so far on Canvas and a band from the last point
// to the mouse in not-xor mode, in the pen colour and width the new element would get.
void TFormSymbolEdit::RubberBand(const QPoint& mouse)
{
    const TNewPrimStyle s = NewStyle();
    // The line width in millimetres becomes pixels, held to 0..1000, and the pen takes at least 1,
    // e.g. 0.1 mm at K 3.78 rounds to 0 and is drawn 1 pixel wide.
    const int width = int(std::min<Extended>(1000, std::max<Extended>(0, Round(s.Width * View.K))));
    const QColor colour = TColorToQColor(s.PenColor);
    std::vector<QPointF> fixed;
    for (const TGeoPoint& q : Points)
        fixed.push_back(Held(View.ToScreen(q)));
    // The last band goes first: the fixed segments, drawn plainly, stay on the canvas
    // until the next repaint, and erasing a band over them would punch them out.
    HideXor();
    if (fixed.size() > 1) {
        QPainter p(&Canvas);
        p.setPen(QPen(colour, std::max(1, width)));
        for (std::size_t i = 1; i < fixed.size(); ++i)
            p.drawLine(fixed[i - 1], fixed[i]);
    }
    const QPointF m(mouse);
    const int mode = Mode;
    QBrush brush = Qt::NoBrush;
    if (s.FillKind == vfColor)
        brush = QBrush(TColorToQColor(s.FillColor));
    else if (s.FillKind == vfBackdrop)
        brush = QBrush(Qt::white);
    std::vector<QPointF> outline;
    // For a polygon-circle the outline is computed in millimetres from the centre and the mouse
    // distance, then mapped to the screen, as the finished polygon will be.
    if (mode == 8) {
        const int n = NumEdit2->IntegerValue();
        Extended r = 0;
        Dist(Points.front(), View.ToMM(mouse), r);
        for (const TGeoPoint& q : RegularPolygonCorners(Points.front(), r, n))
            outline.push_back(Held(View.ToScreen(q)));
        // A corner count whose steps do not sum to 360 exactly leaves the last side open.
        if (outline.size() > 2 && outline.back() != outline.front())
            outline.push_back(outline.front());
    }
    // The closure copies the points, colour, brush and mouse position, so erasing it later redraws
    // exactly the same band.
    ShowXor([=](QPainter& p) {
        p.setPen(QPen(colour, std::max(1, width)));
        p.setBrush(Qt::NoBrush);
        switch (mode) {
        case 7: {
            p.setBrush(brush);
            // The circle's radius is the screen distance from the centre to the mouse.
            const qreal r = std::hypot(m.x() - fixed.front().x(), m.y() - fixed.front().y());
            p.drawEllipse(fixed.front(), r, r);
            break;
        }
        case 8:
            if (outline.size() > 1)
                p.drawPolyline(outline.data(), int(outline.size()));
            break;
        default:
            p.drawLine(fixed.back(), m);
            // A polygon band also shows its closing side from the mouse back to the first point
            // once two points are fixed.
            if (mode == 5 && fixed.size() >= 2)
                p.drawLine(fixed.front(), m);
            break;
        }
    });
}

void TFormSymbolEdit::SurfaceUp(Qt::MouseButton button, const QPoint& at)
{
    const TGeoPoint releaseMM = View.ToMM(at);
    // Clearing the held flag first lets later moves update the hover again.
    if (button == Qt::LeftButton)
        LeftHeld = false;
    if (Panning && button == PanButton) {
        Panning = false;
        const bool right = PanButton == Qt::RightButton;
        if (Moved) {
            // The press and release positions are both taken with the view before the pan, so
            // their difference is the drag in millimetres; Render mode 4 keeps the new view.
            View.Pan(PressMM, releaseMM);
            Render(4);
        } else {
            // A click without movement restores the centred offset, as no pan happened.
            SurfaceOffset = QPoint(View.W, View.H);   // nothing moved: the canvas stands
        }
        if (right) {
            // The interrupted mode and step come back as they were (the hover too).
            Mode = SavedMode;
            Step = SavedStep;
            if (ModeButtons[Mode])
                ModeButtons[Mode]->SetDown(true);
            SetCursorNamed(ModeCursors[Mode]);
            Panels[3]->setText(QString::fromUtf8(ModeTexts[Mode]) + QString::number(Step) + u']');
            if (!Moved) {
                // A right click: it finishes a polyline or polygon of more than one
                // point, and opens the text's pop-up over a selected text.
                if ((Mode == 4 || Mode == 5) && Step == 1 && Points.size() > 1)
                    FinishPoints();
                else if (Mode == 0 && Hover.State == hsBody) {
                    const RVpLayer* layer = Pict.At(SelectedElement());
                    if (layer && layer->Texts.GetCount() > 0)
                        TextPopUp->popup(Surface->mapToGlobal(at));
                }
            }
        } else {
            // The left button pans only in pan mode, which is then entered again from step 0.
            Step = 0;
            SetMode(2);
        }
        return;
    }
    // Releases of other buttons outside a pan change nothing.
    if (button != Qt::LeftButton)
        return;
    if (Mode == 1 && Step == 1) {
        HideXor();
        Step = 0;
        // The view takes the rectangle between the press and release positions in millimetres, and
        // Render mode 5 fits it to the surface.
        View.SetExtents(PressMM, releaseMM);
        Render(5);
        SetMode(1);
        return;
    }
    // Only selection mode acts on a left release from here on.
    if (Mode != 0)
        return;
    if (Hover.State == hsNothing) {
        // The pick half-side is converted from pixels to millimetres, e.g. 5 pixels at K 3.78 is
        // about 1.3 mm around the release point.
        const Extended half = PickHalfSide() / View.K;
        Found = FindElementsAt(Pict, releaseMM, half);
        ShowFound();
        RefreshCanvas();
        return;
    }
    // A press on the selected element ends as a drag, also without movement.
    HideXor();
    if (RVpLayer* layer = Pict.At(SelectedElement())) {
        // The drag is applied with the millimetre offset from press to release and the release
        // position, and the hover state decides which part moves.
        ApplyDrag(*layer, Hover, GeoPoint(releaseMM.X - PressMM.X, releaseMM.Y - PressMM.Y), releaseMM);
        Render(1);
        static const char* const names[4] = {"SELECT", "ONNODE", "ONOBJECT", "OnRadius"};
        // The cursor shows the hover part again, since the hover stays what it was at the press.
        SetCursorNamed(names[Hover.State]);
    }
}
