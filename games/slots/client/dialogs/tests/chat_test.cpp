// The chat window docked at the right and the tournament standings.
#include <mBitmap.h>
#include <mEnhEditCtl.h>
#include <mLatin1.h>
#include <mList.h>

#include <cstring>
#include <utility>

#include "chatDialogs.h"
#include "dialogKit.h"
#include "machineDialog.h"

namespace chat_test_unit {

using namespace dialogkit;

class Chat : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        display.setSize(Qor::mSize<short>(800, 600));
        start(true);
        // Logging in online opened the chat; each test opens its own.
        delete slotsChatDialog::activeDlg();
        hooks().reelsBusy = [this] { return spinning; };
        hooks().reapplyOffset = [this] { ++offsets; };
    }
    slotsChatDialog* open()
    {
        slotsChatDialog::show(g_client->state, true);
        return slotsChatDialog::activeDlg();
    }
    // The lines as the view shows them: a picture as "[name]", a line break
    // as "\n".
    static std::string viewText(slotsChatDialog* d)
    {
        Qor::html::MHTMLChatCtl* view = d->lineView();
        if (!view)
            return "<no page>";
        std::string const page = view->chatView().source();
        std::size_t at = page.find("<BODY>");
        std::size_t const end = page.rfind("</BODY>");
        if (at == std::string::npos || end == std::string::npos)
            return "<no body>";
        std::string out;
        for (at += 6; at < end;) {
            if (page[at] == '<') {
                std::size_t const close = page.find('>', at);
                std::string const tag = page.substr(at, close - at + 1);
                if (tag == "<br>")
                    out += "\n";
                else if (tag.rfind("<img src=\"", 0) == 0)
                    out += "[" + tag.substr(10, tag.size() - 12) + "]";
                at = close + 1;
                continue;
            }
            bool entity = false;
            for (auto [code, c] : {std::pair{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}})
                if (!entity && page.compare(at, std::strlen(code), code) == 0) {
                    out += c;
                    at += std::strlen(code);
                    entity = true;
                }
            if (!entity)
                out += page[at++];
        }
        return out;
    }
    std::vector<std::string> users(slotsChatDialog* d)
    {
        std::vector<std::string> out;
        auto* l = dynamic_cast<Qor::mList*>(d->getCtl(12));
        for (auto* i : l->getItems())
            out.push_back(l->getItemText(i->id));
        return out;
    }
    Qor::mRect<short> content(slotsChatDialog* d)
    {
        Qor::mPoint<short> at = d->getPosition();
        d->parentToDisplay(at);
        return Qor::mRect<short>(at, d->getContentSize());
    }
    bool spinning = false;
    int offsets = 0;
};

TEST_F(Chat, OfflineThereIsNoChat)
{
    services.onlinePlay = false;
    slotsChatDialog::show(g_client->state, true);
    EXPECT_EQ(slotsChatDialog::activeDlg(), nullptr);
    EXPECT_EQ(offsets, 0);
}

// Two sessions side by side: the window opened for the one that does not
// run asks its own lobby services whether there is chat, and sends the
// player's line on its own connection, signed with its own player's name.
TEST_F(Chat, TheWindowOfASessionIsItsOwnNotTheRunningOnes)
{
    struct Case {
        char const* name;
        bool otherOnline;
    };
    for (Case const& c : {Case{"the other session online", true}, Case{"the other session offline", false}}) {
        SCOPED_TRACE(c.name);
        lobbyServices otherServices = services;
        otherServices.userName = "zed";
        otherServices.onlinePlay = c.otherOnline;
        testkit::FakeConnection3 otherConn;
        SlotsSession other;
        other.services = &otherServices;
        other.connectedBy(&otherConn);
        ASSERT_TRUE(services.onlinePlay) << "the running session plays online";

        slotsChatDialog::show(other, true);
        slotsChatDialog* d = slotsChatDialog::activeDlg();
        if (!c.otherOnline) {
            EXPECT_EQ(d, nullptr) << "no chat for a session that plays offline";
            delete d;
            other.giveUpConnection();
            continue;
        }
        ASSERT_NE(d, nullptr);
        conn.sent.clear();
        d->getChatEdit()->setText("mine");
        press(d, 15);
        EXPECT_TRUE(conn.sent.empty()) << "nothing goes on the running session's connection";
        ASSERT_EQ(otherConn.sent.size(), 1u);
        using namespace wire;
        constexpr uint32_t chatId = qvIdOf<tag_SlotsChat>.wire;
        EXPECT_EQ(otherConn.bytesOf(chatId), head(chatId) + bytes({0}) + u32(0) + str("zed") + str("mine"));
        delete d;
        other.giveUpConnection();
    }
}

