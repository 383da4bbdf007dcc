// The bitmap, alpha and archive built-ins as a script calls them: sprite
// images from archives, script-made bitmaps and their handles, saved and
// restored alpha, archives loaded by name, and the archive caches.
#include "builtinKit.h"

#include <mAlphaMap.h>

#include "builtinGroups.h"
#include "spriteUtil.h"

namespace bitmapbuiltins_unit {

using namespace builtinkit;

class BitmapBuiltins : public BuiltinMachine {
protected:
    void SetUp() override
    {
        BuiltinMachine::SetUp();
        // The machine's own archive (id 1): entry i is (20 + 10 i) x (10 + 10 i);
        // entry 12 is 120 x 80.
        std::vector<std::pair<short, short>> sizes;
        for (short i = 0; i < 13; ++i)
            sizes.push_back({short(20 + 10 * i), short(10 + 10 * i)});
        sizes[12] = {120, 80};
        art("tm", sizes);
    }
    static Qor::mBitmap* bitmap(int32_t handle)
    {
        return static_cast<Qor::mBitmap*>(
            g_client->script->client.handles.find(uint32_t(handle), slotsvm::HandleKind::bitmap));
    }
    static CSlotSprite* sprite(short id, uint16_t flags = lfReloadable, short x = 100, short y = 100)
    {
        auto* s = new CSlotSprite(session(), nullptr, spriteInfo(id, 1, -1, flags, x, y));
        s->SetBitmap(1, 0, nullptr, false);
        return s;
    }
    static Qor::mSize<short> size(CSlotSprite* s) { return s->getBitmap()->getSize(); }
    static std::vector<uint8_t> alphaOf(Qor::mBitmap* b)
    {
        unsigned char const* a = b->getAlphaData();
        size_t n = size_t(b->getSize().width) * size_t(b->getSize().height);
        return a ? std::vector<uint8_t>(a, a + n) : std::vector<uint8_t>{};
    }
};

TEST_F(BitmapBuiltins, SpriteImagesComeFromArchiveEntries)
{
    CSlotSprite* s = sprite(300);
    runArray("SetBitmap", {1, 12, 300}); // cache on, no forced redraw
    EXPECT_EQ(s->m_entry, 12);
    EXPECT_EQ(size(s), Qor::mSize<short>(120, 80));
    EXPECT_NE(CSlotSuitcase::Load(1)->cachedObject(12), nullptr);

    struct imageCase {
        char const* form;
        std::vector<int32_t> words;
        short entry, width, height;
        bool cached;
    };
    imageCase const cases[] = {
        {"SetBitmap", {1, 3, 300, 0}, 3, 50, 40, false},
        {"SetBitmap", {1, 4, 300, 0, 1, 2, 3, 12, 23}, 4, 10, 20, false}, // source rectangle
        {"set_bitmap", {1, 5, 300}, 5, 70, 60, false},                    // cache off in the list form
        {"set_bitmap", {1, 6, 300, 3}, 6, 80, 70, true},
        {"set_bitmap", {1, 7, 300, 1, 0, 0, 0, 5}, 7, 90, 80, true}, // no rectangle with eight words
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + std::to_string(c.entry));
        if (c.form[3] == 'B')
            runArray(c.form, c.words);
        else
            runList(c.form, c.words);
        EXPECT_EQ(s->m_entry, c.entry);
        Qor::mSize<short> shown = s->getSize();
        EXPECT_EQ(shown, Qor::mSize<short>(c.width, c.height));
        EXPECT_EQ(CSlotSuitcase::Load(1)->cachedObject(c.entry) != nullptr, c.cached);
    }
    runArray("SetBitmap", {1, 8}); // too short: nothing
    EXPECT_EQ(s->m_entry, 7);
}

