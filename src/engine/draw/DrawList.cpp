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

QFont TDrawList::FineFont(std::uint32_t index) const { return CaptionFontAt(Fonts[index], FinePixels[index]); }