TEST_F(Chat, ItDocksAtTheRightEdgeAtTheStoredWidth)
{
    slotsChatDialog* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    // The window widens by the chat's frame beside the 800-pixel art, and
    // narrows again while the chat is hidden or gone.
    short const wide = short(800 + d->getFrameSize(false).width);
    EXPECT_EQ(display.getSize(), Qor::mSize<short>(wide, 600));
    EXPECT_EQ(content(d).width, 220);
    EXPECT_EQ(d->getFrameBounds(true).x, 800) << "the frame beside the art, whole in the window";
    EXPECT_EQ(d->getFrameBounds(false).x + d->getFrameBounds(false).width, wide) << "its shadow too";
    EXPECT_EQ(offsets, 1);
    slotsChatDialog::show(g_client->state, false);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(offsets, 2);
    EXPECT_EQ(display.getSize(), Qor::mSize<short>(800, 600));
    slotsChatDialog::show(g_client->state, true);
    EXPECT_EQ(slotsChatDialog::activeDlg(), d) << "hiding keeps the window";
    EXPECT_EQ(display.getSize(), Qor::mSize<short>(wide, 600));
    EXPECT_EQ(content(d).width, 220);
    EXPECT_EQ(d->getFrameBounds(true).x, 800) << "the frame beside the art, whole in the window";
    EXPECT_EQ(d->getFrameBounds(false).x + d->getFrameBounds(false).width, wide) << "its shadow too";
    delete d;
    EXPECT_EQ(display.getSize(), Qor::mSize<short>(800, 600));
    EXPECT_EQ(slotsGetProfileInt(GetSlotsClientName(), "chatWidth", -1), 200);
}

TEST_F(Chat, AStoredWidthOutOfRangeIsKeptToTheWindowsLimits)
{
    struct row {
        int stored, width;
    } const rows[] = {{1000, 300}, {-50, 25}, {25, 25}, {120, 120}};
    for (row const& r : rows) {
        slotsWriteProfileInt(GetSlotsClientName(), "chatWidth", r.stored);
        slotsChatDialog* d = open();
        EXPECT_EQ(content(d).width, r.width + 20) << r.stored;
        for (uint32_t id : {10u, 11u, 12u, 15u})
            EXPECT_GT(d->getCtl(id)->getSize().width, 0) << r.stored << " control " << id;
        delete d;
    }
}

TEST_F(Chat, ResizingKeepsTheHeightAndTheWidthLimits)
{
    slotsChatDialog* d = open();
    // The content's height: the display's less the frame's title and borders.
    short const h = d->getContentSize().height;
    EXPECT_EQ(d->getFrameBounds(false).height, 600) << "the whole frame in the window";
    struct row {
        short width, height;
        bool accepted;
    } const rows[] = {{250, h, true}, {300, h, true}, {301, h, false},
                      {24, h, false}, {25, h, true},  {220, short(h - 100), false}};
    for (row const& r : rows)
        EXPECT_EQ(d->validateResize(Qor::mSize<short>(r.width, r.height)), r.accepted) << r.width << "x" << r.height;
    spinning = true;
    EXPECT_FALSE(d->validateResize(Qor::mSize<short>(250, h))) << "not while the reels spin";
}

