// The lobby window's events over the program's archive: the chat history,
// the control table with the records it sends (as encoded bytes), the keys
// typed anywhere, the activity each event reports, and the four menus with
// their items and commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "chatHistory.h"
#include "dialogKit.h"
#include "dlgGroup.h"
#include "dlgSession.h"
#include "helpStats.h"
#include "lobbyControls.h"
#include "lobbyMenus.h"
#include "mBitmap.h"
#include "mButton.h"
#include "mEditCtl.h"
#include "mLatin1.h"
#include "mList.h"
#include "mPopup.h"
#include "messageKit.h"
#include "runState.h"

namespace windowEvents_test_unit {

using namespace lobbyClientNS;
using dialogkit::decoded;

namespace {

// Each call to next moves the history's own cursor, so a second recall on the same object goes on
// from where the last one stopped. The tests below rely on that when they turn from backward to
// forward.
std::vector<std::string> recall(chatHistory& h, bool forward, int n)
{
    std::vector<std::string> out;
    for (int k = 0; k < n; ++k) {
        char const* line = h.next(forward);
        // A null from next becomes a visible word, since building a std::string from a null
        // pointer is undefined.
        out.push_back(line ? line : "(none)");
    }
    return out;
}

// Backward recall gives the line just sent first and then older ones. With hello, one, two stored,
// four steps back give two, one, hello and again two. The cursor then stands on two, so two steps
// forward wrap to hello and reach one.
TEST(ChatHistory, RecallStartsWithTheLineSentAndWraps)
{
    chatHistory h;
    EXPECT_EQ(h.next(false), nullptr);
    h.add("hello");
    h.add("HELLO"); // the same line ignoring case: still one entry
    EXPECT_EQ(h.count(), 1u);
    EXPECT_EQ(recall(h, false, 2), (std::vector<std::string>{"hello", "hello"}));
    h.add("one");
    h.add("two");
    // An empty line is not stored, so the count is three after it.
    h.add("");
    EXPECT_EQ(h.count(), 3u);
    EXPECT_EQ(recall(h, false, 4), (std::vector<std::string>{"two", "one", "hello", "two"}));
    EXPECT_EQ(recall(h, true, 2), (std::vector<std::string>{"hello", "one"}));
    // Sending an older line again brings the cursor back to it.
    h.add("Hello");
    // The entry answers in its first spelling: adding "Hello" moves the cursor but leaves the
    // stored text "hello". The next step back gives "two".
    EXPECT_EQ(recall(h, false, 2), (std::vector<std::string>{"hello", "two"}));
    ASSERT_NE(h.find("ONE"), nullptr);
    EXPECT_EQ(*h.find("ONE"), "one");
}

TEST(ChatHistory, ThirtyOneLinesKeepTheNewestThirty)
{
    chatHistory h;
    for (int k = 1; k <= 31; ++k)
        h.add(("line " + std::to_string(k)).c_str());
    EXPECT_EQ(h.count(), 30u);
    EXPECT_EQ(h.find("line 1"), nullptr);
    EXPECT_NE(h.find("line 2"), nullptr);
    EXPECT_EQ(recall(h, false, 1), (std::vector<std::string>{"line 31"}));
    // From the newest, forward wraps to the oldest kept.
    EXPECT_EQ(recall(h, true, 1), (std::vector<std::string>{"line 2"}));
    // After clear, next returns null again, as it does for a history that never held a line.
    h.clear();
    EXPECT_EQ(h.count(), 0u);
    EXPECT_EQ(h.next(true), nullptr);
}

// Gives the tests an opened lobby window and short ways to feed it. Events go straight into the
// window's handlers, and what comes of them is read from its members, from the client and from the
// records collected in wire->sent.
class Window : public dialogkit::DialogTest {
protected:
    // The pointer is checked with EXPECT and an if, because gtest's ASSERT macros cannot be used
    // in a function that returns a value. A caller can therefore get null.
    lobbyControls* open(bool online = true)
    {
        session(online);
        lobbyControls* w = client->lobbyWindow();
        EXPECT_NE(w, nullptr);
        if (w)
            w->enableControls(true, 0, false);
        // Anything sent while the session and the window were being set up is discarded, so the
        // tests can count records from zero.
        wire->sent.clear();
        return w;
    }
    // Calls the window's key handler directly, without the display and its focus. A zero c means a
    // key without a character: length 0 and a null pointer. The character's address is that of the
    // parameter, good only during the call.
    static void key(lobbyControls* w, Qor::mKbdEvent::mVirtkey k, Qor::mEvent::keyQualState q = Qor::mEvent::kqNone,
                    char c = 0, bool down = true)
    {
        w->onKbdEvent(Qor::mKbdEvent(down, false, k, q, c ? 1 : 0, c ? &c : nullptr));
    }
    static std::string text(Qor::mEditCtl* e) { return e->getText() ? e->getText() : ""; }
    // Inserts under the fixed id 7, so a caller that selects a second group must first remove the
    // earlier row.
    void selectGroup(lobbyControls* w, char const* name)
    {
        w->groupList->insert(7, name, nullptr, -1);
        w->groupList->selectItem(7);
    }
};

// Only code 3 from an entry changes which one is active; code 1 leaves the flag as it was. The
// handler's result tells whether it took the event: with code 2, id 4242 is taken and 32001 is
// not.
TEST_F(Window, EntriesTellWhichOneIsActive)
{
    lobbyControls* w = open();
    w->onCtlEvent(Qor::mCtlEvent(lobbyId::groupChatEdit, 3));
    EXPECT_FALSE(w->lobbyEditActive);
    w->onCtlEvent(Qor::mCtlEvent(lobbyId::chatEdit, 1));
    EXPECT_FALSE(w->lobbyEditActive);
    w->onCtlEvent(Qor::mCtlEvent(lobbyId::chatEdit, 3));
    EXPECT_TRUE(w->lobbyEditActive);
    EXPECT_TRUE(w->onCtlEvent(Qor::mCtlEvent(4242, 2)));
    EXPECT_FALSE(w->onCtlEvent(Qor::mCtlEvent(32001, 2)));
}

// Each case sets the group state and the selected row, presses one button, and checks the record
// sent and the state left behind. Joining "friends" in state 0 sends 1007 and moves to state 2; in
// state 1 the same press sends nothing. Leaving in state 1 sends 1008 with an empty name and keeps
// state 1.
TEST_F(Window, GroupButtonsSendTheirRequests)
{
    struct {
        std::uint32_t button;
        std::uint32_t state;
        char const* selected; // null: none
        unsigned long record; // 0: nothing
        char const* name;
        std::uint32_t stateAfter;
    } const cases[] = {
        {lobbyId::joinGroup, 0, "friends", 1007, "friends", 2},
        {lobbyId::joinGroup, 1, "friends", 0, nullptr, 1},
        {lobbyId::joinGroup, 0, nullptr, 0, nullptr, 0},
        {lobbyId::leaveGroup, 1, nullptr, 1008, "", 1},
        {lobbyId::leaveGroup, 0, nullptr, 0, nullptr, 0},
        {lobbyId::listGroup, 0, "friends", 1009, "friends", 0},
        {lobbyId::listGroup, 0, nullptr, 0, nullptr, 0},
        // In a group with none selected: the own group.
        {lobbyId::listGroup, 1, nullptr, 1009, "mine", 1},
        // The own private group's row, marked so, lists the group.
        {lobbyId::listGroup, 1, "mine (private)", 1009, "mine", 1},
        {lobbyId::listGroup, 0, "friends (private)", 1009, "friends (private)", 0},
    };
    lobbyControls* w = open();
    // The client learns its own group's name from a join record handled as if it had arrived. The
    // list cases without a selection, or with the private mark, need that name. The cast is there
    // because the record's field is a pointer to non-const char.
    tag_lobbyJoinGroup mine{const_cast<char*>("mine")};
    client->handleLobbyRecord(qvIdOf<tag_lobbyJoinGroup>.wire, &mine);
    ASSERT_STREQ(client->group().name, "mine");
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + " in state " + std::to_string(c.state));
        wire->sent.clear();
        client->setGroupMember(int(c.state));
        // At most one row is left over from the case before; without removing it, a case with no
        // selection would still find the old one.
        if (w->groupList->getCount())
            w->groupList->removeItem(0);
        if (c.selected)
            selectGroup(w, c.selected);
        w->onCtlEvent(Qor::mCtlEvent(c.button, 2));
        EXPECT_EQ(client->group().state, c.stateAfter);
        if (!c.record) {
            EXPECT_TRUE(wire->sent.empty());
            continue;
        }
        ASSERT_EQ(wire->sent.size(), 1u);
        EXPECT_EQ(wire->sent[0].id, c.record);
        // The record id picks the type to decode with, so the name is read through the matching
        // structure.
        if (c.record == 1007)
            EXPECT_STREQ(decoded<tag_lobbyJoinGroup>(wire->sent[0])->groupName, c.name);
        else if (c.record == 1008)
            EXPECT_STREQ(decoded<tag_lobbyLeaveGroup>(wire->sent[0])->groupName, c.name);
        else
            EXPECT_STREQ(decoded<tag_lobbyListGroup>(wire->sent[0])->groupName, c.name);
    }
    // New group opens its dialog.
    w->onCtlEvent(Qor::mCtlEvent(lobbyId::createGroup, 2));
    EXPECT_NE(showing<createGroup>(), nullptr);
}

