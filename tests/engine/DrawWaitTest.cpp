// What the thread that draws does while it waits for the drawing's workers: the waiting
// call of the worker pool (the main window answers the window system there), and a
// second plan drawn inside that call on the same thread, as a sign dialog's sample
// repaints while the main plan is drawn.
#include "DrawTestSupport.h"
#include "PlanFileTest.h"

#include "engine/draw/TileDrawer.h"
#include "platform/WorkerPool.h"

#include <QImage>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

constexpr int W = 300, H = 220;

// The waiting call set for the scope, then none.
class TWaitingScope {
public:
    explicit TWaitingScope(std::function<void()> waiting) { TWorkerPool::SetWaiting(std::move(waiting)); }
    ~TWaitingScope() { TWorkerPool::SetWaiting({}); }
    TWaitingScope(const TWaitingScope&) = delete;
    TWaitingScope& operator=(const TWaitingScope&) = delete;
};

// A job of parts that each take ms on the workers.
void SlowJob(int parts, int ms)
{
    TTileDrawer::Shared().Run(parts, [ms](int) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
}

class DrawWait : public PlanFileFixture {
protected:
    void TearDown() override
    {
        MainMap = nullptr;
        PlanFileFixture::TearDown();
    }
};

}  // namespace

// The waiting call runs on the thread that set it, now and then while the workers work,
// and never on another thread's waits nor once the workers are done.
TEST_F(DrawWait, TheWaitingCallRunsOnlyOnItsThreadWhileTheWorkersWork)
{
    const std::thread::id here = std::this_thread::get_id();
    int calls = 0;
    bool elsewhere = false;
    const TWaitingScope scope([&] {
        ++calls;
        elsewhere = elsewhere || std::this_thread::get_id() != here;
    });
    SlowJob(TTileDrawer::Shared().Workers(), 5 * int(TWorkerPool::WaitingSlice.count()));
    EXPECT_GE(calls, 2);
    const int afterSlow = calls;
    std::thread other([] { SlowJob(2, 3 * int(TWorkerPool::WaitingSlice.count())); });
    other.join();
    EXPECT_EQ(calls, afterSlow) << "called on another thread's wait";
    EXPECT_FALSE(elsewhere);
}

// Guards the drawing inside the waiting call: a second plan drawn (tiled) on the thread
// whose job holds the workers waited for them, which never come: the window hung. It is
// painted on that thread alone, with the pixels it has drawn on its own.
TEST_F(DrawWait, APlanDrawnWhileAJobWaitsPaintsItsOwnPixels)
{
    OpenSignsPlan();
    MainMap = &M();
    M().ShowSymbols = 1;
    M().BackColor = 0xFFFFFF;
    M().DisplayScale = 500;
    M().CentreTarget = GeoPoint(1030, 2020);
    M().Draw(W, H, 0, ddScreen);
    M().Draw(W, H, 8, ddScreen);
    const QImage alone = M().Bitmap.copy();

    QImage inside;
    const TWaitingScope scope([&] {
        if (!inside.isNull())
            return;
        M().Draw(W, H, 2, ddScreen);
        inside = M().Bitmap.copy();
    });
    SlowJob(TTileDrawer::Shared().Workers(), 5 * int(TWorkerPool::WaitingSlice.count()));
    ASSERT_FALSE(inside.isNull()) << "the waiting call did not come";
    ExpectSamePixels(alone, inside, QStringLiteral("drawn-while-waiting"));
}

// The pool's one part per worker (the sign renderers keep their fonts on their threads):
// each number runs on the same thread at every job, the workers grown between jobs
// included, and number 0 on the calling thread; a part that throws fails the job there
// once the others are done; a quiet pool's waits never call the waiting call.
TEST(DrawWorkers, OnePartEachKeepsItsThreadAndAQuietPoolDoesNotAnswer)
{
    int calls = 0;
    const TWaitingScope scope([&] { ++calls; });
    TWorkerPool pool(2, TWorkerPool::TWaiting::Quiet);
    std::vector<std::thread::id> first(4), again(4);
    const auto note = [](std::vector<std::thread::id>& ids) {
        return [&ids](int w) {
            ids[std::size_t(w)] = std::this_thread::get_id();
            std::this_thread::sleep_for(2 * TWorkerPool::WaitingSlice);
        };
    };
    pool.RunOnEach(3, note(first));
    pool.Grow(3);
    pool.RunOnEach(4, note(first));
    pool.RunOnEach(4, note(again));
    EXPECT_EQ(first, again);
    EXPECT_EQ(again[0], std::this_thread::get_id());
    for (std::size_t w = 1; w < again.size(); ++w)
        for (std::size_t v = 0; v < w; ++v)
            EXPECT_NE(again[w], again[v]) << w << " and " << v;
    EXPECT_EQ(calls, 0);

    std::atomic<int> ran{0};
    EXPECT_THROW(pool.RunOnEach(4,
                                [&](int w) {
                                    ++ran;
                                    if (w == 2)
                                        throw std::runtime_error("сбой");
                                }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 4);
}
