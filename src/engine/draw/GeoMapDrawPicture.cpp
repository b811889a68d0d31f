// Rendered sign pictures, their texts and the plan's texts on the picture. Sizes are
// millimetres (or dots) at the plan's scale and are scaled by the plan's denominator
// over the output scale, so that they keep their size on paper at any output scale.
#include "engine/draw/GeoMapDrawSupport.h"
#include "engine/draw/ViewPixel.h"

#include "foundation/ErrorTrail.h"
#include "semantics/signs/Symbols.h"

#include <algorithm>
#include <atomic>

namespace {

// Pens and fonts larger than this many pixels are held there: no sign needs more, and
// the arithmetic stays far from overflow.
constexpr Extended MaxPixels = 1000000;

int ClampedRound(Extended v)
{
    if (!(v > -MaxPixels))
        return v != v ? 0 : -int(MaxPixels);
    return v > MaxPixels ? int(MaxPixels) : int(Round(v));
}

// Plan scale over output scale; an output scale not set yet counts as the plan's.
Extended SizeRatio(const TGeoMap& m)
{
    return m.OutputScale > 0 ? Extended(m.MapProp.Scale) / m.OutputScale : 1;
}

bool Monochrome(const TGeoMap& m)
{
    return (m.DrawDest == ddPrinter && m.PrintBits == 1) || (m.DrawDest == ddRaster && m.RasterBits == 1);
}

// The text a plan text shows: a named text ("^key%value") its value when it has one.
QString ShownText(const QString& text)
{
    if (!text.startsWith(u'^'))
        return text;
    const qsizetype p = text.indexOf(u'%');
    if (p < 0 || p == text.size() - 1)
        return text;
    return text.mid(p + 1);
}

}  // namespace

TPictureStyle::TPictureStyle(const TGeoMap& m)
    : Mono(Monochrome(m)),
      ColourOn(m.UserVectorColourOn != 0),
      Colour(m.UserVectorColour),
      Ground(m.DrawDest == ddScreen ? m.BackColor : 0xFFFFFF),
      WidthFactor(m.Symbols->DotsPerMM * SizeRatio(m))
{
}

int TPictureStyle::PenWidth(Extended mm)
{
    // A picture's primitives mostly share their pen's width: its pixels are worked out
    // again only when it changes.
    if (mm != WidthMm) {
        WidthMm = mm;
        Width = ClampedRound(WidthFactor * mm);
    }
    return Width;
}

RDrawContext::RDrawContext(const TGeoMap& m)
    : Pixel(m),
      Style(m),
      SizeRatio(::SizeRatio(m)),
      ColourOn(m.UserVectorColourOn != 0),
      Colour(m.UserVectorColour),
      Symbols(m.Symbols.get())
{
}

namespace {

// The painter's side of PaintPicture: a painter over the view's pixels.
class TPicturePainter {
public:
    TPicturePainter(TMapPainter& p, const TViewPixel& pixel) : P(p), Pixel(pixel) {}
    void SetPen(std::int32_t color, std::uint8_t mode, std::uint8_t style, int width)
    {
        P.SetPen(color, mode, style, width);
    }
    void SetBrush(std::int32_t color) { P.SetBrush(color); }
    void SetBrushClear() { P.SetBrushClear(); }
    void SetBrushColor(std::int32_t color) { P.SetBrushColor(color); }
    void BeginPolygon() { P.BeginPolygon(); }
    void NewRing() { P.NewRing(); }
    void Point(const TGeoPoint& g) { P.Point(Pixel(g)); }
    void DrawPolygon() { P.DrawPolygon(); }
    void Ellipse(const TGeoPoint& a, const TGeoPoint& b) { P.Ellipse(Pixel(a), Pixel(b)); }
    // The segments of a polyline, or a line: one stroke each, so that a dash starts
    // again at every node.
    void Line(const TGeoPoint& a, const TGeoPoint& b) { P.Line(Pixel(a), Pixel(b)); }
    void Polyline(const TGeoPoints& points)
    {
        QPointF from;
        bool first = true;
        for (const auto& q : points) {
            const QPointF to = Pixel(*q);
            if (!first)
                P.Line(from, to);
            from = to;
            first = false;
        }
    }

private:
    TMapPainter& P;
    const TViewPixel& Pixel;
};

// A non-empty sign picture on p, its texts handed to text.
template <class Text>
void PaintPictureOn(const RDrawContext& c, TMapPainter& p, const TVpLayers& picture, Text text)
{
    TPicturePainter painter(p, c.Pixel);
    TPictureStyle style = c.Style;
    PaintPicture(painter, style, picture, text);
}

// A picture text's font and colour; false when it is too small to paint.
bool PictureTextFont(const RDrawContext& c, const RVpText& t, TLogFont& lf, std::int32_t& colour)
{
    c.Symbols->DefLogFont(lf);
    c.Symbols->GeoAngleToLF(t.Angle, lf);
    // The placement stores a picture text's own style with its size in dots already.
    TUserStyle style;
    if (t.OwnStyle)
        style = *t.OwnStyle;
    else
        c.Symbols->SelectTextStyle2(t, style);
    c.Symbols->UserStyleToLF(style, lf);
    lf.Height = ClampedRound(c.SizeRatio * lf.Height);
    colour = c.ColourOn ? c.Colour : style.Color;
    return lf.Height >= 1;
}

// The logical font and the style of a plan text, before its size is scaled.
void TextFont(const TSymbols& symbols, const RGText& t, TLogFont& lf, TUserStyle& style)
{
    symbols.DefLogFont(lf);
    lf.Escapement = t.Angle;
    lf.Orientation = t.Angle;
    symbols.SelectTextStyle3(t, style);
    symbols.UserStyleToLF(style, lf);
}

std::atomic<void (*)(const RGText&)> PlanTextProbe{nullptr};

// A plan text's font and colour; false when it is too small to paint.
bool PlanTextFont(const RDrawContext& c, const RGText& t, TLogFont& lf, std::int32_t& colour)
{
    TUserStyle style;
    TextFont(*c.Symbols, t, lf, style);
    // The style's height as the font record holds it, whole dots, then scaled.
    lf.Height = ClampedRound(lf.Height * t.SizeFactor * c.SizeRatio);
    colour = c.ColourOn ? c.Colour : style.Color;
    if (lf.Height < 1)
        return false;
    if (const auto probe = PlanTextProbe.load(std::memory_order_relaxed))
        probe(t);
    return true;
}

constexpr const char* DrawCasheDeclaration = "procedure TGeoMap.DrawCashe(const Pict:TVpLayers);";
constexpr const char* DrawVpTextDeclaration = "procedure TGeoMap.DrawVpText(const VT:PVpText);";
constexpr const char* DrawTextDeclaration = "procedure TGeoMap.DrawText(const DT:PGText);";

}  // namespace