// One leading space is taken off the row's text before it is copied, and no more than one: "  cy"
// becomes " cy".
TEST_F(Window, AClickedUserGoesToTheClipboard)
{
    lobbyControls* w = open();
    struct {
        char const* row;
        char const* copied;
    } const cases[] = {{" ann", "ann"}, {"bob", "bob"}, {"  cy", " cy"}};
    std::uint32_t id = 50;
    for (auto const& c : cases) {
        // The list is emptied first so that the new row is the top one, where the click is aimed.
        while (w->userList->getCount())
            w->userList->removeItem(0);
        w->userList->insert(id++, c.row, nullptr, -1);
        // The list reports code 5 for the row under a right-button release.
        Qor::mRect<short> const r = w->userList->getBounds();
        // Eight pixels in from the left and three below the top inset, which falls inside the
        // first row.
        Qor::mPoint<short> at(short(r.x + 8), short(r.y + w->userList->getInsets().top + 3));
        w->userList->handleMouse(Qor::mMouseEvent(Qor::mMouseEvent::meRightUp, Qor::mEvent::mbNone, Qor::mEvent::kqNone,
                                                  at.x, at.y, false, w->userList));
        std::string board;
        ASSERT_TRUE(Qor::mApp::app->GetClipboard(board));
        EXPECT_EQ(board, c.copied);
    }
}

