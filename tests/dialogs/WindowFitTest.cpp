// The fit check the window tests rely on finds each kind of cut it claims to find, and
// passes a window that shows whole: a check that finds nothing would let every window
// test pass whatever the windows show.
#include "DialogsTestSupport.h"

#include "controls/ExSpeedButton.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <functional>
#include <memory>

namespace {

// A plain window of 300 × 200 with a short title, at the work area's top-left corner.
std::unique_ptr<QWidget> Window()
{
    // The window is built unshown. Each case shows it only after adding its widgets, so the
    // checker sees the final layout.
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Окно"));
    window->setGeometry(10, 40, 300, 200);
    return window;
}

}  // namespace

TEST(WindowFit, FindsEveryKindOfCut)
{
    // The screen object lives for the whole test, so every check below runs while it is in scope.
    const TLaptopScreen laptop;
    // The long caption is the one text given to each widget that is too narrow for it.
    const QString wide = QStringLiteral("Расположение растровых изображений");
    struct Case {
        const char* Name;
        std::function<void(QWidget&)> Build;
        const char* Fault;   // a part of the one fault expected; null: none
    };
    const Case cases[] = {
        {"a window that shows whole",
         [&](QWidget& w) {
             (new QLabel(QStringLiteral("Слой"), &w))->setGeometry(10, 10, 100, 20);
             (new QPushButton(QStringLiteral("Готово"), &w))->setGeometry(10, 40, 100, 26);
             (new QCheckBox(QStringLiteral("Видимый"), &w))->setGeometry(10, 80, 120, 20);
             (new QGroupBox(QStringLiteral("Углы"), &w))->setGeometry(150, 10, 140, 80);
         },
         nullptr},
        {"a label narrower than its text",
         [&](QWidget& w) { (new QLabel(wide, &w))->setGeometry(10, 10, 120, 20); }, "\"Расположение растровых"},
        {"a label shorter than its line",
         [&](QWidget& w) { (new QLabel(QStringLiteral("Слой"), &w))->setGeometry(10, 10, 100, 6); }, "\"Слой\""},
        {"a label past its parent's edge",
         [&](QWidget& w) {
             // The box is 200 wide. The label starts at x 180 and is 100 wide, so it ends at 280,
             // past the box's edge, while its own width fits its text.
             auto* box = new QGroupBox(&w);
             box->setGeometry(10, 10, 200, 100);
             (new QLabel(QStringLiteral("Слой"), box))->setGeometry(180, 40, 100, 20);
         },
         "is cut by QGroupBox"},
        {"a check box narrower than its text",
         [&](QWidget& w) { (new QCheckBox(wide, &w))->setGeometry(10, 10, 150, 20); }, "of QCheckBox"},
        {"a button narrower than its text",
         [&](QWidget& w) { (new QPushButton(wide, &w))->setGeometry(10, 10, 120, 26); }, "of QPushButton"},
        {"a group box narrower than its title",
         [&](QWidget& w) { (new QGroupBox(wide, &w))->setGeometry(10, 10, 120, 60); }, "of QGroupBox"},
        {"a tool button narrower than its caption",
         [&](QWidget& w) {
             // The caption is set through SetCaption. At 40 pixels the button is too narrow for
             // it.
             auto* b = new TExSpeedButton(&w);
             b->SetCaption(QStringLiteral("Дирекционные"));
             b->setGeometry(10, 10, 40, 24);
         },
         "of TExSpeedButton"},
        {"a title longer than the window",
         [&](QWidget& w) { w.setWindowTitle(QStringLiteral("Параметры создания объектов по координатам")); },
         "the title"},
        {"a window taller than the work area",
         [&](QWidget& w) { w.resize(300, 740); }, "outside the work area"},
        {"a label in a part that scrolls",
         [&](QWidget& w) {
             // The scroll area shows 100 rows of a 400-row content. The label at y 300 lies
             // outside the visible part, and this case expects that to be no fault.
             auto* scroll = new QScrollArea(&w);
             scroll->setGeometry(0, 0, 300, 100);
             auto* content = new QWidget;
             content->setFixedSize(300, 400);
             (new QLabel(QStringLiteral("Слой"), content))->setGeometry(10, 300, 100, 20);
             scroll->setWidget(content);
         },
         nullptr},
    };
    // A window never shown gives exactly one fault, saying so, and no others.
    const std::unique_ptr<QWidget> hidden = Window();
    EXPECT_EQ(WindowFitFaults(*hidden), QStringList(QStringLiteral("QWidget: the window is not shown")));
    // A case with Fault null must give no fault. Any other case must give exactly one fault, and
    // that fault must contain the expected text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::unique_ptr<QWidget> window = Window();
        c.Build(*window);
        window->show();
        const QStringList faults = WindowFitFaults(*window);
        if (!c.Fault) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            continue;
        }
        // The assertion stops the case before faults[0] is read from an empty or longer list.
        ASSERT_EQ(faults.size(), 1) << faults.join(u'\n').toStdString();
        EXPECT_TRUE(faults[0].contains(QString::fromUtf8(c.Fault))) << faults[0].toStdString();
    }
}
