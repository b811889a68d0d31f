// The node lists of the line, polygon and inner-contour windows.
#include "dialogs/objects/NodeLists.h"

#include "dialogs/objects/UnitIntrPolygonProp.h"
#include "dialogs/objects/UnitLineProp.h"
#include "dialogs/objects/UnitPolygonProp.h"
#include "foundation/DelphiFormat.h"
#include "foundation/ErrorTrail.h"
#include "foundation/TextFiles.h"

#include <QFileDialog>
#include <cmath>

// When set, SaveNodesTxt asks this instead of showing the file dialog: it fills fileName and
// returns false to cancel. An empty name still ends the save without writing.
std::function<bool(QString& fileName)> NodesSaveDialogHook;

// For example, 0 selected leaves all three false, 1 makes all three true, and 3 enables only Del.
TNodeButtonsState NodeButtonsState(int selectedCount)
{
    TNodeButtonsState s;
    s.Prop = selectedCount == 1;
    s.Moves = selectedCount == 1;
    s.Del = selectedCount >= 1;
    return s;
}

QString NodeShiftText(Extended shift)
{
    // Fixed notation with two decimals: 1.5 shows as "1.50". A negative shift means automatic and
    // reads "нет".
    return shift < 0 ? QStringLiteral("нет") : FloatToStrF(shift, ffFixed, 4, 2);
}

QString OnOffText(std::uint8_t value)
{
    // The flag is inverted: 0 means on.
    return value == 0 ? QStringLiteral("вкл") : QStringLiteral("выкл");
}

namespace {

// "%-3d (%8.<p>f %8.<p>f) " and the rest of a list line's format.
QString NodeLineFormat(int precision, const char* rest)
{
    // A precision outside 0..9 falls back to 0, so the width spec stays one digit. For example, 2
    // gives "%-3d (%8.2f %8.2f) " followed by rest.
    const QString p = QString::number(precision >= 0 && precision <= 9 ? precision : 0);
    return QStringLiteral("%-3d (%8.") + p + QStringLiteral("f %8.") + p + QStringLiteral("f) ") +
           QString::fromUtf8(rest);
}

QString SegmentStyleText(std::uint8_t style)
{
    switch (style) {
    case 0:
        return QStringLiteral("основной");
    case 1:
        return QStringLiteral("специальный1");
    case 2:
        return QStringLiteral("скрытый");
    default:
        // An unknown style leaves its field in the list line empty instead of failing.
        return QString();
    }
}

QString SegmentTypeText(std::uint8_t type)
{
    switch (type) {
    case 0:
        return QStringLiteral("основной");
    case 1:
        return QStringLiteral("специальный1");
    case 2:
        return QStringLiteral("специальный2");
    default:
        return QString();
    }
}

Extended Distance(const TGeoPoint& a, const TGeoPoint& b)
{
    const Extended dx = b.X - a.X;
    const Extended dy = b.Y - a.Y;
    return std::sqrt(dx * dx + dy * dy);
}

QString Figure(Extended value)
{
    return FloatToStrF(value, ffFixed, 12, 3);
}

}  // namespace

QString LineNodeListLine(int i, const RGLineNodeData& node, int precision)
{
    // Node types other than 0 and 1 show an empty field, which the %11s still pads to width.
    const QString type = node.NodeType == 0   ? QStringLiteral("основной")
                         : node.NodeType == 1 ? QStringLiteral("специальный")
                                              : QString();
    // A negative counter means automatic.
    const QString counter = node.TextCounter < 0 ? QStringLiteral("авто") : QString::number(node.TextCounter);
    // The arguments must follow the order of the format's conversions: index, X, Y, then one per
    // %s in rest.
    return Format(NodeLineFormat(precision, "сдвиг знака %s; тип узла %11s; счетчик текста %s"),
                  {i, node.Position.X, node.Position.Y, NodeShiftText(node.SignShift), type, counter});
}

QString PolygonNodeListLine(int i, const RGPolygonNode& node, int precision)
{
    return Format(NodeLineFormat(precision, "сдвиг знака %s; тип сегмента %s; стиль сегмента %s; "
                                            "линия к узлу %s; рисунок в узле %s"),
                  {i, node.Position.X, node.Position.Y, NodeShiftText(node.SignShift),
                   SegmentTypeText(node.SegmentType), SegmentStyleText(node.SegmentStyle),
                   OnOffText(node.CornerLine), OnOffText(node.CornerPicture)});
}

QString IntrNodeListLine(int i, const RGPolygonNode& node, int precision)
{
    return Format(NodeLineFormat(precision, "сдвиг знака %s; стиль сегмента %s; рисунок в узле %s"),
                  {i, node.Position.X, node.Position.Y, NodeShiftText(node.SignShift),
                   SegmentStyleText(node.SegmentStyle), OnOffText(node.CornerPicture)});
}

QString IntrPolygonListLine(int i, const ArrPolygonNodes& contour)
{
    // The count of nodes in the contour fills the %d.
    return Format(QStringLiteral("%-3d (число узлов: %d) "), {i, contour.size()});
}

Extended ContourLength(const ArrLineNodes& nodes)
{
    Extended length = 0;
    // Starting at 1 pairs each node with the one before it, so an empty list or a single node
    // gives 0 and no closing segment is added.
    for (size_t i = 1; i < nodes.size(); ++i)
        length += Distance(nodes[i - 1].Position, nodes[i].Position);
    return length;
}

