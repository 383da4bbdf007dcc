// Standard cursors from the framework's cursor archive, the display's
// default and active cursors, and the cursor that follows the mouse.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "../../core/tests/coreTestApp.h"
#include "gfxLayerKit.h"
#include "gfxTestKit.h"
#include "mCursor.h"
#include "mError.h"
#include "mModule.h"
#include "mStream.h"
#include "mSuitCase.h"
#include "sourceEnvironment.h"

namespace gfxCursor_test_unit {

using namespace layertest;
using gfxtest::filled;
using gfxtest::Hold;
using Qor::mCursor;
using Qor::mError;
using Qor::mModule;

namespace {
::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "gfx_cursor"));

// Stands in for the framework's own module: its cursor archive is a file
// the test writes, and every read is counted.
struct cursorModule : mModule {
    std::string archive; // bytes of the cursor archive; empty: missing
    int reads = 0;
    void* getEntryPoint(char const*) override { return nullptr; }
    Qor::mDir* getModuleDirectory() const override { return nullptr; }
    std::string getModuleName() override { return "Qorva21"; }
    mVersion getVersion() override { return {}; }
    std::string loadString(short) override { return {}; }
    char const* getPlainName() override { return "Qorva21"; }
    void unload() override {}
    Qor::mIMemFile* loadResource(QorvaResType kind, short id) override
    {
        // Any other request, or an emptied archive, gets null and is not counted, so reads holds
        // only successful loads.
        if (kind != resSuitCase || id != 20 || archive.empty())
            return nullptr;
        ++reads;
        // Each read hands out a fresh copy, so the archive is still intact for the next load after
        // a cleanUp.
        auto* copy = new unsigned char[archive.size()];
        std::memcpy(copy, archive.data(), archive.size());
        return new Qor::mIMemFile(copy, archive.size(), true);
    }
};

// Nine cursors whose hot spots are (n, n).
std::string nineCursors()
{
    // The hot spot doubles as a label: it tells the tests which position in the archive a cursor
    // came from, and so which standard cursor it became.
    std::string path = coretest::home() + "/cursors.sui";
    {
        // The inner scope destroys the packer before the file is opened for reading below.
        Qor::mSuitCasePacker p(path.c_str());
        for (short n = 0; n < 9; ++n) {
            Hold pic(filled(mBitmap::pf16Bit, 4, 4, 0x7FFF));
            mCursor* c = mCursor::create(pic, mPoint<short>(n, n));
            p.add(c);
            c->release();
        }
        p.finish();
    }
    std::ifstream in(path, std::ios::binary);
    // The default-constructed iterator marks the end of the stream, so the whole file is taken,
    // zero bytes included.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Cursors : DisplayTest {
    void SetUp() override
    {
        DisplayTest::SetUp();
        mCursor::cleanUp();
        saved = Qor::mApp::app->qorvaModule;
        module = new cursorModule;
        module->archive = nineCursors();
        Qor::mApp::app->qorvaModule = module;
    }
    void TearDown() override
    {
        DisplayTest::TearDown();
        mCursor::cleanUp();
        Qor::mApp::app->qorvaModule = saved;
        delete module;
    }
    Qor::mModule* saved = nullptr;
    cursorModule* module = nullptr;
};
} // namespace

TEST_F(Cursors, StandardCursorsLoadTogetherOnceAndAgainAfterCleanUp)
{
    mCursor* first = mCursor::stdCursor(mCursor::scArrow);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(mCursor::stdCursor(mCursor::scArrow), first);
    // scHand is the last of the nine, at position 8; finding it without a second read shows that
    // the first call loaded the whole set.
    EXPECT_EQ(mCursor::stdCursor(mCursor::scHand)->getHotSpot(), mPoint<short>(8, 8));
    EXPECT_TRUE(first->isStandard());
    EXPECT_EQ(module->reads, 1);

    mCursor::cleanUp();
    EXPECT_EQ(mCursor::stdCursor(mCursor::scSizeNS)->getHotSpot(), mPoint<short>(5, 5));
    EXPECT_EQ(module->reads, 2);
    EXPECT_EQ(mCursor::stdCursor(mCursor::scArrow)->getHotSpot(), mPoint<short>(0, 0));
    EXPECT_EQ(module->reads, 2) << "all nine came with the one read";
}

