// The glyph cache against QPainter::drawText: captions copied from the cache must set
// exactly the pixels drawText sets (any turn, size, face, colour, clip and place about
// the picture's edges, from several threads at once); what it does not draw it leaves
// untouched for drawText; its self-test turns it off, logged once, when it finds a
// difference; and trimmed to its bound it still draws the same.
#include "engine/draw/GlyphCache.h"
#include "engine/draw/GlyphStore.h"
#include "engine/draw/MapPainter.h"
#include "engine/draw/TileDrawer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTransform>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <chrono>
#include <optional>
#include <thread>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct RFineFont {
    TLogFont Log;
    QFont Font;
    qreal Scale = 1;
    qreal Ascent = 0;
    std::uint32_t Id = 0;
};

RFineFont Fine(const char* face, int height, int weight = 0, bool italic = false, bool underline = false)
{
    RFineFont f;
    f.Log.FaceName = QString::fromLatin1(face);
    f.Log.Height = height;
    f.Log.Weight = weight;
    f.Log.Italic = italic ? 1 : 0;
    f.Log.Underline = underline ? 1 : 0;
    f.Font = LogFontToFineQFont(f.Log, f.Scale);
    f.Font.setStyleStrategy(QFont::NoAntialias);
    f.Ascent = QFontMetricsF(f.Font).ascent();
    f.Id = TGlyphCache::Shared().FontId(f.Log);
    return f;
}

struct RCase {
    QString Text;
    QPoint Anchor;
    int Turn;
    QColor Color;
};

// The caption as the plain drawing paints it.
void PaintPlain(QImage& image, const RFineFont& f, const RCase& c, const QRect& clip)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setClipRect(clip);
    p.setFont(f.Font);
    p.setPen(c.Color);
    QTransform t;
    t.translate(c.Anchor.x(), c.Anchor.y());
    t.rotate(-c.Turn / 10.0);
    t.scale(1 / f.Scale, 1 / f.Scale);
    p.setTransform(t);
    p.drawText(QPointF(0, f.Ascent), c.Text);
}

bool PaintCached(QImage& image, const RFineFont& f, const RCase& c, const QRect& clip)
{
    return TGlyphCache::Shared().Draw(image.bits(), image.width(), image.height(), image.bytesPerLine(), clip, f.Font,
                                      f.Id, {c.Anchor, &c.Text, c.Turn, f.Scale, f.Ascent, c.Color.rgba()});
}

std::vector<RCase> RandomCases(int count, quint32 seed, const QSize& size)
{
    static const char* const Texts[] = {"123,45", "Кирп. 5 эт.", "AV Те. WAVE", "пос. Рыбачий", "ж", "17.3 кн",
                                        "Ёлки «ул. Щорса»", "fi ffl", "0", "р. Обь (прав.)"};
    QRandomGenerator rng(seed);
    std::vector<RCase> cases;
    for (int i = 0; i < count; ++i) {
        RCase c;
        c.Text = QString::fromUtf8(Texts[rng.bounded(10)]);
        c.Anchor = QPoint(rng.bounded(-40, size.width() + 10), rng.bounded(-30, size.height() + 10));
        c.Turn = i % 6 == 0 ? 0 : int(rng.bounded(3600));
        c.Color = QColor::fromRgb(rng.bounded(256), rng.bounded(256), rng.bounded(256));
        cases.push_back(c);
    }
    return cases;
}

class GlyphCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        TGlyphCache::Shared().Clear();
        ASSERT_TRUE(TGlyphCache::Shared().Enabled()) << "the self-test found a difference on this machine";
    }
    void TearDown() override
    {
        TGlyphCache::Shared().ResetSelfTest();
        TGlyphCache::Shared().SetBound(0);
    }
};

