// The plan as a raster image file: BMP, JPEG or TIFF at the scale, resolution and depth
// the raster-export window asks for.
#include "engine/EngineServices.h"
#include "engine/GeoMap.h"
#include "engine/draw/MapPainter.h"
#include "engine/draw/PaintSink.h"
#include "engine/export/ExportScope.h"
#include "engine/export/ExportTarget.h"
#include "foundation/ErrorTrail.h"
#include "foundation/ProgramDialogs.h"
#include "imaging/Bitmap.h"
#include "imaging/BmpWriter.h"
#include "imaging/Bmp2Tiff.h"
#include "imaging/DepthReducer.h"
#include "imaging/JpegWriter.h"
#include "imaging/PictureRegistry.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QSaveFile>
#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>

namespace {

const QString Caption = QStringLiteral("Сохранение в растровом формате");

// The export's kind by the upper-cased extension; empty for none of them.
QString RasterKind(const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    if (ext == QLatin1String("BMP"))
        return QStringLiteral("BMP");
    if (ext == QLatin1String("JPG") || ext == QLatin1String("JPEG"))
        return QStringLiteral("JPG");
    if (ext == QLatin1String("TIF") || ext == QLatin1String("TIFF"))
        return QStringLiteral("TIF");
    return {};
}

TPixelFormat BitmapFormat(int bits)
{
    switch (bits) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16: return pf15bit;
    default: return pf24bit;
    }
}

// "Файл BMP", "Файл JPEG" or "Файл TIFF", for the messages.
QString FileWhat(const QString& kind)
{
    return QStringLiteral("Файл ") + (kind == QLatin1String("JPG")   ? QStringLiteral("JPEG")
                                      : kind == QLatin1String("TIF") ? QStringLiteral("TIFF")
                                                                     : kind);
}

// The fewest bytes the file of a picture of w × h pixels at bits per pixel takes: BMP's
// exactly, TIFF's pixels alone (its 16-bit layouts may take more), JPEG's header alone
// (what it packs the pixels into is not known before).
qint64 LeastFileBytes(const QString& kind, int w, int h, int bits)
{
    if (kind == QLatin1String("JPG"))
        return 1024;
    const qint64 row = kind == QLatin1String("BMP") ? (qint64(w) * bits + 31) / 32 * 4 : (qint64(w) * bits + 7) / 8;
    const qint64 palette = bits <= 8 ? qint64(4) << bits : 0;
    return 54 + palette + row * h;
}

// The TIFF writer takes a bitmap: one at the chosen depth is filled a row at a time, so
// beside the 32-bit picture it takes at most three quarters of it again.
void WriteTiff(QIODevice& out, const QString& fileName, const QImage& picture, const TDepthReducer& reducer)
{
    TBitmap bitmap;
    bitmap.Name = fileName;
    bitmap.SetPixelFormat(BitmapFormat(reducer.Bits()));
    if (!reducer.Palette().isEmpty())
        bitmap.SetColorTable(reducer.Palette());
    bitmap.SetSize(picture.width(), picture.height());
    for (int y = 0; y < picture.height(); ++y)
        reducer.PackRow(reinterpret_cast<const QRgb*>(picture.constScanLine(y)), picture.width(),
                        bitmap.ScanLine(y));
    WriteTiffToStream(out, bitmap);
}

// The picture's file, replaced only once the writer has put the whole picture in it.
// Unbuffered and watched: a write the disk refuses fails where it happens, with its
// cause, where a buffered one would fail only in the last flush, which the commit lets
// pass with the file cut short. Whatever fails is the user's situation, told as such.
template <class F>
void WritePictureFile(const QString& what, const QString& fileName, F write)
{
    QSaveFile file(fileName);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int error = errno;
        throw ExportNotWritten(Caption, what, fileName, error, file.errorString());
    }
    TWatchedWrite watch(file);
    try {
        write(watch);
    } catch (const EPictureError& e) {
        file.cancelWriting();
        // The system's cause of a write the file refused, else the writer's words.
        if (watch.Failed)
            throw ExportNotWritten(Caption, what, fileName, watch.Error, watch.Detail);
        throw ExportNotWritten(Caption, what, fileName, 0, e.Message);
    }
    if (watch.Failed) {
        file.cancelWriting();
        throw ExportNotWritten(Caption, what, fileName, watch.Error, watch.Detail);
    }
    errno = 0;
    if (!file.commit()) {
        const int error = errno;
        throw ExportNotWritten(Caption, what, fileName, error, file.errorString());
    }
}