// On a taller display the view grows down to the input line: the user
// list moves down with it, or the view's newest lines would lie under it
// (at 1024x768 every line past the twelfth was hidden).
TEST_F(Chat, TheViewTheUserListAndTheInputLineNeverOverlap)
{
    for (short height : {short(600), short(768), short(900)}) {
        display.setSize(Qor::mSize<short>(short(height * 4 / 3), height));
        slotsChatDialog* d = open();
        Qor::mRect<short> const view = d->getCtl(11)->getBounds(), users = d->getCtl(12)->getBounds(),
                                input = d->getCtl(10)->getBounds();
        EXPECT_LE(view.y + view.height, users.y) << height << ": the view runs under the user list";
        EXPECT_LE(users.y + users.height, input.y) << height << ": the user list runs under the input line";
        EXPECT_EQ(users.height, 150) << height << ": the list keeps its height";
        delete d;
    }
}

TEST_F(Chat, ALineGoesOutAndComesBackInTheView)
{
    slotsChatDialog* d = open();
    d->getChatEdit()->setText("hello");
    conn.sent.clear();
    d->handleCtlEvent(d, 1);
    ASSERT_EQ(sentIds(), std::vector<uint32_t>{qvIdOf<tag_SlotsChat>.wire});
    tag_SlotsChat sent{};
    ASSERT_TRUE(lastSent(sent));
    EXPECT_STREQ(sent.text, "hello");
    EXPECT_EQ(textOf(d, 10), "");
    // The server sends it to everyone, the sender too.
    static char ann[] = "ann", hello[] = "hello";
    tag_SlotsChat back{};
    back.sender = ann;
    back.text = hello;
    deliver(back);
    EXPECT_EQ(viewText(d), "ann: hello\n");
}

// On a screen with no room for the machine and the chat at its stored width
// side by side (a real 800x600 screen), the chat folds to a tab under the
// panel's column instead of narrowing over the machine: nothing of it lies
// over the machine until the player opens it, and then it is a page over
// the whole window, its lines at least their stored width. A line arriving while it is folded marks the tab; a
// screen with room docks it beside the machine as before.
TEST_F(Chat, WithoutRoomBesideTheMachineTheChatFoldsToATab)
{
    auto clickAt = [this](Qor::mPoint<short> p) {
        for (auto type : {Qor::mMouseEvent::meMove, Qor::mMouseEvent::meLeftDown, Qor::mMouseEvent::meLeftUp}) {
            Qor::mMouseEvent e(type, type == Qor::mMouseEvent::meLeftDown ? Qor::mEvent::mbLeft : Qor::mEvent::mbNone,
                               Qor::mEvent::kqNone, p.x, p.y, false, display.findLayer(p));
            display.handleMouse(e);
        }
    };
    auto tab = [this]() -> Qor::mLayer* {
        for (Qor::mLayer* l = display.getFirstChild(); l; l = l->getNext())
            if (slotsChatDialog::isTab(l) && l->isVisible())
                return l;
        return nullptr;
    };
    slotsWriteProfileInt(GetSlotsClientName(), "chatWidth", 200);
    display.availRect = Qor::mRect<short>(0, 0, 800, 600);
    slotsChatDialog* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isFolded());
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(display.getSize(), Qor::mSize<short>(800, 600));
    Qor::mLayer* t = tab();
    ASSERT_NE(t, nullptr);
    Qor::mRect<short> const at = t->getBounds();
    EXPECT_EQ(at, Qor::mRect<short>(800 - slotsChatDialog::kTabWidth, slotsChatDialog::kTabTop,
                                    slotsChatDialog::kTabWidth, slotsChatDialog::kTabHeight));
    static char bob[] = "bob", hi[] = "hi ann";
    tag_SlotsChat line{};
    line.sender = bob;
    line.text = hi;
    deliver(line);
    EXPECT_TRUE(slotsChatDialog::tabMarked());
    clickAt(Qor::mPoint<short>(short(at.x + at.width / 2), short(at.y + at.height / 2)));
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->isOverMachine());
    EXPECT_FALSE(slotsChatDialog::tabMarked());
    EXPECT_GE(content(d).width, 220) << "the lines have at least their stored width";
    // A page in the machine's place: the whole window, none of the machine
    // beside it.
    EXPECT_EQ(d->getFrameBounds(false).x, 0);
    EXPECT_EQ(d->getFrameBounds(false).x + d->getFrameBounds(false).width, 800) << "whole in the window";
    EXPECT_EQ(viewText(d), "bob: hi ann\n");
    ASSERT_EQ(tab(), t);
    clickAt(Qor::mPoint<short>(short(at.x + at.width / 2), short(at.y + at.height / 2)));
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(display.getSize(), Qor::mSize<short>(800, 600));
    delete d;
    EXPECT_EQ(tab(), nullptr);

    display.availRect = Qor::mRect<short>(0, 0, 1280, 1024);
    d = open();
    EXPECT_FALSE(d->isFolded());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(tab(), nullptr);
    EXPECT_EQ(content(d).width, 220);
    EXPECT_GE(d->getFrameBounds(true).x, 800) << "beside the machine's 800 pixels";
    delete d;
}

