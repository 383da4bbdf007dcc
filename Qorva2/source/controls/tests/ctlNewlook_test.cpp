// The default theme archive the build makes: the entry table it must honour
// (kinds at every index, the header with its switches), the same bytes as
// the framework's archive 32, and a theme built on it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "../../core/tests/coreTestApp.h"
#include "mCompTheme.h"
#include "mSuitCase.h"

namespace {

::testing::Environment* const appEnv =
    ::testing::AddGlobalTestEnvironment(new coretest::AppEnvironment(true, "ui_newlook"));

std::string bytesOf(char const* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Archive kinds: 1 picture, 7 font, 13 theme header.
int kindOf(int index)
{
    static int const fonts[] = {12, 26, 32, 38, 87, 120, 130, 144, 167, 188};
    if (index == 168)
        return 13;
    for (int f : fonts)
        if (f == index)
            return 7;
    return 1;
}

TEST(Newlook, EntryTableHeaderAndArchive32)
{
    Qor::mSuitCase* sc = new Qor::mSuitCase(QV_NEWLOOK);
    ASSERT_GE(sc->getCount(), 192);
    for (int i = 0; i < 192; i++)
        EXPECT_EQ(static_cast<int>(sc->getType(i)), kindOf(i)) << "entry " << i;
    Qor::mCompTheme* t = Qor::mCompTheme::create(sc);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->hasHeader());
    bool const on[4] = {false, false, true, true};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(t->headerSwitch(i), on[i]) << i;
    // Each font, swatch and picture loads.
    for (int i = 0; i < 192; i++) {
        if (kindOf(i) == 7) {
            Qor::mFont* f = sc->loadFont(i, false);
            ASSERT_NE(f, nullptr) << i;
            f->release();
        } else if (kindOf(i) == 1) {
            Qor::mBitmap* b = sc->loadBitmap(i, false);
            ASSERT_NE(b, nullptr) << i;
            b->release();
        }
    }
    // A shadow at the right and bottom of the frame; none left and above.
    EXPECT_EQ(t->getLeftFrameMargin(), 0);
    EXPECT_GT(t->getRightFrameMargin(), 0);
    EXPECT_GT(t->getBottomFrameMargin(), 0);
    t->release();
    std::string file = bytesOf(QV_NEWLOOK), res = bytesOf(QV_ARCHIVE32);
    EXPECT_FALSE(file.empty());
    EXPECT_EQ(file, res);
}

} // namespace