TEST_F(BitmapBuiltins, ChangedImageKeepsTheChosenEdgeOrCentre)
{
    struct alignCase {
        int32_t align;
        int dx, dy;
    };
    // Entry 0 is 20 x 10, entry 4 60 x 50.
    alignCase const cases[] = {{0x24, -20, -20}, {0x42, -40, -40}, {0x00, 0, 0}, {0x14, -20, 0}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.align);
        CSlotSprite* s = sprite(301);
        Qor::mPoint<short> before = s->getPosition();
        run("ChangeBitmap", {1, 4, 301, c.align});
        EXPECT_EQ(size(s), Qor::mSize<short>(60, 50));
        EXPECT_EQ(s->getPosition(), Qor::mPoint<short>(short(before.x + c.dx), short(before.y + c.dy)));
        DeleteExistingSprite(301);
    }
    CSlotSprite* plain = sprite(302, 0); // neither reloadable nor a button
    run("ChangeBitmap", {1, 4, 302, 0x24});
    EXPECT_EQ(plain->m_entry, 0);
}

TEST_F(BitmapBuiltins, ScriptBitmapsAreMadeFilledCopiedAndFreed)
{
    for (auto [wd, ht] : std::vector<std::pair<int32_t, int32_t>>{
             {0, 5}, {5, 0}, {-1, 5}, {32768, 1}, {1, 70000}, {32767, 32767}, {4097, 4096}})
        EXPECT_EQ(run("CreateBitmap", {wd, ht, 0, 0}), 0) << wd << "x" << ht;

    int32_t h = run("CreateBitmap", {8, 4, int32_t(0xFFFF0000), 0x180});
    Qor::mBitmap* b = bitmap(h);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getPixelFormat(), Qor::mBitmap::pf16Bit);
    EXPECT_EQ(alphaOf(b), std::vector<uint8_t>(32, 0x80));
    EXPECT_EQ(uint32_t(b->getPixel(Qor::mPoint<short>(7, 3))) & 0xFFFFFF, 0xFF0000u);

    EXPECT_EQ(run("FillBitmap", {h, 3, 1, -1 - 3, 2, int32_t(0xFF0000FF)}), 1); // to the right edge
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(uint32_t(b->getPixel(Qor::mPoint<short>(short(x), 2))) & 0xFF, x >= 3 ? 0xFFu : 0u) << x;
    EXPECT_EQ(uint32_t(b->getPixel(Qor::mPoint<short>(3, 3))) & 0xFF, 0u);
    EXPECT_EQ(run("FillBitmap", {h, 0, 4, 2, 2, 0}), 0); // at the bottom
    EXPECT_EQ(run("FillBitmap", {0, 0, 0, 2, 2, 0}), 0);

    int32_t copy = run("CopyBitmap", {h});
    ASSERT_NE(bitmap(copy), nullptr);
    EXPECT_NE(bitmap(copy), b);
    EXPECT_NE(bitmap(copy)->getAlphaMap(), b->getAlphaMap());
    run("FreeBitmap", {h});
    EXPECT_EQ(bitmap(h), nullptr);
    run("FreeBitmap", {h}); // once only
    EXPECT_EQ(run("CopyBitmap", {h}), 0);
    run("FreeBitmap", {copy});

    // A sprite's bitmap handed out stays alive after the sprite lets it go.
    CSlotSprite* s = sprite(303);
    int32_t shown = run("getbitmap", {303});
    EXPECT_EQ(bitmap(shown), s->getBitmap());
    EXPECT_EQ(run("getbitmap", {303}), shown);
    DeleteExistingSprite(303);
    ASSERT_NE(bitmap(shown), nullptr);
    EXPECT_EQ(bitmap(shown)->getSize(), Qor::mSize<short>(20, 10));
    EXPECT_EQ(run("getbitmap", {303}), 0);

    CSlotSprite* t = sprite(304);
    run("setbitmap", {304, shown, 2, 3, -1, 99});
    EXPECT_EQ(t->getBitmap(), bitmap(shown));
    EXPECT_EQ(t->getSize(), Qor::mSize<short>(18, 7));
    run("setbitmap", {304, 12345, 0, 0, 1, 1}); // no such handle: kept
    EXPECT_EQ(t->getBitmap(), bitmap(shown));
    run("setbitmap", {304, 0});
    EXPECT_EQ(t->getBitmap(), nullptr);
}

