// The walk's shares when an object's painting fails on their workers: the drawing fails
// once, on the drawing's thread, as the walk on one thread fails, with the trail of the
// first failing object in drawing order; no worker writes the plan or the global trail
// (run under ThreadSanitizer by scripts/test.sh --tsan, where such a write is a report).
#include "DrawTestSupport.h"
#include "PlanFileTest.h"
#include "PlanGenerator.h"

#include "engine/draw/GeoMapDrawSupport.h"
#include "engine/draw/TileDrawer.h"
#include "engine/draw/WalkShares.h"
#include "foundation/AppGlobalVar.h"
#include "foundation/ErrorTrail.h"
#include "platform/ProgramFolder.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr int W = 360, H = 280;

// Texts painted since the count was reset; every one fails. With Together, the first
// waits (a while at most) for a second to come, so that two workers fail side by side.
std::atomic<int> TextsTried{0};
std::atomic<bool> Together{false};

void FailEveryText(const RGText& t)
{
    ++TextsTried;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (Together && TextsTried < 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    throw Exception(QStringLiteral("надпись не рисуется: ") + t.Text);
}

class DrawShares : public PlanFileFixture {
protected:
    void SetUp() override
    {
        PlanFileFixture::SetUp();
        CopySignData();
        TPlanGenerator(PlanShapeByName(QStringLiteral("small")), LoadSemanticsPool(GetProgramFolder()))
            .WriteFile(PlanPath(QStringLiteral("small.500")));
        M().StrToComm(QStringLiteral("mcOpenMap=<small.500><New><True><>"));
        MainMap = &M();
        M().ShowSymbols = 1;
        M().Draw(W, H, 0, ddScreen);
        // At 1:500 about the plan's dense spot, where its texts are large enough to paint.
        const TGPoints& points = M().Pages.At(0)->Layers.At(0)->Points;
        M().DisplayScale = 500;
        M().CentreTarget = points.At(points.GetCount() / 2)->Position;
        M().Draw(W, H, 8, ddScreen);
    }

    void TearDown() override
    {
        SetPlanTextProbe(nullptr);
        SetDrawPath(TDrawPath::Tiled);
        SetWalkShares(0);
        MainMap = nullptr;
        PlanFileFixture::TearDown();
    }

    struct RFailure {
        int Thrown = 0;   // exceptions out of the drawing
        QString Message;
        QStringList Trail;
    };

    // The drawing of the whole picture with every text failing, and what came out of it.
    RFailure DrawFailing(bool together)
    {
        Together = together;
        RFailure f;
        ErrorInfo->clear();
        TextsTried = 0;
        SetPlanTextProbe(FailEveryText);
        try {
            M().Draw(W, H, 3, ddScreen);
        } catch (const Exception& e) {
            ++f.Thrown;
            f.Message = e.Message;
        }
        SetPlanTextProbe(nullptr);
        f.Trail = *ErrorInfo;
        return f;
    }
};

}  // namespace

// Guards the shares' workers painting through the shared plan: their guards appended to
// the global trail and their catch blocks wrote the plan's busy flag, from several
// workers at once (a race, and a trail holding several failures' lines).
TEST_F(DrawShares, AFailureOnSeveralWorkersComesBackOnceWithTheFirstObjectsTrail)
{
    const QByteArray before = Native();
    SetDrawPath(TDrawPath::Plain);
    SetWalkShares(-1);
    M().Draw(W, H, 3, ddScreen);
    const QImage plain = M().Bitmap.copy();
    const RFailure alone = DrawFailing(false);
    ASSERT_EQ(alone.Thrown, 1);
    ASSERT_TRUE(alone.Message.startsWith(QStringLiteral("надпись не рисуется: "))) << alone.Message.toStdString();
    ASSERT_GE(alone.Trail.size(), 2);
    EXPECT_EQ(alone.Trail.mid(0, 2),
              (QStringList{"Module name: GeoMap", "procedure TGeoMap.DrawText(const DT:PGText);"}));

    SetDrawPath(TDrawPath::Tiled);
    // Two shares, both holding texts, and more shares than a worker each.
    for (const int shares : {2, 8}) {
        SCOPED_TRACE(shares);
        SetWalkShares(shares);
        const RFailure shared = DrawFailing(true);
        if (TTileDrawer::Shared().Workers() > 1)
            EXPECT_GT(TextsTried.load(), 1);
        EXPECT_EQ(shared.Thrown, 1);
        EXPECT_EQ(shared.Message, alone.Message);
        EXPECT_EQ(shared.Trail.join(u'\n').toStdString(), alone.Trail.join(u'\n').toStdString());
        EXPECT_EQ(M().DrawBusy, 0);
        EXPECT_FALSE(M().Painter->Active());
        EXPECT_EQ(Native(), before);
        // The workers serve the next drawing whole.
        M().Draw(W, H, 3, ddScreen);
        ExpectSamePixels(plain, M().Bitmap, QStringLiteral("after-share-failure-%1").arg(shares));
    }
}
