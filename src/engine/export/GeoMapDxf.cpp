// The DXF export: the header of the program folder's template, the sign pictures,
// captions and texts of the visible sheets and layers as LINE, CIRCLE and TEXT entities,
// and the grid crosses, streamed into one file that replaces its target only when whole.
#include "engine/GeoMap.h"

#include "engine/EngineServices.h"
#include "engine/draw/CoordGrid.h"
#include "engine/draw/DrawSteps.h"
#include "engine/draw/GeoMapDrawSupport.h"
#include "engine/export/DxfWriter.h"
#include "engine/export/ExportTarget.h"
#include "foundation/AppGlobalVar.h"
#include "foundation/DelphiFormat.h"
#include "foundation/ErrorTrail.h"
#include "foundation/GeoServ.h"
#include "foundation/StringNum.h"
#include "foundation/UserError.h"
#include "platform/FileLookup.h"
#include "foundation/TextFiles.h"
#include "semantics/codec/SemServices.h"
#include "semantics/signs/Symbols.h"

#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// The header's values the export fills in, by line number from 0.
constexpr int ViewCentreXLine = 25;
constexpr int ViewCentreYLine = 27;
constexpr int ViewSizeLine = 53;
// The sign pictures are rendered for the file at this resolution.
constexpr Extended DxfDpi = 300;
// The most grid crosses a plan's file may take: a town of 20 by 20 km at 1:500 has
// 160 000; more is a node typed far off, not a plan.
constexpr std::int64_t MaxDxfGridCrosses = 300000;
const QString DxfCaption = QStringLiteral("Экспорт в DXF");
const QString DxfFile = QStringLiteral("Файл DXF");

// The template's lines, refused before anything is written or changed when it could
// not hold the three values or would open the entities itself.
QStringList ReadDxfTemplate()
{
    const QString path = ProgramFolderPath(QStringLiteral("VIEWPORT.WRI"));
    if (!FileExistsIgnoringCase(path))
        throw Exception(QStringLiteral("Не найден шаблон файла DXF %1").arg(path));
    const QStringList lines = ReadTextFileLines(path);
    const auto bad = [&](const QString& why) {
        return Exception(QStringLiteral("Шаблон файла DXF %1 испорчен: %2").arg(path, why));
    };
    if (lines.size() <= ViewSizeLine)
        throw bad(QStringLiteral("в нем %1 строк, нужно не меньше %2").arg(lines.size()).arg(ViewSizeLine + 1));
    for (const int n : {ViewCentreXLine, ViewCentreYLine, ViewSizeLine}) {
        bool ok = false;
        lines[n].trimmed().toDouble(&ok);
        if (!ok)
            throw bad(QStringLiteral("в строке %1 не число: \"%2\"").arg(n).arg(lines[n]));
    }
    for (int n = 0; n < lines.size(); ++n)
        if (lines[n].trimmed() == QLatin1String("ENTITIES"))
            throw bad(QStringLiteral("в строке %1 уже начат раздел ENTITIES").arg(n));
    return lines;
}

// The first height mark of sem, 0 when it has none.
Extended FirstHeight(const QString& sem)
{
    TArrayFloats hh;
    GetH(sem, hh);
    return hh.empty() ? 0 : hh.front();
}

// The visible layers of the visible sheets, the cursors on each in turn.
template <class F>
void ForEachVisibleLayer(TGPages& pages, F f)
{
    Walk(pages, [&](RGPage& page) {
        if (page.Visible)
            Walk(page.Layers, [&](RGLayer& layer) {
                if (layer.Visible)
                    f(layer);
            });
    });
}

// The DXF form of a text, so that CAD programs show it as it was typed: a caret alone
// would start a control character, and two percent signs in a row start a special
// character ("%%c", "%%d", "%%p", "%%nnn"), so each percent sign of such a row is
// written as "%%%", the code of one percent sign. A single percent sign starts nothing.
QString DxfText(const QString& text)
{
    if (!text.contains(u'^') && !text.contains(QLatin1String("%%")))
        return text;
    QString s;
    s.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'^') {
            s += QStringLiteral("^ ");
        } else if (c == u'%' && ((i > 0 && text[i - 1] == u'%') || (i + 1 < text.size() && text[i + 1] == u'%'))) {
            s += QStringLiteral("%%%");
        } else {
            s += c;
        }
    }
    return s;
}