TEST_F(GlyphCache, CopiesExactlyTheCaptionsDrawTextPaints)
{
    struct RFace {
        const char* Face;
        int Height, Weight;
        bool Italic;
    };
    const RFace faces[] = {
        {"Arial", -8, 0, false},           {"Arial", -13, 700, false}, {"Times New Roman", -11, 0, true},
        {"Times New Roman", -24, 700, true}, {"Courier New", -9, 0, false}, {"DejaVu Sans", 30, 0, false},
        {"Arial", -2, 0, false},
    };
    const QSize size(300, 200);
    // A clip inside the picture and one that is the whole picture: the tiles' two cases.
    const QRect clips[] = {QRect(QPoint(0, 0), size), QRect(37, 21, 151, 97)};
    quint32 seed = 1;
    int copied = 0;
    for (const RFace& face : faces)
        for (const QRect& clip : clips) {
            const RFineFont f = Fine(face.Face, face.Height, face.Weight, face.Italic);
            QImage plain(size, QImage::Format_RGB32), cached(size, QImage::Format_RGB32);
            plain.fill(Qt::white);
            cached.fill(Qt::white);
            for (const RCase& c : RandomCases(40, seed++, size)) {
                PaintPlain(plain, f, c, clip);
                if (PaintCached(cached, f, c, clip))
                    ++copied;
                else
                    PaintPlain(cached, f, c, clip);
            }
            EXPECT_EQ(plain, cached) << face.Face << " " << face.Height << " clip " << clip.x();
        }
    // Nearly every caption was copied from the cache, not left to drawText.
    EXPECT_GT(copied, 450);
}

