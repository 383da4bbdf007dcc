// The video built-ins with the video plug-in: this program runs from a
// folder of its own whose PlugIns/ holds the stand-in "QorSmk".
#include "mediaKit.h"

#include <mSmk.h>

namespace videobuiltins_unit {

using namespace mediakit;

class VideoBuiltins : public MediaTest {
protected:
    // The base class sets up first, since play(s) and the tests work on what it prepares.
    void SetUp() override
    {
        MediaTest::SetUp();
        play(s);
    }
    // Answers the handle the other smk calls take, or 0 when refused. The id is a separate number,
    // the key in caches().videos, and 3 is the priority checked below.
    int32_t load(std::string const& name, int32_t id)
    {
        return s.run("smkLoad", {s.text(mediaScript::kFree, name), id, 3});
    }
    mediaScript s;
};

TEST_F(VideoBuiltins, LoadPlaySeekAndFree)
{
    ASSERT_EQ(s.run("isSmkSupported"), 1);
    // The last number is the frame count: smkGetFrameCount must answer 5 further down.
    touch(root / "clips/spin.txt", "3 2 ff8000 5");
    touch(root / "clips/bad.txt", "garbage");
    int32_t v = load("clips/spin.txt", 700);
    ASSERT_NE(v, 0);
    Qor::mSmk* layer = caches().videos.at(700);
    EXPECT_EQ(layer->getParent(), clientDisplay());
    EXPECT_EQ(layer->getPriority(), 3);
    EXPECT_EQ(load("clips/spin.txt", 700), 0); // the id is taken
    // A path that climbs out, an absolute path, unreadable content and a missing file are all
    // refused. Id 701 is free, so the refusal cannot come from the id.
    for (std::string const& refused : {std::string("../clips/spin.txt"), root / "clips/spin.txt",
                                       std::string("clips/bad.txt"), std::string("clips/none.txt")})
        EXPECT_EQ(load(refused, 701), 0) << refused;
    EXPECT_EQ(caches().videos.size(), 1u);

    EXPECT_EQ(s.run("smkIsPlaying", {v}), 0);
    s.run("smkPlay", {v});
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(s.run("smkIsPlaying", {v}), 1);
    s.run("smkStop", {v});
    EXPECT_EQ(s.run("smkIsPlaying", {v}), 0);

    struct loopCase {
        int32_t mode, want;
    };
    // A mode other than 0 reads back as 1, so 2 and -1 do not come back as they were set.
    for (loopCase c : {loopCase{1, 1}, loopCase{2, 1}, loopCase{-1, 1}, loopCase{0, 0}}) {
        s.run("smkSetLoopMode", {v, c.mode});
        EXPECT_EQ(s.run("smkGetLoopMode", {v}), c.want) << c.mode;
    }

    EXPECT_EQ(s.run("smkGetFrameCount", {v}), 5);
    EXPECT_EQ(s.run("smkGotoFrame", {v, 3}), 1);
    EXPECT_EQ(s.run("smkGetCurFrame", {v}), 3);
    // Frame 9 lies past the 5 frames: the call answers 0 and the video stays on frame 3.
    EXPECT_EQ(s.run("smkGotoFrame", {v, 9}), 0);
    EXPECT_EQ(s.run("smkGetCurFrame", {v}), 3);

    // Without the plug-in's flag the same video answers nothing.
    Qor::mApp::app->clearCapFlags(Qor::mApp::capVideoPlugin);
    EXPECT_EQ(s.run("isSmkSupported"), 0);
    EXPECT_EQ(s.run("smkGetFrameCount", {v}), 0);
    // The flag goes back on before smkFree, so that the freeing is tested with the plug-in
    // present.
    Qor::mApp::app->setCapFlags(Qor::mApp::capVideoPlugin);

    s.run("smkFree", {v});
    EXPECT_TRUE(caches().videos.empty());
    s.run("smkFree", {v}); // twice: harmless
    EXPECT_EQ(s.run("smkGetFrameCount", {v}), 0);

    // Freeing released the id too: 700, refused while taken, loads again.
    EXPECT_NE(load("clips/spin.txt", 700), 0);
    FreeAnimators(); // the machine goes: its videos with it
    EXPECT_TRUE(caches().videos.empty());
}

} // namespace videobuiltins_unit