// A key given to the window is passed on to one of the two entries. Here lobbyEditActive decides
// once the group pane shows: false sends b to the group entry, true sends c after the a already in
// the lobby entry.
TEST_F(Window, TypingAnywhereGoesToTheActiveEntry)
{
    lobbyControls* w = open();
    key(w, Qor::mKbdEvent::vkA, Qor::mEvent::kqNone, 'a');
    EXPECT_EQ(text(w->chatEdit), "a");
    // With the group pane shown and the group entry last used, it takes the typing.
    client->setGroupMember(1);
    w->lobbyEditActive = false;
    key(w, Qor::mKbdEvent::vkB, Qor::mEvent::kqNone, 'b');
    EXPECT_EQ(text(w->groupChatEdit), "b");
    EXPECT_EQ(text(w->chatEdit), "a");
    w->lobbyEditActive = true;
    key(w, Qor::mKbdEvent::vkC, Qor::mEvent::kqNone, 'c');
    EXPECT_EQ(text(w->chatEdit), "ac");
}

// Return empties the entry each time, but the three lines differ in the rest. The repeated "hi
// all" is sent twice and kept once in the history; the empty line is neither sent nor kept.
TEST_F(Window, ReturnSendsKeepsHistoryAndEmptiesTheEntry)
{
    lobbyControls* w = open();
    for (char const* line : {"hi all", "hi all", ""}) {
        w->chatEdit->setText(line);
        key(w, Qor::mKbdEvent::vkReturn);
        EXPECT_EQ(text(w->chatEdit), "");
    }
    EXPECT_EQ(w->countChatHistory(false), 1u);
    ASSERT_EQ(wire->sent.size(), 2u);
    decoded<tag_lobbyChat> r(wire->sent[1]);
    EXPECT_EQ(r->number, 0u);
    EXPECT_STREQ(r->userName, "Ann");
    EXPECT_STREQ(r->text, "hi all");
    key(w, Qor::mKbdEvent::vkUp);
    EXPECT_EQ(text(w->chatEdit), "hi all");
    // With a single line in the history, a second step back wraps to the same line.
    key(w, Qor::mKbdEvent::vkUp);
    EXPECT_EQ(text(w->chatEdit), "hi all");
    // The group entry keeps its own history and sends group chat.
    client->setGroupMember(1);
    w->lobbyEditActive = false;
    wire->sent.clear();
    w->groupChatEdit->setText("team");
    key(w, Qor::mKbdEvent::vkReturn);
    ASSERT_EQ(wire->sent.size(), 1u);
    EXPECT_EQ(wire->sent[0].id, qvIdOf<tag_lobbyGroupChat>.wire);
    EXPECT_EQ(w->countChatHistory(true), 1u);
    EXPECT_EQ(w->countChatHistory(false), 1u);
}

