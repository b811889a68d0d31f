// The plan's painter: the primitives prepared for a sink (raster operations and pens
// set, coordinates clipped in floating point and rounded, boxes worked out) and fonts
// kept from one drawing to the next.
#include "engine/draw/MapPainter.h"

#include "engine/draw/PaintSinks.h"
#include "engine/draw/TileDrawer.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Pixels farther than this from the picture are never handed to QPainter.
constexpr qreal FarPixel = 16777216.0;   // 2^24: exact in float, far inside int
constexpr int EllipseSteps = 720;
// Primitives whose recording memory stays with the painter between drawings, whatever
// the next drawing uses of it.
constexpr std::size_t KeptRecordOps = 65536;

// Halves to even, as every pixel of the plan is taken.
int Px(qreal v) { return static_cast<int>(std::nearbyint(v)); }
QPoint Px(const QPointF& p) { return QPoint(Px(p.x()), Px(p.y())); }

}  // namespace

TMapPainter::TMapPainter()
    : Plain(std::make_unique<TPlainSink>()), Recorder(std::make_unique<TRecordSink>()),
      Tee(std::make_unique<TTeeSink>())
{
}

TMapPainter::~TMapPainter() { End(); }

bool TMapPainter::Active() const { return Plain->Active() || Record || Sharing; }

void TMapPainter::BeginShare(QImage& picture, const QRect& area, TDrawList& list, const TPenState& start)
{
    End();
    Target = &picture;
    Sharing = true;
    Recorder->Begin(list, area.isEmpty() ? picture.rect() : area & picture.rect(), ++Recording);
    Out = Recorder.get();
    Boxes = true;
    LeftOutCount = 0;
    Pen = start;
    PenDirty = true;
}

void TMapPainter::EndShare()
{
    Sharing = false;
    Target = nullptr;
    Out = Plain.get();
}

void TMapPainter::Adopt(std::span<const TDrawList> shares, const TPenState& after, std::size_t leftOut,
                        const std::function<void(int, const std::function<void(int)>&)>& run)
{
    if (!Record)
        return;
    Record->AppendAll(shares, run);
    Pen = after;
    PenDirty = true;
    LeftOutCount += leftOut;
}

void TMapPainter::Begin(QImage& picture, bool tiled, const QRect& area)
{
    End();
    Target = &picture;
    if (tiled && picture.format() == QImage::Format_RGB32) {
        if (!Recorded) {
            // Room for what the last large drawing recorded, taken at once: a list grown
            // step by step copies and faults in its memory again at every step.
            Recorded = std::make_unique<TDrawList>();
            Recorded->Reserve(LastRecorded);
        }
        Record = Recorded.get();
        Record->Clear();
        RecordedArea = area;
        Recorder->Begin(*Record, area.isEmpty() ? picture.rect() : area & picture.rect(), ++Recording);
        Out = Recorder.get();
    } else {
        Plain->Begin(picture);
        Out = Plain.get();
        if (Observer) {
            Tee->First = Plain.get();
            Tee->Second = Observer;
            Out = Tee.get();
        }
    }
    Boxes = Out->TakesBoxes();
    LeftOutCount = 0;
    Pen = TPenState();
    PenDirty = true;
}

void TMapPainter::End() { End(nullptr); }

void TMapPainter::End(const std::function<void()>& meanwhile)
{
    // Off the picture however this ends (meanwhile may throw).
    struct TOff {
        QImage*& Target;
        ~TOff() { Target = nullptr; }
    } off{Target};
    Sharing = false;
    Plain->End();
    if (Record) {
        // Off the list before it is painted, so that a painting that fails leaves the
        // painter closed all the same.
        TDrawList* list = Record;
        Record = nullptr;
        if (Target) {
            TTileDrawer::Shared().Draw(*list, *Target, RecordedArea, meanwhile);
        } else if (meanwhile) {
            meanwhile();
        }
        // The room a drawing recorded in stays for the next, which mostly shows the same
        // view again: a list grown anew copies and faults in its memory at every step
        // (seconds on a large plan's picture). It is given back when a drawing used far
        // less of it (a view zoomed in, another plan; not a part redrawn after an edit), and
        // a new list takes the room the last one used at once.
        const std::size_t room = list->Ops.capacity();
        if (room > KeptRecordOps && list->Size() < room / 8 && RecordedArea.isEmpty()) {
            LastRecorded = list->Sizes();
            Recorded.reset();
        } else {
            list->Clear();
        }
    } else if (meanwhile) {
        meanwhile();
    }
}

