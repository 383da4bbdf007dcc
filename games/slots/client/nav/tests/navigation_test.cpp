// The machine navigation over the shipped archives: strip placement and
// menu buttons, the panel's buttons, folding, pinning, sound and bankroll
// figure, and the map's buttons with their repeat, driven by a synthetic
// mouse on the manual clock with the posted application events counted.
#include <mApp.h>
#include <mBitmap.h>
#include <mDisplay.h>
#include <mEvent.h>
#include <mPopup.h>
#include <mSoundMgr.h>

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "clientTestKit.h"
#include "headlessDisplay.h"
#include "navigation.h"
#include "scriptInput.h"

namespace navigation_test_unit {

using namespace clientkit;

// Logs like the session kit's seams, but shows the bankroll as the client does.
class navSeams : public recordingSeams {
public:
    void showControlBar() override { sessionSeams::showControlBar(); }
    void buildNavigation(SlotsSession& s, tag_SLOTS_MACHINEINFO& l) override { sessionSeams::buildNavigation(s, l); }
    void sessionEnding(SlotsSession& s) override { sessionSeams::sessionEnding(s); }
};

// Every application event the dispatcher delivers, with the clock at delivery.
struct postedEvents : Qor::mEvHandler {
    postedEvents() { Qor::mEvent::addHandler(*this); }
    ~postedEvents() override { Qor::mEvent::remHandler(*this); }
    bool onAppEvent(Qor::mAppEvent const& e) override
    {
        uint32_t at = Qor::mTimer::getCurTime() - start;
        seen.push_back({e.id, int(reinterpret_cast<intptr_t>(e.data)), at});
        return false;
    }
    struct event {
        uint32_t code;
        int value;
        uint32_t at;
        bool operator==(event const&) const = default;
    };
    std::vector<event> seen;
    uint32_t start = 0;
};

std::ostream& operator<<(std::ostream& o, postedEvents::event const& e)
{
    return o << "{" << e.code << ", " << e.value << ", at " << e.at << " ms}";
}

// The display point at the centre of a layer.
Qor::mPoint<short> centreOf(Qor::mLayer* l)
{
    Qor::mSize<short> s = l->getSize();
    Qor::mPoint<short> p = l->getPosition();
    p = Qor::mPoint<short>(short(p.x + s.width / 2), short(p.y + s.height / 2));
    l->parentToDisplay(p);
    return p;
}

class Navigation : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        setSeams(&seams);
        saved = Qor::mApp::display;
        Qor::mApp::display = &display;
        sound = Qor::mApp::sound ? Qor::mApp::sound->userSettings : 0;
    }
    // Enters the game with the bankroll the server's settings bring.
    bool enterWithBankroll()
    {
        if (!enter())
            return false;
        session().userinfo.setBankroll(qvMoney::Money::cents(2500000));
        return true;
    }
    void TearDown() override
    {
        ClientTest::TearDown();
        while (Qor::mLayer* c = display.getFirstChild())
            delete c;
        Qor::mApp::display = saved;
        if (Qor::mApp::sound)
            Qor::mApp::sound->userSettings = sound;
    }
    // Enters the game and builds the navigation for a layout with the given buttons.
    void build(bool folds = false)
    {
        if (!g_client) {
            ASSERT_TRUE(enterWithBankroll());
        }
        seams.sessionEnding(session());
        display.releaseMouse();
        session().userinfo.navCollapsed = folds;
        seams.buildNavigation(session(), layout);
        nav = sessionNavigation();
        ASSERT_NE(nav, nullptr);
        ASSERT_NE(nav->panel.layer, nullptr);
        ASSERT_NE(nav->map.layer, nullptr);
        conn.sent.clear();
    }
    static Qor::mPoint<short> centre(Qor::mLayer* l) { return centreOf(l); }
    void mouse(Qor::mMouseEvent::mouseEvType type, Qor::mPoint<short> p)
    {
        Qor::mMouseEvent e(type, type == Qor::mMouseEvent::meLeftDown ? Qor::mEvent::mbLeft : Qor::mEvent::mbNone,
                           Qor::mEvent::kqNone, p.x, p.y, false, display.findLayer(p));
        display.handleMouse(e);
        testkit::pump(2);
    }
    void click(Qor::mLayer* l)
    {
        mouse(Qor::mMouseEvent::meMove, centre(l));
        mouse(Qor::mMouseEvent::meLeftDown, centre(l));
        mouse(Qor::mMouseEvent::meLeftUp, centre(l));
    }
    void wait(uint32_t ms)
    {
        for (uint32_t t = 0; t < ms; t += 10)
            testkit::advance(10);
    }
    static bool muted() { return Qor::mApp::sound && (Qor::mApp::sound->userSettings & Qor::mSoundMgr::userSoundOff); }

    navSeams seams;
    testkit::headlessDisplay display{1024, 768};
    Qor::mDisplay* saved = nullptr;
    uint16_t sound = 0;
    tag_SLOTS_MACHINEINFO layout{};
    clientNavigation* nav = nullptr;
};