// Columns of the control's own drawing that hold dark ink (text, a caret),
// rows of ink nearly all along (a frame's lines) aside.
int inkColumns(Qor::mCtl* c)
{
    // Drawn where it stands on a picture of the display (the entries are the
    // display's children), on white.
    Qor::mRect<short> const r = c->getBounds();
    // The picture is as large as the display because the control draws at its own place there; the
    // pixel reader adds r.x and r.y to match. The control has to lie within the display, as the
    // reader checks no bounds.
    Qor::mBitmap* b = Qor::mBitmap::create(Qor::mApp::display->getSize(), Qor::mColorSpec(0xFFFFFFFFu),
                                           Qor::mBitmap::pf32Bit, nullptr);
    c->internalUpdate(*b, Qor::mPoint<short>(), r);
    // Dark means that red, green and blue are all below 0x60, so coloured or grey pixels with one
    // brighter channel do not count.
    auto dark = [&](int x, int y) {
        auto const* row = static_cast<unsigned char const*>(b->getData()) + (r.y + y) * b->getStride();
        std::uint32_t const p = reinterpret_cast<std::uint32_t const*>(row)[r.x + x];
        return ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
    };
    std::vector<bool> inked(std::size_t(r.width), false);
    for (int y = 0; y < r.height; ++y) {
        int n = 0;
        for (int x = 0; x < r.width; ++x)
            n += dark(x, y);
        // In an entry 100 pixels wide, a row with 81 or more dark pixels is taken for a frame line
        // and skipped. Otherwise that one row would mark nearly all columns as inked.
        if (n > r.width * 4 / 5)
            continue;
        for (int x = 0; x < r.width; ++x)
            if (dark(x, y))
                inked[std::size_t(x)] = true;
    }
    b->release();
    return int(std::count(inked.begin(), inked.end(), true));
}

// Keys as the display routes them: the focused entry takes the typing first.
void typeKeys(Qor::mDisplay& d, std::string const& keys)
{
    for (char c : keys) {
        d.handleKbd(Qor::mKbdEvent(true, false, Qor::mKbdEvent::vkNone, Qor::mEvent::kqNone, 1, &c));
        d.handleKbd(Qor::mKbdEvent(false, false, Qor::mKbdEvent::vkNone, Qor::mEvent::kqNone, 0, nullptr));
    }
}

// For keys known by their virtual key, with a character where they have one, as Return has. Unlike
// Window::key, this passes through the display, so the focused control sees the key before the
// window may.
void pressKey(Qor::mDisplay& d, Qor::mKbdEvent::mVirtkey k, char c = 0)
{
    d.handleKbd(Qor::mKbdEvent(true, false, k, Qor::mEvent::kqNone, c ? 1 : 0, c ? &c : nullptr));
    d.handleKbd(Qor::mKbdEvent(false, false, k, Qor::mEvent::kqNone, 0, nullptr));
}

// Runs the same steps for both entries: type, send with Return, recall with the up arrow. It shows
// that focus in an entry does not keep Return and the arrow from the window.
TEST_F(Window, TheFocusedEntryShowsTheTypingAndLeavesTheWindowItsKeys)
{
    lobbyControls* w = open();
    for (bool group : {false, true}) {
        SCOPED_TRACE(group ? "group entry" : "lobby entry");
        Qor::mEditCtl* entry = group ? w->groupChatEdit : w->chatEdit;
        if (group) {
            client->setGroupMember(1);
            entry->grabFocus();
            // Focus and the window's idea of the active entry are two things. The code 3 event
            // sets the second, so that Return and the arrow work on the group entry.
            w->onCtlEvent(Qor::mCtlEvent(lobbyId::groupChatEdit, 3));
        }
        ASSERT_EQ(shown.focus, entry);
        wire->sent.clear();
        // The empty entry's own ink is the baseline: typing must add at least 30 columns, and
        // sending must bring the count back to within 3.
        int const bare = inkColumns(entry);
        typeKeys(shown, "the line typed");
        EXPECT_EQ(text(entry), "the line typed");
        EXPECT_GE(inkColumns(entry), bare + 30) << "the typed text is drawn in the entry";
        pressKey(shown, Qor::mKbdEvent::vkReturn, '\r');
        ASSERT_EQ(wire->sent.size(), 1u);
        EXPECT_EQ(wire->sent[0].id, group ? qvIdOf<tag_lobbyGroupChat>.wire : qvIdOf<tag_lobbyChat>.wire);
        // The text is copied into a std::string within this expression, because the decoded
        // temporary is destroyed at its end.
        std::string const sent =
            group ? decoded<tag_lobbyGroupChat>(wire->sent[0])->text : decoded<tag_lobbyChat>(wire->sent[0])->text;
        EXPECT_EQ(sent, "the line typed") << "exactly the line shown";
        EXPECT_EQ(text(entry), "");
        EXPECT_LE(inkColumns(entry), bare + 3) << "at most a caret is left";
        // The up arrow brings the sent line back, though the entry has the focus.
        pressKey(shown, Qor::mKbdEvent::vkUp);
        EXPECT_EQ(text(entry), "the line typed");
        EXPECT_EQ(shown.focus, entry);
    }
}

