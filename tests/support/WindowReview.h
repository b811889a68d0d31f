// Windows looked at as a user sees them: whether a window shows whole on a laptop's
// screen with every caption whole, and its picture saved for a review by eye. The window
// tests of every subsystem share both.
#pragma once

#include "controls/ExSpeedButton.h"
#include "ui/DialogBase.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

// The window's picture as name.png in the folder VELMORA_PNG_DIR names, for a review by
// eye; nothing without one. The file written, or "" when none was.
inline QString SaveReviewPicture(QWidget& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("VELMORA_PNG_DIR");
    if (folder.isEmpty())
        return QString();
    QDir().mkpath(folder);
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    return window.grab().toImage().save(file) ? file : QString();
}

// A laptop's screen, 1366 × 768 with its task bar taking the bottom 40 pixels: the work
// area every window must show inside.
inline const QRect LaptopScreen(0, 0, 1366, 768);
inline const QRect LaptopWorkArea(0, 0, 1366, 728);

// The laptop's screen stands for every screen while it lives: the windows shown meanwhile
// are sized and placed for it as the program sizes and places them for a real one.
class TLaptopScreen {
public:
    TLaptopScreen() { SetTestScreen(LaptopScreen, LaptopWorkArea); }
    ~TLaptopScreen() { SetTestScreen(QRect(), QRect()); }
    TLaptopScreen(const TLaptopScreen&) = delete;
    TLaptopScreen& operator=(const TLaptopScreen&) = delete;
};

namespace WindowReview {

// Where a caption is drawn and the room it must lie in, in its widget's coordinates.
struct RCaption {
    QWidget* Widget;
    QString Text;
    QRect Drawn;   // the rectangle the text takes
    QRect Room;    // the rectangle it must lie in
};

inline QString Name(const QWidget& w)
{
    return QString::fromUtf8(w.metaObject()->className()) +
           (w.objectName().isEmpty() ? QString() : QLatin1Char(' ') + w.objectName());
}

// A text's lines as drawn: rich text as it reads, a mnemonic's "&" dropped.
inline QString Shown(const QString& text, bool rich, bool mnemonic)
{
    if (rich) {
        QTextDocument document;
        document.setHtml(text);
        return document.toPlainText();
    }
    if (!mnemonic)
        return text;
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// The rectangle text takes when aligned in room: wider or taller text passes the room's
// edges, as the painter draws it.
inline QRect TextRect(const QFontMetrics& fm, const QRect& room, Qt::Alignment align, const QString& text)
{
    return QStyle::alignedRect(Qt::LeftToRight, align, fm.size(0, text), room);
}

inline std::optional<RCaption> LabelCaption(QLabel& l)
{
    if (l.text().isEmpty() || l.wordWrap())
        return std::nullopt;
    const bool rich = l.textFormat() == Qt::RichText ||
                      (l.textFormat() == Qt::AutoText && Qt::mightBeRichText(l.text()));
    const QString text = Shown(l.text(), rich, l.buddy() != nullptr);
    const QFontMetrics fm(l.font());
    QRect room = l.contentsRect().adjusted(l.margin(), l.margin(), -l.margin(), -l.margin());
    int indent = l.indent();
    if (indent < 0 && l.frameWidth() > 0)
        indent = fm.horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0) {
        const Qt::Alignment a = l.alignment();
        if (a & Qt::AlignLeft)
            room.setLeft(room.left() + indent);
        if (a & Qt::AlignRight)
            room.setRight(room.right() - indent);
        if (a & Qt::AlignTop)
            room.setTop(room.top() + indent);
        if (a & Qt::AlignBottom)
            room.setBottom(room.bottom() - indent);
    }
    return RCaption{&l, text, TextRect(fm, room, l.alignment(), text), room};
}

inline std::optional<RCaption> ButtonCaption(QAbstractButton& b)
{
    if (b.text().isEmpty())
        return std::nullopt;
    auto* tool = qobject_cast<QToolButton*>(&b);
    if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
        return std::nullopt;
    const QString text = Shown(b.text(), false, true);
    const QFontMetrics fm(b.font());
    QStyleOptionButton option;
    option.initFrom(&b);
    option.text = b.text();
    option.icon = b.icon();
    option.iconSize = b.iconSize();
    QRect room;
    Qt::Alignment align = Qt::AlignCenter;
    if (qobject_cast<QCheckBox*>(&b)) {
        room = b.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &b);
        align = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (qobject_cast<QRadioButton*>(&b)) {
        room = b.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &b);
        align = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (qobject_cast<QPushButton*>(&b)) {
        room = b.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &b);
    } else {
        room = b.rect().adjusted(3, 3, -3, -3);
    }
    QRect drawn = TextRect(fm, room, align, text);
    if (!b.icon().isNull() && !qobject_cast<QCheckBox*>(&b) && !qobject_cast<QRadioButton*>(&b)) {
        // The icon goes beside the text, the two centred together.
        const int icon = b.iconSize().width() + 4;
        drawn = QStyle::alignedRect(Qt::LeftToRight, align, QSize(drawn.width() + icon, drawn.height()), room);
    }
    return RCaption{&b, text, drawn, room};
}