// ---- Mouse scenarios: each a list of steps and the events it must post.

// Where the pointer goes, in display coordinates.
using layerOf = std::function<Qor::mPoint<short>(clientNavigation&)>;
using actionOn = std::function<void(clientNavigation&)>;

struct step {
    enum kind { move, down, up, wait, call } what;
    layerOf at;      // the point the mouse is at
    uint32_t ms;     // how long a wait lasts
    actionOn action; // a call on the navigation
};

step moveTo(layerOf l)
{
    return {step::move, std::move(l), 0, {}};
}
step pressOn(layerOf l)
{
    return {step::down, std::move(l), 0, {}};
}
step releaseOn(layerOf l)
{
    return {step::up, std::move(l), 0, {}};
}
step waitFor(uint32_t ms)
{
    return {step::wait, {}, ms, {}};
}
step doing(actionOn a)
{
    return {step::call, {}, 0, std::move(a)};
}

Qor::mPoint<short> centreOf(Qor::mLayer* l);
layerOf panelButton(int i)
{
    return [i](clientNavigation& n) { return centreOf(n.panel.buttons[i]); };
}
layerOf mapButton(int i)
{
    return [i](clientNavigation& n) { return centreOf(n.map.buttons[i]); };
}
// The map's own picture left of its buttons.
layerOf mapPicture()
{
    return [](clientNavigation&) { return Qor::mPoint<short>(2, 70); };
}

// Points at a layer, presses and releases on it.
std::vector<step> clickOn(layerOf l)
{
    return {moveTo(l), pressOn(l), releaseOn(l)};
}

