// The rows every listed machine's layout sends, as the client builds them:
// each drawn row carries the kind bit of the class the client makes of it
// (and not the reloadable bit, which would lay the archive picture over the
// drawn canvas), number displays name their extra characters by entries the
// client can read, meters grow from archive 6's pictures, no row names an
// archive the client has no name for, a machine's symbols never share a
// picture with its reel background, and every button and number row has
// its role.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "allMachines.h"
#include "layoutRows.h"
#include "machineFactory.h"
#include "machineList.h"
#include "slotsRandom.h"

namespace layoutRows_test_unit {

namespace {

using namespace QV_SERVER_NS;

struct infoDeleter {
    void operator()(tag_SLOTS_MACHINEINFO* i) const { SlotsMachine::DeleteMachineInfo(i); }
};
using infoPtr = std::unique_ptr<tag_SLOTS_MACHINEINFO, infoDeleter>;

constexpr uint16_t kEdges = 0x100 | 0x200 | 0x2000 | 0x4000;

class ListedLayouts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerAllMachines(); }
    frameworkRandom gen{4711};
    slotsRandom* saved = nullptr;
    void SetUp() override
    {
        saved = g_random;
        g_random = &gen;
    }
    void TearDown() override { g_random = saved; }

    template <typename F>
    void eachListed(F check)
    {
        size_t n = 0;
        const machineListEntry* all = allMachines(n);
        ASSERT_EQ(n, 239u);
        for (size_t i = 0; i < n; ++i) {
            std::unique_ptr<SlotsMachine> m = machineFactory::create(all[i].id);
            ASSERT_TRUE(m) << all[i].id;
            infoPtr info(m->getMachineInfo(0));
            ASSERT_TRUE(info) << all[i].id;
            check(all[i].id, *info);
        }
    }
};

TEST_F(ListedLayouts, DrawnRowsCarryTheirKindBitAlone)
{
    eachListed([](uint32_t id, const tag_SLOTS_MACHINEINFO& info) {
        for (int i = 0; i < info.nButtons; ++i) {
            const tag_SLOTS_SPRITEINFO& s = info.buttons[i].sprite;
            if (s.suitcase != 0) {
                EXPECT_EQ(s.flags & ~(kEdges | 0x40), 0x20) << id << " button " << i;
            }
        }
        for (int i = 0; i < info.nNumbers; ++i)
            EXPECT_EQ(info.numbers[i].sprite.flags & ~kEdges, 0x4) << id << " number " << i;
        for (int i = 0; i < info.nBars; ++i) {
            EXPECT_EQ(info.bars[i].sprite.flags & ~kEdges, 0x8) << id << " meter " << i;
            EXPECT_EQ(info.bars[i].sprite.suitcase, 6) << id;
            EXPECT_EQ(info.bars[i].sprite.entry, -1) << id;
        }
    });
}

// The machine's words to the player (text 158: the attendant's, too few
// credits) are made with the machine: a text row flagged 0x400 is not. And
// the client keeps one sprite an id, a later row of an id replacing the
// earlier: a button under a text display's id takes the text's place.
TEST_F(ListedLayouts, TheMachinesWordsAreMadeAndNoOtherRowTakesTheirId)
{
    eachListed([](uint32_t id, const tag_SLOTS_MACHINEINFO& info) {
        std::set<int> texts;
        int words = 0;
        for (int i = 0; i < info.nTexts; ++i) {
            texts.insert(info.texts[i].sprite.spriteId);
            if (info.texts[i].sprite.spriteId == 158) {
                ++words;
                EXPECT_EQ(info.texts[i].sprite.flags & 0x400, 0) << id << ": text 158 is not made";
            }
        }
        EXPECT_EQ(words, 1) << id << ": the attendant's and the short credit's words";
        // Rows without a sprite (id 0) make none.
        std::set<int> others;
        auto add = [&](int sprite, char const* kind, int i) {
            if (sprite > 0) {
                EXPECT_TRUE(others.insert(sprite).second) << id << " " << kind << " " << i << ": sprite " << sprite;
            }
        };
        for (int i = 0; i < info.nButtons; ++i)
            add(info.buttons[i].sprite.spriteId, "button", i);
        for (int i = 0; i < info.nNumbers; ++i)
            add(info.numbers[i].sprite.spriteId, "number", i);
        for (int i = 0; i < info.nBars; ++i)
            add(info.bars[i].sprite.spriteId, "meter", i);
        for (int t : texts)
            EXPECT_EQ(others.count(t), 0u) << id << ": sprite " << t << " is a text display and another row";
    });
}

