// The progressive-jackpot meter: the amount read back from the digits'
// clips, its growth, freezing, separators, the rolling carry, restart, and
// the server's jackpot records reaching the machine's main meter.
#include "machineKit.h"

#include <algorithm>
#include <cmath>

#include "progMeter.h"

namespace meter_unit {

using namespace machinekit;

constexpr short kH = 20; // digit cell height at '8'
constexpr short kTop = 0;

class Meter : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        // Archive 6: strips 0-2 (ten cells each), separators 3-5, the point 6.
        art("prog", {{10, 10 * kH}, {10, 10 * kH}, {10, 10 * kH}, {4, 6}, {4, 6}, {4, 6}, {4, 4}});
    }
    static tag_SLOTS_PROGRESSIVEBARINFO record(uint32_t cents, short entry = -1, short id = 40)
    {
        tag_SLOTS_PROGRESSIVEBARINFO r{};
        r.sprite = spriteInfo(id, 6, entry, lfMeter, 100, 50);
        for (int i = 0; i < 3; ++i) {
            r.layout[i] = 200;
            r.layout[3 + i] = kH;
            r.layout[6 + i] = kTop;
        }
        r.startAmount = cents;
        return r;
    }
    // The amount as the sprites show it, left to right.
    static std::string shown(CProgressiveBar& m)
    {
        std::vector<Qor::mSprite*> row(m.m_shown.begin(), m.m_shown.end());
        std::sort(row.begin(), row.end(), [](auto* a, auto* b) { return a->getPosition().x < b->getPosition().x; });
        std::string s;
        for (Qor::mSprite* p : row) {
            if (p == &m) {
                s += '.';
            } else if (std::find(std::begin(m.m_pSeparator), std::end(m.m_pSeparator), p) != std::end(m.m_pSeparator)) {
                s += p->isVisible() ? "," : "";
            } else {
                int y = p->getSourceRect().y - kTop;
                s += y % kH ? '?' : char('0' + 9 - y / kH);
            }
        }
        return s;
    }
};

// A meter that counts its looks at the clock.
struct counting : CProgressiveBar {
    using CProgressiveBar::CProgressiveBar;
    bool OnTimeUp(uint32_t now) override
    {
        ++ticks;
        return CProgressiveBar::OnTimeUp(now);
    }
    int ticks = 0;
};

TEST_F(Meter, ShowsTheStartAmountAndGrowsFiveCentsASecond)
{
    CProgressiveBar m(session(), record(123456));
    EXPECT_EQ(shown(m), "1,234.56");
    EXPECT_FALSE(m.m_running);
    m.start();
    testkit::advance(10000);
    EXPECT_EQ(shown(m), "1,235.06");
    EXPECT_EQ(m.getJackpot(Qor::mTimer::getCurTime()).inCents(), 123506);
}

TEST_F(Meter, AStopFreezesAtTheAmountOrOneCentAboveWhatShows)
{
    for (int32_t stopAt : {123700, 100}) {
        SCOPED_TRACE(stopAt);
        CProgressiveBar m(session(), record(123699));
        m.start();
        m.stop(qvMoney::Money::cents(stopAt));
        EXPECT_TRUE(m.m_running);
        testkit::advance(1000);
        EXPECT_FALSE(m.m_running);
        EXPECT_EQ(shown(m), "1,237.00");
        testkit::advance(5000);
        EXPECT_EQ(shown(m), "1,237.00");
    }
}

TEST_F(Meter, SeparatorsFollowTheIntegerDigits)
{
    struct sepCase {
        int64_t cents;
        char const* text;
        int separators; // visible
    };
    sepCase const cases[] = {
        {99999, "999.99", 0},
        {100000, "1,000.00", 1},
        {99999999, "999,999.99", 1},
        {123456789, "1,234,567.89", 2},
        {INT64_C(123456789012), ",234,567,890.12", 3}, // ten integer digits: nine fit, the third separator shows
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        CProgressiveBar m(session(), record(0));
        m.setJackpot(qvMoney::Money::cents(c.cents));
        m.ShowJackpot(0);
        int visible = 0;
        for (Qor::mSprite* s : m.m_pSeparator)
            visible += s && s->isVisible();
        EXPECT_EQ(visible, c.separators);
        EXPECT_EQ(shown(m), c.text);
    }
}

