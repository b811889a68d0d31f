// The constructions palette. It keeps no objects of its own: every figure goes to the
// plan through the main window's creators, so the creation settings, the semantics
// question and the destination rule apply as they do to objects drawn with the mouse.
#include "survey/construct/FormInstr2.h"

#include "controls/ExSpeedButton.h"
#include "engine/GeoMap.h"
#include "foundation/Constructions.h"
#include "foundation/DelphiFormat.h"
#include "foundation/GeoServ.h"
#include "foundation/ServDialogs.h"
#include "ui/DialogBase.h"
#include "ui/NumEdit.h"
#include "ui/WindowTitle.h"
#include "mainwindow/VclTimer.h"
#include "survey/construct/ConstructDialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>

namespace {

constexpr int GlyphSize = 20;
const QRgb GlyphKey = qRgb(255, 0, 255);   // the bottom-left pixel: left unpainted

// A glyph drawn by paint on the transparent key, without smoothing (a blended edge
// would not match the key).
QImage Glyph(const std::function<void(QPainter&)>& paint)
{
    // RGB32 carries no alpha, so the only sign of an unpainted pixel is the key colour; the fill
    // has to come before any painting.
    QImage image(GlyphSize, GlyphSize, QImage::Format_RGB32);
    image.fill(GlyphKey);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    paint(p);
    return image;
}

const QColor BaseColor(0, 0, 160);
const QColor FigureColor(0, 0, 0);
const QColor PointColor(220, 0, 0);

// The horizontal two-pixel base stroke from x=2 to x=17, shared by the polar, linear and square
// glyphs; y defaults to the glyph's lower edge at 16.
void BaseLine(QPainter& p, int y = 16)
{
    p.setPen(QPen(BaseColor, 2));
    p.drawLine(2, y, 17, y);
}

// A filled 3×3 square centred on (x, y), e.g. Dot(p, 13, 4) covers x 12..14 and y 3..5; the brush
// is reset afterwards so later outlines stay unfilled.
void Dot(QPainter& p, int x, int y)
{
    p.setPen(Qt::NoPen);
    p.setBrush(PointColor);
    p.drawRect(x - 1, y - 1, 3, 3);
    p.setBrush(Qt::NoBrush);
}

QImage PolarGlyph()
{
    return Glyph([](QPainter& p) {
        BaseLine(p);
        p.setPen(QPen(FigureColor, 1));
        p.drawLine(3, 16, 13, 4);
        // An arc of 50 degrees (Qt counts in sixteenths of a degree) on a small circle centred at
        // the base line's start, between the base and the sight line.
        p.drawArc(QRect(-3, 10, 13, 13), 0, 50 * 16);
        Dot(p, 13, 4);
    });
}

QImage LinearGlyph()
{
    return Glyph([](QPainter& p) {
        BaseLine(p);
        p.setPen(QPen(FigureColor, 1));
        // Two sides from the base line's ends meet at (7, 4), where the dot marks the intersected
        // point.
        p.drawLine(2, 16, 7, 4);
        p.drawLine(17, 16, 7, 4);
        Dot(p, 7, 4);
    });
}

QImage SquareGlyph()
{
    return Glyph([](QPainter& p) {
        p.setPen(QPen(FigureColor, 1));
        p.drawRect(3, 3, 13, 13);
        // Drawn after the square so that it overwrites the square's bottom edge, which also lies
        // at y=16.
        BaseLine(p);
    });
}

QImage CircleGlyph()
{
    return Glyph([](QPainter& p) {
        p.setPen(QPen(FigureColor, 1));
        p.drawEllipse(QRect(2, 2, 15, 15));
        Dot(p, 9, 9);
    });
}

QImage DeletePointsGlyph()
{
    return Glyph([](QPainter& p) {
        Dot(p, 4, 5);
        Dot(p, 14, 8);
        Dot(p, 7, 15);
        p.setPen(QPen(FigureColor, 2));
        // The cross is drawn after the dots so that it runs over them.
        p.drawLine(4, 4, 15, 15);
        p.drawLine(15, 4, 4, 15);
    });
}

TNumEdit* CoordinateEdit(QWidget* parent, const char* name, const QRect& rect)
{
    // Every coordinate edit gets the same number options and three decimal digits, right-aligned
    // at rect in the parent's coordinates.
    auto* edit = new TNumEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->ClearTextIFValueNotFloat = true;
    edit->UniversalDecimalSeparator = true;
    edit->EnableFloatPrecision = true;
    edit->SetNumberOfDecimalDigits(3);
    edit->setAlignment(Qt::AlignRight);
    edit->setGeometry(rect);
    return edit;
}

TExSpeedButton* ToolButton(QWidget* parent, const char* name, const QString& hint, const QImage& glyph,
                           const QRect& rect)
{
    // The parent owns the button through Qt parenting; hint becomes its tooltip.
    auto* b = new TExSpeedButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->SetGlyph(glyph);
    b->setGeometry(rect);
    return b;
}

// Presses the tool palette's "Не запрашивать семантику" for its lifetime when asked,
// and releases it on leaving whatever happened meanwhile.
class TNoSemanticsQuestion {
public:
    // The QPointer lets the destructor skip a button that was destroyed meanwhile. The button is
    // fetched even when press is false, and the destructor then releases it as well.
    TNoSemanticsQuestion(TMainWindowServices& window, bool press) : Button(window.NoSemanticsButton())
    {
        if (press && Button)
            Button->SetDown(true);
    }
    ~TNoSemanticsQuestion()
    {
        if (Button)
            Button->SetDown(false);
    }
    TNoSemanticsQuestion(const TNoSemanticsQuestion&) = delete;
    TNoSemanticsQuestion& operator=(const TNoSemanticsQuestion&) = delete;

private:
    QPointer<TExSpeedButton> Button;
};

}  // namespace

