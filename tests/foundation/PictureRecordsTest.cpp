// The picture records' own allocator: every block handed out whole, aligned and once
// while it lives, whichever threads take and free the blocks, and through the ends of
// the threads that took them.
#include "foundation/GeoDataObjectsSigns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct TBlock {
    void* At;
    std::size_t Size;
    unsigned char Mark;
};

using TBlocks = std::vector<TBlock>;

// size bytes taken count times, each block filled with a mark of its own.
void Take(TBlocks& into, std::size_t size, int count, unsigned char salt)
{
    for (int i = 0; i < count; ++i) {
        const auto mark = static_cast<unsigned char>(salt + i * 7 + 1);
        void* at = TakePictureRecord(size);
        std::memset(at, mark, size);
        into.push_back({at, size, mark});
    }
}

void Give(TBlocks& blocks)
{
    for (const TBlock& b : blocks)
        GivePictureRecord(b.At, b.Size);
    blocks.clear();
}

// Every block still holds its mark, is aligned for the records, and no two overlap.
void ExpectWholeAndApart(TBlocks blocks)
{
    std::size_t spoilt = 0, misaligned = 0, overlapping = 0;
    for (const TBlock& b : blocks) {
        const auto* bytes = static_cast<const unsigned char*>(b.At);
        spoilt += std::any_of(bytes, bytes + b.Size, [&](unsigned char v) { return v != b.Mark; }) ? 1 : 0;
        misaligned += reinterpret_cast<std::uintptr_t>(b.At) % alignof(long double) != 0 ? 1 : 0;
    }
    std::sort(blocks.begin(), blocks.end(), [](const TBlock& a, const TBlock& b) { return a.At < b.At; });
    for (std::size_t i = 1; i < blocks.size(); ++i)
        overlapping += static_cast<const char*>(blocks[i - 1].At) + blocks[i - 1].Size >
                               static_cast<const char*>(blocks[i].At)
                           ? 1
                           : 0;
    EXPECT_EQ(spoilt, 0u);
    EXPECT_EQ(misaligned, 0u);
    EXPECT_EQ(overlapping, 0u);
}

// Blocks of a size class, more than a thread keeps in its lists, so that they pass
// through the shared ones.
constexpr int Many = 40000;

}  // namespace

TEST(PictureRecords, BlocksOfEverySizeAreAlignedApartAndKeepTheirBytes)
{
    // Each size class's edges, the records' own sizes and the heap's beyond them; enough
    // of each for many slabs, taken twice: from fresh slabs, then from the blocks freed.
    const std::size_t sizes[] = {1, 8, 16, 17, 48, 80, 96, 112, 176, 240, 255, 256, 257, 4000};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TBlocks blocks;
        for (const std::size_t size : sizes)
            Take(blocks, size, 3000, static_cast<unsigned char>(size));
        ExpectWholeAndApart(blocks);
        Give(blocks);
    }
}

TEST(PictureRecords, BlocksFreedOnAnotherThreadAreHandedOutOnceEach)
{
    // Two threads take, a third frees all they took, four more take side by side from
    // what was freed and from slabs of their own: no block twice.
    const std::size_t sizes[] = {96, 176};
    TBlocks made[2];
    {
        std::vector<std::thread> makers;
        for (int t = 0; t < 2; ++t)
            makers.emplace_back([&, t] {
                for (const std::size_t size : sizes)
                    Take(made[t], size, Many, static_cast<unsigned char>(t));
            });
        for (std::thread& m : makers)
            m.join();
    }
    std::thread([&] {
        Give(made[0]);
        Give(made[1]);
    }).join();

    TBlocks taken[4];
    std::vector<std::thread> takers;
    for (int t = 0; t < 4; ++t)
        takers.emplace_back([&, t] {
            for (const std::size_t size : sizes)
                Take(taken[t], size, Many / 2, static_cast<unsigned char>(40 + t));
        });
    for (std::thread& t : takers)
        t.join();
    TBlocks all;
    for (const TBlocks& t : taken)
        all.insert(all.end(), t.begin(), t.end());
    ExpectWholeAndApart(all);
    for (TBlocks& t : taken)
        Give(t);
}