// Ctrl+X leaves the machine for the lobby wherever the keyboard is: with the
// entry focused the key reaches the game (whose shell acts on it) and the
// line being typed stays as it was; other keys still type into the entry.
TEST_F(Chat, CtrlXInTheEntryReachesTheGame)
{
    struct gameKeys : Qor::mEvHandler {
        gameKeys() { Qor::mEvent::addHandler(*this); }
        ~gameKeys() override { Qor::mEvent::remHandler(*this); }
        bool onKbdEvent(Qor::mKbdEvent const& e) override
        {
            if (e.action == Qor::mKbdEvent::kaDown)
                seen.push_back({e.key, (e.qualifiers & Qor::mEvent::kqShortcut) != 0});
            return true;
        }
        std::vector<std::pair<int, bool>> seen;
    } gameSide;
    slotsChatDialog* d = open();
    Qor::mCtl* entry = d->getChatEdit();
    entry->setText("hello");
    entry->grabFocus();
    auto press = [&](Qor::mKbdEvent::mVirtkey k, Qor::mEvent::keyQualState q, char const* ch) {
        Qor::mKbdEvent down(true, false, k, q, ch ? 1 : 0, ch);
        down.action = Qor::mKbdEvent::kaDown;
        display.handleKbd(down);
        Qor::mKbdEvent up(false, false, k, q, 0, nullptr);
        up.action = Qor::mKbdEvent::kaUp;
        display.handleKbd(up);
    };
    press(Qor::mKbdEvent::vkX, Qor::mEvent::keyQualState(Qor::mEvent::kqControl | Qor::mEvent::kqShortcut), "\x18");
    EXPECT_EQ(gameSide.seen, (std::vector<std::pair<int, bool>>{{Qor::mKbdEvent::vkX, true}}));
    EXPECT_EQ(textOf(d, 10), "hello");
    gameSide.seen.clear();
    press(Qor::mKbdEvent::vkX, Qor::mEvent::kqNone, "x");
    EXPECT_TRUE(gameSide.seen.empty());
    EXPECT_NE(textOf(d, 10).find('x'), std::string::npos) << "typed into the entry";
}

// The chat carries the letters of ISO 8859-1 as the lobby's does: typed
// (as the display delivers a composed letter: text with no key of its own),
// sent and shown as they are; a character without a byte of that set is
// refused in words, once a line, and the line goes on.
TEST_F(Chat, LettersOfLatin1AreTypedSentAndShown)
{
    slotsChatDialog* d = open();
    Qor::mCtl* entry = d->getChatEdit();
    entry->grabFocus();
    auto type = [&](char const* text) {
        for (char const* at = text; *at; ++at) {
            Qor::mKbdEvent down(true, false, Qor::mKbdEvent::vkNone, Qor::mEvent::kqNone, 1, at);
            display.handleKbd(down);
            Qor::mKbdEvent up(false, false, Qor::mKbdEvent::vkNone, Qor::mEvent::kqNone, 0, nullptr);
            display.handleKbd(up);
        }
    };
    type("caf\xE9 cr\xE8me \xC0\xFF");
    EXPECT_EQ(textOf(d, 10), "caf\xE9 cr\xE8me \xC0\xFF");
    std::string const before = viewText(d);
    char const unheld[] = {Qor::kNoLatin1Char, Qor::kNoLatin1Char, '!', 0};
    type(unheld);
    EXPECT_EQ(textOf(d, 10), "caf\xE9 cr\xE8me \xC0\xFF!");
    std::string const said = viewText(d).substr(before.size());
    EXPECT_NE(said.find("cannot be typed here"), std::string::npos) << said;
    EXPECT_EQ(said.find("cannot be typed here"), said.rfind("cannot be typed here")) << "said once: " << said;
    conn.sent.clear();
    d->handleCtlEvent(d, 1);
    tag_SlotsChat sent{};
    ASSERT_TRUE(lastSent(sent));
    EXPECT_STREQ(sent.text, "caf\xE9 cr\xE8me \xC0\xFF!");
    static char bob[] = "bob", line[] = "caf\xE9 cr\xE8me";
    tag_SlotsChat back{};
    back.sender = bob;
    back.text = line;
    deliver(back);
    EXPECT_NE(viewText(d).find("bob: caf\xE9 cr\xE8me\n"), std::string::npos) << viewText(d);
}