TEST_F(Window, AnEntryRefusesInWordsWhatItCannotTake)
{
    lobbyControls* w = open();
    // Reads the chat queue afresh at each call, so the counts before and after typing can be
    // compared.
    auto said = [&] { return messagekit::lines(w->chatQueue); };
    std::string const full(128, 'x');
    w->chatEdit->setText(full.c_str());
    // The typing must meet a full line with nothing selected, since typing over a selection would
    // replace it and leave room.
    w->chatEdit->setSelect(128, 0);
    std::size_t const before = said().size();
    // Two keys are refused here, yet the queue may grow by one line only.
    typeKeys(shown, "yz");
    EXPECT_EQ(text(w->chatEdit), full) << "the line keeps what it can hold";
    std::vector<std::string> lines = said();
    ASSERT_EQ(lines.size(), before + 1) << "one word for the line, not one a key";
    EXPECT_NE(lines.back().find("Your line is full: a chat line holds 128 characters"), std::string::npos)
        << lines.back();
    EXPECT_EQ(lines.back().substr(lines.back().size() - 6), "FF0000");
    pressKey(shown, Qor::mKbdEvent::vkReturn, '\r');
    ASSERT_EQ(wire->sent.size(), 1u);
    EXPECT_EQ(std::string(decoded<tag_lobbyChat>(wire->sent[0])->text), full);
    // ISO 8859-1 letters are typed as they are and sent so; a character
    // without a byte (the window system hands it on as the substitute) is
    // refused in words, not dropped in silence, and typing goes on after
    // it; after a sent line the entry says so again.
    typeKeys(shown, "caf\xE9 \xEB");
    EXPECT_EQ(text(w->chatEdit), "caf\xE9 \xEB");
    // The first character is refused, while the space and the accented letter after it are
    // accepted. The entry therefore gains two characters from the three typed.
    typeKeys(shown, (std::string(1, Qor::kNoLatin1Char) + " \xE9").c_str());
    EXPECT_EQ(text(w->chatEdit), "caf\xE9 \xEB \xE9");
    lines = said();
    // The line sent in between cleared the way for a new notice: one for the full line and one for
    // the character make two in all.
    ASSERT_EQ(lines.size(), before + 2);
    EXPECT_NE(lines.back().find("That character cannot be typed here"), std::string::npos) << lines.back();
    pressKey(shown, Qor::mKbdEvent::vkReturn, '\r');
    ASSERT_EQ(wire->sent.size(), 2u);
    EXPECT_EQ(std::string(decoded<tag_lobbyChat>(wire->sent[1])->text), "caf\xE9 \xEB \xE9");
}

TEST_F(Window, QualifiedKeysAndKeyUpsDoNothing)
{
    lobbyControls* w = open();
    // Gives the arrows something to recall; with an empty history an unqualified Up could change
    // nothing either, and the test would prove less.
    w->addChatHistory("old", false);
    for (auto q :
         {Qor::mEvent::kqShift, Qor::mEvent::kqOption,
          Qor::mEvent::keyQualState(Qor::mEvent::kqCommand | Qor::mEvent::kqShortcut), Qor::mEvent::kqControl}) {
        // Any of these keys acting despite its qualifier would show. Return would empty the entry,
        // an arrow would replace its text, and F4 would leave a record in wire->sent.
        for (auto k : {Qor::mKbdEvent::vkReturn, Qor::mKbdEvent::vkUp, Qor::mKbdEvent::vkDown, Qor::mKbdEvent::vkF4}) {
            w->chatEdit->setText("typed");
            key(w, k, q);
            EXPECT_EQ(text(w->chatEdit), "typed") << k << " " << q;
        }
    }
    // Releases are sent without a qualifier, so the key being up is the only reason left for
    // nothing to happen.
    for (auto k : {Qor::mKbdEvent::vkReturn, Qor::mKbdEvent::vkUp, Qor::mKbdEvent::vkF4})
        key(w, k, Qor::mEvent::kqNone, 0, false);
    EXPECT_EQ(text(w->chatEdit), "typed");
    EXPECT_TRUE(wire->sent.empty());
    EXPECT_NE(client, nullptr);
    // Control with another letter than Q: nothing.
    key(w, Qor::mKbdEvent::vkW, Qor::mEvent::kqControl);
    EXPECT_NE(client, nullptr);
}