namespace {

// What a thread's last destructors took after its records' lists went to the shared
// ones.
std::mutex LateLock;
TBlocks Late;

// Made before the thread's first record, so that its destructor runs after the one that
// hands the thread's lists over: what it frees and takes then goes through the shared
// lists directly.
struct TLateHolder {
    TBlocks Held;
    ~TLateHolder()
    {
        Give(Held);
        TBlocks taken;
        Take(taken, 48, 300, 90);
        Take(taken, 1000, 3, 91);
        const std::lock_guard<std::mutex> lock(LateLock);
        Late.insert(Late.end(), taken.begin(), taken.end());
    }
};

}  // namespace

TEST(PictureRecords, BlocksOutliveTheThreadsThatTookThemAndAreFreedAfterTheirEnd)
{
    // Threads that end with records alive, with blocks in their lists and slabs barely
    // cut, and that free and take records in their last destructors; the records are
    // freed here after, and new threads take what the ended ones left.
    TBlocks survivors;
    for (int t = 0; t < 6; ++t) {
        std::thread([&, t] {
            thread_local TLateHolder holder;
            TBlocks mine;
            Take(mine, 48, 500 + 3000 * t, static_cast<unsigned char>(t));
            Take(holder.Held, 48, 200, static_cast<unsigned char>(60 + t));
            // Half freed here, into the thread's own lists; half outlive the thread.
            const auto half = mine.begin() + std::ptrdiff_t(mine.size() / 2);
            TBlocks freed(mine.begin(), half);
            Give(freed);
            survivors.insert(survivors.end(), half, mine.end());
        }).join();
    }
    {
        const std::lock_guard<std::mutex> lock(LateLock);
        survivors.insert(survivors.end(), Late.begin(), Late.end());
        Late.clear();
    }
    ExpectWholeAndApart(survivors);
    TBlocks survivors48, survivorsLarge;
    for (const TBlock& b : survivors)
        (b.Size == 48 ? survivors48 : survivorsLarge).push_back(b);
    Give(survivorsLarge);

    TBlocks taken[3];
    std::vector<std::thread> takers;
    for (int t = 0; t < 3; ++t)
        takers.emplace_back([&, t] { Take(taken[t], 48, Many / 4, static_cast<unsigned char>(100 + t)); });
    for (std::thread& t : takers)
        t.join();
    TBlocks all = survivors48;
    for (const TBlocks& t : taken)
        all.insert(all.end(), t.begin(), t.end());
    ExpectWholeAndApart(all);
    Give(survivors48);
    for (TBlocks& t : taken)
        Give(t);
}

TEST(PictureRecords, PointListsKeepTheirPointsWhileTheirBlocksComeAndGo)
{
    // Point lists take their points and their own blocks from the picture records, the
    // blocks in sizes that change as a list grows or is compacted: a block given back in
    // a size class other than the one it was taken from would be handed out over a
    // neighbour. Lists grown side by side, compacted and grown again, freed on another
    // thread while this one grows new ones: every point as written.
    constexpr int Lists = 300;
    const auto value = [](int list, int i) { return TGeoPoint{list * 1000.0L + i, -i - 0.5L}; };
    const auto grow = [&](std::vector<std::unique_ptr<TGeoPoints>>& lists, int upTo) {
        for (int i = 0; i < upTo; ++i)
            for (int l = 0; l < Lists; ++l)
                if (i < 1 + l % 50) {
                    TGeoPoints& points = *lists[std::size_t(l)];
                    const TGeoPoint p = value(l, points.GetCount());
                    points.AddPoint(p.X, p.Y);
                    if (i % 7 == l % 7)
                        points.Compact();
                }
    };
    const auto expectWhole = [&](const std::vector<std::unique_ptr<TGeoPoints>>& lists) {
        int wrong = 0;
        for (int l = 0; l < Lists; ++l) {
            const TGeoPoints& points = *lists[std::size_t(l)];
            for (int i = 0; i < points.GetCount(); ++i) {
                const TGeoPoint want = value(l, i);
                wrong += points.At(i)->X != want.X || points.At(i)->Y != want.Y ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
    };
    const auto make = [] {
        std::vector<std::unique_ptr<TGeoPoints>> lists;
        for (int l = 0; l < Lists; ++l)
            lists.push_back(std::make_unique<TGeoPoints>());
        return lists;
    };
    std::vector<std::unique_ptr<TGeoPoints>> first = make();
    grow(first, 50);
    expectWhole(first);
    std::vector<std::unique_ptr<TGeoPoints>> second = make();
    std::thread freer([&] { first.clear(); });
    grow(second, 50);
    freer.join();
    std::vector<std::unique_ptr<TGeoPoints>> third = make();
    grow(third, 50);
    expectWhole(second);
    expectWhole(third);
}