std::vector<step> operator+(std::vector<step> a, std::vector<step> const& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct scenario {
    char const* name;
    std::vector<step> steps;
    std::vector<postedEvents::event> expected;
};

constexpr uint32_t kPanel = slotsvm::appCode::navPanel, kMap = slotsvm::appCode::navMap;

std::vector<scenario> const kScenarios = {
    {"panel button 2 pressed and released inside", clickOn(panelButton(2)), {{kPanel, 2, 0}}},
    {"panel button 2 released outside",
     {moveTo(panelButton(2)), pressOn(panelButton(2)), moveTo(panelButton(10)), releaseOn(panelButton(10))},
     {}},
    {"map button 4 held 170 ms repeats every 50 ms",
     {moveTo(mapButton(4)), pressOn(mapButton(4)), waitFor(170), releaseOn(mapButton(4))},
     {{kMap, 4, 0}, {kMap, 4, 50}, {kMap, 4, 100}, {kMap, 4, 150}}},
    {"map button 5 moved off while held stops repeating",
     {moveTo(mapButton(5)), pressOn(mapButton(5)), waitFor(60), moveTo(mapPicture()), waitFor(100),
      releaseOn(mapPicture())},
     {{kMap, 5, 0}, {kMap, 5, 50}}},
    {"map button 1 released inside posts once",
     {moveTo(mapButton(1)), pressOn(mapButton(1)), waitFor(200), releaseOn(mapButton(1))},
     {{kMap, 1, 200}}},
    {"map button 1 released outside posts nothing",
     {moveTo(mapButton(1)), pressOn(mapButton(1)), moveTo(mapPicture()), releaseOn(mapPicture())},
     {}},
    {"map button 3 at the current place ignores the mouse",
     std::vector<step>{doing([](clientNavigation& n) { n.map.atLocation(3); })} + clickOn(mapButton(3)) +
         std::vector<step>{doing([](clientNavigation& n) { n.map.atLocation(-1); })} + clickOn(mapButton(3)),
     {{kMap, 3, 0}}},
    {"a disabled panel keeps buttons 0, 8 and 10",
     std::vector<step>{doing([](clientNavigation& n) { n.panel.setEnabled(false); })} + clickOn(panelButton(2)) +
         clickOn(panelButton(10)) + clickOn(panelButton(3)) + clickOn(panelButton(8)) + clickOn(panelButton(0)),
     {{kPanel, 10, 0}, {kPanel, 8, 0}, {kPanel, 0, 0}}},
};

TEST_F(Navigation, MouseScenariosPostTheirEvents)
{
    for (scenario const& s : kScenarios) {
        SCOPED_TRACE(s.name);
        build();
        postedEvents events;
        events.start = Qor::mTimer::getCurTime();
        for (step const& st : s.steps) {
            switch (st.what) {
            case step::move:
                mouse(Qor::mMouseEvent::meMove, st.at(*nav));
                break;
            case step::down:
                mouse(Qor::mMouseEvent::meLeftDown, st.at(*nav));
                break;
            case step::up:
                mouse(Qor::mMouseEvent::meLeftUp, st.at(*nav));
                break;
            case step::wait:
                wait(st.ms);
                break;
            case step::call:
                st.action(*nav);
                break;
            }
            if (st.what == step::down && events.seen.empty())
                events.start = Qor::mTimer::getCurTime();
        }
        // Times count from the press that started the events.
        EXPECT_EQ(events.seen, s.expected);
    }
}

// ---- Pinning, sound and folding.

TEST_F(Navigation, PinSoundAndFoldButtonsSendTheSettings)
{
    build(true);
    ASSERT_FALSE(nav->panel.layer->unfolded);
    if (Qor::mApp::sound)
        Qor::mApp::sound->userSettings = uint16_t(Qor::mApp::sound->userSettings & ~Qor::mSoundMgr::userSoundOff);
    // Over the folded strip the panel unfolds; the pin button is the one shown.
    mouse(Qor::mMouseEvent::meMove, centre(nav->panel.layer->background));
    ASSERT_TRUE(nav->panel.layer->unfolded);
    EXPECT_TRUE(nav->panel.buttons[1]->isVisible());
    EXPECT_FALSE(nav->panel.buttons[0]->isVisible());
    EXPECT_TRUE(nav->panel.buttons[8]->isVisible());
    EXPECT_FALSE(nav->panel.buttons[7]->isVisible());

    struct press {
        int button;
        uint32_t flags;
        bool folds, muted;
    } const presses[] = {{1, (slotsUserInfoFlag::setForm | slotsUserInfoFlag::navCollapsed), false, false},
                         {8, (slotsUserInfoFlag::setForm | slotsUserInfoFlag::soundFlags), false, true},
                         {7, (slotsUserInfoFlag::setForm | slotsUserInfoFlag::soundFlags), false, false},
                         {0, (slotsUserInfoFlag::setForm | slotsUserInfoFlag::navCollapsed), true, false}};
    for (press const& p : presses) {
        SCOPED_TRACE("button " + std::to_string(p.button));
        conn.sent.clear();
        click(nav->panel.buttons[p.button]);
        tag_SLOTS_USERINFO sent = lastUserinfo();
        EXPECT_EQ(sent.flags, p.flags);
        EXPECT_EQ(sent.navCollapsed != 0, p.folds);
        EXPECT_EQ(muted(), p.muted);
        EXPECT_EQ(nav->panel.pinned, !p.folds);
    }
    // Unpinned again: leaving the panel folds it, and the sound mark shows.
    mouse(Qor::mMouseEvent::meMove, Qor::mPoint<short>(400, 400));
    EXPECT_FALSE(nav->panel.layer->unfolded);
    EXPECT_TRUE(nav->panel.audioIndicator->isVisible());
    EXPECT_EQ(display.getCapture(), nullptr);
}

TEST_F(Navigation, DisabledPanelShowsTheDisabledFoldedPicture)
{
    build(true);
    nav->panel.setEnabled(false);
    EXPECT_EQ(nav->panel.layer->background->getBitmap(), nav->panel.layer->foldedOff);
    nav->panel.setEnabled(true);
    EXPECT_EQ(nav->panel.layer->background->getBitmap(), nav->panel.layer->foldedOn);
    // The folded pictures are drawn on copies: the archive's own entry 0 is untouched.
    Qor::mBitmap* base = CSlotSuitcase::Load(navIds::panelArchive)->loadBitmap(0, true);
    ASSERT_NE(base, nullptr);
    Qor::mPoint<short> insideIcon(20, 64);
    EXPECT_NE(base->getPixel(insideIcon).value, nav->panel.layer->foldedOn->getPixel(insideIcon).value);
    EXPECT_NE(nav->panel.layer->foldedOff->getPixel(insideIcon).value,
              nav->panel.layer->foldedOn->getPixel(insideIcon).value);
    base->release();
}

// ---- Placement.

TEST_F(Navigation, StripSitsTopRightWithTheLayoutsMenuButtons)
{
    tag_SLOTS_BTNINFO buttons[3]{};
    short const ids[3] = {310, 311, 312};
    uint16_t const flags[3] = {0x0040, 0x0040, 0x0000};
    short const priorities[3] = {31001, 500, 31001};
    for (int i = 0; i < 3; ++i) {
        buttons[i].sprite.suitcase = navIds::panelArchive;
        buttons[i].sprite.entry = 33;
        buttons[i].sprite.spriteId = ids[i];
        buttons[i].sprite.priority = priorities[i];
        buttons[i].sprite.flags = flags[i];
        buttons[i].pressedEntry = 59;
        buttons[i].disabledEntry = 20;
    }
    layout.nButtons = 3;
    layout.buttons = buttons;
    // Sprites the strip hides with itself, shown (in the session) before the
    // navigation is built.
    ASSERT_TRUE(enterWithBankroll());
    tag_SLOTS_SPRITEINFO withStrip{};
    withStrip.spriteId = 146;
    withStrip.flags = lfReloadable;
    auto* companion = new CSlotSprite(session(), nullptr, withStrip);
    companion->setVisible(true);
    build();
    CSlotSprite* strip = CSlotSprite::Find(short(navIds::strip));
    ASSERT_NE(strip, nullptr);
    // The set-up leaves the strip hidden, and its companions with it.
    EXPECT_FALSE(strip->isVisible());
    EXPECT_FALSE(companion->isVisible());
    EXPECT_EQ(strip->getSize(), Qor::mSize<short>(200, 40));
    EXPECT_EQ(strip->getPosition(), Qor::mPoint<short>(1024 - 200 - 4, 7));
    EXPECT_EQ(strip->getPriority(), 31001);
    ASSERT_NE(CSlotSprite::Find(310), nullptr);
    EXPECT_EQ(CSlotSprite::Find(310)->getPriority(), 31002);
    EXPECT_EQ(CSlotSprite::Find(311), nullptr);
    EXPECT_EQ(CSlotSprite::Find(312), nullptr);
    EXPECT_EQ(nav->panel.layer->getPosition(), Qor::mPoint<short>(1024 - 170, 0));
    EXPECT_EQ(nav->map.layer->getPosition(), Qor::mPoint<short>(0, 0));
    // A smaller display moves the strip and the panel, not the map; the
    // strip keeps left of the pinned panel.
    display.setSize(Qor::mSize<short>(800, 600));
    g_client->OnLayoutChanged();
    EXPECT_EQ(strip->getPosition(), Qor::mPoint<short>(800 - 170 - 200 - 4, 7));
    EXPECT_EQ(nav->panel.layer->getPosition(), Qor::mPoint<short>(800 - 170, 0));
    strip->setVisible(true);
    nav->strip.hideEntireStrip();
    EXPECT_FALSE(strip->isVisible());
    delete companion;
}

// ---- The bankroll figure.

TEST_F(Navigation, BankrollFigureFormatsCentsBelowOneBillionOnly)
{
    build();
    NavBankrollSprite* figure = nav->panel.bankroll;
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->getId(), navIds::bankroll);
    EXPECT_EQ(figure->getPosition(), Qor::mPoint<short>(45, 36));
    EXPECT_EQ(figure->getSize(), Qor::mSize<short>(90, 20));
    struct amount {
        int32_t cents, billions;
        char const* text;
    } const amounts[] = {{2500000, 0, "$25,000.00"},
                         {0, 1, "$10,000,000"},
                         {5, 0, "$.05"},
                         {999999999, 0, "$9,999,999.99"},
                         {50, 2, "$20,000,000"}};
    for (amount const& a : amounts) {
        session().userinfo.setBankroll(qvMoney::Money::fromWords(a.cents, a.billions));
        nav->panel.updateBankroll();
        EXPECT_STREQ(figure->text(), a.text);
    }
}

