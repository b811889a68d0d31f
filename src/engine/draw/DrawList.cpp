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

void TDrawList::Append(const TDrawList& other)
{
    const auto at = [](const auto& v) { return std::uint32_t(v.size()); };
    const std::uint32_t states = at(States), points = at(Points), rings = at(Rings), rects = at(Rects),
                        colors = at(Colors), texts = at(Texts), images = at(Images);
    std::vector<std::uint32_t> fonts(other.Fonts.size());
    for (std::size_t i = 0; i < fonts.size(); ++i)
        fonts[i] = Font(other.Fonts[i], other.FinePixels[i]);
    Ops.reserve(Ops.size() + other.Ops.size());
    for (ROp op : other.Ops) {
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
        Ops.push_back(op);
    }
    Boxes.insert(Boxes.end(), other.Boxes.begin(), other.Boxes.end());
    States.insert(States.end(), other.States.begin(), other.States.end());
    Points.insert(Points.end(), other.Points.begin(), other.Points.end());
    Rings.reserve(Rings.size() + other.Rings.size());
    for (RRing ring : other.Rings) {
        ring.First += points;
        Rings.push_back(ring);
    }
    Rects.insert(Rects.end(), other.Rects.begin(), other.Rects.end());
    Colors.insert(Colors.end(), other.Colors.begin(), other.Colors.end());
    Texts.reserve(Texts.size() + other.Texts.size());
    for (RText t : other.Texts) {
        t.Font = fonts[t.Font];
        Texts.push_back(std::move(t));
    }
    Images.insert(Images.end(), other.Images.begin(), other.Images.end());
}

QFont TDrawList::FineFont(std::uint32_t index) const { return CaptionFontAt(Fonts[index], FinePixels[index]); }