inline std::optional<RCaption> SpeedButtonCaption(TExSpeedButton& b)
{
    if (b.Caption().isEmpty() || b.WordWrap())
        return std::nullopt;
    const QString text = Shown(b.Caption(), false, true);
    const QImage& glyph = b.Glyph();
    const QSize g = glyph.isNull() ? QSize(0, 0)
                                   : QSize(glyph.width() / std::max(1, b.NumGlyphs()), glyph.height());
    const QRect paint = b.rect().adjusted(1, 1, -1, -1);
    const QSize most = MaxCaptionSize(paint.size(), g, b.Layout(), b.Margin(), b.Spacing(),
                                      b.MarkDropDown() && b.DropDownMenu());
    // Compared centred in the paint rectangle: only the sizes matter, and the caption
    // lies about there.
    const QRect room = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, most, paint);
    return RCaption{&b, text, TextRect(QFontMetrics(b.font()), paint, Qt::AlignCenter, text), room};
}

inline std::optional<RCaption> GroupBoxTitle(QGroupBox& box)
{
    if (box.title().isEmpty())
        return std::nullopt;
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.textAlignment = box.alignment();
    if (box.isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect label = box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    return RCaption{&box, Shown(box.title(), false, true), label, box.rect()};
}

}  // namespace WindowReview

// Every way the window fails to show whole on a laptop's screen, one line each: the
// window with its title bar and borders outside the laptop's work area, its title longer
// than a window manager's title bar shows (the title in a 13-pixel bold DejaVu Sans with
// 80 pixels for the icon and buttons; a tool window's small title aside), and a caption
// of a label, button or group box that its widget, or a parent of it up to the window,
// cuts; inside a part that scrolls, the part itself must show. A word-wrapped caption is
// left aside. The window must be shown; shown under TLaptopScreen, it has been fitted to
// the laptop's screen as the program fits it.
inline QStringList WindowFitFaults(QWidget& window)
{
    using namespace WindowReview;
    const QString name = Name(window);
    // The tab and scroll widgets size their parts as they show: a window never shown has
    // no geometry to look at.
    if (!window.isVisible())
        return {name + QStringLiteral(": the window is not shown")};
    QStringList faults;
    const QMargins frame = WindowFrame(window);
    const QRect outer = QRect(window.pos(), window.size()).adjusted(0, 0, frame.left() + frame.right(),
                                                                    frame.top() + frame.bottom());
    if (!LaptopWorkArea.contains(outer))
        faults << QStringLiteral("%1: the window takes %2,%3 %4×%5 with its frame, outside the work area "
                                 "of a 1366×768 screen")
                      .arg(name)
                      .arg(outer.x())
                      .arg(outer.y())
                      .arg(outer.width())
                      .arg(outer.height());
    if (!(window.windowFlags() & Qt::FramelessWindowHint) && window.windowType() != Qt::Tool &&
        !window.windowTitle().isEmpty()) {
        QFont title(QStringLiteral("DejaVu Sans"));
        title.setPixelSize(13);
        title.setBold(true);
        const int needed = QFontMetrics(title).horizontalAdvance(window.windowTitle()) + 80;
        if (needed > window.width())
            faults << QStringLiteral("%1: the title \"%2\" needs %3 pixels, the window is %4 wide")
                          .arg(name, window.windowTitle())
                          .arg(needed)
                          .arg(window.width());
    }
    std::vector<RCaption> captions;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // A window the window owns is a window of its own.
        if (w->window() != &window || !w->isVisibleTo(&window) || w->size().isEmpty())
            continue;
        std::optional<RCaption> c;
        if (auto* label = qobject_cast<QLabel*>(w))
            c = LabelCaption(*label);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            c = ButtonCaption(*button);
        else if (auto* speed = qobject_cast<TExSpeedButton*>(w))
            c = SpeedButtonCaption(*speed);
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            c = GroupBoxTitle(*box);
        if (c)
            captions.push_back(*c);
    }
    for (const RCaption& c : captions) {
        const QString what = QStringLiteral("%1: \"%2\" of %3").arg(name, c.Text, Name(*c.Widget));
        if (!c.Room.contains(c.Drawn)) {
            faults << QStringLiteral("%1 takes %2×%3 pixels, its room is %4×%5")
                          .arg(what)
                          .arg(c.Drawn.width())
                          .arg(c.Drawn.height())
                          .arg(c.Room.width())
                          .arg(c.Room.height());
            continue;
        }
        // Each parent up to the window must show the caption whole; inside a part that
        // scrolls, the caption can be scrolled into view, and the part itself must show.
        QWidget* inner = c.Widget;
        QRect drawn = c.Drawn;
        for (QWidget* p = inner->parentWidget(); p && inner != &window; p = p->parentWidget()) {
            auto* scroll = qobject_cast<QAbstractScrollArea*>(p->parentWidget());
            if (scroll && scroll->viewport() == p) {
                inner = p = scroll;
                drawn = scroll->rect();
                continue;
            }
            const QRect inParent(inner->mapTo(p, drawn.topLeft()), drawn.size());
            if (!p->rect().contains(inParent)) {
                faults << QStringLiteral("%1 is cut by %2").arg(what, Name(*p));
                break;
            }
            if (p == &window)
                break;
        }
    }
    return faults;
}

// The window looked at as a user does: each fault WindowFitFaults finds fails the test,
// and its picture is saved for a review by eye.
inline void LookAtWindow(QWidget& window, const QString& name)
{
    const QStringList faults = WindowFitFaults(window);
    EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n" << faults.join(u'\n').toStdString();
    SaveReviewPicture(window, name);
}