// A tool window parented to the main window, kept on top, with a title bar and a close button
// only.
TFormInstr2::TFormInstr2(TMainWindowServices& window)
    : QWidget(window.Window(), Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      MainWindow(window)
{
    setObjectName(QStringLiteral("FormInstr2"));
    setWindowTitle(QStringLiteral("Геометрические построения"));
    setFont(DialogFont());
    ShowCloseButtonOnly(*this);
    setFixedSize(276, 196);
    WidenToTitle(*this);
    // Held as a QPointer, so hideEvent can check whether the palette's button still exists before
    // releasing it.
    PaletteButton = window.ConstructionsButton();

    auto* group = new QGroupBox(QStringLiteral("Исходная линия"), this);
    group->setGeometry(4, 2, 268, 118);
    // Builds one row of the group at height y: a caption button at x=8, then an "x" label and
    // edit, then a "y" label and edit. The button and edits come back through the references so
    // the members are set; the labels are owned by the group and not kept.
    const auto row = [group](int y, TExSpeedButton*& button, const char* caption, const char* hint,
                             const char* name, TNumEdit*& x, const char* xName, TNumEdit*& yEdit,
                             const char* yName) {
        button = new TExSpeedButton(group);
        button->setObjectName(QLatin1String(name));
        button->SetCaption(QString::fromUtf8(caption));
        button->setToolTip(QString::fromUtf8(hint));
        button->setGeometry(8, y, 60, 22);
        (new QLabel(QStringLiteral("x"), group))->setGeometry(74, y + 3, 10, 16);
        x = CoordinateEdit(group, xName, QRect(84, y, 84, 22));
        (new QLabel(QStringLiteral("y"), group))->setGeometry(173, y + 3, 10, 16);
        yEdit = CoordinateEdit(group, yName, QRect(182, y, 78, 22));
    };
    row(20, SpeedButton1, "Начало", "Выбрать начальную точку исходной линии", "SpeedButton1",
        NumEdit1, "NumEdit1", NumEdit2, "NumEdit2");
    row(46, SpeedButton2, "Конец", "Выбрать конечную точку исходной линии", "SpeedButton2",
        NumEdit3, "NumEdit3", NumEdit4, "NumEdit4");
    lbA = new QLabel(QStringLiteral("Дир.угол"), group);
    lbA->setObjectName(QStringLiteral("lbA"));
    lbA->setGeometry(8, 74, 252, 16);
    lbD = new QLabel(QStringLiteral("Длина"), group);
    lbD->setObjectName(QStringLiteral("lbD"));
    lbD->setGeometry(8, 94, 252, 16);

    cbTP = new QCheckBox(QStringLiteral(" исп.точки построения"), this);
    cbTP->setObjectName(QStringLiteral("cbTP"));
    cbTP->setGeometry(8, 126, 220, 20);
    // Checked by default, so intersections make construction points unless the user clears it.
    cbTP->setChecked(true);

    // Four construction buttons sit 34 pixels apart from x=8; the delete button stands alone at
    // the right edge.
    SpeedButton3 = ToolButton(this, "SpeedButton3", QStringLiteral("полярная засечка"), PolarGlyph(),
                              QRect(8, 156, 32, 32));
    SpeedButton4 = ToolButton(this, "SpeedButton4", QStringLiteral("линейная засечка"), LinearGlyph(),
                              QRect(42, 156, 32, 32));
    SpeedButton8 = ToolButton(this, "SpeedButton8", QStringLiteral("квадрат,прямоугольник"),
                              SquareGlyph(), QRect(76, 156, 32, 32));
    SpeedButton7 = ToolButton(this, "SpeedButton7", QStringLiteral("окружность,многоугольник"),
                              CircleGlyph(), QRect(110, 156, 32, 32));
    sbDelTP = ToolButton(this, "sbDelTP", QStringLiteral("Удалить точки построения"),
                         DeletePointsGlyph(), QRect(236, 156, 32, 32));

    // Fires every 500 ms. CheckBaseLine is what enables it, and only for a line of non-zero
    // length; hideEvent and CheckBaseLine disable it.
    Timer2 = new TVclTimer(500, false, [this] { Timer2Timer(); }, this);

    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };
    SpeedButton4->OnClick = [this] { SpeedButton4Click(); };
    SpeedButton8->OnClick = [this] { SpeedButton8Click(); };
    SpeedButton7->OnClick = [this] { SpeedButton7Click(); };
    sbDelTP->OnClick = [this] { sbDelTPClick(); };
    // Any change in any of the four edits rechecks the whole line, so the labels and the preview
    // follow the typing.
    for (TNumEdit* e : {NumEdit1, NumEdit2, NumEdit3, NumEdit4})
        connect(e, &TNumEdit::Changed, this, [this] { CheckBaseLine(); });
}