// The four-reel frame's machines stand their reels in the middle of the
// art at every size (they stood 26, 32 and 42 pixels left of it).
TEST_F(ListedLayouts, TheFourReelFramesReelsStandCentredOnTheArt)
{
    const std::set<uint32_t> frame = {3027, 3029, 3030, 3031, 3032, 6002};
    int seen = 0;
    eachListed([&](uint32_t id, const tag_SLOTS_MACHINEINFO& info) {
        if (!frame.count(id))
            return;
        ++seen;
        ASSERT_EQ(info.nReels, 4) << id;
        const int artWidth[3] = {640, 800, 1024};
        for (int a = 0; a < 3; ++a) {
            int left = 0x7FFF, right = -0x7FFF;
            for (int r = 0; r < info.nReels; ++r) {
                const int x = info.reels[r].sprite.origin[2 * a];
                left = std::min(left, x);
                right = std::max(right, x + info.reels[r].window[2 * a]);
            }
            EXPECT_LE(std::abs(left + right - artWidth[a]), 2)
                << id << " art " << a << ": reels " << left << " to " << right << " on " << artWidth[a];
        }
    });
    EXPECT_EQ(seen, 6);
}

TEST_F(ListedLayouts, NumberDisplaysMapTheirExtraCharactersAfterTheNine)
{
    eachListed([](uint32_t id, const tag_SLOTS_MACHINEINFO& info) {
        for (int i = 0; i < info.nNumbers; ++i) {
            const tag_SLOTS_NUMSPRITEINFO& n = info.numbers[i];
            ASSERT_EQ(n.nChars, 4) << id;
            const char expected[4] = {'-', ',', '.', '$'};
            for (int k = 0; k < 4; ++k) {
                const unsigned word = uint16_t(n.chars[k]);
                EXPECT_EQ(char(word & 0xFF), expected[k]) << id;
                EXPECT_EQ(int(word >> 8), n.sprite.entry + 10 + k) << id;
            }
        }
    });
}

TEST_F(ListedLayouts, EveryArchiveNamedHasANameAndSymbolsKeepOffTheReelBackground)
{
    // Archive 64 has no base name in the client: nothing in it ever loads.
    eachListed([](uint32_t id, const tag_SLOTS_MACHINEINFO& info) {
        for (int i = 0; i < info.nSprites; ++i)
            EXPECT_NE(info.sprites[i].suitcase, 64) << id;
        for (int i = 0; i < info.nButtons; ++i)
            EXPECT_NE(info.buttons[i].sprite.suitcase, 64) << id;
        for (int r = 0; r < info.nReels; ++r) {
            const tag_SLOTS_REELINFO& reel = info.reels[r];
            EXPECT_NE(reel.sprite.suitcase, 64) << id;
            if (reel.sprite.suitcase != 1)
                continue;
            for (int s = 0; s < reel.nStops; ++s)
                EXPECT_NE(reel.stops[s].image, reel.sprite.entry) << id << " reel " << r << " stop " << s;
        }
    });
}

TEST_F(ListedLayouts, EveryRowHasARoleAndMenuButtonsAreTheStripsOwn)
{
    static const std::set<std::string> buttonRoles = {
        "spin",    "stop",    "betone",  "betmax", "lines", "betperline", "choice0", "choice1",
        "choice2", "choice3", "choice4", "choose", "lobby", "help",       "menu",    "none"};
    static const std::set<std::string> numberRoles = {"credit", "win", "bet", "none"};
    eachListed([](uint32_t id, const tag_SLOTS_MACHINEINFO& info) {
        layoutRoles buttons = layoutButtonRoles(id), numbers = layoutNumberRoles(id);
        ASSERT_EQ(buttons.size(), size_t(info.nButtons)) << id;
        ASSERT_EQ(numbers.size(), size_t(info.nNumbers)) << id;
        for (int i = 0; i < info.nButtons; ++i) {
            const tag_SLOTS_SPRITEINFO& s = info.buttons[i].sprite;
            EXPECT_TRUE(buttonRoles.count(buttons[size_t(i)])) << id << " " << buttons[size_t(i)];
            const bool menu = (s.flags & 0x40) && s.priority == kMenuPriority;
            EXPECT_EQ(menu, std::string(buttons[size_t(i)]) == "menu") << id << " button " << i;
            if (s.suitcase == 0) {
                EXPECT_STREQ(buttons[size_t(i)], "none") << id << " button " << i;
            }
        }
        for (const char* r : numbers)
            EXPECT_TRUE(numberRoles.count(r)) << id << " " << r;
    });
    EXPECT_STREQ(layoutButtonRoles(1001).at(0), "betone");
    EXPECT_STREQ(layoutNumberRoles(1001).at(0), "credit");
    EXPECT_TRUE(layoutButtonRoles(999).empty());
}