// The grid crosses of the export over the rectangle xmin..xmax (north), ymin..ymax
// (east) of a plan: all of the rectangle when it is small enough; else, for sheets far
// apart (a route survey, a plan of two towns) whose rectangle no file could hold, most
// of it over nothing, only the crosses within a step of a sheet's extent, row by row,
// each once. Counted before any is written, so that the export can refuse a grid too
// large before the first byte; the count stops past limit (Count() is then limit + 1),
// so that counting a grid of billions takes no longer than a refusal needs.
class TDxfGrid {
public:
    TDxfGrid(TGeoMap& m, Extended xmin, Extended ymin, Extended xmax, Extended ymax, std::int64_t limit)
    {
        if (!m.ShowCoordCross || m.MapProp.Scale == 0)
            return;
        Step = GridStep(m.MapProp.Scale);
        if (Step <= 0)
            return;
        Xmin = xmin;
        Ymin = ymin;
        Xmax = xmax;
        Ymax = ymax;
        X0 = AlignGridStart(TruncMetres(xmin), Step);
        Y0 = AlignGridStart(TruncMetres(ymin), Step);
        Rows = GridCount(X0, RoundMetres(xmax), Step, true);
        Columns = GridCount(Y0, RoundMetres(ymax), Step, true);
        Full = Rows <= MaxGridItems / std::max<std::int64_t>(Columns, 1);
        if (Full) {
            Crosses = std::min(Rows * Columns, limit + 1);
            return;
        }
        if (Rows > limit) {
            Crosses = limit + 1;
            return;
        }
        for (const auto& page : m.Pages) {
            TGeoPoint lo = GeoPoint(1, 1), hi = GeoPoint(0, 0);
            m.MaxMinCoord(page->Name, lo, hi);
            if (lo.X <= hi.X && lo.Y <= hi.Y)
                Boxes.push_back({lo.X - Step, lo.Y - Step, hi.X + Step, hi.Y + Step});
        }
        for (std::int64_t i = 0; i < Rows; ++i) {
            RowRuns(X0 + i * Step);
            std::int64_t next = 0;
            for (const auto& [from, to] : Runs) {
                if (to >= next)
                    Crosses += to - std::max(from, next) + 1;
                next = std::max(next, to + 1);
            }
            if (Crosses > limit) {
                Crosses = limit + 1;
                return;
            }
        }
    }

    // How many crosses ForEach gives, up to limit + 1 (more: not counted).
    std::int64_t Count() const { return Crosses; }

    // f(X, Y) for every cross, row by row from the south-west. Raises, writing nothing,
    // for a grid of more than MaxGridItems crosses.
    template <class F>
    void ForEach(F f) const
    {
        if (Step <= 0)
            return;
        CheckGridItems(Crosses);
        if (Full) {
            ForEachGridNode(Xmin, Ymin, Xmax, Ymax, Step, true, f);
            return;
        }
        for (std::int64_t i = 0; i < Rows; ++i) {
            const std::int64_t X = X0 + i * Step;
            RowRuns(X);
            // Each column of a row once, however many ranges hold it.
            std::int64_t next = 0;   // the first column not taken yet in this row
            for (const auto& [from, to] : Runs) {
                for (std::int64_t j = std::max(from, next); j <= to; ++j)
                    f(X, Y0 + j * Step);
                next = std::max(next, to + 1);
            }
        }
    }

private:
    struct TBox {
        Extended XMin, YMin, XMax, YMax;
    };