TEST_F(Cursors, ReplacingAStandardCursorHandsTheOldOneBack)
{
    Hold pic(filled(mBitmap::pf16Bit, 2, 2, 0));
    mCursor* mine = mCursor::create(pic, mPoint<short>(1, 1));
    // Nothing has been loaded since SetUp emptied the table, so this call has to load the set
    // itself to have an old cursor to hand back.
    mCursor* old = mCursor::setStdCursor(mCursor::scMove, mine);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->getHotSpot(), mPoint<short>(3, 3));
    EXPECT_EQ(mCursor::stdCursor(mCursor::scMove), mine);
    // release returns the count that remains; 0 means this was the last reference.
    EXPECT_EQ(old->release(), 0) << "the caller held the table's reference";
    // Creation gave one reference and the table added another, so one is left after the test's
    // release.
    EXPECT_EQ(mine->release(), 1) << "the table keeps its own";
}

TEST_F(Cursors, AMissingCursorArchiveIsFatal)
{
    // An empty archive makes loadResource return null. It takes effect because SetUp emptied the
    // table, so stdCursor has to load.
    module->archive.clear();
    try {
        mCursor::stdCursor(mCursor::scArrow);
        ADD_FAILURE() << "no error";
    } catch (mError const& e) {
        EXPECT_STREQ(e.getMessage(), "Qorva Resource missing!");
        EXPECT_TRUE(e.isFatal());
    }
}

TEST_F(Cursors, TheCursorFollowsTheLayerUnderTheMouse)
{
    Hold pic(filled(mBitmap::pf16Bit, 2, 2, 0));
    mCursor* own = mCursor::create(pic, mPoint<short>());
    disp.setCursor(mCursor::stdCursor(mCursor::scArrow));
    EXPECT_EQ(disp.getActCurs(), mCursor::stdCursor(mCursor::scArrow));
    auto* l = add(new paintLayer(1, R(10, 10, 10, 10), 0));
    l->setCursor(own);
    // The layer keeps the cursor alive from here on; the pointer is still used below for
    // comparison.
    own->release();
    // Sends a move without buttons or modifier keys, with the target looked up by findLayer as
    // part of the event, so the display is told which layer is under the mouse.
    auto move = [&](int x, int y) {
        disp.handleMouse(mMouseEvent(mMouseEvent::meMove, Qor::mEvent::mbNone, Qor::mEvent::kqNone, x, y, false,
                                     disp.findLayer(mPoint<short>(static_cast<short>(x), static_cast<short>(y)))));
    };
    move(12, 12);
    EXPECT_EQ(disp.getActCurs(), own);
    EXPECT_EQ(disp.getMouseLayer(), l);
    move(50, 50);
    EXPECT_EQ(disp.getActCurs(), disp.getCursor()) << "layers without a cursor show the default";
    move(12, 12);
    // No mouse event follows the deletion: removing the layer must by itself switch back to the
    // default cursor and make the display the mouse layer.
    delete l;
    EXPECT_EQ(disp.getActCurs(), mCursor::stdCursor(mCursor::scArrow)) << "the layer under the mouse went away";
    EXPECT_EQ(disp.getMouseLayer(), &disp);
    // The default is a standard cursor, so the display lets go of it before the table is emptied.
    disp.setCursor(nullptr);
}

TEST(BuiltInCursors, TheLibraryCarriesNineStandardCursors)
{
    // Forces a new load, whatever ran before.
    mCursor::cleanUp();
    struct Case {
        mCursor::sysCursor n;
        mPoint<short> hot;
    } const cases[] = {
        {mCursor::scArrow, {0, 0}}, {mCursor::scIBeam, {3, 7}}, {mCursor::scSizeWE, {7, 3}}, {mCursor::scHand, {5, 0}}};
    for (Case const& c : cases) {
        mCursor* cur = mCursor::stdCursor(c.n);
        ASSERT_NE(cur, nullptr) << c.n;
        EXPECT_EQ(cur->getHotSpot(), c.hot) << c.n;
        ASSERT_NE(cur->getBitmap(), nullptr);
        // The rectangle is relative to the hot spot, so the hot spot itself is the point (0, 0).
        EXPECT_TRUE(cur->getRect().hasPoint(mPoint<short>())) << "the hot spot lies on the picture";
    }
    // Starting m at n + 1 compares each pair once and never a cursor with itself; two equal
    // pointers would mean one cursor filling two places.
    for (int n = 0; n < mCursor::scCount; ++n)
        for (int m = n + 1; m < mCursor::scCount; ++m)
            EXPECT_NE(mCursor::stdCursor(static_cast<mCursor::sysCursor>(n)),
                      mCursor::stdCursor(static_cast<mCursor::sysCursor>(m)));
    mCursor::cleanUp();
}

} // namespace gfxCursor_test_unit