TEST_F(BitmapBuiltins, SavedAlphaIsPutBackOnce)
{
    int32_t h = run("CreateBitmap", {4, 3, 0, 0x40});
    Qor::mBitmap* b = bitmap(h);
    std::vector<uint8_t> first = alphaOf(b);
    put(kFree, {0});
    run("SetBitmapAlpha", {h, 300, 1, 1, -1, 1, address(kFree)}); // alpha clamped to 255
    int32_t saved = word(kFree);
    EXPECT_NE(saved, 0);
    std::vector<uint8_t> want(12, 0x40);
    for (int x = 1; x < 4; ++x)
        want[size_t(4 + x)] = 255;
    EXPECT_EQ(alphaOf(b), want);
    run("SetBitmapAlpha", {h, 0, -5, -5, 2, 9, address(kFree)}); // keeps the first saved map
    EXPECT_EQ(word(kFree), saved);
    EXPECT_EQ(alphaOf(b)[0], 0);
    EXPECT_EQ(alphaOf(b)[8], 0);
    EXPECT_EQ(alphaOf(b)[2], 0x40);
    run("RestoreBitmapAlpha", {h, address(kFree)});
    EXPECT_EQ(alphaOf(b), first);
    EXPECT_EQ(word(kFree), 0);
    run("RestoreBitmapAlpha", {h, address(kFree)}); // nothing saved any more
    EXPECT_EQ(alphaOf(b), first);

    // Without alpha: 255 gives an opaque map and nothing else; the marker
    // saved for it takes the map away again.
    Qor::mBitmap* bare = picture(3, 2);
    Qor::mBitmap::setAlphaMap(bare, nullptr);
    int32_t hb = int32_t(g_client->script->client.handles.add(slotsvm::HandleKind::bitmap, bare));
    uint32_t pixel = uint32_t(bare->getPixel(Qor::mPoint<short>(1, 1)));
    run("SetBitmapAlpha", {hb, 255, 0, 0, -1, -1, 0});
    EXPECT_EQ(alphaOf(bare), std::vector<uint8_t>(6, 255));
    EXPECT_EQ(uint32_t(bare->getPixel(Qor::mPoint<short>(1, 1))), pixel);
    Qor::mBitmap::setAlphaMap(bare, nullptr);
    run("SetBitmapAlpha", {hb, 7, 0, 0, -1, -1, address(kFree)});
    EXPECT_EQ(alphaOf(bare), std::vector<uint8_t>(6, 7));
    run("RestoreBitmapAlpha", {hb, address(kFree)});
    EXPECT_EQ(bare->getAlphaData(), nullptr);

    // A map saved from a bitmap of another size is not copied over.
    run("SetBitmapAlpha", {h, 9, 0, 0, -1, -1, address(kFree)});
    run("SetBitmapAlpha", {hb, 9, 0, 0, -1, -1, 0});
    run("RestoreBitmapAlpha", {hb, address(kFree)});
    EXPECT_EQ(alphaOf(bare), std::vector<uint8_t>(6, 9));
    EXPECT_EQ(word(kFree), 0);
    run("FreeBitmap", {h});
    run("FreeBitmap", {hb});
}

TEST_F(BitmapBuiltins, SpriteAlphaAndSilhouette)
{
    CSlotSprite* s = sprite(305);
    Qor::mBitmap* b = s->getBitmap();
    ASSERT_EQ(b->getAlphaMap(), nullptr); // the archive's picture has no plane
    auto colour = [b] { return uint32_t(b->getPixel(Qor::mPoint<short>(0, 0))) & 0xFFFFFF; };
    run("ChangeBitmapHSL", {305, 0, 0, 0}); // no alpha map: no silhouette
    EXPECT_EQ(colour(), 0x00FF00u);

    put(kFree, {0});
    run("AdjustSpriteAlpha", {305, -1, address(kFree)}); // negative: nothing, nothing saved
    EXPECT_EQ(word(kFree), 0);
    EXPECT_EQ(b->getAlphaMap(), nullptr);
    run("AdjustSpriteAlpha", {305, 50, address(kFree)});
    EXPECT_NE(word(kFree), 0);
    std::vector<uint8_t> half = alphaOf(b);
    ASSERT_FALSE(half.empty());
    EXPECT_EQ(half[0], 128);

    run("ChangeBitmapHSL", {305, 0, 0, 0}); // a black shape with its own alpha
    EXPECT_EQ(colour(), 0u);
    EXPECT_EQ(alphaOf(b), half);

    int32_t hb = run("getbitmap", {305});
    run("RestoreBitmapAlpha", {hb, address(kFree)}); // back to no plane at all
    EXPECT_EQ(b->getAlphaMap(), nullptr);
}