    // The column ranges of row X into Runs, sorted, overlapping ones as they come.
    void RowRuns(std::int64_t X) const
    {
        Runs.clear();
        for (const TBox& b : Boxes) {
            if (Extended(X) < b.XMin || Extended(X) > b.XMax)
                continue;
            const std::int64_t from =
                std::max<std::int64_t>(0, std::int64_t(std::ceil((b.YMin - Extended(Y0)) / Step)));
            const std::int64_t to = std::min<std::int64_t>(
                Columns - 1, std::int64_t(std::floor((b.YMax - Extended(Y0)) / Step)));
            if (from <= to)
                Runs.emplace_back(from, to);
        }
        std::sort(Runs.begin(), Runs.end());
    }

    std::int64_t Step = 0;
    Extended Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0;
    std::int64_t X0 = 0, Y0 = 0, Rows = 0, Columns = 0;
    bool Full = true;
    std::int64_t Crosses = 0;
    std::vector<TBox> Boxes;
    mutable std::vector<std::pair<std::int64_t, std::int64_t>> Runs;   // column ranges of one row
};

// A grid cross: two lines of 6 m through the node.
void WriteCross(TGeoMap& m, TDxfWriter& out, std::int64_t X, std::int64_t Y)
{
    const Extended x = Extended(X), y = Extended(Y);
    m.LineToAcad(out, 0, x - 3, y, x + 3, y, 1);
    m.LineToAcad(out, 0, x, y - 3, x, y + 3, 1);
}

// The bytes of the file, a little over rather than under: the header as it stands, the
// grid's crosses and one line entity for every segment, circle and text of the rendered
// pictures, each as long as one at the plan's farthest corner, the texts with their
// own length besides.
qint64 EstimateDxfBytes(TGeoMap& m, const QStringList& header, const TDxfGrid& grid,
                        Extended xmin, Extended ymin, Extended xmax, Extended ymax)
{
    TDxfWriter sample(nullptr);
    const auto far = [](Extended lo, Extended hi) { return std::fabs(lo) > std::fabs(hi) ? lo : hi; };
    const Extended fx = std::trunc(far(xmin, xmax)), fy = std::trunc(far(ymin, ymax));
    if (std::fabs(fx) < 1e15L && std::fabs(fy) < 1e15L)
        WriteCross(m, sample, std::int64_t(fx), std::int64_t(fy));
    qint64 cross = 0;
    for (const QString& line : sample.Lines())
        cross += line.size() + 2;
    cross = std::max<qint64>(cross, 200);
    // An entity of an object may stand higher than the grid's (a height mark's elevation).
    const qint64 entity = cross / 2 + 16;

    qint64 bytes = 64;   // the entities' section and the end
    for (const QString& line : header)
        bytes += line.size() + 2;
    bytes += grid.Count() * cross;
    qint64 entities = 0, textBytes = 0;
    const auto picture = [&](const TVpLayers& pict) {
        for (const auto& layer : pict) {
            for (const auto& g : layer->Polygons) {
                entities += g->Points.GetCount();
                for (const auto& hole : g->Holes)
                    entities += hole->Points.GetCount();
            }
            entities += layer->Circles.GetCount() + layer->Lines.GetCount();
            for (const auto& l : layer->Polylines)
                entities += l->Points.GetCount();
            for (const auto& t : layer->Texts) {
                ++entities;
                textBytes += t->Text.size();
            }
        }
    };
    const auto texts = [&](const TAutoTexts& list) {
        for (const auto& t : list) {
            ++entities;
            textBytes += t->Text.size();
        }
    };
    ForEachVisibleLayer(m.Pages, [&](RGLayer& layer) {
        Walk(layer.Polygons, [&](RGPolygon& o) { picture(o.Picture); texts(o.AutoTexts); });
        Walk(layer.Lines, [&](RGLine& o) { picture(o.Picture); texts(o.AutoTexts); });
        Walk(layer.Points, [&](RGPoint& o) { picture(o.Picture); texts(o.AutoTexts); });
        Walk(layer.Texts, [&](RGText& t) {
            ++entities;
            textBytes += t.Text.size();
        });
    });
    return bytes + entities * entity + textBytes;
}