TEST_F(GlyphCache, LeavesToDrawTextWhatItDoesNotDraw)
{
    const RCase plain{QStringLiteral("123,45"), QPoint(50, 50), 300, Qt::black};
    struct RRefused {
        const char* Why;
        RFineFont Font;
        RCase Caption;
    };
    const RRefused refused[] = {
        {"underlined", Fine("Arial", -12, 0, false, true), plain},
        {"glyphs Qt draws as outlines", Fine("Arial", -90), plain},
        {"a colour not opaque", Fine("Arial", -12), {plain.Text, plain.Anchor, 300, QColor(10, 20, 30, 128)}},
        {"a control character", Fine("Arial", -12), {QStringLiteral("12\t45"), plain.Anchor, 300, Qt::black}},
    };
    for (const RRefused& r : refused) {
        QImage image(120, 120, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QImage before = image;
        EXPECT_FALSE(PaintCached(image, r.Font, r.Caption, image.rect())) << r.Why;
        EXPECT_EQ(image, before) << r.Why;
    }
}

TEST_F(GlyphCache, ManyThreadsCopyTheSamePixels)
{
    const RFineFont f = Fine("Arial", -10);
    const QSize size(260, 180);
    const std::vector<RCase> cases = RandomCases(120, 77, size);
    QImage plain(size, QImage::Format_RGB32);
    plain.fill(Qt::white);
    for (const RCase& c : cases)
        PaintPlain(plain, f, c, plain.rect());
    // Each thread its own font, as each tile worker has; all fill the one cache at once.
    // Plain threads, joined: the thread sanitizer sees a join, not QThread::wait's futex.
    std::vector<QImage> pictures(6, QImage(size, QImage::Format_RGB32));
    std::vector<std::thread> threads;
    for (QImage& picture : pictures) {
        picture.fill(Qt::white);
        threads.emplace_back([&picture, &cases] {
            const RFineFont own = Fine("Arial", -10);
            for (const RCase& c : cases)
                if (!PaintCached(picture, own, c, picture.rect()))
                    PaintPlain(picture, own, c, picture.rect());
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (const QImage& picture : pictures)
        EXPECT_EQ(picture, plain);
}

// Draws cases through the cache (drawText where it refuses) and returns the picture.
QImage DrawnCached(const RFineFont& f, const std::vector<RCase>& cases, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (const RCase& c : cases)
        if (!PaintCached(image, f, c, image.rect()))
            PaintPlain(image, f, c, image.rect());
    return image;
}

QImage DrawnPlain(const RFineFont& f, const std::vector<RCase>& cases, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (const RCase& c : cases)
        PaintPlain(image, f, c, image.rect());
    return image;
}

// Each tile worker holds back the texts and glyphs its captions make and hands them over
// in bulk: threads in batches of their own, all missing the same glyphs at once, draw
// what drawText draws, from what they hold back as from the cache, and the cache ends with
// each glyph and text once. Guards a held-back mask read after more were added moved it,
// and the same glyph or text handed over by two threads kept twice.
TEST_F(GlyphCache, ThreadsInBatchesMissingTheSameGlyphsDrawTheSameAndHandOverOnce)
{
    TGlyphCache& cache = TGlyphCache::Shared();
    const RFineFont f = Fine("Arial", -10);
    const QSize size(260, 180);
    // More glyphs than a batch holds before it hands over when it can.
    const std::vector<RCase> cases = RandomCases(160, 91, size);
    const QImage plain = DrawnPlain(f, cases, size);
    cache.Clear();   // without the self-test's captions
    ASSERT_EQ(DrawnCached(f, cases, size), plain);
    const std::size_t glyphs = cache.Glyphs(), texts = cache.Texts();
    cache.Clear();

    // Held back until the batch closes (a few captions, below what is handed over early).
    {
        TGlyphCache::TBatch batch(cache);
        const std::vector<RCase> few(cases.begin(), cases.begin() + 3);
        EXPECT_EQ(DrawnCached(f, few, size), DrawnPlain(f, few, size));
        EXPECT_EQ(cache.Glyphs(), 0u);
    }
    EXPECT_GT(cache.Glyphs(), 0u);
    cache.Clear();

    std::vector<QImage> pictures(6);
    std::vector<std::thread> threads;
    for (QImage& picture : pictures) {
        threads.emplace_back([&picture, &cases, &cache, size] {
            const RFineFont own = Fine("Arial", -10);
            TGlyphCache::TBatch outer(cache);
            {
                TGlyphCache::TBatch inner(cache);   // its close hands nothing over
                picture = DrawnCached(own, cases, size);
            }
            // Again, from what the thread holds back or the cache took meanwhile.
            const QImage again = DrawnCached(own, cases, size);
            if (again != picture)
                picture = QImage();
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (const QImage& picture : pictures)
        EXPECT_EQ(picture, plain);
    EXPECT_EQ(cache.Glyphs(), glyphs);
    EXPECT_EQ(cache.Texts(), texts);
}

// Trim keeps what the last drawing drew and, over its bound, lets older glyphs and texts
// go; what it keeps is copied into fresh storage and must still draw Qt's pixels.
TEST_F(GlyphCache, TrimmedToItsBoundItKeepsTheLastDrawingAndDrawsTheSame)
{
    TGlyphCache& cache = TGlyphCache::Shared();
    const RFineFont older = Fine("Times New Roman", -12), last = Fine("Arial", -11);
    const QSize size(240, 160);
    const std::vector<RCase> olderCases = RandomCases(60, 5, size), lastCases = RandomCases(60, 6, size);
    const QImage olderPlain = DrawnPlain(older, olderCases, size), lastPlain = DrawnPlain(last, lastCases, size);

    // Within the bound nothing goes.
    cache.Trim();
    EXPECT_EQ(DrawnCached(older, olderCases, size), olderPlain);
    cache.Trim();
    EXPECT_EQ(DrawnCached(last, lastCases, size), lastPlain);
    const std::size_t both = cache.Glyphs();
    cache.Trim();
    EXPECT_EQ(cache.Glyphs(), both);

    // Over it, only the last drawing's stay, and draw the same without a glyph added.
    cache.SetBound(1);
    EXPECT_EQ(DrawnCached(last, lastCases, size), lastPlain);
    cache.Trim();
    const std::size_t kept = cache.Glyphs();
    EXPECT_LT(kept, both);
    EXPECT_GT(kept, 0u);
    EXPECT_EQ(DrawnCached(last, lastCases, size), lastPlain);
    EXPECT_EQ(cache.Glyphs(), kept);
    // The older captions are rasterised again, into the compacted storage.
    EXPECT_EQ(DrawnCached(older, olderCases, size), olderPlain);
    EXPECT_GT(cache.Glyphs(), kept);
    for (int round = 0; round < 3; ++round) {
        cache.Trim();
        EXPECT_EQ(DrawnCached(round % 2 ? older : last, round % 2 ? olderCases : lastCases, size),
                  round % 2 ? olderPlain : lastPlain)
            << "round " << round;
    }
    cache.Clear();
    EXPECT_EQ(cache.Glyphs(), 0u);
    EXPECT_EQ(cache.Texts(), 0u);
}

// A tiled drawing trims the cache once it is done: past the bound, what a zoom's new view
// did not use goes at once, not with the next drawing, so two views are never held
// together. (Guards the cache holding the view before a zoom beside the new one.)
TEST_F(GlyphCache, ADrawingOverTheBoundKeepsOnlyWhatItDrew)
{
    TGlyphCache& cache = TGlyphCache::Shared();
    cache.SetBound(1);
    const QSize size(320, 200);
    const auto draw = [&](const char* face, int height, quint32 seed) {
        TLogFont lf;
        lf.FaceName = QString::fromLatin1(face);
        lf.Height = height;
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::white);
        TMapPainter p;
        p.Begin(picture, true);
        for (const RCase& c : RandomCases(80, seed, size)) {
            lf.Escapement = lf.Orientation = c.Turn;
            p.Text(c.Anchor, c.Text, lf, std::int32_t(c.Color.rgb() & 0xFFFFFF));
        }
        p.End();
    };
    draw("Times New Roman", -14, 7);
    ASSERT_GT(cache.Glyphs(), 0u);
    draw("Arial", -11, 8);
    const std::size_t afterBoth = cache.Glyphs();
    cache.Clear();
    draw("Arial", -11, 8);
    EXPECT_EQ(afterBoth, cache.Glyphs());
}

// Masks are packed a bit a pixel in rows of bytes: glyphs of every width about a byte's
// edge, at each turn, cut by each edge of the picture and by odd clips.
TEST_F(GlyphCache, PackedMasksOfEveryWidthAtThePicturesEdges)
{
    const QSize size(173, 119);
    const QString texts[] = {QStringLiteral("Шm—W"), QStringLiteral("il.:|"), QStringLiteral("ЖЩЫ 8%@"),
                             QStringLiteral("Дом №7")};
    const QRect clips[] = {QRect(QPoint(0, 0), size), QRect(1, 3, 170, 113), QRect(57, 11, 61, 7)};
    const int turns[] = {0, 450, 900, 1350, 1800, 2250, 2700, 3150, 3599};
    int copied = 0, all = 0;
    for (int height = -5; height >= -44; height -= 3)
        for (const QRect& clip : clips) {
            const RFineFont f = Fine(height % 2 ? "Arial" : "Times New Roman", height, height % 3 ? 0 : 700);
            QImage plain(size, QImage::Format_RGB32), cached(size, QImage::Format_RGB32);
            plain.fill(Qt::white);
            cached.fill(Qt::white);
            int k = 0;
            for (const int turn : turns)
                for (const QString& text : texts) {
                    // Anchors across the left, top, right and bottom edges and inside.
                    const QPoint anchors[] = {{-7, 40}, {60, -9}, {size.width() - 5, 70}, {90, size.height() - 4},
                                              {40 + k % 13, 50 + k % 7}};
                    const RCase c{text, anchors[k % 5], turn, QColor::fromHsv((k * 53) % 360, 255, 150)};
                    ++k;
                    ++all;
                    PaintPlain(plain, f, c, clip);
                    if (PaintCached(cached, f, c, clip))
                        ++copied;
                    else
                        PaintPlain(cached, f, c, clip);
                }
            EXPECT_EQ(plain, cached) << "height " << height << " clip " << clip.x();
        }
    EXPECT_GT(copied, all * 3 / 4);
}

// One caption's missing glyphs are rasterised together: many large glyphs at many turns
// fill the scratch picture more than once.
TEST_F(GlyphCache, ManyGlyphsAtManyTurnsRasterisedTogether)
{
    const RFineFont f = Fine("Times New Roman", -40);
    const QString text = QStringLiteral("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789");
    const QSize size(400, 400);
    int copied = 0;
    for (int turn = 0; turn < 3600; turn += 97) {
        const RCase c{text, QPoint(200, 200), turn, Qt::black};
        QImage plain(size, QImage::Format_RGB32), cached(size, QImage::Format_RGB32);
        plain.fill(Qt::white);
        cached.fill(Qt::white);
        PaintPlain(plain, f, c, plain.rect());
        if (PaintCached(cached, f, c, cached.rect()))
            ++copied;
        else
            PaintPlain(cached, f, c, cached.rect());
        EXPECT_EQ(plain, cached) << "turn " << turn;
    }
    EXPECT_GT(copied, 30);
}

// Most captions keep only their characters and take glyphs and distances from the font's
// table of characters, learnt from the texts shaped before; kerned pairs and ligatures keep
// their own run. Guards a table entry learnt from a kerned pair, or from a text's last
// character (whose distance to a next glyph is not known), being used for another text.
TEST_F(GlyphCache, TextsSharingAFontsCharactersDrawAsShaped)
{
    const QString texts[] = {QStringLiteral("A"),  QStringLiteral("AV"),  QStringLiteral("AB"),   QStringLiteral("VA"),
                             QStringLiteral("To"), QStringLiteral("oT"),  QStringLiteral("ToTo"), QStringLiteral("fi"),
                             QStringLiteral("f"),  QStringLiteral("fif"), QStringLiteral("ffi"),  QStringLiteral("1"),
                             QStringLiteral("11"), QStringLiteral("1.1"), QStringLiteral(".1."),  QStringLiteral("Гг Г")};
    for (const char* face : {"Arial", "Times New Roman", "DejaVu Sans"}) {
        const RFineFont f = Fine(face, -15);
        std::vector<RCase> cases;
        int k = 0;
        // Each text twice, at two turns: once shaped, once from what the cache kept.
        for (int round = 0; round < 2; ++round)
            for (const QString& text : texts) {
                cases.push_back({text, QPoint(10 + (k % 4) * 60, 10 + (k / 4 % 8) * 22), round * 1800, Qt::black});
                ++k;
            }
        const QSize size(260, 200);
        EXPECT_EQ(DrawnCached(f, cases, size), DrawnPlain(f, cases, size)) << face;
    }
}

// Warnings counted while the self-test's difference is logged.
int Warnings = 0;
void CountWarnings(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtWarningMsg)
        ++Warnings;
}

TEST_F(GlyphCache, ASelfTestThatFindsADifferenceTurnsItOffLoggedOnce)
{
    Warnings = 0;
    const QtMessageHandler old = qInstallMessageHandler(CountWarnings);
    TGlyphCache::Shared().ResetSelfTest(true);
    EXPECT_FALSE(TGlyphCache::Shared().Enabled());
    EXPECT_FALSE(TGlyphCache::Shared().Enabled());
    qInstallMessageHandler(old);
    EXPECT_EQ(Warnings, 1);
    EXPECT_EQ(TGlyphCache::Shared().Glyphs(), 0u);

    // The tiled drawing then paints its captions with drawText, and the cache stays empty.
    const RFineFont f = Fine("Arial", -11);
    TDrawList list;
    const std::uint32_t font = list.Font(f.Log);
    const RCase c{QStringLiteral("Кирп. 5 эт."), QPoint(20, 30), 450, Qt::darkBlue};
    list.Texts.push_back({c.Anchor, c.Text, font, c.Turn, c.Color, f.Scale, f.Ascent});
    list.Add(TDrawList::kText, 0, 0, 0, QRect(0, 0, 200, 120));
    QImage tiled(200, 120, QImage::Format_RGB32), plain(200, 120, QImage::Format_RGB32);
    tiled.fill(Qt::white);
    plain.fill(Qt::white);
    TTileDrawer::Shared().Draw(list, tiled);
    PaintPlain(plain, f, c, plain.rect());
    EXPECT_EQ(tiled, plain);
    EXPECT_EQ(TGlyphCache::Shared().Glyphs(), 0u);
}

// Clear and Trim from one thread while others draw captions in batches and alone: the
// records a caption reads must stay until it is done, and every caption still comes out
// as drawText paints it. (Guards the storage moved or freed under a caption on another
// thread: the cache's trimming relied on the tile drawer's lock alone.)
TEST_F(GlyphCache, ClearedWhileOtherThreadsDrawEveryCaptionStaysTheSame)
{
    TGlyphCache& cache = TGlyphCache::Shared();
    const RFineFont f = Fine("Arial", -10);
    const QSize size(200, 140);
    const std::vector<RCase> cases = RandomCases(60, 23, size);
    const QImage plain = DrawnPlain(f, cases, size);
    std::vector<int> differing(4, 0);
    std::atomic<int> running{int(differing.size())};
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < differing.size(); ++i)
        threads.emplace_back([&, i] {
            const RFineFont own = Fine("Arial", -10);
            for (int round = 0; round < 6; ++round) {
                std::optional<TGlyphCache::TBatch> batch;
                if ((round + int(i)) % 2 == 0)
                    batch.emplace(cache);
                if (DrawnCached(own, cases, size) != plain)
                    ++differing[i];
            }
            --running;
        });
    while (running > 0) {
        cache.Clear();
        cache.SetBound(1);
        cache.Trim();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (std::thread& t : threads)
        t.join();
    for (std::size_t i = 0; i < differing.size(); ++i)
        EXPECT_EQ(differing[i], 0) << "thread " << i;
}

// The storage alone, with no lock and no Qt rasteriser: texts and masks kept by Keep
// read back as they were added, from fresh slabs, and what the last drawing did not use
// goes. (Guards a record copied short, or a simple text kept without its characters.)
TEST(GlyphStore, KeepCopiesWhatTheLastDrawingUsedAndDropsTheRest)
{
    using namespace glyph_cache;
    TGlyphStore store;
    // A simple text (a glyph a character, advances from the font) and a shaped one.
    RShaped simple;
    simple.Ours = true;
    simple.Glyphs = {11, 12, 11};
    simple.X = {0, 640, 1280};
    simple.Runs = {{0, 0}};
    RShaped shaped;
    shaped.Ours = true;
    shaped.Glyphs = {40, 41};
    shaped.X = {0, 500};
    shaped.Runs = {{0, 64}};
    const QString abA = QStringLiteral("абa"), kern = QStringLiteral("AV");
    // A mask of 10 x 3 pixels as Rasterise makes it: the head, then the rows.
    std::vector<std::uint32_t> made(8, 0);
    RMadeHead head{};
    head.Glyph = 11;
    head.Mask = {-1, -9, 10, 3};
    std::memcpy(made.data(), &head, sizeof(head));
    auto* bits = reinterpret_cast<std::uint8_t*>(made.data() + 2);
    for (int k = 0; k < 6; ++k)
        bits[k] = std::uint8_t(0xA5 ^ k);

    struct RCase {
        const char* Name;
        bool UsedLast;   // the texts and the turn drawn by the last drawing
    };
    const RCase cases[] = {{"kept", true}, {"dropped", false}};
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.Name);
        store.ClearAll();
        store.Drawing = 1;
        ASSERT_TRUE(store.AddText(TextHash(3, abA), 3, abA, simple));
        ASSERT_TRUE(store.AddText(TextHash(3, kern), 3, kern, shaped));
        const std::uint32_t turn = store.AddTurn(TGlyphStore::TurnKey(3, 450));
        ASSERT_TRUE(store.AddGlyph(turn, made.data()));
        // Filler of an older drawing, enough that keeping is worth the copying.
        store.Drawing = 0;
        for (int i = 0; i < 400; ++i) {
            const QString filler = QStringLiteral("старая подпись %1").arg(i);
            RShaped none;
            ASSERT_TRUE(store.AddText(TextHash(5, filler), 5, filler, none));
        }
        const std::uint32_t last = c.UsedLast ? 1 : 2;
        store.Keep(last, 1);

        const RTextHead* kept = store.FindText(TextHash(3, abA), 3, abA);
        const RTextHead* keptShaped = store.FindText(TextHash(3, kern), 3, kern);
        const std::uint32_t keptTurn = store.FindTurn(TGlyphStore::TurnKey(3, 450));
        if (!c.UsedLast) {
            EXPECT_EQ(kept, nullptr);
            EXPECT_EQ(keptTurn, NoRecord);
            EXPECT_EQ(store.TextIndex.Size(), 0u);
            continue;
        }
        EXPECT_EQ(store.TextIndex.Size(), 2u);
        ASSERT_TRUE(kept && keptShaped);
        EXPECT_EQ(kept->Simple, 1);
        RShaped run;
        store.Expand(*kept, run);
        EXPECT_EQ(run.Glyphs, simple.Glyphs);
        EXPECT_EQ(run.X, simple.X);
        store.Expand(*keptShaped, run);
        EXPECT_EQ(run.Glyphs, shaped.Glyphs);
        EXPECT_EQ(run.X, shaped.X);
        EXPECT_EQ(run.Runs, shaped.Runs);
        ASSERT_NE(keptTurn, NoRecord);
        const RMask* mask = store.FindGlyph(keptTurn, 11);
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->Width, 10);
        EXPECT_EQ(std::memcmp(mask, made.data() + 1, mask->Words() * 4), 0);
    }
}

}  // namespace