// Pens and brushes change far less often than primitives are painted: an unchanged one
// is not handed to the sink again.
void TMapPainter::SetPen(std::int32_t color, std::uint8_t mode, std::uint8_t style, int width)
{
    width = std::max(width, 0);
    if (color == Pen.PenColor && mode == Pen.PenMode && style == Pen.PenStyle && width == Pen.PenWidth)
        return;
    Pen.PenColor = color;
    Pen.PenMode = mode;
    Pen.PenStyle = style;
    Pen.PenWidth = width;
    PenDirty = true;
}

void TMapPainter::SetBrush(std::int32_t color)
{
    if (color == Pen.BrushColor && !Pen.BrushClear)
        return;
    Pen.BrushColor = color;
    Pen.BrushClear = false;
    PenDirty = true;
}

void TMapPainter::SetBrushColor(std::int32_t color)
{
    if (color == Pen.BrushColor)
        return;
    Pen.BrushColor = color;
    PenDirty = true;
}

void TMapPainter::SetBrushClear()
{
    if (Pen.BrushClear)
        return;
    Pen.BrushClear = true;
    PenDirty = true;
}

TMapPainter::TState TMapPainter::State() const
{
    return {Pen.PenColor, Pen.BrushColor, Pen.PenMode, Pen.PenStyle, std::uint8_t(Pen.BrushClear ? 1 : 0),
            Pen.PenWidth};
}

void TMapPainter::Restore(const TState& s)
{
    SetPen(s.PenColor, s.PenMode, s.PenStyle, s.PenWidth);
    if (s.BrushColor != Pen.BrushColor || (s.BrushClear != 0) != Pen.BrushClear) {
        Pen.BrushColor = s.BrushColor;
        Pen.BrushClear = s.BrushClear != 0;
        PenDirty = true;
    }
}

QRect TMapPainter::StrokeBox(const QPoint* points, qsizetype count) const
{
    if (count <= 0)
        return QRect();
    int l = points[0].x(), r = l, t = points[0].y(), b = t;
    for (qsizetype i = 1; i < count; ++i) {
        l = std::min(l, points[i].x());
        r = std::max(r, points[i].x());
        t = std::min(t, points[i].y());
        b = std::max(b, points[i].y());
    }
    // Half the pen each way, round caps and joins, and a pixel for the rounding.
    const int reach = Pen.PenWidth / 2 + 2;
    return QRect(QPoint(l - reach, t - reach), QPoint(r + reach, b + reach));
}

QRectF TMapPainter::ClipRect() const
{
    const qreal margin = Pen.PenWidth + 4;
    const qreal w = Target ? Target->width() : 0;
    const qreal h = Target ? Target->height() : 0;
    return QRectF(-margin, -margin, w + 2 * margin, h + 2 * margin);
}

bool ClipSegmentTo(const QRectF& r, QPointF& a, QPointF& b)
{
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
        return false;
    // Both ends inside: the segment as it is (what the cut below leaves of it too).
    if (a.x() >= r.left() && a.x() <= r.right() && a.y() >= r.top() && a.y() <= r.bottom() && b.x() >= r.left() &&
        b.x() <= r.right() && b.y() >= r.top() && b.y() <= r.bottom())
        return true;
    // Liang and Barsky: the segment's parameter cut by each side's half-plane in turn.
    const qreal dx = b.x() - a.x(), dy = b.y() - a.y();
    qreal t0 = 0, t1 = 1;
    const qreal p[4] = {-dx, dx, -dy, dy};
    const qreal q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const qreal t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF from = a;
    if (t0 > 0)
        a = QPointF(from.x() + t0 * dx, from.y() + t0 * dy);
    if (t1 < 1)
        b = QPointF(from.x() + t1 * dx, from.y() + t1 * dy);
    return true;
}

bool TMapPainter::ClipSegment(QPointF& a, QPointF& b) const { return ClipSegmentTo(ClipRect(), a, b); }