// Lines of every player stay in the view one under the other, the first
// one too: the view reads many lines and takes no typing.
TEST_F(Chat, EveryPlayersLinesStayOneUnderTheOther)
{
    slotsChatDialog* d = open();
    auto* view = dynamic_cast<Qor::mEnhEditCtl*>(d->getCtl(11));
    ASSERT_NE(view, nullptr);
    uint32_t const wanted = Qor::mEnhEditCtl::eaMultiLine | Qor::mEnhEditCtl::eaReadOnly;
    EXPECT_EQ(view->getTrueAttrib() & wanted, wanted);
    static char ann[] = "ann", bob[] = "bob", carol[] = "carol", one[] = "one from ann", two[] = "two from bob",
                three[] = "three from carol";
    struct said {
        char* who;
        char* words;
    };
    for (said s : {said{ann, one}, said{bob, two}, said{carol, three}}) {
        tag_SLOTS_USER arrives{};
        arrives.userName = s.who;
        deliver(arrives);
        tag_SlotsChat line{};
        line.sender = s.who;
        line.text = s.words;
        deliver(line);
    }
    EXPECT_EQ(viewText(d), "ann: one from ann\nbob: two from bob\ncarol: three from carol\n");
    EXPECT_EQ(users(d), (std::vector<std::string>{"ann", "bob", "carol"}));
}

// A smiley code in a game's chat line shows as its picture, as it does in
// the lobby's chat; what looks like mark-up shows as the player typed it.
TEST_F(Chat, SmileyCodesShowAsTheirPicturesAndMarkUpAsTyped)
{
    slotsChatDialog* d = open();
    Qor::html::MHTMLChatCtl* view = d->lineView();
    ASSERT_NE(view, nullptr);
    struct row {
        char const* words;
        char const* shown;
    } const rows[] = {
        {"hi :-) ann", "bob: hi [smiley0] ann\n"},
        {"O:-) and :)", "bob: [smiley14] and [smiley0]\n"},
        {">:o <b>not bold</b> & \"so\"", "bob: [smiley9] <b>not bold</b> & \"so\"\n"},
        {"8-):-D;-)", "bob: [smiley13][smiley15][smiley8]\n"},
        {"no codes: 8) :o", "bob: no codes: 8) :o\n"},
    };
    static char bob[] = "bob";
    for (row const& r : rows) {
        std::string words = r.words;
        tag_SlotsChat line{};
        line.sender = bob;
        line.text = words.data();
        deliver(line);
        std::string const all = viewText(d);
        ASSERT_GE(all.size(), std::strlen(r.shown)) << r.words;
        EXPECT_EQ(all.substr(all.size() - std::strlen(r.shown)), r.shown) << r.words;
    }
    // The page gets each picture it names from the lobby's parts archive.
    for (int i : {0, 8, 9, 13, 14, 15}) {
        int w = 0, h = 0;
        std::string const name = "smiley" + std::to_string(i);
        Qor::mBitmap* picture = view->chatView().loadImage(name.c_str(), w, h);
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_GT(picture->getSize().width, 4) << name;
        picture->release();
    }
    int w = 0, h = 0;
    EXPECT_EQ(view->chatView().loadImage("smiley16", w, h), nullptr);
}