// The least of a button's face at art '6' (the placeholder screens' buttons
// stand 47 apart), and a jackpot meter's band of digits.
constexpr int kButtonW = 40, kButtonH = 28;
// The machine's art at art '6'.
constexpr int kArtW = 640, kArtH = 480;

struct box {
    int x, y, w, h;
    bool meets(const box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

TEST_F(ListedLayouts, NoButtonHidesAnotherButtonOrAJackpotMeter)
{
    eachListed([](uint32_t id, const tag_SLOTS_MACHINEINFO& info) {
        std::vector<box> buttons;
        for (int i = 0; i < info.nButtons; ++i) {
            const tag_SLOTS_SPRITEINFO& s = info.buttons[i].sprite;
            buttons.push_back(s.suitcase == 0 ? box{0, 0, 0, 0} : box{s.origin[0], s.origin[1], kButtonW, kButtonH});
        }
        for (size_t a = 0; a < buttons.size(); ++a)
            for (size_t b = a + 1; b < buttons.size(); ++b)
                EXPECT_FALSE(buttons[a].meets(buttons[b]))
                    << id << ": button " << 140 + a << " at (" << buttons[a].x << "," << buttons[a].y << ") and "
                    << 140 + b << " at (" << buttons[b].x << "," << buttons[b].y << ")";
        for (int m = 0; m < info.nBars; ++m) {
            const tag_SLOTS_PROGRESSIVEBARINFO& bar = info.bars[m];
            const box digits{bar.sprite.origin[0], bar.sprite.origin[1], bar.layout[0], bar.layout[6] + bar.layout[3]};
            for (size_t b = 0; b < buttons.size(); ++b)
                EXPECT_FALSE(digits.meets(buttons[b])) << id << ": jackpot meter " << m << " and button " << 140 + b;
        }
    });
}

// A jackpot meter's figure and the caption over it stand where no part of
// the machine lies: clear of the reel windows, the name plate over them (it
// reaches down to the reels), the number displays, every button and every
// other meter (all at art '6'), and whole within the machine's art: the
// client lays its chat tab and panel strip over the art's right edge.
// 7001's five sub-game meters stood side by side 88 apart, each 200 wide:
// each over the next and over the reels' foot, the fifth past the art.
TEST_F(ListedLayouts, AJackpotMeterAndItsCaptionStandClearOfTheMachinesParts)
{
    int meters = 0;
    eachListed([&](uint32_t id, const tag_SLOTS_MACHINEINFO& info) {
        auto panelOf = [](const tag_SLOTS_PROGRESSIVEBARINFO& bar) {
            return box{bar.sprite.origin[0], bar.sprite.origin[1] - kMeterCaptionRoom, bar.layout[0],
                       kMeterCaptionRoom + bar.layout[6] + bar.layout[3]};
        };
        std::vector<std::pair<std::string, box>> parts;
        int reelTop = 1 << 15, reelRight = 0;
        for (int i = 0; i < info.nReels; ++i) {
            const tag_SLOTS_REELINFO& r = info.reels[i];
            parts.push_back({"reel " + std::to_string(i + 1),
                             box{r.sprite.origin[0], r.sprite.origin[1], r.window[0], r.window[1]}});
            reelTop = std::min<int>(reelTop, r.sprite.origin[1]);
            reelRight = std::max<int>(reelRight, r.sprite.origin[0] + r.window[0]);
        }
        for (int i = 0; i < info.nSprites; ++i) {
            const tag_SLOTS_SPRITEINFO& s = info.sprites[i];
            if (s.suitcase == 1 && s.origin[1] < reelTop)
                parts.push_back(
                    {"the name plate", box{s.origin[0], s.origin[1], reelRight - s.origin[0], reelTop - s.origin[1]}});
        }
        for (int i = 0; i < info.nNumbers; ++i) {
            const tag_SLOTS_NUMSPRITEINFO& n = info.numbers[i];
            parts.push_back({"number " + std::to_string(n.sprite.spriteId),
                             box{n.sprite.origin[0], n.sprite.origin[1], n.layout[0], n.layout[1]}});
        }
        for (int i = 0; i < info.nButtons; ++i) {
            const tag_SLOTS_SPRITEINFO& s = info.buttons[i].sprite;
            if (s.suitcase != 0)
                parts.push_back(
                    {"button " + std::to_string(140 + i), box{s.origin[0], s.origin[1], kButtonW, kButtonH}});
        }
        for (int m = 0; m < info.nBars; ++m) {
            ++meters;
            EXPECT_EQ(info.bars[m].sprite.priority, kMeterPriority) << id;
            const box panel = panelOf(info.bars[m]);
            EXPECT_TRUE(panel.x >= 0 && panel.x + panel.w <= kArtW && panel.y >= 0 && panel.y + panel.h <= kArtH)
                << id << ": jackpot meter " << m << " at (" << panel.x << "," << panel.y << "), " << panel.w
                << " wide, reaches past the art";
            for (const auto& [name, b] : parts)
                EXPECT_FALSE(panel.meets(b)) << id << ": jackpot meter " << m << " at (" << panel.x << "," << panel.y
                                             << ") and " << name << " at (" << b.x << "," << b.y << ")";
            for (int o = 0; o < info.nBars; ++o)
                EXPECT_TRUE(o == m || !panel.meets(panelOf(info.bars[o])))
                    << id << ": jackpot meters " << m << ", " << o;
        }
    });
    EXPECT_GT(meters, 0);
}

// A reel of three or four rests in line with the others: every stop of the
// machine, a blank too, takes the same room (a blank that takes none rests
// as the seam of two symbols on the line, half a row out of line with a
// reel resting on a symbol), and three of them fit the window at every art
// size: a taller stop rests cut at its edges (the bonus machines 9001-9006
// showed stops of 112 pixels in a 189-pixel window).
TEST_F(ListedLayouts, StepperReelsRestInLineOnWholeRowsSideBySide)
{
    eachListed([](uint32_t id, const tag_SLOTS_MACHINEINFO& info) {
        // Every machine's reels stand side by side: a reel's window ends
        // before the next one's begins (8118 and 8120 set windows of 152
        // pixels 107 apart, each covering a third of the next reel).
        for (int a = 0; a < 3; ++a)
            for (int r = 0; r + 1 < info.nReels; ++r) {
                const tag_SLOTS_REELINFO &reel = info.reels[r], &next = info.reels[r + 1];
                EXPECT_LE(reel.sprite.origin[2 * a] + reel.window[2 * a], next.sprite.origin[2 * a])
                    << id << " art " << a << ": reel " << r << "'s window reaches over reel " << r + 1;
            }
        if (info.nReels > 4)
            return;
        for (int a = 0; a < 3; ++a) {
            std::set<int> heights;
            int lowest = 0x7FFF;
            for (int r = 0; r < info.nReels; ++r) {
                lowest = std::min<int>(lowest, info.reels[r].window[2 * a + 1]);
                for (int i = 0; i < info.reels[r].nStops; ++i)
                    heights.insert(info.reels[r].stops[i].height[a]);
            }
            if (heights.empty())
                continue;
            EXPECT_EQ(heights.size(), 1u)
                << id << " art " << a << ": stops of " << testing::PrintToString(heights) << " pixels";
            EXPECT_FALSE(heights.count(0)) << id << " art " << a << ": stops that take no room";
            EXPECT_LE(*heights.rbegin() * 3, lowest) << id << " art " << a << ": three stops overfill the window";
        }
    });
}

} // namespace

} // namespace layoutRows_test_unit