QString LineLengthText(const ArrLineNodes& nodes)
{
    return QStringLiteral("Длина контура=") + Figure(ContourLength(nodes)) + QStringLiteral("м");
}

// For example, the ring (0,0),(1,0),(1,1),(0,1) gives terms 0, 1·(1−0), 1·(1−0) and 0, so twice is
// 2 and S is 1. With no node the loop never runs, so the modulo by n is never reached.
Extended RingArea(const ArrPolygonNodes& ring)
{
    const size_t n = ring.size();
    Extended twice = 0;
    for (size_t i = 0; i < n; ++i) {
        const TGeoPoint& next = ring[(i + 1) % n].Position;
        // Adding n−1 rather than subtracting 1 keeps the unsigned index from wrapping below zero
        // at i = 0.
        const TGeoPoint& prev = ring[(i + n - 1) % n].Position;
        twice += ring[i].Position.X * (next.Y - prev.Y);
    }
    return twice / 2;
}

Extended RingPerimeter(const ArrPolygonNodes& ring)
{
    const size_t n = ring.size();
    Extended perimeter = 0;
    for (size_t i = 0; i < n; ++i)
        perimeter += Distance(ring[i].Position, ring[(i + 1) % n].Position);
    return perimeter;
}

Extended PolygonArea(const ArrPolygonNodes& outer, const ArrIntrPolygons& holes)
{
    // Taking absolute values makes the result independent of the direction in which each ring
    // runs.
    Extended area = std::fabs(RingArea(outer));
    for (const ArrPolygonNodes& hole : holes)
        area -= std::fabs(RingArea(hole));
    return area;
}

QString PolygonAreaText(const ArrPolygonNodes& outer, const ArrIntrPolygons& holes)
{
    const Extended area = PolygonArea(outer, holes);
    // The same area is shown in hectares: 25000 square metres gives 2.500 га.
    return QStringLiteral("Площадь полигона=") + Figure(area) + QStringLiteral("кв.м.; ") +
           Figure(area / 10000) + QStringLiteral("га; ") + QStringLiteral("периметр, внешний контур=") +
           Figure(RingPerimeter(outer)) + QStringLiteral("м");
}

QStringList NodesTxtLines(const std::vector<TGeoPoint>& positions, int precision)
{
    const QString p = QString::number(precision >= 0 && precision <= 9 ? precision : 0);
    // This differs from the list line by having no parentheses and two spaces between the
    // coordinates.
    const QString format = QStringLiteral("%-3d%8.") + p + QStringLiteral("f  %8.") + p + QStringLiteral("f ");
    QStringList lines;
    for (size_t i = 0; i < positions.size(); ++i)
        lines << Format(format, {i, positions[i].X, positions[i].Y});
    return lines;
}

void SaveNodesTxt(const QStringList& lines)
{
    QString fileName;
    if (NodesSaveDialogHook) {
        if (!NodesSaveDialogHook(fileName))
            return;
    } else {
        // Without the hook, a non-native save dialog adds "txt" when the name has no extension.
        // Cancelling, or choosing nothing, returns before anything is written.
        QFileDialog dialog(DialogOwner());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        dialog.setNameFilter(QStringLiteral("Текстовые файлы (*.txt)"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        fileName = dialog.selectedFiles().first();
    }
    if (fileName.isEmpty())
        return;
    // A write that throws an Exception is reported in a message titled like the button, and no
    // error leaves the function.
    try {
        // The name is the user's own choice: written as given.
        WriteTextFileLines(fileName, lines);
    } catch (const Exception& e) {
        ShowMsgDialog(QStringLiteral("-> в txt"), e.Message);
    }
}

TLineNodeKind::Node TLineNodeKind::NewNode()
{
    return Node();
}

TModalResult TLineNodeKind::Edit(Node& n, int precision)
{
    // The node's fields go to the window directly. TNodeListEditor ignores the returned result and
    // refills the list in every case.
    return LineNodePropDlg(precision, n.Position.X, n.Position.Y, n.NodeType, n.SignShift, n.SegmentType,
                           n.TextCounter, n.InvertText);
}

QString TLineNodeKind::DeleteTitle()
{
    return QStringLiteral("Удаление узлов линейного объекта");
}

TPolygonNodeKind::Node TPolygonNodeKind::NewNode()
{
    return Node();
}

TModalResult TPolygonNodeKind::Edit(Node& n, int precision)
{
    return PolygonNodePropDlg(precision, n.Position.X, n.Position.Y, n.SignShift, n.SegmentType,
                              n.SegmentStyle, n.CornerLine, n.CornerPicture);
}

QString TPolygonNodeKind::DeleteTitle()
{
    return QStringLiteral("Удаление узлов площадного объекта");
}

TIntrNodeKind::Node TIntrNodeKind::NewNode()
{
    Node n;
    // Unlike a default node, a new inner-contour node starts with a fixed shift of 0 instead of an
    // automatic one.
    n.SignShift = 0;
    return n;
}

TModalResult TIntrNodeKind::Edit(Node& n, int precision)
{
    return IntrPolygonNodePropDlg(precision, n.Position.X, n.Position.Y, n.SignShift, n.SegmentStyle,
                                  n.CornerPicture);
}

QString TIntrNodeKind::DeleteTitle()
{
    return QStringLiteral("Удаление узлов отверстия полигона");
}