void WriteAll(TGeoMap& m, const QString& FileName);

// The export's bar over the signs it renders and the objects it writes; gone at its end.
class TExportProgress {
public:
    TExportProgress(TEngineServices& ui, std::size_t total) : Ui(ui)
    {
        TEngineProgressSetup setup;
        setup.Maximum = int(std::clamp<std::size_t>(total, 1, INT_MAX));
        setup.Step = std::max(1, setup.Maximum / 50);
        setup.Height = 8;
        Maximum = setup.Maximum;
        Step = setup.Step;
        Ui.SetupProgress(TEngineProgressBar::Export, setup);
    }
    ~TExportProgress() { Ui.SetProgressPosition(TEngineProgressBar::Export, 0); }
    TExportProgress(const TExportProgress&) = delete;
    TExportProgress& operator=(const TExportProgress&) = delete;

    // done more since the start.
    void Reach(std::size_t done)
    {
        const int now = int(std::min<std::size_t>(done, std::size_t(Maximum)));
        if (now / Step != Done / Step)
            Ui.SetProgressPosition(TEngineProgressBar::Export, std::min(now, Maximum - 1));
        Done = now;
    }
    void Tick() { Reach(std::size_t(Done) + 1); }

private:
    TEngineServices& Ui;
    int Maximum = 1;
    int Step = 1;
    int Done = 0;
};

}  // namespace

void TGeoMap::ExportToDxf(const QString& FileName)
{
    TTrailGuard guard("GeoMap", "procedure TGeoMap.ExportToDxf(FileName:string);", TrailArg("FileName", FileName));
    WriteAll(MainMap ? *MainMap : *this, FileName);
}

namespace {

void WriteAll(TGeoMap& m, const QString& FileName)
{
    TEngineServices& ui = m.Ui();
    const TWaitScope wait(ui);

    // 1. The template, then the file: neither a bad template nor a target that cannot
    // be made changes anything.
    QStringList header = ReadDxfTemplate();
    const QString path = ResolvePath(FileName);
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int error = errno;
        throw ExportNotWritten(DxfCaption, DxfFile, path, error, file.errorString());
    }