// The pixels the texts drawn on the picture take, as the painter hands them to Qt: each
// in its own font, turned and scaled as it is set.
class TTextPixels : public TPaintSink {
public:
    QRect Box;

    void State(const TPenState&) override {}
    void Line(const QPoint&, const QPoint&, const QRect&) override {}
    void Polyline(const QPoint*, int, const QRect&) override {}
    void Polygon(const QPoint*, const int*, int, const QRect&) override {}
    void Ellipse(const QRect&, const QRect&) override {}
    void Cells(const QRect&, const QColor&, const QRect&) override {}
    void Fill(const QRect&, const QColor&, const QRect&) override {}
    void Image(const QRectF&, const QImage&, const QRectF&, const QRect&) override {}
    void Text(const RPaintText& t, const QRect&) override
    {
        // Set as the plain painter sets it: the baseline at the fine font's ascent, under
        // the caption's transform.
        const QRectF cell = QFontMetricsF(t.Fine.Font).boundingRect(t.Text).translated(0, t.Fine.Ascent);
        Box |= CaptionTransform(t.Anchor.x(), t.Anchor.y(), t.Font.Escapement, t.Fine.Scale)
                   .mapRect(cell)
                   .toAlignedRect();
    }
};

// Sets the observer on the painter for one drawing, and takes it off however it ends.
struct TObserveScope {
    TMapPainter& Painter;
    TObserveScope(TMapPainter& painter, TPaintSink* observer) : Painter(painter)
    {
        Painter.Observer = observer;
    }
    ~TObserveScope() { Painter.Observer = nullptr; }
};

// Set by SaveWholePlanToRaster for the one export it runs (on the thread that owns the
// plan, as every export).
bool WholePlanExport = false;

// Pixels left free between a text and the picture's edge.
constexpr int TextEdgePixels = 2;
// Widenings tried before the picture is taken as it is: one takes in what the first
// drawing measured; a text first met in the widened area may ask for another.
constexpr int WideningPasses = 3;

}  // namespace

void SaveWholePlanToRaster(TGeoMap& map, const QString& fileName, bool noFrame, Extended xMin, Extended yMin,
                           Extended xMax, Extended yMax)
{
    const struct TWholePlan {
        TWholePlan() { WholePlanExport = true; }
        ~TWholePlan() { WholePlanExport = false; }
    } whole;
    map.SaveToRaster(fileName, noFrame, xMin, yMin, xMax, yMax);
}

