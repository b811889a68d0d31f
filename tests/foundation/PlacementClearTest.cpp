// A window placed at the mouse stays inside the work area, its title bar and borders
// included, and off the tool palette, wherever the pointer is.
#include "ui/DialogBase.h"
#include "ui/ServDialogsWindows.h"

#include <QCursor>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The screen of the report: 1366 x 768 with a 32-pixel panel along the bottom.
const QRect Screen(0, 0, 1366, 768);
const QRect Work(0, 0, 1366, 736);

}  // namespace

TEST(PlacementClear, AWindowOverAnObstacleGoesToTheNearestSideThatIsFree)
{
    const QRect palette(1290, 40, 76, 320);
    const QSize outer(365, 101);
    struct Case {
        const char* name;
        QPoint in;
        QPoint out;
    };
    const Case cases[] = {
        {"clear of it", QPoint(100, 100), QPoint(100, 100)},
        {"over its left part", QPoint(1000, 100), QPoint(1290 - 365, 100)},
        {"over its lower end", QPoint(1001, 300), QPoint(1001, 360)},   // below is nearer
        {"touching it by one pixel", QPoint(926, 100), QPoint(925, 100)},
        {"just left of it", QPoint(925, 100), QPoint(925, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlacedClearOf(c.in, outer, Work, {palette}), c.out);
    }
    // No room beside it: below it, inside the area.
    const QRect wide(0, 0, 1366, 200);
    EXPECT_EQ(PlacedClearOf(QPoint(500, 50), outer, Work, {wide}), QPoint(500, 200));
    // No free place at all: left where it was.
    EXPECT_EQ(PlacedClearOf(QPoint(500, 50), outer, Work, {Work}), QPoint(500, 50));
}

// Guards «План не открыт» and the other messages at the mouse running off the right edge
// and under the tool palette.
TEST(PlacementClear, AMessageAtTheMouseStaysOnTheWorkAreaAndOffThePalette)
{
    SetTestScreen(Screen, Work);
    QWidget palette(nullptr, Qt::Tool);
    palette.setGeometry(1290, 40, 76, 320);
    palette.show();
    KeepPlacementsClearOf(&palette);
    const QRect obstacle = palette.frameGeometry();
    struct Case {
        const char* name;
        QPoint pointer;
    };
    const Case cases[] = {
        {"left edge", QPoint(0, 400)},          {"right edge", QPoint(1365, 500)},
        {"top edge", QPoint(600, 0)},           {"bottom edge", QPoint(600, 767)},
        {"top left", QPoint(0, 0)},             {"bottom right", QPoint(1365, 767)},
        {"on the palette", QPoint(1320, 200)},  {"left of the palette", QPoint(1200, 100)},
        {"bottom left", QPoint(0, 767)},        {"top right", QPoint(1365, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QCursor::setPos(c.pointer);
        if (QCursor::pos() != c.pointer) {
            SetTestScreen(QRect(), QRect());
            GTEST_SKIP() << "this platform does not move the pointer";
        }
        TFormShowMsgDialog message(QStringLiteral("План не открыт"),
                                   QStringLiteral("Файл не найден: /home/geodesist/планы/участок.500"));
        message.PlaceOnMouse();
        const QRect shown(message.pos(), message.size().grownBy(WindowFrame(message)));
        EXPECT_TRUE(Work.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width()
                                          << "x" << shown.height();
        EXPECT_FALSE(shown.intersects(obstacle));
    }
    palette.hide();
    SetTestScreen(QRect(), QRect());
}