    const QSize surface = ui.SurfaceSize();
    const Extended keptView[] = {m.ViewXMin, m.ViewYMin, m.ViewXMax, m.ViewYMax, m.FactorX, m.FactorY};
    const Extended keptDpi = m.RasterDpi;
    int changedTexts = 0;
    try {
        // 2. The view centre and the west-east extent of the whole plan, in DXF axes.
        m.MaxMinCoord();
        Extended XMin = 0, YMin = 0, XMax = 0, YMax = 0;
        m.GetExtents(XMin, YMin, XMax, YMax);
        header[ViewCentreXLine] = FltToStr3((YMin + YMax) / 2);
        header[ViewCentreYLine] = FltToStr3((XMin + XMax) / 2);
        header[ViewSizeLine] = FltToStr3(YMax - YMin);
        // A node mistyped a hundred kilometres off stretches the grid over all of it:
        // refused before the first object is rendered, let alone written.
        const TDxfGrid grid(m, XMin, YMin, XMax, YMax, MaxDxfGridCrosses);
        if (grid.Count() > MaxDxfGridCrosses)
            throw EUserError(DxfCaption,
                             QStringLiteral("Сетка координат в файле DXF превысила бы "
                                            "допустимые %1 крестов: план занимает %2 x %3 км. "
                                            "Вероятно, какая-то точка плана введена с ошибкой в "
                                            "координатах. Найдите ее (команда \"Вписать в "
                                            "окно\" покажет весь план) или выключите сетку "
                                            "координат и повторите экспорт. Файл \"%4\" не "
                                            "записан.")
                                 .arg(MaxDxfGridCrosses)
                                 .arg(FloatToFixed((XMax - XMin) / 1000, 1))
                                 .arg(FloatToFixed((YMax - YMin) / 1000, 1))
                                 .arg(path));

        // 4. Every object of the visible sheets and layers at 300 dpi: the drawing renders
        // those of the window, the rest here, and all of them are noted for the screen to
        // render again at its own resolution.
        m.AcadZ = 0;
        m.RasterDpi = DxfDpi;
        QSet<const void*> earlier;
        earlier.swap(m.ForeignSigns);
        {
            // The drawing renders signs; the file's crosses are the grid's above. Its
            // picture is the screen's window at the plan's own scale, which for a plan
            // long along one axis and shown whole spans the window's width as well: a
            // grid of millions of crosses that nobody sees.
            const struct TGridOff {
                std::uint8_t& Show;
                const std::uint8_t Kept;
                explicit TGridOff(std::uint8_t& show) : Show(show), Kept(show) { Show = 0; }
                ~TGridOff() { Show = Kept; }
            } gridOff(m.ShowCoordCross);
            m.Draw(surface.width(), surface.height(), dmRender, ddDxf);
        }
        QSet<const void*> rendered;
        rendered.swap(m.ForeignSigns);
        m.ForeignSigns = earlier;
        m.ForeignSigns.unite(rendered);
        const bool foreign = m.RasterDpi != m.ScreenDpi;
        std::vector<TRenderItem> items;
        const auto due = [&](auto& o) {
            if (!rendered.contains(&o)) {
                items.emplace_back(&o);
                if (foreign)
                    m.ForeignSigns.insert(&o);
            }
        };
        std::size_t objects = 0;
        ForEachVisibleLayer(m.Pages, [&](RGLayer& layer) {
            Walk(layer.Polygons, [&](RGPolygon& o) { due(o); });
            Walk(layer.Lines, [&](RGLine& o) { due(o); });
            Walk(layer.Points, [&](RGPoint& o) { due(o); });
            objects += std::size_t(layer.Polygons.GetCount()) + std::size_t(layer.Lines.GetCount()) +
                       std::size_t(layer.Points.GetCount()) + std::size_t(layer.Texts.GetCount());
        });
        TExportProgress progress(ui, items.size() + objects);
        RenderObjects(m, items, [&](std::size_t done) { progress.Reach(done); });

        // 3. What the file will take, against what its folder has free; then the header.
        CheckExportRoom(DxfCaption, DxfFile, path, EstimateDxfBytes(m, header, grid, XMin, YMin, XMax, YMax));
        TDxfWriter out(&file);
        for (const QString& line : header)
            out.Line(line);
        out.Pair(0, u"SECTION");
        out.Pair(2, u"ENTITIES");

        // 5. Per visible sheet, polygons under lines under points under texts.
        const auto captions = [&](TAutoTexts& texts) {
            for (const auto& t : texts)
                if (!t->Hidden)
                    m.DrawTextToAcad(*t, out);
        };
        const auto heightOf = [&](const QString& sem, const char16_t* code) -> Extended {
            if (!m.UseHCAD || !sem.startsWith(QStringView(code)))
                return 0;
            return FirstHeight(sem);
        };
        Walk(m.Pages, [&](RGPage& page) {
            if (!page.Visible)
                return;
            const auto layers = [&](auto f) {
                Walk(page.Layers, [&](RGLayer& layer) {
                    if (layer.Visible)
                        f(layer);
                });
            };
            layers([&](RGLayer& layer) {
                Walk(layer.Polygons, [&](RGPolygon& o) {
                    m.AcadZ = 0;
                    m.DrawCasheToAcad(o.Picture, out);
                    captions(o.AutoTexts);
                    progress.Tick();
                });
            });
            layers([&](RGLayer& layer) {
                Walk(layer.Lines, [&](RGLine& o) {
                    m.AcadZ = heightOf(o.Semantics, u"ГОР");
                    m.DrawCasheToAcad(o.Picture, out);
                    captions(o.AutoTexts);
                    progress.Tick();
                });
            });
            layers([&](RGLayer& layer) {
                Walk(layer.Points, [&](RGPoint& o) {
                    const Extended z = heightOf(o.Semantics, u"ОТА");
                    m.AcadZ = z;
                    m.DrawCasheToAcad(o.Picture, out);
                    if (!m.UseHCADinText)
                        m.AcadZ = 0;
                    captions(o.AutoTexts);
                    m.AcadZ = z;
                    progress.Tick();
                });
            });
            m.AcadZ = 0;
            layers([&](RGLayer& layer) {
                Walk(layer.Texts, [&](RGText& t) {
                    m.DrawTextToAcad(t, out);
                    progress.Tick();
                });
            });
        });
        m.AcadZ = 0;

        // 6, 7. The grid over the plan's extents, the end, and the file in its place.
        grid.ForEach([&](std::int64_t X, std::int64_t Y) { WriteCross(m, out, X, Y); });
        out.Pair(0, u"ENDSEC");
        out.Pair(0, u"EOF");
        out.Flush();
        errno = 0;
        if (!file.commit()) {
            const int error = errno;
            throw ExportNotWritten(DxfCaption, DxfFile, path, error, file.errorString());
        }
        changedTexts = out.ChangedTexts();
    } catch (...) {
        // The view the export took for the extents and the screen's resolution back, so
        // that the screen shows what it showed before.
        m.ViewXMin = keptView[0];
        m.ViewYMin = keptView[1];
        m.ViewXMax = keptView[2];
        m.ViewYMax = keptView[3];
        m.FactorX = keptView[4];
        m.FactorY = keptView[5];
        m.RasterDpi = keptDpi;
        m.AcadZ = 0;
        m.DrawBusy = 0;
        try {
            m.Draw(surface.width(), surface.height(), dmRender, ddScreen);
        } catch (...) {
            // The export's own failure is the one the caller learns of.
        }
        try {
            throw;
        } catch (const EDxfWriteFailed& e) {
            // A disk that fills up or goes away under the export is the user's to mend.
            throw ExportNotWritten(DxfCaption, DxfFile, path, e.Error, e.Detail);
        }
    }
    m.Draw(surface.width(), surface.height(), dmRender, ddScreen);
    if (changedTexts > 0)
        ui.ShowMsg(QStringLiteral("Экспорт в DXF"),
                   QStringLiteral("Файл DXF \"%1\" записан. Изменено текстов: %2 (знаки, которых нет в "
                                  "кодировке 1251, заменены на \"?\", переводы строки - на пробелы).")
                       .arg(path)
                       .arg(changedTexts));
}

}  // namespace