TEST_F(Navigation, BankrollFigureFollowsEveryBankrollTheServerSends)
{
    build();
    struct update {
        uint32_t flags;
        int32_t bankroll;
        char const* shown;
    } const updates[] = {{slotsUserInfoFlag::moneyResync, 1234567, "$12,345.67"},
                         {slotsUserInfoFlag::jackpotBankroll, 7654321, "$76,543.21"},
                         {(slotsUserInfoFlag::setForm | slotsUserInfoFlag::credit), 1, "$76,543.21"}};
    for (update const& u : updates) {
        tag_SLOTS_USERINFO r = blankUserinfo(u.flags);
        r.bankroll = u.bankroll;
        r.credit = 400;
        deliver(r);
        ASSERT_NE(nav->panel.bankroll, nullptr);
        EXPECT_STREQ(nav->panel.bankroll->text(), u.shown) << std::hex << u.flags;
    }
}

// Two sessions side by side: the navigation built and ended for the one
// that does not run is that session's (its strip sprite among its sprites,
// its panel showing its player's bankroll), and leaves the running
// session's navigation as it stands.
TEST_F(Navigation, TheNavigationOfASessionIsItsOwnNotTheRunningOnes)
{
    build();
    SlotsSession other;
    BindUserinfoToHolding(other);
    other.userinfo.setBankroll(qvMoney::Money::cents(700));
    other.parts.navigation = std::make_unique<clientNavigation>(other);
    clientNavigation& mine = *other.parts.navigation;
    ASSERT_EQ(sessionNavigation(other), &mine);
    Qor::mLayer* const runningPanel = nav->panel.layer;
    CSlotSprite* const runningStrip = CSlotSprite::Find(session(), short(navIds::strip));
    ASSERT_NE(runningStrip, nullptr);

    struct Step {
        char const* name;
        std::function<void()> act;
        bool otherBuilt;
    };
    Step const steps[] = {
        {"built for the other session", [&] { seams.buildNavigation(other, layout); }, true},
        {"ended for the other session", [&] { seams.sessionEnding(other); }, false},
    };
    for (Step const& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        CSlotSprite* const otherStrip = CSlotSprite::Find(other, short(navIds::strip));
        if (step.otherBuilt) {
            ASSERT_NE(mine.panel.layer, nullptr);
            EXPECT_NE(otherStrip, nullptr) << "the strip sprite is the other session's";
            ASSERT_NE(mine.panel.bankroll, nullptr);
            EXPECT_STREQ(mine.panel.bankroll->text(), "$7.00");
        } else {
            EXPECT_EQ(mine.panel.layer, nullptr);
            EXPECT_EQ(otherStrip, nullptr);
        }
        EXPECT_EQ(nav->panel.layer, runningPanel) << "the running session's panel stands as it was";
        EXPECT_EQ(CSlotSprite::Find(session(), short(navIds::strip)), runningStrip);
        ASSERT_NE(nav->panel.bankroll, nullptr);
        EXPECT_STREQ(nav->panel.bankroll->text(), "$25,000.00");
    }
    other.parts.navigation.reset();
    other.parts.clear();
}

