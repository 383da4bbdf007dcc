// The number, text, meter, pay-line, coin and grid built-ins as a script
// calls them: the edge cases of their arguments, checked script memory, and
// the display formatter that stands in for the C library's.
#include "payLineKit.h"

#include "coinShower.h"
#include "displayFormat.h"
#include "numSprite.h"
#include "progMeter.h"
#include "textSprite.h"

namespace displaybuiltins_unit {

using namespace paylinekit;

class DisplayBuiltins : public PayLineMachine {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the script fixture plays in the session it
        // prepares.
        PayLineMachine::SetUp();
        s.playIn(session());
    }
    // Makes a text sprite under the given id, which is how the script calls reach it. The braces
    // zero the fields not set here. The cast is needed because the record's field is a plain
    // char*; the test passes a literal, so nothing may write through it.
    CTextSprite* text(short id, char const* format = nullptr)
    {
        tag_SLOTS_TEXTSPRITEINFO info{};
        info.sprite = spriteInfo(id, 0, -1, lfText, 10, 10);
        for (int i = 0; i < 3; ++i)
            info.layout[i] = 200;
        info.format = const_cast<char*>(format);
        return new CTextSprite(session(), info);
    }
    // Collects the 0-based indexes of the lines marked as shown. The list is empty both when there
    // is no display or layer and when a layer shows no line, so a test that must tell these apart
    // looks at m_pLayer itself.
    static std::vector<int> shown()
    {
        std::vector<int> on;
        if (payLineDisplay() && payLineDisplay()->m_pLayer)
            for (int i = 0; i < kMaxPayLines; ++i)
                if (payLineDisplay()->m_pLayer->m_aShown[i])
                    on.push_back(i);
        return on;
    }
    scriptFixture s;
};

TEST_F(DisplayBuiltins, WinLinesShowWhatWonAndSayIt)
{
    build(1001, 3);
    s.put(188, {5, 0, 10}); // the line wins
    CTextSprite* says = text(70);
    says->setText("before");
    // Line -1 asks for all the lines: 5 + 0 + 10 = 15, and only indexes 0 and 2, which won
    // something, are shown.
    EXPECT_EQ(s.run("ShowWinLines", {-1, 0}), 15);
    EXPECT_EQ(shown(), (std::vector<int>{0, 2}));

    s.run("SetJackpotLine", {1});
    EXPECT_EQ(caches().lineWonJackpot, 2);
    EXPECT_EQ(s.run("ShowWinLines", {1, 70}), 1);
    EXPECT_EQ(shown(), (std::vector<int>{1}));
    EXPECT_EQ(says->m_text, "Payline 2 wins jackpot!");
    EXPECT_EQ(s.run("ShowWinLines", {2, 70}), 10);
    EXPECT_EQ(says->m_text, "Payline 3 wins 10 coins");
    s.run("SetJackpotLine", {-1});
    EXPECT_EQ(s.run("ShowWinLines", {1, 70}), 0); // nothing won: the text stays
    EXPECT_EQ(says->m_text, "Payline 3 wins 10 coins");
    EXPECT_EQ(s.run("ShowWinLines", {7, 70}), 0); // past the lines: none shown, text cleared
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(says->m_text, "");
    // Only -1 means all lines; a lower number selects none.
    EXPECT_EQ(s.run("ShowWinLines", {-2, 70}), 0);

    s.run("SetJackpotLine", {2});
    EXPECT_EQ(s.run("GetTotalLinesWon"), 2); // line 3 won and is the jackpot line: once
    // Now the jackpot is on the line without coins, so it adds to the two coin wins: 2 + 1 = 3.
    s.run("SetJackpotLine", {1});
    EXPECT_EQ(s.run("GetTotalLinesWon"), 3);

    // The wins are still in script memory, but without a display the call returns 0 instead of
    // their sum.
    deletePayLineDisplay();
    EXPECT_EQ(s.run("ShowWinLines", {-1, 0}), 0);
}