void SetPlanTextProbe(void (*probe)(const RGText& text)) { PlanTextProbe.store(probe); }

void PaintSignPicture(const RDrawContext& c, TMapPainter& p, const TVpLayers& picture)
{
    TTrailGuard guard("GeoMap", DrawCasheDeclaration);
    if (picture.GetCount() == 0)
        return;
    PaintPictureOn(c, p, picture, [&](const RVpText* t) { PaintPictureText(c, p, *t); });
}

void PaintPictureText(const RDrawContext& c, TMapPainter& p, const RVpText& t)
{
    TTrailGuard guard("GeoMap", DrawVpTextDeclaration);
    TLogFont lf;
    std::int32_t colour = 0;
    if (PictureTextFont(c, t, lf, colour))
        p.Text(c.Pixel(t.Position), t.Text, lf, colour);
}

void PaintPlanText(const RDrawContext& c, TMapPainter& p, const RGText& t)
{
    TTrailGuard guard("GeoMap", DrawTextDeclaration);
    if (t.Text.isEmpty())
        return;
    TLogFont lf;
    std::int32_t colour = 0;
    if (PlanTextFont(c, t, lf, colour))
        p.Text(c.Pixel(t.Position), ShownText(t.Text), lf, colour);
}

void TGeoMap::DrawCashe(const TVpLayers* Pict)
{
    TTrailGuard guard("GeoMap", DrawCasheDeclaration);
    if (!Pict || Pict->GetCount() == 0)
        return;
    TPaintScope scope(*this);
    if (!scope.Open())
        return;
    PaintPictureOn(RDrawContext(*this), scope.P(), *Pict, [this](const RVpText* t) { DrawVpText(t); });
}

void TGeoMap::DrawVpText(const RVpText* VT)
{
    TTrailGuard guard("GeoMap", DrawVpTextDeclaration);
    if (!VT)
        return;
    try {
        const RDrawContext c(*this);
        TLogFont lf;
        std::int32_t colour = 0;
        if (!PictureTextFont(c, *VT, lf, colour))
            return;
        TPaintScope scope(*this);
        if (!scope.Open())
            return;
        scope.P().Text(c.Pixel(VT->Position), VT->Text, lf, colour);
    } catch (...) {
        DrawBusy = 0;
        throw;
    }
}

void TGeoMap::DrawText(RGText* DT) { DrawText(DT, HiddenCaption); }


void TGeoMap::MeasureText(RGText* DT)
{
    if (!DT || DT->Text.isEmpty() || DT->FrameValid)
        return;
    TLogFont lf;
    TUserStyle style;
    TextFont(*Symbols, *DT, lf, style);
    // Measured once, at the library's resolution, with the main plan's library: hit
    // testing works on this frame whatever the output scale.
    TSymbols& measuring = MainMap ? *MainMap->Symbols : *Symbols;
    TLogFont m = lf;
    m.Height = ClampedRound(lf.Height * DT->SizeFactor);
    TGeoPoint anchor = DT->Position;
    measuring.GetTextRect2(measuring.Measurer(), DT->Text, m, 0, anchor, DT->Frame);
    DT->FrameValid = 1;
    ++TextsMeasured;
}

void TGeoMap::DrawText(RGText* DT, bool hidden)
{
    TTrailGuard guard("GeoMap", DrawTextDeclaration);
    if (!DT || DT->Text.isEmpty())
        return;
    try {
        MeasureText(DT);
        if (hidden)
            return;
        const RDrawContext c(*this);
        TLogFont lf;
        std::int32_t colour = 0;
        if (!PlanTextFont(c, *DT, lf, colour))
            return;
        TPaintScope scope(*this);
        if (!scope.Open())
            return;
        scope.P().Text(c.Pixel(DT->Position), ShownText(DT->Text), lf, colour);
    } catch (...) {
        DrawBusy = 0;
        throw;
    }
}