// The meter draws ten frames a second: a carry rolls the digits to its
// left over two of them (200 ms), not over a second, where most frames
// would show a digit between two.
TEST_F(Meter, ACarryRollsTheDigitsToTheLeftOverTwoFrames)
{
    CProgressiveBar m(session(), record(0));
    m.setJackpot(qvMoney::Money::cents(123499), 50); // the last digit shown is 9, half way to the next cent
    uint32_t now = Qor::mTimer::getCurTime() + 5000;
    m.ShowJackpot(now);
    // Digits 1 and 2 began rolling 100 ms ago: half a cell on from 9 and 4.
    EXPECT_EQ(m.m_pDigits[1]->getSourceRect().y, kTop + 0 * kH - kH / 2);
    EXPECT_EQ(m.m_pDigits[2]->getSourceRect().y, kTop + 5 * kH - kH / 2);
    EXPECT_EQ(m.m_pDigits[3]->getSourceRect().y, kTop + 6 * kH); // 3 does not roll
    // The lowest digit shows its whole 9 while the carry rolls.
    EXPECT_EQ(m.m_pDigits[0]->getSourceRect().y, kTop + 0 * kH);
    m.setJackpot(qvMoney::Money::cents(123500));
    m.ShowJackpot(now + 50);
    EXPECT_EQ(m.m_pDigits[2]->getSourceRect().y, kTop + 5 * kH - 3 * kH / 4);
    m.ShowJackpot(now + 100); // the roll is over
    EXPECT_EQ(shown(m), "1,235.00");
}

// A running meter, looked at as its ticks come over four seconds (carries
// of the dimes and of a dollar among them): a frame may show a carry half
// way, never a lowest digit between two, and at most one frame in ten shows
// a digit between two at all.
TEST_F(Meter, ARunningMeterShowsWholeDigitsInAlmostEveryFrame)
{
    CProgressiveBar m(session(), record(99990));
    m.start();
    int frames = 0, between = 0;
    for (int t = 0; t < 4000; t += 5) {
        testkit::advance(5);
        std::string const s = shown(m);
        if (s.empty())
            continue;
        ++frames;
        EXPECT_NE(s.back(), '?') << s << " at " << t << " ms";
        between += s.find('?') != std::string::npos;
    }
    EXPECT_GT(frames, 0);
    EXPECT_LE(between * 10, frames) << between << " of " << frames << " looks show a digit between two";
}

TEST_F(Meter, RestartCatchesUpTheTimeItWasStopped)
{
    CProgressiveBar m(session(), record(10000));
    m.start();
    m.stop(qvMoney::Money());
    testkit::advance(60000);
    EXPECT_EQ(shown(m), "100.00");
    m.restart();
    EXPECT_EQ(m.getJackpot(Qor::mTimer::getCurTime()).inCents(), 10300);
}

TEST_F(Meter, TheMainMeterFollowsTheJackpotRecords)
{
    tag_SLOTS_PROGRESSIVEBARINFO bars[] = {record(10000, -1, 40)};
    tag_SLOTS_MACHINEINFO layout{};
    layout.nBars = 1;
    layout.bars = bars;
    buildProgressiveMeters(session(), layout);
    ASSERT_NE(mainMeter(), nullptr);
    EXPECT_TRUE(mainMeter()->m_running);
    sessionSeams plain;
    ASSERT_TRUE(plain.hasMeter());

    tag_SLOTS_JPSTARTTIME jp{};
    jp.shownAmount = 50000;
    jp.baseAmount = 60000;
    plain.meterJackpot(jp);
    EXPECT_FALSE(mainMeter()->m_running);
    EXPECT_EQ(shown(*mainMeter()), "500.00");
    plain.meterRun(true); // the machine shows again: on from the base the server gave
    EXPECT_EQ(mainMeter()->getJackpot(Qor::mTimer::getCurTime()).inCents(), 60000);

    tag_SLOTS_SOME1ELSEJP other{};
    other.amount = 2500;
    plain.meterRun(false);
    plain.meterOtherJackpot(other);
    EXPECT_TRUE(mainMeter()->m_running);
    testkit::advance(2000);
    EXPECT_EQ(shown(*mainMeter()), "25.10");

    // A second meter in the layout: neither is the main one.
    deleteProgressiveMeter();
    tag_SLOTS_PROGRESSIVEBARINFO two[] = {record(100, -1, 41), record(100, -1, 42)};
    layout.nBars = 2;
    layout.bars = two;
    buildProgressiveMeters(session(), layout);
    EXPECT_EQ(mainMeter(), nullptr);
    EXPECT_FALSE(plain.hasMeter());
}

// Jackpots past 2^31 - 1 cents, as the layout and the server's jackpot
// records carry them (an unsigned word), show every digit, and a meter
// grows on past 2^32 cents without wrapping.
TEST_F(Meter, JackpotsPastTheSignedWordShowEveryDigit)
{
    tag_SLOTS_PROGRESSIVEBARINFO bars[] = {record(2147483648u, -1, 40)};
    tag_SLOTS_MACHINEINFO layout{};
    layout.nBars = 1;
    layout.bars = bars;
    buildProgressiveMeters(session(), layout);
    ASSERT_NE(mainMeter(), nullptr);
    mainMeter()->stop(qvMoney::Money());
    mainMeter()->ShowJackpot(0);
    EXPECT_EQ(shown(*mainMeter()), "21,474,836.48");

    sessionSeams plain;
    tag_SLOTS_JPSTARTTIME jp{};
    jp.shownAmount = 4294967290u;
    jp.baseAmount = 4294967290u;
    plain.meterJackpot(jp);
    EXPECT_EQ(shown(*mainMeter()), "42,949,672.90");
    plain.meterRun(true);
    testkit::advance(2000);
    EXPECT_EQ(shown(*mainMeter()), "42,949,673.00");
    EXPECT_EQ(mainMeter()->getJackpot(Qor::mTimer::getCurTime()), qvMoney::Money::cents(INT64_C(4294967300)));
    EXPECT_EQ(scriptWordOf(mainMeter()->getJackpot(Qor::mTimer::getCurTime())), INT32_MAX)
        << "a script word reads the largest it holds";
    deleteProgressiveMeter();
}