TEST_F(Navigation, EachMachineKeepsOneBankrollFigure)
{
    build();
    auto figures = [this] {
        int n = 0;
        for (Qor::mLayer* l = nav->panel.layer->getFirstChild(); l; l = l->getNext())
            n += l->getId() == navIds::bankroll && l->getType() != Qor::mLayer::ltPlaceHolder;
        return n;
    };
    for (int machine = 0; machine < 3; ++machine) {
        // A new machine deletes the client sprites before it lays its navigation.
        if (machine == 2)
            CSlotSprite::DeleteAll();
        seams.buildNavigation(session(), layout);
        EXPECT_EQ(figures(), 1) << "machine " << machine;
        ASSERT_NE(nav->panel.bankroll, nullptr);
        EXPECT_EQ(CSlotSprite::Find(short(navIds::bankroll)), nav->panel.bankroll);
        EXPECT_STREQ(nav->panel.bankroll->text(), "$25,000.00");
    }
    CSlotSprite::DeleteAll();
    EXPECT_EQ(nav->panel.bankroll, nullptr);
    nav->panel.updateBankroll();
}

// ---- The shipped archives.

Qor::mSize<short> entrySize(short archive, int entry)
{
    Qor::mBitmap* b = nullptr;
    try {
        b = CSlotSuitcase::Load(archive)->loadBitmap(entry, false);
    } catch (Qor::mError const&) {
        // An entry the archive cannot load measures as empty, below.
    }
    if (!b)
        return {};
    Qor::mSize<short> s = b->getSize();
    b->release();
    return s;
}

