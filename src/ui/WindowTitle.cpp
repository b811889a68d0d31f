// Window widths that keep the title whole under a window manager.
#include "ui/WindowTitle.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace {

// The smallest title font of the window managers the program meets, in pixels.
constexpr int LeastTitlePixels = 13;
// The icon, the gaps, the label's margins and the buttons of a title bar, as openbox
// draws them: it shows minimise, maximise and close on a dialog and a utility window,
// whatever their flags ask for (only a bar too narrow for them drops them), and a short
// title wants as much room about it as a long one (measured: 100 pixels show every title
// whole).
constexpr int TitleBarRoom = 104;

}  // namespace

int TitleFitWidth(const QWidget& window)
{
    QFont font = window.font();
    font.setBold(true);
    if (QFontInfo(font).pixelSize() < LeastTitlePixels)
        font.setPixelSize(LeastTitlePixels);
    // The window managers' usual title face, wider than most: the wider of the two holds.
    QFont usual(QStringLiteral("DejaVu Sans"));
    usual.setPixelSize(LeastTitlePixels);
    usual.setBold(true);
    const QString& title = window.windowTitle();
    return std::max(QFontMetrics(font).horizontalAdvance(title), QFontMetrics(usual).horizontalAdvance(title)) +
           TitleBarRoom;
}

void WidenToTitle(QWidget& window)
{
    const int fit = TitleFitWidth(window);
    if (window.minimumWidth() == window.maximumWidth()) {
        if (window.width() < fit)
            window.setFixedWidth(fit);
        return;
    }
    window.setMinimumWidth(std::max(fit, window.minimumWidth()));
    if (window.width() < fit)
        window.resize(fit, window.height());
}

void ShowCloseButtonOnly(QWidget& window)
{
    // Window managers read the buttons from the window's type, not from Qt's button flags
    // (openbox draws minimise and maximise on a utility window whatever its flags say);
    // a toolbar gets a close button alone. The type goes to the native window when the
    // attribute is set, so the window must exist by then.
    window.winId();
    window.setAttribute(Qt::WA_X11NetWmWindowTypeToolBar);
}