// The rows of the control's area on the display where a pixel of the
// smiley's yellow is drawn.
int yellowRows(Qor::mCtl& c)
{
    Qor::mPoint<short> at = c.getPosition();
    c.parentToDisplay(at);
    Qor::mRect<short> const area(at, c.getSize());
    Qor::mDisplay& d = *Qor::mApp::display;
    Qor::mBitmap* frame =
        Qor::mBitmap::create(d.getSize(), Qor::mColorSpec(0xFF000000u), Qor::mBitmap::pf32Bit, nullptr);
    frame->pushClip(area);
    d.internalUpdate(*frame, Qor::mPoint<short>(), area);
    frame->popClip();
    int rows = 0;
    for (short y = area.y; y < area.y + area.height; ++y) {
        bool yellow = false;
        for (short x = area.x; x < area.x + area.width && !yellow; ++x) {
            Qor::mColorSpec const p = frame->getPixel(Qor::mPoint<short>(x, y));
            yellow = p.red() > 180 && p.green() > 120 && p.blue() < 90;
        }
        rows += yellow;
    }
    frame->release();
    return rows;
}

// A smiley is drawn whole at the end of a line of any length: a short one,
// one that it ends at the view's edge, and one that wraps it to a line of
// its own (the smiley showed its top rows only).
TEST_F(Chat, ASmileyIsDrawnWhole)
{
    std::vector<std::string> lines;
    for (std::string filler; filler.size() < 80; filler += "w ")
        lines.push_back(filler + ":-)");
    for (std::string const& words : lines) {
        slotsChatDialog* d = open();
        Qor::html::MHTMLChatCtl* view = d->lineView();
        ASSERT_NE(view, nullptr);
        int w = 0, h = 0;
        Qor::mBitmap* picture = view->chatView().loadImage("smiley0", w, h);
        ASSERT_NE(picture, nullptr);
        int const tall = picture->getSize().height;
        picture->release();
        static char bob[] = "bob", earlier[] = "earlier";
        // The view is drawn before the line comes: the line is added to the
        // page drawn so far, as on a player's screen.
        tag_SlotsChat first{};
        first.sender = bob;
        first.text = earlier;
        deliver(first);
        EXPECT_EQ(yellowRows(*view), 0);
        std::string text = words;
        tag_SlotsChat line{};
        line.sender = bob;
        line.text = text.data();
        deliver(line);
        EXPECT_GE(yellowRows(*view), tall - 4) << words << ": the smiley is " << tall << " rows tall";
        std::string const shown = viewText(d);
        EXPECT_NE(shown.find("[smiley0]"), std::string::npos) << shown;
        delete d;
    }
}

// The view of the lines takes no typing and shows no caret, focused or not;
// the entry shows one while it has the keyboard.
TEST_F(Chat, OnlyTheFocusedEntryHasACaret)
{
    slotsChatDialog* d = open();
    auto* view = dynamic_cast<Qor::mEnhEditCtl*>(d->getCtl(11));
    auto* entry = dynamic_cast<Qor::mEnhEditCtl*>(d->getChatEdit());
    ASSERT_TRUE(view && entry);
    static char bob[] = "bob", hi[] = "hi";
    tag_SlotsChat line{};
    line.sender = bob;
    line.text = hi;
    deliver(line);
    view->grabFocus();
    EXPECT_TRUE(view->isFocused());
    EXPECT_EQ(view->getCaret(), nullptr) << "the view of the lines has a caret";
    entry->grabFocus();
    EXPECT_NE(entry->getCaret(), nullptr);
    EXPECT_EQ(view->getCaret(), nullptr);
    view->grabFocus();
    EXPECT_EQ(entry->getCaret(), nullptr);
    EXPECT_EQ(view->getCaret(), nullptr) << "the view of the lines has a caret";
}