TEST_F(Navigation, ShippedArchivesHoldWhatTheNavigationLoads)
{
    ASSERT_TRUE(enterWithBankroll());
    struct sized {
        short archive;
        std::vector<int> entries;
        short width, height;
    } const pictures[] = {
        {navIds::stripArchive, {8}, 200, 40},
        {navIds::panelArchive, {0}, 40, 310},
        {navIds::panelArchive, {1}, 170, 310},
        {navIds::mapArchive, {0}, 60, 140},
        // The bankroll figure's characters fit ten in its 90 pixels.
        {navIds::panelArchive, {72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82}, 8, 20},
        {navIds::panelArchive, {83, 84}, 4, 20},
    };
    for (sized const& p : pictures)
        for (int e : p.entries)
            EXPECT_EQ(entrySize(p.archive, e), Qor::mSize<short>(p.width, p.height))
                << "archive " << p.archive << " entry " << e;
    // Every picture the panel and the map load is there.
    for (int e : {2, 3, 4, 5, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19})
        EXPECT_GT(entrySize(navIds::panelArchive, e).width, 0) << "panel piece " << e;
    for (int e = 20; e <= 71; ++e)
        EXPECT_EQ(entrySize(navIds::panelArchive, e), entrySize(navIds::panelArchive, 33 + (e - 20) % 13))
            << "panel button picture " << e;
    // Map buttons 2 and 3 stand 9 pixels apart, 4 and 5 11.
    constexpr short kGap[6] = {27, 25, 9, 27, 11, 20};
    for (int k = 0; k < 6; ++k)
        for (int first : {1, 7, 13}) {
            Qor::mSize<short> s = entrySize(navIds::mapArchive, first + k);
            EXPECT_GT(s.height, 0) << "map button " << k;
            EXPECT_LE(s.height, kGap[k]) << "map button " << k;
            EXPECT_LE(7 + s.width, 60) << "map button " << k;
        }
    // Map button 4 (above) moves the machine down, showing what lies above:
    // its arrow points up, as a scroll arrow does; button 5's points down.
    // An arrow's ink (the darkest pixels) widens toward its base.
    auto inkBelowMiddle = [](Qor::mBitmap& b) {
        Qor::mSize<short> z = b.getSize();
        int above = 0, below = 0;
        for (short y = 1; y < z.height - 1; ++y)
            for (short x = 2; x < z.width - 2; ++x) {
                Qor::mColorSpec c = b.getPixel(Qor::mPoint<short>(x, y));
                if (((c.value >> 16) & 0xFF) + ((c.value >> 8) & 0xFF) + (c.value & 0xFF) < 120)
                    (2 * y < z.height ? above : below) += 1;
            }
        return below - above;
    };
    for (int first : {1, 7, 13}) {
        SCOPED_TRACE(first);
        Qor::mBitmap* up = CSlotSuitcase::Load(navIds::mapArchive)->loadBitmap(first + 4, false);
        Qor::mBitmap* down = CSlotSuitcase::Load(navIds::mapArchive)->loadBitmap(first + 5, false);
        ASSERT_NE(up, nullptr);
        ASSERT_NE(down, nullptr);
        EXPECT_GT(inkBelowMiddle(*up), 0);
        EXPECT_LT(inkBelowMiddle(*down), 0);
        up->release();
        down->release();
    }
    // The machine's pop-up menu.
    auto* menu = new Qor::mPopup(*CSlotSuitcase::Load(59), 1, &display);
    std::vector<std::string> items;
    for (int i = 0; i < menu->getCount(); ++i)
        items.push_back(menu->getItem(i)->text);
    EXPECT_EQ(items, (std::vector<std::string>{"Choose Machine...", "Return to Lobby|^ + X", "Options...", "Help",
                                               "About Tavrel Slots...", "Quit|^ + Q"}));
    delete menu;
}

