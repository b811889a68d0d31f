/*
 * Saves the map's raster depth, sheet-frame switch, history position and drawing fields on
 * construction. The screen picture is moved out, so only one copy exists. PushView adds the
 * export's view record and marks it for removal. Restoring happens through Finish or the
 * destructor: Restore undoes the history and switches, and Redraw either draws the screen again
 * or, with no window, puts the picture and every saved field back. Finish sets Done first, so the
 * destructor then does nothing.
 */
#include "engine/export/ExportScope.h"

#include "engine/EngineServices.h"
#include "engine/draw/MapPainter.h"

#include <cmath>

TExportScope::TExportScope(TGeoMap& map)
    : Map(map),
      RasterBits(map.RasterBits),
      ShowPlansBorders(map.ShowPlansBorders),
      Picture(std::move(map.Bitmap)),   // the screen picture is not kept twice beside the page
      ScrollX(map.ScrollX),
      ScrollY(map.ScrollY),
      DrawH(map.DrawH),
      DrawDest(map.DrawDest),
      DrawMode(map.DrawMode),
      PictureRect(map.PictureRect),
      DrawAreaMin(map.DrawAreaMin),
      DrawAreaMax(map.DrawAreaMax),
      WindowMin(map.WindowMin),
      WindowMax(map.WindowMax),
      ViewXMin(map.ViewXMin),
      ViewYMin(map.ViewYMin),
      ViewXMax(map.ViewXMax),
      ViewYMax(map.ViewYMax),
      FactorX(map.FactorX),
      FactorY(map.FactorY),
      OutputScale(map.OutputScale),
      ViewCount(map.MapViews.GetCount()),
      ViewIndex(map.MapViews.GetIndex())
{
    // The moved-from image is set empty explicitly rather than left in an unspecified state.
    map.Bitmap = QImage();
}

TExportScope::~TExportScope()
{
    // Done is set before Finish's own redraw, so a redraw that throws there is not retried here.
    if (Done)
        return;
    Restore();
    try {
        Redraw();
    } catch (...) {
        // The export's own error is the one the user must see.
    }
}

void TExportScope::PushView(Extended XMin, Extended YMin, Extended XMax, Extended YMax,
                            Extended FactorX, Extended FactorY)
{
    auto record = std::make_unique<RMapView>();
    record->ViewXMin = XMin;
    record->ViewYMin = YMin;
    record->ViewXMax = XMax;
    record->ViewYMax = YMax;
    record->FactorX = FactorX;
    record->FactorY = FactorY;
    Map.MapViews.AddItem(std::move(record));
    Pushed = true;
}

void TExportScope::Finish()
{
    Done = true;
    Restore();
    Redraw();
}

void TExportScope::Restore()
{
    // Only this scope's record is deleted, and only while the history is longer than it was at
    // construction.
    if (Pushed && Map.MapViews.GetCount() > ViewCount && Map.MapViews.GoLastItem())
        Map.MapViews.DeleteItem();
    Pushed = false;
    // A negative saved index means there was no current record, and the position is left as it is.
    if (ViewIndex >= 0)
        Map.MapViews.GoItem(ViewIndex);
    Map.RasterBits = RasterBits;
    Map.ShowPlansBorders = ShowPlansBorders;
}

void TExportScope::Redraw()
{
    const QSize surface = Map.Ui().SurfaceSize();
    if (!surface.isEmpty()) {
        Map.Draw(surface.width(), surface.height(), dmRender, ddScreen);
        return;
    }
    // No window to draw for: the picture and the drawing state as they were.
    if (Map.Painter && Map.Painter->Active())
        Map.Painter->End();
    // Picture is moved back, so Redraw can hand it back only once; Done ensures only Finish or the
    // destructor reaches here.
    Map.Bitmap = std::move(Picture);
    Map.ScrollX = ScrollX;
    Map.ScrollY = ScrollY;
    Map.DrawH = DrawH;
    Map.DrawDest = DrawDest;
    Map.DrawMode = DrawMode;
    Map.PictureRect = PictureRect;
    Map.DrawAreaMin = DrawAreaMin;
    Map.DrawAreaMax = DrawAreaMax;
    Map.WindowMin = WindowMin;
    Map.WindowMax = WindowMax;
    Map.ViewXMin = ViewXMin;
    Map.ViewYMin = ViewYMin;
    Map.ViewXMax = ViewXMax;
    Map.ViewYMax = ViewYMax;
    Map.FactorX = FactorX;
    Map.FactorY = FactorY;
    Map.OutputScale = OutputScale;
}

int PixelFormatCodeBits(int code)
{
    switch (code) {
    case 1: return 1;
    case 2: return 4;
    case 3: return 8;
    case 5: return 16;
    case 6: return 24;
    default: return 0;
    }
}

bool RasterSizeAllowed(Extended w, Extended h)
{
    // NaN and infinite sides fail isfinite, and sides below 1 refuse empty pages.
    if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1)
        return false;
    if (w > Extended(TGeoMap::MaxRasterSide) || h > Extended(TGeoMap::MaxRasterSide))
        return false;
    // Four bytes per pixel, computed in Extended so it cannot overflow: 10000 x 10000 needs 400
    // 000 000 bytes against MaxRasterBytes.
    return w * h * 4 <= Extended(TGeoMap::MaxRasterBytes);
}

QString RasterSizeText(Extended w, Extended h)
{
    const auto side = [](Extended v) {
        // Sides are rounded to whole pixels, so 1234.6 shows as "1235", while infinite or NaN
        // sides show as "∞".
        return std::isfinite(v) ? QString::number(double(std::nearbyint(v)), 'f', 0) : QStringLiteral("∞");
    };
    return side(w) + QStringLiteral(" x ") + side(h);
}