// A line goes out by Return in the entry as by Send, at rest and while the
// reels spin; a line too long to send stays in the entry for the player to
// shorten, and the chat says why it was not sent.
TEST_F(Chat, ReturnAndSendSendALineAtRestAndWhileTheReelsSpin)
{
    slotsChatDialog* d = open();
    struct Case {
        char const* name;
        bool spin;
        bool byReturn;
    };
    for (Case const& c : {Case{"Return at rest", false, true}, Case{"Send at rest", false, false},
                          Case{"Return while spinning", true, true}, Case{"Send while spinning", true, false}}) {
        SCOPED_TRACE(c.name);
        spinning = c.spin;
        auto say = [&] {
            if (c.byReturn)
                d->handleCtlEvent(d, 1);
            else
                press(d, 15);
        };
        d->getChatEdit()->setText("now");
        conn.sent.clear();
        say();
        ASSERT_EQ(sentIds(), std::vector<uint32_t>{qvIdOf<tag_SlotsChat>.wire});
        tag_SlotsChat sent{};
        ASSERT_TRUE(lastSent(sent));
        EXPECT_STREQ(sent.text, "now");
        EXPECT_EQ(textOf(d, 10), "");

        std::string const longest(255, 'y'), tooLong(256, 'x');
        d->getChatEdit()->setText(longest.c_str());
        say();
        EXPECT_EQ(conn.sent.size(), 2u) << "255 characters go";
        std::string const before = viewText(d);
        d->getChatEdit()->setText(tooLong.c_str());
        say();
        EXPECT_EQ(conn.sent.size(), 2u) << "256 characters are too many";
        EXPECT_EQ(textOf(d, 10), tooLong) << "the line stays for the player to shorten";
        EXPECT_EQ(viewText(d), before +
                                   "Your line was not sent: it is longer than 255 characters. Please shorten it or "
                                   "send it in parts.\n");
    }
}

// What the server says to this player alone (a refused chat line, a squelch,
// money paused) is a line of the chat, one line for each text.
TEST_F(Chat, TheServersWordsToThePlayerAreLinesOfTheChat)
{
    slotsChatDialog* d = open();
    ASSERT_NE(g_client, nullptr);
    for (std::string said :
         {std::string("Your line was not sent because you are not in a chat group, so nobody would hear it."),
          std::string("You are sending chat too quickly, so some of your lines were not sent."), std::string("")}) {
        std::string const before = viewText(d);
        g_client->onMessageReceived(&said, &conn, 0);
        EXPECT_EQ(viewText(d), said.empty() ? before : before + said + "\n");
    }
}

TEST_F(Chat, TheUserListKeepsNamesOnceAndGroupsOnAClear)
{
    slotsChatDialog* d = open();
    d->addUser("bob");
    d->addUser("bob");
    d->addGroup("(Group) dice");
    d->addUser("cy");
    EXPECT_EQ(users(d), (std::vector<std::string>{"bob", "(Group) dice", "cy"}));
    d->removeUser("bob");
    d->addUser(nullptr);
    EXPECT_EQ(users(d), (std::vector<std::string>{"(Group) dice"}));
    d->enableGroupButtons(true, "dice");
    EXPECT_EQ(std::string(d->getText()), "Chat - dice");
}

// The names of the user list as the display draws them: the number of
// bands of inked pixel rows, one band per drawn name.
int drawnNames(Qor::mList& l)
{
    Qor::mPoint<short> at = l.getPosition();
    l.parentToDisplay(at);
    Qor::mRect<short> area(at, l.getSize());
    area -= l.getInsets();
    Qor::mDisplay& d = *Qor::mApp::display;
    Qor::mBitmap* frame =
        Qor::mBitmap::create(d.getSize(), Qor::mColorSpec(0xFF000000u), Qor::mBitmap::pf32Bit, nullptr);
    frame->pushClip(area);
    d.internalUpdate(*frame, Qor::mPoint<short>(), area);
    frame->popClip();
    auto const* base = static_cast<unsigned char const*>(frame->getData());
    auto pixel = [&](int x, int y) {
        return reinterpret_cast<uint32_t const*>(base + std::size_t(y) * frame->getStride())[x];
    };
    // The list's own background is the colour of its first inner pixel.
    uint32_t const ground = pixel(area.x, area.y);
    int bands = 0;
    bool inBand = false;
    for (int y = area.y; y < area.y + area.height; ++y) {
        bool inked = false;
        for (int x = area.x; x < area.x + area.width && !inked; ++x)
            inked = pixel(x, y) != ground;
        bands += inked && !inBand ? 1 : 0;
        inBand = inked;
    }
    frame->release();
    return bands;
}