// The request carries the index 0xFFFFFFFF in place of one game's index to ask for players of all
// games.
TEST_F(Window, F4ListsThePlayersOfEveryGame)
{
    lobbyControls* w = open();
    key(w, Qor::mKbdEvent::vkF4);
    ASSERT_EQ(wire->sent.size(), 1u);
    decoded<tag_lobbyListPlayers> r(wire->sent[0]);
    EXPECT_EQ(r->gameIndex, 0xFFFFFFFFu);
}

TEST_F(Window, ControlQEndsTheSessionAndTheProgram)
{
    lobbyControls* w = open();
    char q = 'q';
    // Calls the handler directly because Window::key drops the result, which must be true here.
    // The client is null when it returns, so w is not touched after this.
    EXPECT_TRUE(w->onKbdEvent(Qor::mKbdEvent(true, false, Qor::mKbdEvent::vkQ, Qor::mEvent::kqControl, 1, &q)));
    EXPECT_EQ(client, nullptr);
    EXPECT_TRUE(Qor::mApp::app->isQuitRequested());
}

TEST_F(Window, AModalDialogKeepsKeysFromTheWindow)
{
    lobbyControls* w = open();
    // With no focused control the key falls through to the window, which passes it to the lobby
    // entry. This first press proves the route works before the dialog closes it.
    shown.focus = nullptr;
    char a = 'a';
    shown.handleKbd(Qor::mKbdEvent(true, false, Qor::mKbdEvent::vkA, Qor::mEvent::kqNone, 1, &a));
    EXPECT_EQ(text(w->chatEdit), "a");
    client->showAboutBox();
    ASSERT_TRUE(Qor::mDialog::hasModalDialog());
    // Focus is cleared again so that the dialog's presence alone accounts for the keys being held
    // back. If they got through, the entry would read "aa" and Return would send it.
    shown.focus = nullptr;
    shown.handleKbd(Qor::mKbdEvent(true, false, Qor::mKbdEvent::vkA, Qor::mEvent::kqNone, 1, &a));
    shown.handleKbd(Qor::mKbdEvent(true, false, Qor::mKbdEvent::vkReturn, Qor::mEvent::kqNone, 0, nullptr));
    EXPECT_EQ(text(w->chatEdit), "a");
    EXPECT_TRUE(wire->sent.empty());
}

// Codes 2 and 3 from the two lists leave the activity time alone; code 5 from the user list, an
// entry's code 3 and the buttons move it on.
TEST_F(Window, EveryHandledEventButListSelectionsIsActivity)
{
    struct {
        std::uint32_t id;
        int code;
        bool activity;
    } const cases[] = {
        {lobbyId::userList, 2, false},  {lobbyId::userList, 3, false}, {lobbyId::groupList, 2, false},
        {lobbyId::groupList, 3, false}, {lobbyId::userList, 5, true},  {lobbyId::chatEdit, 3, true},
        {lobbyId::leaveGroup, 2, true}, {lobbyId::listGroup, 2, true},
    };
    lobbyControls* w = open();
    for (auto const& c : cases) {
        std::uint32_t const before = client->lastActivity();
        // The clock must move before the event, or a newly recorded time would equal the old one
        // and activity could not be told from none.
        testkit::advance(10);
        w->onCtlEvent(Qor::mCtlEvent(c.id, c.code));
        EXPECT_EQ(client->lastActivity() != before, c.activity) << c.id << " " << c.code;
    }
    std::uint32_t const before = client->lastActivity();
    testkit::advance(10);
    // Even the release of Shift counts as activity, though it does nothing else in the window.
    key(w, Qor::mKbdEvent::vkShift, Qor::mEvent::kqShift, 0, false);
    EXPECT_NE(client->lastActivity(), before);
}

// --- menus ---------------------------------------------------------------------------------

