// Two sessions in one process: what is made for a session (its sprites,
// reels, pay-line display and meter) is that session's, and acts on it,
// whichever session runs.
#include <array>
#include <functional>

#include "btnSprite.h"
#include "payLineKit.h"
#include "progMeter.h"
#include "reel.h"

namespace ownsession_unit {

using namespace paylinekit;

// The base fixture's session() stays the running one throughout, and other is reached just by
// passing it in. Whatever turns up in session() after something was made for other was therefore
// put there by code that used the running session instead of its argument.
class OwnSession : public PayLineMachine {
protected:
    // Each reel a strip of ten entries 100 high.
    void SetUp() override
    {
        PayLineMachine::SetUp();
        // Ten entries 100 high make a strip of 1000, of which a reel's 300-high window spans
        // three. The masks run from 100 to 109, so no two entries share one.
        for (int i = 0; i < 10; ++i) {
            tag_SLOTS_REELSYM& e = strip[size_t(i)];
            e = tag_SLOTS_REELSYM{};
            for (short& h : e.height)
                h = 100;
            e.mask = 100 + i;
            e.weight = 1;
        }
        // The base SetUp has filled in sprite and window; this adds the stops. All five reels
        // point at the same strip, which therefore belongs to the fixture and not to this
        // function.
        for (tag_SLOTS_REELINFO& r : reelInfo) {
            r.nStops = 10;
            r.stops = strip.data();
        }
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, so strip, five and nine go before other.
        // Clearing here drops what was made in other while they, and the base fixture, still
        // stand.
        other.parts.clear();
        PayLineMachine::TearDown();
    }

public:
    // Five reels of the fixture's layout, in the session.
    void buildReels(SlotsSession& s)
    {
        tag_SLOTS_MACHINEINFO layout{};
        layout.nReels = 5;
        layout.reels = reelInfo;
        reels().buildReels(s, layout);
    }
    // A built machine of nine lines with a pay-line display, in the session.
    void buildMachine(SlotsSession& s)
    {
        buildReels(s);
        s.setMachineLayout(std::make_unique<tag_SLOTS_MACHINEINFO_LOC>());
        s.machinfo()->MachineID = 1001;
        // The layout record keeps addresses, not counts, so nine and five have to be fixture
        // members that outlast this call.
        s.machinfo()->nLines = &nine;
        s.machinfo()->nReels = &five;
        s.machinfo()->payLineLayerId = 500;
        s.machinfo()->payLineLayerPriority = 300;
        recreatePayLineDisplay(s, 0, 2);
    }
    // Walks the session's own timer list. A session without an idle object has no list and gives
    // false.
    static bool registered(sessionParts const& p, CTimerListener const* listener)
    {
        for (auto* e = p.idle ? p.idle->m_tmHead : nullptr; e; e = e->next)
            if (e->listener == listener)
                return true;
        return false;
    }

