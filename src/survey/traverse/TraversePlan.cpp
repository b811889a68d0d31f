/*
 * Puts traverse table points into the plan. First it chooses the rows (the computed points, or the
 * source points by closure type), then checks every row before creating anything. A row needs
 * coordinates in columns 22 and 23 and a name free of ';', '<' and '>'. The first failing row
 * clears the whole list, so either no point is created or every checked point is tried. Each
 * point's semantics go through the shared TaheoSemantics just before its creation, and the plan is
 * redrawn once if any point was made.
 */
#include "survey/traverse/TraversePlan.h"

#include "dialogs/MainWindowServices.h"
#include "engine/GeoMap.h"
#include "foundation/ErrorTrail.h"
#include "foundation/ServDialogs.h"
#include "foundation/StringNum.h"

namespace {

// A coordinate cell as the window takes it: thousand separators allowed, either
// decimal separator. A thousand separator that is "," or "." is a decimal separator
// here, as the validation takes it, and stays.
bool CellCoordinate(const QString& text, Extended& value)
{
    // ValidFloat decides first whether the text is a number at all; the separator handling below
    // only prepares it for parsing.
    if (!ValidFloat(text, true, true))
        return false;
    QString plain = text;
    // For example, with a space as the thousand separator, "1 234,5" becomes "1234,5".
    if (ThousandSeparator != QLatin1Char(',') && ThousandSeparator != QLatin1Char('.'))
        plain.remove(ThousandSeparator);
    try {
        value = StrToFlt(plain);
    } catch (const Exception&) {
        return false;
    }
    return true;
}

} // namespace

std::vector<int> TraversePointRows(const TTraverseTable& table)
{
    std::vector<int> rows;
    // Traverse points sit on odd rows starting at 5: k = 1 gives row 5, k = 2 gives row 7.
    for (int k = 1; k <= table.PointsCount(); ++k)
        rows.push_back(2 * k + 3);
    return rows;
}

std::vector<int> SourcePointRows(const TTraverseTable& table)
{
    const int R = table.RowCount();
    // End rows count back from the row count R; closure type 1 and any unlisted type also take row
    // R - 2.
    switch (table.ClosureType()) {
    case 2:
        return {1, 3, R - 4};
    case 3:
        return {1, 3};
    default:
        return {1, 3, R - 4, R - 2};
    }
}

bool CollectTraversePlanPoints(const TTraverseTable& table, const std::vector<int>& rows,
                               const QString& semanticsHead, std::vector<RTraversePlanPoint>& points,
                               QString& failure)
{
    points.clear();
    failure.clear();
    for (const int row : rows) {
        const QString name = table.Cell(row, 0);
        RTraversePlanPoint p;
        p.Row = row;
        // The check stops at the first bad row, and the failure names that row and its point.
        if (!CellCoordinate(table.Cell(row, 22), p.X) || !CellCoordinate(table.Cell(row, 23), p.Y)) {
            failure = QStringLiteral("не все координаты вычислены (строка %1 \"%2\")").arg(row).arg(name);
            break;
        }
        if (name.contains(QLatin1Char(';')) || name.contains(QLatin1Char('<')) ||
            name.contains(QLatin1Char('>'))) {
            failure = QStringLiteral("название точки в строке %1 содержит недопустимый знак "
                                     "(\";\", \"<\" или \">\")")
                          .arg(row);
            break;
        }
        p.Semantics = semanticsHead + name;
        points.push_back(p);
    }
    if (failure.isEmpty())
        return true;
    // A partial list is dropped, so the caller never gets some of the points.
    points.clear();
    return false;
}

TTaheoCreation CreateTraversePlanPoint(const QString& semantics, Extended X, Extended Y)
{
    // The semantics reach the creation through a global, so setting it and creating the point must
    // stay paired.
    TaheoSemantics = semantics;
    return CreateTaheoPoint(X, Y);
}

int AddTraversePlanPoints(const TTraverseTable& table, const std::vector<int>& rows,
                          const QString& semanticsHead)
{
    std::vector<RTraversePlanPoint> points;
    QString failure;
    if (!CollectTraversePlanPoints(table, rows, semanticsHead, points, failure)) {
        ShowMsgDialog(QStringLiteral("Проверьте таблицу"), failure);
        return 0;
    }
    int made = 0;
    for (const RTraversePlanPoint& p : points) {
        const TTaheoCreation c = CreateTraversePlanPoint(p.Semantics, p.X, p.Y);
        // A sheet refusal stops the remaining points; any other result that is not tcCreated just
        // skips that point.
        if (c == tcSheetRefused)
            break;
        if (c == tcCreated)
            ++made;
    }
    TMainWindowServices* const window = MainWindowServices();
    // The surface is redrawn only when a point was made and the window is available.
    if (made > 0 && window)
        window->RedrawSurface(dmRefresh);
    return made;
}