// Every player at the table is drawn in the list, not only the first, and
// one who leaves is taken out while the others stay drawn.
TEST_F(Chat, TheUserListDrawsEveryNameAtTheTableUntilTheyLeave)
{
    slotsChatDialog* d = open();
    auto* l = dynamic_cast<Qor::mList*>(d->getCtl(12));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(drawnNames(*l), 0);
    static char ann[] = "ann", bob[] = "bob", carol[] = "carol";
    int shown = 0;
    for (char* who : {ann, bob, carol}) {
        tag_SLOTS_USER arrives{};
        arrives.userName = who;
        deliver(arrives);
        EXPECT_EQ(drawnNames(*l), ++shown) << who;
    }
    EXPECT_EQ(users(d), (std::vector<std::string>{"ann", "bob", "carol"}));
    tag_SlotsUserLeft gone{};
    gone.userName = bob;
    deliver(gone);
    EXPECT_EQ(users(d), (std::vector<std::string>{"ann", "carol"}));
    EXPECT_EQ(drawnNames(*l), 2);
}

tag_SLOTS_TNMT_RECORDWPOS record(char* name, uint16_t round, int credit, uint32_t position)
{
    tag_SLOTS_TNMT_RECORDWPOS r{};
    r.playerName = name;
    r.round = round;
    r.credit = credit;
    r.position = position;
    return r;
}

class TopTen : public Chat {};

TEST_F(TopTen, StandingsShowTheOwnLineAndKeepTheSelectionOnItsRecord)
{
    static char ann[] = "ann", bob[] = "bob", cy[] = "cy";
    tag_SLOTS_TNMT_RECORDWPOS rows[3] = {record(ann, 1, 500, 2), record(bob, 1, 900, 0), record(cy, 2, 40, 1)};
    tag_SLOTS_TNMT_RECORDSWPOS list{};
    list.count = 3;
    list.records = rows;
    slotsTopTenDialog::UpdateTopTen(list);
    slotsTopTenDialog* d = slotsTopTenDialog::activeDlg();
    ASSERT_NE(d, nullptr);
    auto* l = dynamic_cast<Qor::mList*>(d->getCtl(16));
    std::vector<std::string> texts;
    for (auto* i : l->getItems())
        texts.push_back(l->getItemText(i->id));
    EXPECT_EQ(texts, (std::vector<std::string>{"User ann current position is 2", " 0 (Round  1) credit =  900 bob",
                                               " 1 (Round  2) credit =   40 cy", " 2 (Round  1) credit =  500 ann"}));
    l->selectItem(102); // cy
    rows[2].position = 3;
    rows[1].position = 1;
    slotsTopTenDialog::UpdateTopTen(list);
    EXPECT_EQ(slotsTopTenDialog::activeDlg(), d);
    EXPECT_STREQ(l->getItemText(l->getSelected()), " 3 (Round  2) credit =   40 cy");
    EXPECT_TRUE(key(d, Qor::mKbdEvent::vkEscape));
    EXPECT_EQ(slotsTopTenDialog::activeDlg(), nullptr);
}

TEST_F(TopTen, WithAnotherDialogOpenTheStandingsAreOnlyMerged)
{
    static char bob[] = "bob";
    tag_SLOTS_TNMT_RECORDWPOS rows[1] = {record(bob, 1, 900, 0)};
    tag_SLOTS_TNMT_RECORDSWPOS list{};
    list.count = 1;
    list.records = rows;
    installMachineList(machineListBuilder().add(1001, "z", "wubrik1").record());
    auto* m = new CMachineDlg(session(), CSlotSuitcase::Load(54), session().machinelist(), false);
    slotsTopTenDialog::UpdateTopTen(list);
    EXPECT_EQ(slotsTopTenDialog::activeDlg(), nullptr);
    EXPECT_EQ(session().standings.records.size(), 1u);
    delete m;
    slotsTopTenDialog::UpdateTopTen(list);
    EXPECT_NE(slotsTopTenDialog::activeDlg(), nullptr);
}

} // namespace chat_test_unit