TEST_F(Window, MenusOpenAtTheirButtonsFromTheArchive)
{
    struct {
        std::uint32_t button;
        std::uint32_t popup;
    } const cases[] = {{lobbyId::gameMenu, lobbyMenu::gamePopup},
                       {lobbyId::helpMenu, lobbyMenu::helpPopup},
                       {lobbyId::optionsMenu, lobbyMenu::optionsPopup},
                       {lobbyId::playerMenu, lobbyMenu::playerPopup}};
    lobbyControls* w = open();
    for (auto const& c : cases) {
        // Pressing a menu button puts its popup in openMenu, and each further press replaces it,
        // so the pointer is read again after every event.
        w->onCtlEvent(Qor::mCtlEvent(c.button, 2));
        ASSERT_NE(w->openMenu, nullptr) << c.button;
        EXPECT_EQ(w->openMenu->getId(), c.popup);
        EXPECT_TRUE(w->openMenu->isVisible());
        // Flags 0x21: the menu's bottom-left corner at the button's top-left.
        Qor::mRect<short> const b = w->openMenu->getBounds();
        Qor::mPoint<short> at = Qor::mApp::display->getFirstChild() ? Qor::mPoint<short>() : Qor::mPoint<short>();
        for (Qor::mPushButton* p : {w->gameMenuButton, w->helpMenuButton, w->optionsMenuButton, w->playerMenuButton})
            if (p->getId() == c.button)
                at = p->getPosition();
        // A menu whose button starts left of the display is moved to x 0. Vertically its bottom
        // edge meets the button's top: a menu 120 high above a button at y 500 starts at y 380.
        EXPECT_EQ(b.x, std::max<short>(at.x, 0)) << c.button;
        EXPECT_EQ(b.y + b.height, at.y) << c.button;
    }
}

// The keys the window answers stand beside their menu items.
TEST_F(Window, MenusShowTheWindowsShortcuts)
{
    struct {
        std::uint32_t button, item;
        char const* shown;
    } const cases[] = {{lobbyId::gameMenu, lobbyMenu::quit, "Ctrl+Q"},
                       {lobbyId::playerMenu, lobbyMenu::whoIsPlaying, "F4"}};
    lobbyControls* w = open();
    for (auto const& c : cases) {
        w->onCtlEvent(Qor::mCtlEvent(c.button, 2));
        ASSERT_NE(w->openMenu, nullptr);
        std::string const item = w->openMenu->getItemText(c.item);
        std::size_t const bar = item.find('|');
        // Stops here when there is no bar: npos + 1 wraps to 0, and the whole label would be read
        // as a shortcut.
        ASSERT_NE(bar, std::string::npos) << item;
        EXPECT_EQ(Qor::menuShortcutText(std::string_view(item).substr(bar + 1)), c.shown);
    }
}

// The lobby's items are enabled only when online and not in a single game, as the three cases
// show. Display settings and the own group's statistics stay enabled in all three.
TEST_F(Window, MenuItemsFollowTheMode)
{
    struct {
        bool online, single;
        char const* item11;
        bool lobbyItems;
    } const cases[] = {{true, false, "Change player or go offline...", true},
                       {false, false, "Change player or go online...", false},
                       {true, true, "Change player or go offline...", false}};
    lobbyControls* w = open();
    w->helpMenuItems = {{"Slots Help", "Slots/help.sui"}, {"Poker Help", "Poker/help.sui"}};
    for (auto const& c : cases) {
        // The flags are set directly on the window and take effect at the next opening of a menu,
        // so every menu is opened anew for each case.
        w->online = c.online;
        w->singleGame = c.single;
        w->onCtlEvent(Qor::mCtlEvent(lobbyId::gameMenu, 2));
        EXPECT_STREQ(w->openMenu->getItemText(lobbyMenu::changePlayer), c.item11);
        w->onCtlEvent(Qor::mCtlEvent(lobbyId::optionsMenu, 2));
        EXPECT_EQ(w->openMenu->isItemEnabled(lobbyMenu::chatPrefs), c.lobbyItems);
        EXPECT_TRUE(w->openMenu->isItemEnabled(lobbyMenu::displaySettings));
        w->onCtlEvent(Qor::mCtlEvent(lobbyId::playerMenu, 2));
        for (std::uint32_t item : {20u, 17u, 13u, 14u})
            EXPECT_EQ(w->openMenu->isItemEnabled(item), c.lobbyItems) << item;
        EXPECT_TRUE(w->openMenu->isItemEnabled(lobbyMenu::myGroupStats));
    }
    w->onCtlEvent(Qor::mCtlEvent(lobbyId::helpMenu, 2));
    Qor::mPopup* help = w->openMenu;
    // Two items come before the added ones. Those take ids from 19000 in list order, so index 1,
    // "Poker Help", has id 19001 and stands at position 3.
    ASSERT_EQ(help->getCount(), 4);
    EXPECT_EQ(help->idAtPosition(2), 19000u);
    EXPECT_EQ(help->idAtPosition(3), 19001u);
    EXPECT_STREQ(help->getItemText(19001), "Poker Help");
}