void TFormInstr2::CheckBaseLine()
{
    // The first edit without a number stops the preview and returns before the labels are touched,
    // so they keep the previous line's text.
    for (TNumEdit* e : {NumEdit1, NumEdit2, NumEdit3, NumEdit4})
        if (!e->ExistFloatValue()) {
            Timer2->SetEnabled(false);
            return;
        }
    const TGeoPoint start = GeoPoint(NumEdit1->FloatValue(), NumEdit2->FloatValue());
    const TGeoPoint end = GeoPoint(NumEdit3->FloatValue(), NumEdit4->FloatValue());
    Extended length = 0;
    TGeoAngle direction = 0;
    // Fills length and direction for the line from start to end.
    OGZ(start.X, start.Y, end.X, end.Y, length, direction);
    // Whole seconds carried into the minutes, so that no "60''" is ever shown.
    int g = 0, m = 0;
    Extended s = 0;
    pGG_GMSRound(g, m, s, direction, 0);
    lbA->setText(QStringLiteral("Дир.угол %1°%2'%3''").arg(g).arg(m).arg(FloatToFixed(s, 0)));
    lbD->setText(QStringLiteral("Длина ") + FloatToFixed(length, 3) + QStringLiteral("м"));
    // Equal ends give zero length and no direction to show, so the preview stops, and
    // BaseStart/BaseEnd keep the last line of non-zero length.
    if (length != 0) {
        BaseStart = start;
        BaseEnd = end;
        Timer2->SetEnabled(true);
    } else {
        Timer2->SetEnabled(false);
    }
}

void TFormInstr2::EditedBaseLine(Extended& X1, Extended& Y1, Extended& X2, Extended& Y2)
{
    X1 = NumEdit1->FloatValue();
    Y1 = NumEdit2->FloatValue();
    X2 = NumEdit3->FloatValue();
    Y2 = NumEdit4->FloatValue();
}

// Hands the next click on the plan to the main window as base line point 1; SpeedButton2Click
// passes 2 for the end.
void TFormInstr2::SpeedButton1Click() { MainWindow.SetMouseMode(mmBaseLinePoint, 1, false); }

void TFormInstr2::SpeedButton2Click() { MainWindow.SetMouseMode(mmBaseLinePoint, 2, false); }

void TFormInstr2::Intersection(bool polar)
{
    // Read once so that the guard and the code assignment agree for the whole call.
    const bool constructionPoint = cbTP->isChecked();
    // Built before the dialog, so the button stays pressed through the dialog and the point's
    // creation, and its destructor releases it on every way out, exceptions included.
    const TNoSemanticsQuestion noQuestion(MainWindow, constructionPoint);
    if (constructionPoint)
        MainWindow.CreationCode(0) = ConstructionPointCode;
    Extended x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    EditedBaseLine(x1, y1, x2, y2);
    Extended x = 0, y = 0;
    // The two dialogs take their arguments in different orders: the polar one takes the base line
    // first and the result last, the linear one takes the result first.
    const TModalResult result = polar ? InpPolarDialog(x1, y1, x2, y2, x, y)
                                      : Inp2LinesDialog(x, y, x1, y1, x2, y2);
    // Only OK creates a point; on cancel the plan is untouched, though the point code set above
    // stays.
    if (result == mrOk)
        MainWindow.CreatePointByCoordinates(x, y);
}

