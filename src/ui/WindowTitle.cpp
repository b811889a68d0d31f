// Window widths that keep the title whole under a window manager.
#include "ui/WindowTitle.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace {

// The smallest title font of the window managers the program meets, in pixels.
constexpr int LeastTitlePixels = 13;
// The icon, the gaps and the buttons of a title bar: minimise, maximise and close, or
// close alone.
constexpr int FullBarRoom = 80;
constexpr int CloseOnlyRoom = 56;

}  // namespace

int TitleFitWidth(const QWidget& window, bool closeOnly)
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
           (closeOnly ? CloseOnlyRoom : FullBarRoom);
}

void WidenToTitle(QWidget& window, bool closeOnly)
{
    const int fit = TitleFitWidth(window, closeOnly);
    if (window.minimumWidth() == window.maximumWidth()) {
        if (window.width() < fit)
            window.setFixedWidth(fit);
        return;
    }
    window.setMinimumWidth(std::max(fit, window.minimumWidth()));
    if (window.width() < fit)
        window.resize(fit, window.height());
}