// Sutherland and Hodgman, edge by edge: the ring cut to the clip rectangle. The edges it
// adds lie outside the picture, so the fill inside it is the same.
void TMapPainter::ClipRing(std::vector<QPointF>& ring)
{
    const QRectF r = ClipRect();
    const auto clipEdge = [](std::vector<QPointF>& in, std::vector<QPointF>& out, auto inside, auto cross) {
        out.clear();
        const size_t n = in.size();
        for (size_t i = 0; i < n; ++i) {
            const QPointF& cur = in[i];
            const QPointF& prev = in[(i + n - 1) % n];
            const bool curIn = inside(cur), prevIn = inside(prev);
            if (curIn) {
                if (!prevIn)
                    out.push_back(cross(prev, cur));
                out.push_back(cur);
            } else if (prevIn) {
                out.push_back(cross(prev, cur));
            }
        }
        in.swap(out);
    };
    const auto atX = [](qreal x) {
        return [x](const QPointF& a, const QPointF& b) {
            const qreal t = (x - a.x()) / (b.x() - a.x());
            return QPointF(x, a.y() + t * (b.y() - a.y()));
        };
    };
    const auto atY = [](qreal y) {
        return [y](const QPointF& a, const QPointF& b) {
            const qreal t = (y - a.y()) / (b.y() - a.y());
            return QPointF(a.x() + t * (b.x() - a.x()), y);
        };
    };
    std::vector<QPointF>& scratch = Scratch;
    const qreal l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
    clipEdge(ring, scratch, [l](const QPointF& p) { return p.x() >= l; }, atX(l));
    clipEdge(ring, scratch, [rr](const QPointF& p) { return p.x() <= rr; }, atX(rr));
    clipEdge(ring, scratch, [t](const QPointF& p) { return p.y() >= t; }, atY(t));
    clipEdge(ring, scratch, [b](const QPointF& p) { return p.y() <= b; }, atY(b));
}

void TMapPainter::Line(const QPointF& from, const QPointF& to)
{
    if (!Target || !Pen.PenVisible())
        return;
    QPointF a = from, b = to;
    if (!ClipSegment(a, b))
        return;
    const QPoint ends[2] = {Px(a), Px(b)};
    QRect box;
    if (Boxes) {
        box = StrokeBox(ends, 2);
        if (Skipped(box))
            return;
    }
    SyncState();
    Out->Line(ends[0], ends[1], box);
}

void TMapPainter::Polyline(const std::vector<QPointF>& points, bool strokePerSegment)
{
    if (!Target || !Pen.PenVisible() || points.empty())
        return;
    if (strokePerSegment || Pen.Dashed()) {
        for (size_t i = 1; i < points.size(); ++i)
            Line(points[i - 1], points[i]);
        return;
    }
    // One stroke through the runs that lie on the picture; a run leaving it ends there.
    IntPoints.clear();
    const auto flush = [&] {
        if (IntPoints.size() >= 2) {
            QRect box;
            if (!Boxes || !Skipped(box = StrokeBox(IntPoints.data(), qsizetype(IntPoints.size())))) {
                SyncState();
                Out->Polyline(IntPoints.data(), int(IntPoints.size()), box);
            }
        }
        IntPoints.clear();
    };
    for (size_t i = 1; i < points.size(); ++i) {
        QPointF a = points[i - 1], b = points[i];
        if (!ClipSegment(a, b)) {
            flush();
            continue;
        }
        const QPoint pa = Px(a), pb = Px(b);
        if (IntPoints.empty() || IntPoints.back() != pa) {
            flush();
            IntPoints.push_back(pa);
        }
        IntPoints.push_back(pb);
        if (b != points[i])
            flush();
    }
    flush();
    if (points.size() == 1)
        Line(points[0], points[0]);
}

void TMapPainter::BeginPolygon()
{
    RingPoints.clear();
    RingStarts.clear();
}

void TMapPainter::NewRing() { RingStarts.push_back(int(RingPoints.size())); }

void TMapPainter::Point(const QPointF& p)
{
    if (RingStarts.empty())
        NewRing();
    RingPoints.push_back(p);
}