TEST_F(BitmapBuiltins, ArchiveSizesCachesAndDisplayCopies)
{
    EXPECT_EQ(run("GetBitmapSize", {1, 12}), 80 * 65536 + 120);
    EXPECT_EQ(run("GetBitmapSize", {1, 99}), -12345); // no entry: unchanged
    EXPECT_EQ(run("GetBitmapSize", {77, 0}), -12345); // no archive

    runArray("CacheBitmap", {1, 2, 3});
    CSlotSuitcase* sc = CSlotSuitcase::Load(1);
    EXPECT_NE(sc->cachedObject(2), nullptr);
    EXPECT_NE(sc->cachedObject(3), nullptr);
    runArray("FreeCachedBitmap", {1, 2, 1000, -5});
    EXPECT_EQ(sc->cachedObject(2), nullptr);
    EXPECT_NE(sc->cachedObject(3), nullptr);
    runArray("FreeCachedBitmap", {1, -1});
    EXPECT_EQ(sc->cachedObject(3), nullptr);
    runList("cache_bitmaps", {1, 4});
    EXPECT_NE(sc->cachedObject(4), nullptr);
    runList("free_cached_bitmaps", {-1, 4}); // no archive -1 in the list form
    EXPECT_NE(sc->cachedObject(4), nullptr);
    runArray("FreeCachedBitmap", {-1});
    EXPECT_EQ(sc->cachedObject(4), nullptr);

    sprite(306, lfReloadable, 10, 10);
    EXPECT_EQ(run("CopyDisplay", {306, 0, 5}), 0);
    EXPECT_EQ(run("CopyDisplay", {999, 5, 5}), 0);
    int32_t shot = run("CopyDisplay", {306, 30, 20});
    ASSERT_NE(bitmap(shot), nullptr);
    EXPECT_EQ(bitmap(shot)->getSize(), Qor::mSize<short>(30, 20));
    run("FreeBitmap", {shot});
}

TEST_F(BitmapBuiltins, ArchivesLoadOnlyByAcceptableNames)
{
    struct nameCase {
        char const* name;
        bool loads;
    };
    nameCase const cases[] = {{"tm", true}, {"../tpack/tm", false}, {"/etc/tm", false}, {"a/../tm", false},
                              {"", false},  {"missing", false}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        CSlotSuitcase::Unload(200);
        CSlotSuitcase::archiveNames()->erase(200);
        run("LoadSuitcase", {200, text(c.name), 0});
        bool loaded = CSlotSuitcase::archives() && CSlotSuitcase::archives()->count(200);
        EXPECT_EQ(loaded, c.loads);
    }
    // Another name unloads the one held; the same name keeps it.
    run("LoadSuitcase", {200, text("tm"), 0});
    CSlotSuitcase* held = CSlotSuitcase::Load(200);
    run("LoadSuitcase", {200, text("tm"), 0});
    EXPECT_EQ(CSlotSuitcase::archives()->at(200), held);
    run("LoadSuitcase", {200, 0, 1}); // forced, no name: unloaded only
    EXPECT_EQ(CSlotSuitcase::archives()->count(200), 0u);
    run("LoadSuitcaseA", {201, text("tm"), 0}); // no size-free file of that name
    EXPECT_EQ(CSlotSuitcase::archives()->count(201), 0u);
    run("LoadSuitcase", {200, address(1 << 20), 0}); // a name outside script memory
    EXPECT_EQ(CSlotSuitcase::archives()->count(200), 0u);
}

} // namespace bitmapbuiltins_unit