TEST_F(DisplayBuiltins, LinesBoxesAndTagsFromScriptMemory)
{
    build(1001, 9);
    // All five words are line indexes. With nine lines the valid ones are 0 to 8, so 40 and -1 are
    // dropped and the rest still show.
    s.put(scriptFixture::kFree, {3, 0, 8, 40, -1});
    s.run("ShowPaylines", {5, scriptFixture::address(scriptFixture::kFree)});
    EXPECT_EQ(shown(), (std::vector<int>{0, 3, 8}));
    // A single line replaces the set shown before instead of joining it.
    s.run("ShowPayline", {4});
    EXPECT_EQ(shown(), (std::vector<int>{4}));
    s.run("ClearPaylines");
    EXPECT_EQ(payLineDisplay()->m_pLayer, nullptr);

    s.put(scriptFixture::kFree, {1, 0, 2, 1, 7}); // rows per reel: above, middle, below, above, none
    s.run("ShowScatterBoxes", {scriptFixture::address(scriptFixture::kFree)});
    ASSERT_NE(payLineDisplay()->m_pLayer, nullptr);
    // Indexed by reel, then by box from top to bottom. The codes are not in that order: 1 marks
    // box 0, 0 marks box 1, 2 marks box 2, and 7 marks no box.
    bool const want[5][3] = {
        {true, false, false}, {false, true, false}, {false, false, true}, {true, false, false}, {false, false, false}};
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(payLineDisplay()->m_pLayer->m_aBoxes[r][k], want[r][k]) << r << k;

    // A row past the last is brought down to it, so 5 is stored as 2, while -1 is stored
    // unchanged.
    s.put(scriptFixture::kFree, {0, -1, 5, -1, -1});
    s.run("ShowWinLineWithBox", {3, scriptFixture::address(scriptFixture::kFree)});
    EXPECT_EQ(std::vector<int>(payLineDisplay()->m_pLayer->m_aBoxRow, payLineDisplay()->m_pLayer->m_aBoxRow + 5),
              (std::vector<int>{0, -1, 2, -1, -1}));
    // An address whose words leave script memory does nothing.
    s.run("ShowWinLineWithBox", {4, scriptFixture::address(1 << 20)});
    // Still the index from the call before, which shows that the rejected call with 4 changed
    // nothing.
    EXPECT_EQ(payLineDisplay()->m_pLayer->m_winIndex, 3);
    s.run("ClearWinLine", {10}); // out of range: kept
    EXPECT_NE(payLineDisplay()->m_pLayer, nullptr);
    s.run("ClearWinLine", {3});
    EXPECT_EQ(payLineDisplay()->m_pLayer, nullptr);

    s.run("ShowTags", {2, 7});
    // The argument 2 reaches tag index 1 but not index 2.
    EXPECT_TRUE(payLineDisplay()->m_aTags[1]->isVisible());
    EXPECT_FALSE(payLineDisplay()->m_aTags[2]->isVisible());
    EXPECT_EQ(payLineDisplay()->m_aValues[0]->getBitmap(), payLineDisplay()->m_aImages[16]);
}

TEST_F(DisplayBuiltins, TextDisplaysPrintTheirFormatLine)
{
    // The \x1A character ends each format line. The literal is split after it because a hex escape
    // takes every hex digit that follows: written together, \x1AB would be read as one escape and
    // swallow the B.
    text(71,
         "A%d\x1A"
         "B%d\x1A"
         "C%d%d");
    CTextSprite* t = static_cast<CTextSprite*>(CSlotSprite::Find(71));
    s.put(scriptFixture::kFree, {1, 71, 2, 7, 8, 0});
    s.run("DisplayText", {6, scriptFixture::address(scriptFixture::kFree)});
    EXPECT_EQ(t->m_text, "C78");
    s.put(scriptFixture::kFree, {1, 71, 3, 7, 8, 0}); // no fourth line: unchanged
    s.run("DisplayText", {6, scriptFixture::address(scriptFixture::kFree)});
    EXPECT_EQ(t->m_text, "C78");
    // With the last word 1, the first value is printed as a grouped amount, so 1234 becomes
    // "1,234".
    s.put(scriptFixture::kFree, {1, 71, 0, 1234, 0, 1});
    s.run("DisplayText", {6, scriptFixture::address(scriptFixture::kFree)});
    EXPECT_EQ(t->m_text, "A1,234");
    // A show switch of 0 empties the text, and the two words are enough for that.
    s.put(scriptFixture::kFree, {0, 71});
    s.run("DisplayText", {2, scriptFixture::address(scriptFixture::kFree)});
    EXPECT_EQ(t->m_text, "");
}