void TMapPainter::DrawPolygon()
{
    if (!Target || Pen.PenMode == pmNop || RingPoints.empty())
        return;
    const QRectF clip = ClipRect();
    // Every ring's pixels, each ring after the one before.
    IntPoints.clear();
    RingCounts.clear();
    for (size_t r = 0; r < RingStarts.size(); ++r) {
        const size_t from = RingStarts[r];
        const size_t to = r + 1 < RingStarts.size() ? RingStarts[r + 1] : RingPoints.size();
        if (to <= from)
            continue;
        Clipped.assign(RingPoints.begin() + from, RingPoints.begin() + to);
        bool finite = true, inside = true;
        for (const QPointF& p : Clipped) {
            finite = finite && std::isfinite(p.x()) && std::isfinite(p.y());
            inside = inside && clip.contains(p);
        }
        if (!finite)
            continue;
        if (!inside)
            ClipRing(Clipped);
        if (Clipped.empty())
            continue;
        for (const QPointF& p : Clipped)
            IntPoints.push_back(Px(p));
        RingCounts.push_back(int(Clipped.size()));
    }
    if (RingCounts.empty())
        return;
    QRect box;
    // Its dashed sides too lie inside this box.
    if (Boxes && Skipped(box = StrokeBox(IntPoints.data(), qsizetype(IntPoints.size()))))
        return;
    SyncState();
    const bool dashed = Pen.Dashed();
    if (dashed) {
        // The fill alone, then every side as a stroke of its own, its dash restarted.
        TPenState fillOnly = Pen;
        fillOnly.NoPen = true;
        Out->State(fillOnly);
        PenDirty = true;
    }
    Out->Polygon(IntPoints.data(), RingCounts.data(), int(RingCounts.size()), box);
    if (dashed)
        for (size_t r = 0; r < RingStarts.size(); ++r) {
            const size_t from = RingStarts[r];
            const size_t to = r + 1 < RingStarts.size() ? RingStarts[r + 1] : RingPoints.size();
            for (size_t i = from; i < to; ++i)
                Line(RingPoints[i], RingPoints[i + 1 < to ? i + 1 : from]);
        }
}

void TMapPainter::Ellipse(const QPointF& p1, const QPointF& p2)
{
    if (!Target || Pen.PenMode == pmNop)
        return;
    const QRectF box = QRectF(p1, p2).normalized();
    if (!std::isfinite(box.left()) || !std::isfinite(box.right()) || !std::isfinite(box.top()) ||
        !std::isfinite(box.bottom()) || !box.intersects(ClipRect()))
        return;
    const qreal far = FarPixel;
    if (box.left() > -far && box.right() < far && box.top() > -far && box.bottom() < far &&
        box.width() < far && box.height() < far) {
        const QPoint a = Px(box.topLeft()), b = Px(box.bottomRight());
        const int reach = Pen.PenWidth / 2 + 2;
        if (b.x() - a.x() == 1 || b.y() - a.y() == 1) {
            // A box one pixel across holds a dot or a bar: QPainter would leave it out,
            // and the dots of a dotted boundary would come and go with the rounding.
            const QRect cells(a, QSize(std::max(b.x() - a.x(), 1), std::max(b.y() - a.y(), 1)));
            if (Boxes && Skipped(cells))
                return;
            SyncState();
            const bool pen = Pen.PenVisible();
            if (pen || !Pen.BrushClear)
                Out->Cells(cells, pen ? EffectivePenColor(Pen) : EffectiveBrushColor(Pen), cells);
            return;
        }
        if (Boxes && Skipped(QRect(a, b).normalized().adjusted(-reach, -reach, reach, reach)))
            return;
        SyncState();
        if (b.x() == a.x() || b.y() == a.y())
            return;   // an empty box draws nothing
        const QRect r(a.x(), a.y(), b.x() - a.x() - 1, b.y() - a.y() - 1);
        Out->Ellipse(r, Boxes ? r.normalized().adjusted(-reach, -reach, reach, reach) : QRect());
        return;
    }
    // A circle larger than any picture: its outline as a polygon, clipped.
    BeginPolygon();
    const QPointF c = box.center();
    for (int i = 0; i < EllipseSteps; ++i) {
        const qreal a = 2 * std::numbers::pi * i / EllipseSteps;
        Point(QPointF(c.x() + box.width() / 2 * std::cos(a), c.y() + box.height() / 2 * std::sin(a)));
    }
    DrawPolygon();
}

void TMapPainter::PaintFill(const QRect& r, const QColor& color)
{
    const QRect box = r.normalized();
    if (Boxes && Skipped(box))
        return;
    Out->Fill(r, color, box);
}

void TMapPainter::Pixel(const QPointF& p, std::int32_t color)
{
    if (!Target || !std::isfinite(p.x()) || !std::isfinite(p.y()))
        return;
    if (p.x() < -1 || p.y() < -1 || p.x() > Target->width() || p.y() > Target->height())
        return;
    PaintFill(QRect(Px(p), QSize(1, 1)), TColorToQColor(color));
}

namespace {
// Characters whose advances are kept per font in a table.
constexpr char16_t AdvanceChars = 0x500;
}  // namespace