void TGeoMap::DrawCasheToAcad(const TVpLayers& Pict, TDxfWriter& SL)
{
    TTrailGuard guard("GeoMap", "procedure TGeoMap.DrawCasheToAcad(const Pict:TVpLayers; const SL:TStringList);");
    const Extended ratio = (MainMap ? *MainMap : *this).MapProp.Scale / 500.0L;
    const auto ring = [&](const TGeoPoints& points, std::int32_t colour, Extended width) {
        const auto n = points.GetCount();
        if (n < 2)
            return;
        const RGeoPoint* from = nullptr;
        for (const auto& p : points) {
            if (from)
                LineToAcad(SL, colour, from->X, from->Y, p->X, p->Y, width);
            from = p.get();
        }
        const RGeoPoint* first = points.At(0);
        LineToAcad(SL, colour, from->X, from->Y, first->X, first->Y, width);
    };
    for (const auto& layer : Pict) {
        for (const auto& g : layer->Polygons) {
            ring(g->Points, g->PenColor, g->PenWidth);
            for (const auto& hole : g->Holes)
                ring(hole->Points, g->PenColor, g->PenWidth);
        }
        for (const auto& c : layer->Circles)
            CircleToAcad(SL, c->PenColor, c->Center.X, c->Center.Y, c->Radius, c->PenWidth);
        for (const auto& l : layer->Lines)
            LineToAcad(SL, l->PenColor, l->P1.X, l->P1.Y, l->P2.X, l->P2.Y, l->PenWidth);
        for (const auto& l : layer->Polylines) {
            const RGeoPoint* from = nullptr;
            for (const auto& p : l->Points) {
                if (from)
                    LineToAcad(SL, l->PenColor, from->X, from->Y, p->X, p->Y, l->PenWidth);
                from = p.get();
            }
        }
        for (const auto& t : layer->Texts) {
            // The placement keeps a picture text's own size in dots already.
            Extended size = 0;
            if (t->OwnStyle) {
                size = t->OwnStyle->Size;
            } else {
                TUserStyle style;
                Symbols->SelectTextStyle2(*t, style);
                size = style.Size;
            }
            TextToAcad(SL, t->Text, t->Position.X, t->Position.Y, t->Angle, size * ratio);
        }
    }
}