// Join Player and Find Player name the player chosen in the Players list
// (the row's text, without a leading mark); with no row chosen the field
// is empty.
TEST_F(Window, FindAndJoinTakeThePlayerChosenInTheList)
{
    lobbyControls* w = open();
    w->addUser(1, "Ann");
    w->addUser(2, " Bob");
    struct {
        std::uint32_t chosen; // list id, 0: none
        std::uint32_t item;
        char const* named;
    } const cases[] = {
        {0, lobbyMenu::joinPlayer, ""},
        {2, lobbyMenu::joinPlayer, "Bob"},
        {1, lobbyMenu::findPlayer, "Ann"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.named);
        if (c.chosen)
            w->userList->selectItem(c.chosen);
        runMenuCommand(*w, c.item);
        findUserDlg* d = showing<findUserDlg>();
        ASSERT_NE(d, nullptr);
        EXPECT_STREQ(d->getCtl(findUserDlg::kNameId)->getText(), c.named);
        // Removed before the next case, since a dialog left open would be found again instead of a
        // new one with the new name.
        delete d;
    }
}

// Chooses commands as a user does, through the menus, and checks that a dialog already open is not
// opened a second time. The steps share one session, so their order matters.
TEST_F(Window, MenuCommandsOpenTheirDialogsOnce)
{
    lobbyControls* w = open();
    auto choose = [&](std::uint32_t popup, std::uint32_t item) {
        // The numbers 51 to 54 serve only to pick the button: less 51, they index the array below.
        int const entry = popup == lobbyMenu::gamePopup      ? 51
                          : popup == lobbyMenu::helpPopup    ? 52
                          : popup == lobbyMenu::optionsPopup ? 53
                                                             : 54;
        std::uint32_t const buttons[] = {lobbyId::gameMenu, lobbyId::helpMenu, lobbyId::optionsMenu,
                                         lobbyId::playerMenu};
        w->onCtlEvent(Qor::mCtlEvent(buttons[entry - 51], 2));
        // A failed ASSERT leaves only this lambda; the test itself goes on with the next step.
        ASSERT_NE(w->openMenu, nullptr);
        // The selection alone runs nothing. The event with the popup's id and code 2 makes the
        // window carry out the selected item.
        w->openMenu->selectItem(item);
        w->onCtlEvent(Qor::mCtlEvent(popup, 2));
    };
    choose(lobbyMenu::optionsPopup, lobbyMenu::displaySettings);
    choose(lobbyMenu::optionsPopup, lobbyMenu::displaySettings);
    EXPECT_EQ(count<setDisplay>(), 1);
    choose(lobbyMenu::optionsPopup, lobbyMenu::chatPrefs);
    choose(lobbyMenu::optionsPopup, lobbyMenu::chatPrefs);
    EXPECT_EQ(count<chatPref>(), 1);
    choose(lobbyMenu::playerPopup, lobbyMenu::joinPlayer);
    choose(lobbyMenu::playerPopup, lobbyMenu::findPlayer);
    ASSERT_EQ(count<findUserDlg>(), 1);
    // Join and Find share one dialog type. The dialog opened for Join stays, title included, when
    // Find is chosen after it.
    EXPECT_STREQ(showing<findUserDlg>()->getText(), "Name of Player to Join");
    choose(lobbyMenu::helpPopup, lobbyMenu::about);
    EXPECT_NE(client->dialogs().kept<aboutBox>(), nullptr);
    // The about box is modal, so it is deleted before further commands are chosen.
    delete client->dialogs().kept<aboutBox>();
    choose(lobbyMenu::playerPopup, lobbyMenu::groupStats);
    EXPECT_NE(showing<statsGetNameDlg>(), nullptr);
    choose(lobbyMenu::playerPopup, lobbyMenu::myStats);
    EXPECT_NE(run().statsDlg, nullptr);
    choose(lobbyMenu::helpPopup, lobbyMenu::help);
    EXPECT_NE(run().helpDlg, nullptr);
    wire->sent.clear();
    choose(lobbyMenu::playerPopup, lobbyMenu::whoIsPlaying);
    ASSERT_EQ(wire->sent.size(), 1u);
    EXPECT_EQ(wire->sent[0].id, qvIdOf<tag_lobbyListPlayers>.wire);
    // Not while the players list or a download shows.
    openLobbyDialog<listPlayersDlg>(client);
    choose(lobbyMenu::playerPopup, lobbyMenu::whoIsPlaying);
    // The count is still one from the step before, so the open players list held the second
    // request back.
    EXPECT_EQ(wire->sent.size(), 1u);
    // Quitting comes last, as the client is gone afterwards and the window can no longer be used.
    choose(lobbyMenu::gamePopup, lobbyMenu::quit);
    EXPECT_EQ(client, nullptr);
    EXPECT_TRUE(Qor::mApp::app->isQuitRequested());
}

} // namespace

} // namespace windowEvents_test_unit