// The text's cell, from the sum of its characters' advances (each measured once per font,
// with the font's fallbacks), a tenth more for kerning and the cell's height more on every
// side for overhangs (italics, accents, underline), turned about the anchor as Qt turns
// it. Characters of other scripts (shaped into other widths), controls (tabs) and
// surrogates give an empty box: the caller keeps the text's far larger bound.
QRect TMapPainter::TextBox(TFineFont& fine, const QPoint& anchor, const QString& txt, std::int32_t escapement)
{
    if (fine.Advances.empty())
        fine.Advances.assign(AdvanceChars, -1.0f);
    qreal width = 0;
    for (const QChar ch : txt) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || c >= AdvanceChars || (c >= 0x7F && c < 0xA0))
            return QRect();
        float& advance = fine.Advances[c];
        if (advance < 0)
            advance = float(std::max<qreal>(0, QFontMetricsF(fine.Font).horizontalAdvance(ch)));
        width += advance;
    }
    const qreal m = fine.Height;
    const qreal left = -m, right = width * 1.1 + m, top = -m, bottom = fine.Height + m;
    if (escapement != TurnedBy) {
        // Captions along a line share their turn: its sine and cosine are kept.
        const qreal a = -escapement / 10.0 * std::numbers::pi / 180.0;
        TurnedBy = escapement;
        TurnCos = std::cos(a);
        TurnSin = std::sin(a);
    }
    const qreal c = TurnCos / fine.Scale, s = TurnSin / fine.Scale;
    qreal x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    bool first = true;
    for (const qreal x : {left, right})
        for (const qreal y : {top, bottom}) {
            // As QTransform::rotate maps: x' = x cos - y sin, y' = x sin + y cos.
            const qreal px = x * c - y * s, py = x * s + y * c;
            x1 = first ? px : std::min(x1, px);
            x2 = first ? px : std::max(x2, px);
            y1 = first ? py : std::min(y1, py);
            y2 = first ? py : std::max(y2, py);
            first = false;
        }
    if (!(std::abs(x1) < FarPixel && std::abs(x2) < FarPixel && std::abs(y1) < FarPixel && std::abs(y2) < FarPixel))
        return QRect();
    return QRect(QPoint(anchor.x() + int(std::floor(x1)) - 2, anchor.y() + int(std::floor(y1)) - 2),
                 QPoint(anchor.x() + int(std::ceil(x2)) + 2, anchor.y() + int(std::ceil(y2)) + 2));
}

void TMapPainter::Text(const QPointF& anchor, const QString& txt, const TLogFont& lf, std::int32_t color)
{
    if (!Target || txt.isEmpty() || !std::isfinite(anchor.x()) || !std::isfinite(anchor.y()))
        return;
    // A text whose anchor lies farther from the picture than the text can reach is left out.
    const qreal reach = LogFontCellHeight(lf) * (txt.size() + 2) * 2;
    if (!ClipRect().adjusted(-reach, -reach, reach, reach).contains(anchor))
        return;
    TFineFont& fine = Fonts.Get(lf);
    const QPoint at = Px(anchor);
    QRect box;
    if (Boxes) {
        box = TextBox(fine, at, txt, lf.Escapement);
        if (box.isEmpty()) {
            const int r = int(std::min<qreal>(reach, FarPixel)) + 2;
            box = QRect(QPoint(at.x() - r, at.y() - r), QPoint(at.x() + r, at.y() + r));
        }
        if (Skipped(box))
            return;
    }
    Out->Text(RPaintText{at, txt, lf, fine, TColorToQColor(color)}, box);
    // A text sets the painter's pen and font of its own.
    PenDirty = true;
}

void TMapPainter::FillRect(const QRect& r, std::int32_t color)
{
    if (!Target)
        return;
    PaintFill(r, TColorToQColor(color));
}

void TMapPainter::StretchImage(const QRectF& targetRect, const QImage& image)
{
    if (!Target || image.isNull())
        return;
    const QRectF target = targetRect.normalized();
    if (!(target.width() > 0) || !(target.height() > 0))
        return;
    const QRectF visible = target.intersected(QRectF(0, 0, Target->width(), Target->height()));
    if (visible.isEmpty())
        return;
    const qreal kx = image.width() / target.width();
    const qreal ky = image.height() / target.height();
    const QRectF source((visible.left() - target.left()) * kx, (visible.top() - target.top()) * ky,
                        visible.width() * kx, visible.height() * ky);
    QRect box;
    if (Boxes && Skipped(box = visible.toAlignedRect().adjusted(-1, -1, 1, 1)))
        return;
    Out->Image(visible, image, source, box);
}

// ---- A part of the picture redrawn alone (GeoMapDrawDirty.cpp) ----

void TMapPainter::SetClip(const QRect& r)
{
    if (Target && !Record)
        Out->SetClip(r);
}

void TMapPainter::ClearClip()
{
    if (Target && !Record)
        Out->ClearClip();
}