void TGeoMap::SaveToRaster(const QString& FileName, bool NoFrame, Extended XMin, Extended YMin,
                           Extended XMax, Extended YMax)
{
    TTrailGuard guard("GeoMap",
                      "procedure TGeoMap.SaveToRaster(FileName:string; NoFrame:boolean; XMin,YMin,"
                      "XMax,YMax:extended);");
    // Taken at once: a drawing below never asks for another export.
    const bool WholePlan = std::exchange(WholePlanExport, false);
    TEngineServices& ui = Ui();
    const TWaitScope wait(ui);

    int scale = (MainMap ? MainMap : this)->MapProp.Scale;
    Extended dpi = 300;
    TPixelDepth depth = 3;
    const QString kind = RasterKind(FileName);
    if (kind.isEmpty()) {
        ui.ShowMsg(Caption, QStringLiteral("Формат файла \"%1\" не поддерживается: сохранить в растровом "
                                           "формате можно в файлы BMP, JPG и TIF")
                                .arg(QFileInfo(FileName).fileName()));
        return;
    }
    if (SaveRastrDlg(scale, dpi, depth, XMin, YMin, XMax, YMax) != mrOk)
        return;

    const int bits = PixelFormatCodeBits(depth);
    if (scale <= 0 || !(dpi > 0) || bits == 0) {
        ui.ShowMsg(Caption, QStringLiteral("Неверные параметры: масштаб 1:%1, разрешение %2 dpi, формат %3")
                                .arg(scale)
                                .arg(double(dpi))
                                .arg(depth));
        return;
    }
    RasterScale = scale;
    // The picture's pixels for the rectangle; false, told, when it is over the limits.
    int W = 0, H = 0;
    const auto pictureSize = [&] {
        // Paper millimetres times dots per millimetre; X is north, so it gives the height.
        const Extended hf = dpi / 25.4L * (XMax - XMin) * 1000 / scale;
        const Extended wf = dpi / 25.4L * (YMax - YMin) * 1000 / scale;
        const Extended w = std::isfinite(wf) ? Extended(Round(wf)) : wf;
        const Extended h = std::isfinite(hf) ? Extended(Round(hf)) : hf;
        if (!RasterSizeAllowed(w, h)) {
            ui.ShowMsg(Caption, QStringLiteral("Изображение %1 пикселей не может быть создано: каждая сторона "
                                               "должна быть от 1 до %2 пикселей, а рисунок не более 2 ГБ. "
                                               "Уменьшите масштаб, разрешение или область.")
                                    .arg(RasterSizeText(w, h))
                                    .arg(MaxRasterSide));
            return false;
        }
        W = int(w);
        H = int(h);
        return true;
    };
    if (!pictureSize())
        return;
    // A folder that takes no file, or has no room for it, is said before the drawing.
    CheckExportTarget(Caption, FileWhat(kind), FileName, LeastFileBytes(kind, W, H, bits));
    TExportScope scope(*this);
    RasterBits = std::uint8_t(bits);
    scope.PushView(XMin, YMin, XMax, YMax, FactorX, FactorY);
    RMapView& view = *MapViews.Item;   // the record just pushed
    RasterDpi = dpi;
    if (NoFrame)
        ShowPlansBorders = 0;
    if (!Painter)
        Painter = std::make_unique<TMapPainter>();
    // Metres of the plan per pixel of the picture.
    const Extended metres = 25.4L / dpi * scale / 1000;
    for (int pass = 0;; ++pass) {
        if (pass > 0 && !pictureSize())
            return;
        view.ViewXMin = XMin;
        view.ViewYMin = YMin;
        view.ViewXMax = XMax;
        view.ViewYMax = YMax;
        const bool measure = WholePlan && pass < WideningPasses;
        TTextPixels texts;
        {
            // Observed, the painter paints plainly: the same pixels as tiled.
            const TObserveScope observe(*Painter, measure ? &texts : nullptr);
            Draw(W, H, dmFitView, ddRaster);
        }
        const QRect inner = QRect(0, 0, W, H).adjusted(TextEdgePixels, TextEdgePixels, -TextEdgePixels,
                                                       -TextEdgePixels);
        if (!measure || texts.Box.isEmpty() || inner.contains(texts.Box))
            break;
        // The picture's rows run from north to south, its columns from west to east.
        const int left = std::max(0, inner.left() - texts.Box.left());
        const int right = std::max(0, texts.Box.right() - inner.right());
        const int top = std::max(0, inner.top() - texts.Box.top());
        const int bottom = std::max(0, texts.Box.bottom() - inner.bottom());
        YMin -= left * metres;
        YMax += right * metres;
        XMax += top * metres;
        XMin -= bottom * metres;
    }

    const TDepthReducer reducer(bits);
    WritePictureFile(FileWhat(kind), FileName, [&](QIODevice& out) {
        if (kind == QLatin1String("BMP")) {
            WriteBmpToStream(out, Bitmap, bits);
        } else if (kind == QLatin1String("JPG")) {
            // JPEG holds 24 bits only: the colours are those of the chosen depth.
            for (int y = 0; y < Bitmap.height(); ++y)
                reducer.ReduceRow(reinterpret_cast<QRgb*>(Bitmap.scanLine(y)), Bitmap.width());
            // The header states the resolution the picture was drawn at.
            WriteJpegToStream(out, Bitmap, DefaultJpegQuality, int(std::clamp<Extended>(std::nearbyint(dpi), 1, 65535)));
        } else {
            WriteTiff(out, FileName, Bitmap, reducer);
        }
    });
    scope.Finish();
}