// The words on the panel's pictures, as the art sheet draws them: button 10
// leaves the program through the lobby services (the machine's LOBBY button,
// its menu and Ctrl+X go back to the lobby), so no picture of it may promise
// the lobby; the other labelled buttons keep their words.
TEST(PanelArt, EveryButtonSaysWhatItDoes)
{
    std::ifstream sheet(SLOTS_NAV_SHEETS "/navpanel.art");
    ASSERT_TRUE(sheet) << SLOTS_NAV_SHEETS "/navpanel.art";
    std::map<int, std::string> label;
    std::regex const line(R"re(^(\d+) \d+x\d+ bevel .*label="([^"]*)")re");
    for (std::string l; std::getline(sheet, l);)
        if (std::smatch m; std::regex_search(l, m, line))
            label[std::stoi(m[1])] = m[2];
    struct says {
        char const* what;
        std::vector<int> entries; // disabled, normal, hover, pressed; or a folded piece
        std::string word;
    } const kButtons[] = {
        {"button 10, unfolded", {30, 43, 56, 69}, "Quit"},
        // One name for what ends the program, folded or not; the folded
        // strip's words are the panel's.
        {"button 10, folded", {18}, "Quit"},
        {"buttons 7 and 8, folded", {15, 16}, "Sound"},
        {"buttons 11 and 12, folded", {19, 10}, "Prev Next"},
        {"button 11", {31, 44, 57, 70}, "< Prev"},
        {"button 12", {32, 45, 58, 71}, "Next >"},
        {"button 9, folded", {17, 8}, "HLP"},
    };
    for (says const& b : kButtons)
        for (int e : b.entries)
            EXPECT_EQ(label[e], b.word) << b.what << ", entry " << e;
    // Quit's tip says it ends the program and names the way back to the lobby.
    for (char const* words : {"ends the program", "LOBBY", "Ctrl+X"})
        EXPECT_NE(label[navIds::quitTipEntry].find(words), std::string::npos) << words;
}

} // namespace navigation_test_unit

namespace navigation_test_unit {

// The unfolded panel's words beside an icon are its button too: a click on
// "All machines" posts what a click on its icon posts; a click on the
// panel's empty part, or on a row of the folded strip, posts nothing more.
TEST_F(Navigation, ACaptionPressesItsButton)
{
    build(false);
    ASSERT_TRUE(nav->panel.layer->unfolded);
    postedEvents posted;
    NavButton* all = nav->panel.buttons[4];
    Qor::mPoint<short> icon = centre(all);
    Qor::mPoint<short> const words(short(nav->panel.layer->getPosition().x + nav->panel.unfoldedWidth - 30), icon.y);
    ASSERT_EQ(display.findLayer(words), nav->panel.layer->background) << "the words lie on the panel's picture";
    mouse(Qor::mMouseEvent::meMove, words);
    EXPECT_EQ(all->state, 1) << "the pointer on the words lights the button";
    mouse(Qor::mMouseEvent::meLeftDown, words);
    mouse(Qor::mMouseEvent::meLeftUp, words);
    ASSERT_EQ(posted.seen.size(), 1u);
    EXPECT_EQ(posted.seen[0].code, uint32_t(slotsvm::appCode::navPanel));
    EXPECT_EQ(posted.seen[0].value, 4);
    // Between the rows (the bankroll's line) nothing is pressed.
    Qor::mPoint<short> const bankroll(words.x, short(nav->panel.layer->getPosition().y + 30));
    mouse(Qor::mMouseEvent::meMove, bankroll);
    mouse(Qor::mMouseEvent::meLeftDown, bankroll);
    mouse(Qor::mMouseEvent::meLeftUp, bankroll);
    EXPECT_EQ(posted.seen.size(), 1u);
}

// Quit says under the pointer that it ends the program and names the way
// back to the lobby, in a tip beside the panel and whole in the window;
// the tip goes when the pointer leaves.
TEST_F(Navigation, QuitSaysWhatItDoes)
{
    build(false);
    Qor::mSprite* tip = nav->panel.quitTip;
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->isVisible());
    NavButton* quit = nav->panel.buttons[navIds::quitButton];
    mouse(Qor::mMouseEvent::meMove, centre(quit));
    ASSERT_TRUE(tip->isVisible());
    Qor::mRect<short> const t(tip->getPosition().x, tip->getPosition().y, tip->getSize().width, tip->getSize().height);
    EXPECT_GE(t.x, 0);
    EXPECT_LE(t.x + t.width, nav->panel.layer->getPosition().x) << "beside the panel, not over it";
    Qor::mPoint<short> const q = centre(quit);
    EXPECT_TRUE(q.y >= t.y && q.y < t.y + t.height) << "level with Quit";
    EXPECT_EQ(display.findLayer(centre(tip)), tip) << "drawn over what lies under it";
    mouse(Qor::mMouseEvent::meMove, centre(nav->panel.buttons[4]));
    EXPECT_FALSE(tip->isVisible());
    mouse(Qor::mMouseEvent::meMove, centre(quit));
    mouse(Qor::mMouseEvent::meMove, Qor::mPoint<short>(300, 300));
    EXPECT_FALSE(tip->isVisible());
}

} // namespace navigation_test_unit