TEST_F(DisplayBuiltins, TextBackgroundStaysWhenItsArchiveOrPictureIsMissing)
{
    CTextSprite* t = text(72);
    Qor::mBitmap* picture =
        Qor::mBitmap::create(Qor::mSize<short>(8, 8), Qor::mBitmap::pf16Bit, nullptr, nullptr, nullptr);
    t->setBgBmp(picture);
    ASSERT_NE(t->m_pBackground, nullptr);
    Qor::mSprite* before = t->m_pBackground;
    s.run("SetTextBg", {72, 99, 0}); // no archive 99
    EXPECT_EQ(t->m_pBackground, before);
    // The sprite check alone would miss a new picture placed in the same background sprite, so the
    // picture is compared too.
    EXPECT_EQ(t->m_pBackground->getBitmap(), picture);
}

TEST(DisplayFormat, OnlyTwoIntegerConversionsAreHonoured)
{
    struct formatCase {
        char const* format;
        char const* money;
        char const* want;
    };
    // Without money text the values are 7 and -2. In the second case -2 prints as unsigned 32-bit
    // hex, fffffffe, which already exceeds its width of 4 and gets no padding. In the money case
    // "1,234" has five characters, so the width of 8 adds three spaces to the one in the format. A
    // lone percent sign at the end is kept.
    formatCase const cases[] = {
        {"Won %d of %d", nullptr, "Won 7 of -2"},
        {"%05d|%-4x|%%", nullptr, "00007|fffffffe|%"},
        {"%d %d %d", nullptr, "7 -2 %d"},  // a third conversion prints as it stands
        {"%s %n %p", nullptr, "%s %n %p"}, // no text, pointer or store conversions
        {"%99d", nullptr, "%99d"},         // widths past 32 are not conversions
        {"%32d", nullptr, "                               7"},
        {"%ld and %hd", nullptr, "7 and -2"},
        {"Pays %8d!", "1,234", "Pays    1,234!"}, // money: the first takes the amount text
        {"%d%", nullptr, "7%"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(formatDisplayText(c.format, 7, -2, c.money), c.want) << c.format;
    // The 400 letters alone pass the limit, so the result must be cut to exactly kDisplayTextMax.
    EXPECT_EQ(formatDisplayText(std::string(400, 'x') + "%d", 1, 2, nullptr).size(), kDisplayTextMax);
    EXPECT_EQ(wholeUnitsText(1234), "1,234");
    EXPECT_EQ(wholeUnitsText(5), "5");
}

TEST(DisplayFormat, WholeUnitsKeepTheirSignAndGroups)
{
    struct unitsCase {
        int32_t amount;
        char const* text;
    };
    // The cases sit on both sides of a new group, such as 999 and 1,000. INT32_MIN is the hard
    // one: its positive value does not fit in 32 bits, so negating it as an int32_t would
    // overflow.
    unitsCase const cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {999999999, "999,999,999"},
        {1000000000, "1,000,000,000"},
        {INT32_MAX, "2,147,483,647"},
        {-1, "-1"},
        {-1234, "-1,234"},
        {INT32_MIN, "-2,147,483,648"},
    };
    for (unitsCase const& c : cases)
        EXPECT_EQ(wholeUnitsText(c.amount), c.text) << c.amount;
}

TEST_F(DisplayBuiltins, NumberDisplaysAndMeters)
{
    art("tm", {{10, 20}, {10, 20}, {10, 20}, {10, 20}, {10, 20}, {10, 20}, {10, 20}, {10, 20}, {10, 20}, {10, 20}});
    s.put(scriptFixture::kFree, {1, 0, 80, 10, 5, 6, 100, 20, 7, 8, 110, 21}); // 12 words: the '1' part missing
    s.run("CreateNumberSprite", {12, scriptFixture::address(scriptFixture::kFree)});
    auto* n = dynamic_cast<CNumSprite*>(CSlotSprite::Find(80));
    ASSERT_NE(n, nullptr);
    // After four leading words each part takes four, starting with its position. The first part's
    // 5, 6 lands in m_origin[2] and the second's 7, 8 in m_origin[1].
    EXPECT_EQ(n->m_origin[1], mpoint<short>(7, 8));
    EXPECT_EQ(n->m_origin[2], mpoint<short>(5, 6));
    // A count of 9 is refused and leaves the 0 in place, while 10 is accepted.
    s.run("SetNumSpriteDigitCount", {80, 9});
    EXPECT_EQ(n->m_nDigits, 0);
    s.run("SetNumSpriteDigitCount", {80, 10});
    EXPECT_EQ(n->m_nDigits, 10);
    s.run("ShowNumber", {80, 42, 0});
    EXPECT_STREQ(n->text(), "42");

    build(1001, 9);                                          // reels for the number on a symbol
    s.run("CreateNumberOnSymbol", {1, 0, 81, 10, -5, 0, 1}); // '-' has no picture: nothing made
    EXPECT_EQ(CSlotSprite::Find(81), nullptr);
    s.run("CreateNumberOnSymbol", {1, 0, 81, 10, 25, 7, 1}); // no reel 7
    EXPECT_EQ(CSlotSprite::Find(81), nullptr);
    s.run("CreateNumberOnSymbol", {1, 0, 81, 10, 25, 2, 1}); // top third of reel 2
    CSlotSprite* on = CSlotSprite::Find(81);
    ASSERT_NE(on, nullptr);
    // The two digits of 25 are 10 wide each, so the number is 20 wide and is centred in 100: x is
    // 340 + 40 = 380. The y is 400 / 2 - 5 = 195.
    EXPECT_EQ(on->m_origin[1], mpoint<short>(short(340 + (100 - 20) / 2), short((100 + 2 * 150) / 2 - 5)));

    EXPECT_EQ(s.run("GetProgBar", {0}), 0);
    EXPECT_EQ(s.run("GetProgressiveValue", {80}), 0); // not a meter
    EXPECT_EQ(s.run("IsProgressiveBarRunning", {999}), 0);
}

TEST_F(DisplayBuiltins, ShuffleAndGridLookUpStayInScriptMemory)
{
    std::vector<int32_t> words{1, 2, 3, 4, 5, 6, 7, 8};
    s.put(scriptFixture::kFree, words);
    // A fixed seed keeps the result repeatable; a random order could, by rare chance, equal the
    // original and fail the inequality below.
    srand48(7);
    // The second address is the end, one past the last word: 8 words of 4 bytes are 32 bytes.
    s.run("Random_Shuffle",
          {scriptFixture::address(scriptFixture::kFree), scriptFixture::address(scriptFixture::kFree + 32)});
    std::vector<int32_t> after(8);
    for (int i = 0; i < 8; ++i)
        after[size_t(i)] = s.m.g(scriptFixture::kFree + 4 * i);
    EXPECT_NE(after, words);
    // Sorting must give back the original list, which proves that no word was lost, repeated or
    // overwritten.
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, words);
    // The end lies outside script memory. Nothing is compared afterwards; the call only has to
    // return.
    s.run("Random_Shuffle", {scriptFixture::address(scriptFixture::kFree), scriptFixture::address(1 << 20)});

    // One row of two cells: y 0-10, x 0-10 and 10-20.
    s.putShorts(scriptFixture::kFree, {0, 10});
    // Two cells need three x edges, and they are given once for each of the two y lines.
    s.putShorts(scriptFixture::kFree + 8, {0, 10, 20, 0, 10, 20});
    auto detect = [&](int x, int y, int32_t cols) {
        return s.run("PolyDetect", {x, y, scriptFixture::address(scriptFixture::kFree), 1,
                                    scriptFixture::address(scriptFixture::kFree + 8), cols});
    };
    // The column is counted in steps of 256: column 1, row 0 gives 1 x 256 + 0, and the first cell
    // gives 0.
    EXPECT_EQ(detect(15, 5, 2), 256);
    EXPECT_EQ(detect(5, 5, 2), 0);
    EXPECT_EQ(detect(25, 5, 2), -1);
    EXPECT_EQ(detect(15, 5, 100000), -1); // columns past script memory
}

TEST_F(DisplayBuiltins, CoinShowerStartsAtMostTwentyFiveCoins)
{
    art("tm", {{200, 50}, {20, 20}});
    CSlotSprite* door = make(spriteInfo(90, 1, -1, lfReloadable, 300, 100));
    CSlotSprite* tray = make(spriteInfo(91, 1, -1, lfReloadable, 300, 500));
    door->SetBitmap(1, 0, nullptr, true);
    tray->SetBitmap(1, 0, nullptr, true);
    // The first word asks for 40 coins and the last two name the door and the tray. The count is
    // cut to 25.
    s.run("BeginCoinAnim", {40, 2000, 50, 1, 1, 90, 91});
    EXPECT_EQ(CCoinSprite::showing().size(), 25u);
    // The list ends up empty, so the 25 coins of the earlier shower are gone too, even though no
    // new one starts.
    s.run("BeginCoinAnim", {3, 2000, 50, 1, 1, 90, 999}); // no tray: no shower
    EXPECT_TRUE(CCoinSprite::showing().empty());
    CCoinSprite::DeleteAll();
}

} // namespace displaybuiltins_unit