TEST_F(Meter, ASinglePictureMeterShowsADollarSignAndCentresOnce)
{
    // One strip: ten digit cells, the point in cell 12, the dollar sign in 13.
    art("prog", {{10, 14 * kH}});
    CProgressiveBar m(session(), record(12345, 0));
    EXPECT_EQ(m.m_rate, 1);
    EXPECT_FALSE(m.m_relayout);
    ASSERT_NE(m.m_pDollar, nullptr);
    EXPECT_EQ(m.m_pDollar->getSourceRect().y, 13 * kH);
    EXPECT_EQ(m.m_shown.front(), m.m_pDollar);
    // Centred in the 200-pixel box at x 100 + 9 (the offset of the row).
    Qor::mLayer* first = m.m_shown.front();
    Qor::mLayer* last = m.m_shown.back();
    int left = first->getPosition().x, right = last->getPosition().x + last->getSize().width;
    EXPECT_EQ(right - left, 7 * 10);
    EXPECT_EQ(left - 100, 200 - 5 - (200 - 70) / 2 - 70);
    m.Reload('8', 2); // laid out again from the right, then centred once more
    EXPECT_FALSE(m.m_relayout);
    EXPECT_EQ(m.m_pDollar->getPosition().x, left);
    EXPECT_EQ(m.m_pDigits[0]->getPosition().x, right - 10);
}

// A meter stands on its captioned panel (the archive's eighth picture):
// kCaptionRoom above its origin, its left edge the meter's box's, just
// under the meter, moved and hidden with it. (The other cases here use an
// archive without it: the digits stand on the art.)
TEST_F(Meter, TheFigureStandsOnItsCaptionedPanel)
{
    art("prog", {{10, 10 * kH}, {10, 10 * kH}, {10, 10 * kH}, {4, 6}, {4, 6}, {4, 6}, {4, 4}, {200, 60}});
    CProgressiveBar m(session(), record(123456));
    ASSERT_NE(m.m_pPanel, nullptr);
    EXPECT_EQ(shown(m), "1,234.56");
    Qor::mSprite* digit = m.m_pDigits[0];
    auto at = [&] { return m.m_pPanel->getPosition(); };
    // The digits stand 9 below the origin, the last one's right 9 inside the box's.
    EXPECT_EQ(at().y, digit->getPosition().y - 9 - CProgressiveBar::kCaptionRoom);
    EXPECT_EQ(at().x, digit->getPosition().x + 10 + 9 - 200);
    EXPECT_EQ(m.m_pPanel->getPriority(), m.getPriority() - 1);
    EXPECT_LT(m.m_pPanel->getPriority(), digit->getPriority());
    EXPECT_TRUE(m.m_pPanel->isVisible());
    const Qor::mPoint<short> was = at();
    m.setPosition(Qor::mPoint<short>(short(m.getPosition().x + 30), short(m.getPosition().y + 40)));
    EXPECT_EQ(at().x, was.x + 30);
    EXPECT_EQ(at().y, was.y + 40);
    m.setVisible(false);
    EXPECT_FALSE(m.m_pPanel->isVisible());
    m.setVisible(true);
    m.Reload('8', 2); // laid out again: back on the layout's place
    EXPECT_EQ(at(), was);
    EXPECT_TRUE(m.m_pPanel->isVisible());
}

// A running meter costs what its figure's movement needs: it looks at the
// clock as often as its lowest digit moves a pixel, and never more than 10
// times a second, however fast the digit slides (each look wakes a machine
// at rest).
TEST_F(Meter, ARunningMeterTicksAtItsOwnPace)
{
    struct row {
        int32_t rate;    // cents a second
        int16_t height;  // of a digit, pixels
        int most, least; // ticks in two seconds
    };
    // At 5 cents a second a digit of 20 px moves 100 px a second, at 1 cent
    // 20 px: both paced at 10 looks; a digit of 4 px at 1 cent moves 4 px a
    // second (every 250 ms).
    for (row const r : {row{5, kH, 22, 18}, row{1, kH, 22, 18}, row{1, 4, 9, 7}}) {
        counting m(session(), record(10000));
        m.m_rate = r.rate;
        std::fill(std::begin(m.m_digitHeight), std::end(m.m_digitHeight), r.height);
        m.start();
        for (int t = 0; t < 2000; t += 5)
            testkit::advance(5);
        EXPECT_LE(m.ticks, r.most) << r.rate << " cents, " << r.height << " px";
        EXPECT_GE(m.ticks, r.least) << r.rate << " cents, " << r.height << " px";
        m.stop(qvMoney::Money());
    }
}

} // namespace meter_unit