    // The session that does not run; the fixture's runs.
    SlotsSession other;
    int32_t nine = 9, five = 5;
    std::array<tag_SLOTS_REELSYM, 10> strip{};
};

TEST_F(OwnSession, WhatIsMadeForASessionIsItsOwnNotTheRunningOnes)
{
    // make builds one thing in the session it is given; holds is then asked three times: of other,
    // of the running session, and of other again once its parts are cleared.
    struct made {
        char const* what;
        std::function<void(OwnSession&, SlotsSession&)> make;
        std::function<bool(SlotsSession const&)> holds;
    };
    std::vector<made> const cases{
        {"a sprite", [](OwnSession&, SlotsSession& s) { new CSlotSprite(s, nullptr, spriteInfo(900, 0, -1, 0)); },
         [](SlotsSession const& s) { return s.parts.sprites.count(900) == 1 && s.parts.spritesMade; }},
        {"an edge sprite",
         [](OwnSession&, SlotsSession& s) { new CSlotSprite(s, nullptr, spriteInfo(901, 0, -1, lfTop)); },
         [](SlotsSession const& s) { return s.parts.spidTopmost == 901; }},
        {"a button",
         [](OwnSession&, SlotsSession& s) {
             tag_SLOTS_BTNINFO b{};
             b.sprite = spriteInfo(902, 0, -1, lfButton);
             new CBtnSprite(s, b);
         },
         [](SlotsSession const& s) { return s.parts.sprites.count(902) == 1; }},
        {"the reels", [](OwnSession& t, SlotsSession& s) { t.buildReels(s); },
         [](SlotsSession const& s) { return CReel::count(s) == 5 && s.parts.sprites.count(60) == 1; }},
        {"a spin",
         [](OwnSession& t, SlotsSession& s) {
             t.buildMachine(s);
             CReel::at(s, 0)->Spin(1000, 30, 2, false);
         },
         [](SlotsSession const& s) {
             // One reel of the five was started, hence a count of 1. The reel is its own timer
             // listener, so it must stand in the list of its own session.
             return s.parts.nSpinning == 1 && CReel::at(s, 0) && registered(s.parts, CReel::at(s, 0));
         }},
        {"the pay-line display", [](OwnSession& t, SlotsSession& s) { t.buildMachine(s); },
         [](SlotsSession const& s) { return s.parts.paylines != nullptr; }},
        {"the main meter",
         [](OwnSession&, SlotsSession& s) {
             tag_SLOTS_PROGRESSIVEBARINFO bar{};
             bar.sprite = spriteInfo(903, 0, -1, lfMeter);
             bar.startAmount = 10000;
             tag_SLOTS_MACHINEINFO layout{};
             // Exactly one bar, since a layout with two gives no main meter.
             layout.nBars = 1;
             layout.bars = &bar;
             buildProgressiveMeters(s, layout);
         },
         [](SlotsSession const& s) {
             // Building the main meter also starts it, which is why it is already among the timer
             // listeners.
             return s.parts.progbar != nullptr && s.parts.sprites.count(903) == 1 &&
                    registered(s.parts, s.parts.progbar);
         }},
    };
    for (made const& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(*this, other);
        EXPECT_TRUE(c.holds(other));
        EXPECT_FALSE(c.holds(session()));
        // Clearing also readies other for the next case, as the cases share it and several build
        // the same reels.
        other.parts.clear();
        EXPECT_FALSE(c.holds(other)) << "freed with its session's parts";
    }
}

// A session's sprites stand at its own display offset, and its reels spin at
// its own player's speed setting, not the running session's.
TEST_F(OwnSession, ASessionsSpritesAndReelsFollowItsOwnSettings)
{
    session().parts.offset = {0, 0};
    other.parts.offset = {30, 40};
    // Both sprites have the same id and layout place, so the difference of their positions is the
    // difference of the offsets, 30 and 40.
    auto* here = new CSlotSprite(session(), nullptr, spriteInfo(910, 0, -1, 0, 100, 100));
    auto* there = new CSlotSprite(other, nullptr, spriteInfo(910, 0, -1, 0, 100, 100));
    EXPECT_EQ(there->getPosition().x - here->getPosition().x, 30);
    EXPECT_EQ(there->getPosition().y - here->getPosition().y, 40);
    EXPECT_EQ(CSlotSprite::Find(session(), 910), here);
    EXPECT_EQ(CSlotSprite::Find(other, 910), there);

    session().userinfo.spinSpeed = 0; // slow: speed 30 becomes 24
    // Fast is a factor of 1.2: 30 * 1.2 = 36, and 1000 / 1.2 = 833 with the fraction dropped, so
    // the reel travels about as far in less time. The running session's setting would give 24
    // instead.
    other.userinfo.spinSpeed = 2;     // fast: 36, and 1000 ms of spin 833
    buildMachine(other);
    CReel& r = *CReel::at(other, 1);
    r.Spin(1000, 30, 2, false);
    EXPECT_EQ(r.m_spinSpeed, 36);
    EXPECT_EQ(r.m_duration, 833);
    EXPECT_EQ(session().parts.nSpinning, 0);
    // Stop takes the reel out of its session's spinning count at once, with no clock advance
    // needed.
    r.Stop();
    EXPECT_EQ(other.parts.nSpinning, 0);
}

} // namespace ownsession_unit
