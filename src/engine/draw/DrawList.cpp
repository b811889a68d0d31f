// A drawing's recorded primitives.
#include "engine/draw/DrawList.h"

#include "engine/draw/CaptionFont.h"

#include <algorithm>

void TDrawList::Clear()
{
    Ops.clear();
    Boxes.clear();
    States.clear();
    Points.clear();
    Rings.clear();
    Rects.clear();
    Colors.clear();
    Texts.clear();
    Images.clear();
    Fonts.clear();
    FinePixels.clear();
    FontIndex.clear();
}

RDrawListSizes TDrawList::Sizes() const
{
    return {Ops.size(), States.size(), Points.size(), Rings.size(), Rects.size(), Colors.size(), Texts.size()};
}

void TDrawList::Reserve(const RDrawListSizes& sizes)
{
    Ops.reserve(sizes.Ops);
    Boxes.reserve(sizes.Ops);
    States.reserve(sizes.States);
    Points.reserve(sizes.Points);
    Rings.reserve(sizes.Rings);
    Rects.reserve(sizes.Rects);
    Colors.reserve(sizes.Colors);
    Texts.reserve(sizes.Texts);
}

std::uint32_t TDrawList::State(const TPenState& state)
{
    if (States.empty() || !(States.back() == state))
        States.push_back(state);
    return std::uint32_t(States.size() - 1);
}

void TDrawList::Add(TKind kind, std::uint32_t state, std::uint32_t first, std::uint32_t count, const QRect& box)
{
    Ops.push_back({kind, state, first, count});
    Boxes.push_back(box);
}

std::uint32_t TDrawList::Font(const TLogFont& lf, int finePixels)
{
    const QString key = LogFontKey(lf);
    const auto found = FontIndex.constFind(key);
    if (found != FontIndex.constEnd())
        return found.value();
    Fonts.push_back(lf);
    FinePixels.push_back(std::max(finePixels, 0));
    const auto index = std::uint32_t(Fonts.size() - 1);
    FontIndex.insert(key, index);
    return index;
}

void TDrawList::AppendAll(std::span<const TDrawList> parts,
                          const std::function<void(int, const std::function<void(int)>&)>& run)
{
    // Where each part's entries go: the lists are sized once and each part copied into
    // its own place, so that the parts can be copied side by side. Growing the lists a
    // part at a time would copy (and, on a first drawing, fault in) them again and again.
    struct RBase {
        std::size_t Ops, States, Points, Rings, Rects, Colors, Texts, Images;
        std::vector<std::uint32_t> Fonts;
    };
    std::vector<RBase> bases(parts.size());
    RBase end{Ops.size(), States.size(), Points.size(), Rings.size(), Rects.size(), Colors.size(),
              Texts.size(), Images.size(), {}};
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const TDrawList& part = parts[k];
        bases[k] = end;
        // The fonts are few: numbered on this thread, in order, as one list would have.
        bases[k].Fonts.resize(part.Fonts.size());
        for (std::size_t i = 0; i < part.Fonts.size(); ++i)
            bases[k].Fonts[i] = Font(part.Fonts[i], part.FinePixels[i]);
        end.Ops += part.Ops.size();
        end.States += part.States.size();
        end.Points += part.Points.size();
        end.Rings += part.Rings.size();
        end.Rects += part.Rects.size();
        end.Colors += part.Colors.size();
        end.Texts += part.Texts.size();
        end.Images += part.Images.size();
    }
    // Room past the parts for what the drawing records after them (the sheet frames, the
    // grid, the node marks): a list sized to the parts alone would be copied whole by the
    // next entry, on the drawing's thread with the workers idle (and, on a first drawing,
    // faulted in again). The room left unused is never touched, so it costs no memory.
    const auto room = [](auto& list, std::size_t size) {
        if (size > list.capacity())
            list.reserve(size + size / 2);
    };
    room(Ops, end.Ops);
    room(Boxes, end.Ops);
    room(States, end.States);
    room(Points, end.Points);
    room(Rings, end.Rings);
    room(Rects, end.Rects);
    room(Colors, end.Colors);
    room(Texts, end.Texts);
    room(Images, end.Images);
    Ops.resize(end.Ops);
    Boxes.resize(end.Ops);
    States.resize(end.States);
    Points.resize(end.Points);
    Rings.resize(end.Rings);
    Rects.resize(end.Rects);
    Colors.resize(end.Colors);
    Texts.resize(end.Texts);
    Images.resize(end.Images);
    run(int(parts.size()), [&](int k) {
        const TDrawList& part = parts[std::size_t(k)];
        const RBase& base = bases[std::size_t(k)];
        const auto at = [](std::size_t v) { return std::uint32_t(v); };
        const std::uint32_t points = at(base.Points), rings = at(base.Rings), rects = at(base.Rects),
                            colors = at(base.Colors), texts = at(base.Texts), images = at(base.Images),
                            states = at(base.States);
        ROp* ops = Ops.data() + base.Ops;
        for (ROp op : part.Ops) {
            switch (op.Kind) {
            case kLine:
            case kPolyline:
            case kPolygon: op.First += points; break;
            case kPath: op.First += rings; break;
            case kEllipse: op.First += rects; break;
            case kCells:
            case kFill:
                op.First += rects;
                op.Count += colors;
                break;
            case kText: op.First += texts; break;
            case kImage: op.First += images; break;
            }
            // A text or an image paints without the pen: its state stays the first.
            if (op.Kind != kText && op.Kind != kImage)
                op.State += states;
            *ops++ = op;
        }
        std::copy(part.Boxes.begin(), part.Boxes.end(), Boxes.begin() + std::ptrdiff_t(base.Ops));
        std::copy(part.States.begin(), part.States.end(), States.begin() + std::ptrdiff_t(base.States));
        std::copy(part.Points.begin(), part.Points.end(), Points.begin() + std::ptrdiff_t(base.Points));
        RRing* ring = Rings.data() + base.Rings;
        for (RRing r : part.Rings) {
            r.First += points;
            *ring++ = r;
        }
        std::copy(part.Rects.begin(), part.Rects.end(), Rects.begin() + std::ptrdiff_t(base.Rects));
        std::copy(part.Colors.begin(), part.Colors.end(), Colors.begin() + std::ptrdiff_t(base.Colors));
        RText* text = Texts.data() + base.Texts;
        for (const RText& t : part.Texts) {
            *text = t;
            text->Font = base.Fonts[t.Font];
            ++text;
        }
        std::copy(part.Images.begin(), part.Images.end(), Images.begin() + std::ptrdiff_t(base.Images));
    });
}

QFont TDrawList::FineFont(std::uint32_t index) const { return CaptionFontAt(Fonts[index], FinePixels[index]); }
