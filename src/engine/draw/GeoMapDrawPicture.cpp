// Rendered sign pictures, their texts and the plan's texts on the picture. Sizes are
// millimetres (or dots) at the plan's scale and are scaled by the plan's denominator
// over the output scale, so that they keep their size on paper at any output scale.
#include "engine/draw/GeoMapDrawSupport.h"
#include "engine/draw/ViewPixel.h"

#include "foundation/ErrorTrail.h"
#include "semantics/signs/Symbols.h"

#include <algorithm>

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

namespace {

// The painter's side of PaintPicture: the plan's painter over the view's pixels.
class TPicturePainter {
public:
    TPicturePainter(TMapPainter& p, const TGeoMap& m) : P(p), Pixel(m) {}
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
    const TViewPixel Pixel;
};

}  // namespace

void TGeoMap::DrawCashe(const TVpLayers* Pict)
{
    TTrailGuard guard("GeoMap", "procedure TGeoMap.DrawCashe(const Pict:TVpLayers);");
    if (!Pict || Pict->GetCount() == 0)
        return;
    TPaintScope scope(*this);
    if (!scope.Open())
        return;
    TPicturePainter painter(scope.P(), *this);
    TPictureStyle style(*this);
    PaintPicture(painter, style, *Pict, [this](const RVpText* t) { DrawVpText(t); });
}

void TGeoMap::DrawVpText(const RVpText* VT)
{
    TTrailGuard guard("GeoMap", "procedure TGeoMap.DrawVpText(const VT:PVpText);");
    if (!VT)
        return;
    try {
        TLogFont lf;
        Symbols->DefLogFont(lf);
        Symbols->GeoAngleToLF(VT->Angle, lf);
        // The placement stores a picture text's own style with its size in dots already.
        TUserStyle style;
        if (VT->OwnStyle)
            style = *VT->OwnStyle;
        else
            Symbols->SelectTextStyle2(*VT, style);
        Symbols->UserStyleToLF(style, lf);
        lf.Height = ClampedRound(SizeRatio(*this) * lf.Height);
        if (lf.Height < 1)
            return;
        TPaintScope scope(*this);
        if (!scope.Open())
            return;
        scope.P().Text(PixelOf(*this, VT->Position), VT->Text, lf,
                       UserVectorColourOn ? UserVectorColour : style.Color);
    } catch (...) {
        DrawBusy = 0;
        throw;
    }
}

void TGeoMap::DrawText(RGText* DT) { DrawText(DT, HiddenCaption); }

namespace {

// The logical font and the style of a plan text, before its size is scaled.
void TextFont(const TSymbols& symbols, const RGText& t, TLogFont& lf, TUserStyle& style)
{
    symbols.DefLogFont(lf);
    lf.Escapement = t.Angle;
    lf.Orientation = t.Angle;
    symbols.SelectTextStyle3(t, style);
    symbols.UserStyleToLF(style, lf);
}

}  // namespace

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
    TTrailGuard guard("GeoMap", "procedure TGeoMap.DrawText(const DT:PGText);");
    if (!DT || DT->Text.isEmpty())
        return;
    try {
        MeasureText(DT);
        if (hidden)
            return;
        TLogFont lf;
        TUserStyle style;
        TextFont(*Symbols, *DT, lf, style);
        // The style's height as the font record holds it, whole dots, then scaled.
        lf.Height = ClampedRound(lf.Height * DT->SizeFactor * SizeRatio(*this));
        if (lf.Height < 1)
            return;
        TPaintScope scope(*this);
        if (!scope.Open())
            return;
        scope.P().Text(PixelOf(*this, DT->Position), ShownText(DT->Text), lf,
                       UserVectorColourOn ? UserVectorColour : style.Color);
    } catch (...) {
        DrawBusy = 0;
        throw;
    }
}