void TFormInstr2::SpeedButton3Click() { Intersection(true); }

void TFormInstr2::SpeedButton4Click() { Intersection(false); }

void TFormInstr2::SpeedButton8Click()
{
    Extended x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    EditedBaseLine(x1, y1, x2, y2);
    // Corners start zeroed and kind starts as a polygon; the dialog may change both.
    std::array<TGeoPoint, 4> corners{};
    int kind = ckPolygon;
    if (InpSQRDialog(corners, kind, x1, y1, x2, y2) != mrOk)
        return;
    MainWindow.CreationNodes() =
        FigureNodes({corners.begin(), corners.end()}, {0, 0, 0, 0, 0}, kind == ckLine);
    if (kind == ckLine)
        MainWindow.CreateLineFromNodes();
    else
        MainWindow.CreatePolygonFromNodes();
}

void TFormInstr2::SpeedButton7Click()
{
    Extended x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    EditedBaseLine(x1, y1, x2, y2);
    Extended xc = 0, yc = 0, radius = 0;
    int kind = ckPolygon, n = 0;
    if (InpCircleDialog(xc, yc, radius, kind, n, x1, y1, x2, y2) != mrOk)
        return;
    MainWindow.CreationNodes() =
        FigureNodes(PolygonVertices(GeoPoint(xc, yc), radius, n), {0, 0, 1, 1, 0}, kind == ckLine);
    if (kind == ckLine)
        MainWindow.CreateLineFromNodes();
    else
        MainWindow.CreatePolygonFromNodes();
}

void TFormInstr2::sbDelTPClick()
{
    TGeoMap* const map = MainWindow.MainPlan();
    if (!map)
        return;
    map->DoCommand(mcDelObjects, TCommandParams()
                                     .Int(-1)
                                     .Int(-1)
                                     .Int(1)
                                     .Int(0)
                                     .Int(0)
                                     .Text(ConstructionPointObject)
                                     .Str());
    // Redrawn after the deletion so that the removed points leave the surface at once.
    MainWindow.RedrawSurface(dmRender);
}

// Draws the stored base line, not the edits, so a line that is half typed keeps the last valid
// preview.
void TFormInstr2::Timer2Timer() { MainWindow.ConstructionPreview(BaseStart, BaseEnd); }

// Only the program's own showing and hiding count: the window system hides a tool window
// with its minimised owner and shows it again with it, and the palette's button stays.
void TFormInstr2::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!e->spontaneous())
        CheckBaseLine();
}

void TFormInstr2::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (e->spontaneous())
        return;
    // Stops the preview and releases the tool palette's button, so the palette matches a window
    // closed by its close box.
    Timer2->SetEnabled(false);
    if (PaletteButton)
        PaletteButton->SetDown(false);
}

TCreateNodeArr FigureNodes(const std::vector<TGeoPoint>& vertices,
                           const std::array<std::uint8_t, 5>& attributes, bool closeLine)
{
    TCreateNodeArr nodes;
    // One slot more than the vertices, for the closing node of a line.
    nodes.reserve(vertices.size() + 1);
    for (const TGeoPoint& v : vertices) {
        RCreateNode node;
        node.Point = v;
        node.SegmentType = attributes[0];
        node.SegmentStyle = attributes[1];
        node.NodeLine = attributes[2];
        node.NodePicture = attributes[3];
        node.Curve = attributes[4];
        nodes.push_back(node);
    }
    // Example: four corners with closeLine give five nodes, the last equal to the first. With no
    // vertices the result is empty and gets no closing node.
    if (closeLine && !nodes.empty())
        nodes.push_back(nodes.front());
    return nodes;
}

QWidget* NewConstructionsPalette(QWidget* owner)
{
    TMainWindowServices* const window = MainWindowServices();
    // A palette is made only when the services exist and owner is exactly their main window;
    // otherwise the result is nullptr.
    return window && owner && window->Window() == owner ? new TFormInstr2(*window) : nullptr;
}