void TGeoMap::DrawTextToAcad(const RGText& DT, TDxfWriter& SL)
{
    TTrailGuard guard("GeoMap", "procedure TGeoMap.DrawTextToAcad(const DT:PGText; const SL:TStringList);");
    try {
        if (DT.Text.isEmpty())
            return;   // nothing to read, as on the screen
        Extended size = 0;
        if (DT.OwnStyle) {
            size = DT.OwnStyle->Size * Symbols->DotsPerMM;
        } else {
            TUserStyle style;
            Symbols->SelectTextStyle3(DT, style);
            size = style.Size;
        }
        size *= (MainMap ? *MainMap : *this).MapProp.Scale / 500.0L;
        TextToAcad(SL, DT.Text, DT.Position.X, DT.Position.Y, WinToGeoAngle(DT.Angle), size);
    } catch (...) {
        DrawBusy = 0;
        throw;
    }
}

void TGeoMap::CoordCrossToAcad(Extended xmin, Extended ymin, Extended xmax, Extended ymax, TDxfWriter& SL)
{
    TTrailGuard guard("GeoMap", "procedure TGeoMap.CoordCrossToAcad(const xmin,ymin,xmax,ymax:extended; "
                                "const sl:TStringList;);");
    const TDxfGrid grid(*this, xmin, ymin, xmax, ymax, MaxGridItems);
    grid.ForEach([&](std::int64_t X, std::int64_t Y) { WriteCross(*this, SL, X, Y); });
}

void TGeoMap::LineToAcad(TDxfWriter& SL, std::int32_t, Extended X1, Extended Y1, Extended X2, Extended Y2,
                         Extended)
{
    const QString z = FltToStr3(AcadZ);
    SL.Pair(0, u"LINE");
    SL.Pair(8, u"0");
    SL.Pair(10, FltToStr3(Y1));
    SL.Pair(20, FltToStr3(X1));
    SL.Pair(30, z);
    SL.Pair(11, FltToStr3(Y2));
    SL.Pair(21, FltToStr3(X2));
    SL.Pair(31, z);
}

void TGeoMap::CircleToAcad(TDxfWriter& SL, std::int32_t, Extended X, Extended Y, Extended radius, Extended)
{
    SL.Pair(0, u"CIRCLE");
    SL.Pair(8, u"0");
    SL.Pair(10, FltToStr3(Y));
    SL.Pair(20, FltToStr3(X));
    SL.Pair(30, FltToStr3(AcadZ));
    SL.Pair(40, FltToStr3(radius));
}

void TGeoMap::TextToAcad(TDxfWriter& SL, const QString& text, Extended X, Extended Y, TGeoAngle a, Extended size)
{
    // From the top-left corner down to the base line, then a little along the text.
    Extended x = 0, y = 0;
    PGZ(X, Y, size * 0.03L, a + 90, x, y);
    PGZ(x, y, size * 0.004L, a, x, y);
    SL.Pair(0, u"TEXT");
    SL.Pair(8, u"0");
    SL.Pair(10, FltToStr3(y));
    SL.Pair(20, FltToStr3(x));
    SL.Pair(30, FltToStr3(AcadZ));
    SL.Pair(40, FltToStr(size * 0.023L));
    SL.TextPair(1, DxfText(text));
    SL.Pair(50, FltToStr3(360 - a + 90));
}
