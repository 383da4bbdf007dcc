// Input events to script events. A recording script traces every event it
// has a handler for ("ev KIND ID"); the host writes its actions into the
// same log, so each case compares one sequence.
#include "recordingHost.h"
#include "scriptInput.h"

namespace input_test_unit {

using namespace scriptkit;

// Drives the input mapping with mouse, key, command, menu and system events and compares what
// comes out with an expected sequence. Script events come back through the machine's trace sink
// and host actions through the recording host, both into one log, so their relative order is
// checked too. Table cases build a fresh fixture each, which keeps sprite, press and flag state
// from leaking between them. The return values are checked as well, since they tell whether an
// event was consumed.
constexpr std::int32_t kButton = 140, kDisabled = 141, kPlain = 142;

// Builds the script text with one .event line for each kind and id pair, all bound to rec. An
// event without a line here leaves no trace, so a newly expected event must be added to the list
// first.
std::string recordingScript()
{
    std::string s =
        ".func 0 init\n  repdata 72 u32 0\n  data u8 \"ev %d %d\\0\"\n  call client.InitGlobalMemory\n  ret\n"
        ".func 1 rec\n  mov r3, r2\n  mov r2, r1\n  mov r1, #544\n  mov r63, #3\n  call lib.mc_Trace\n  ret\n";
    // 0x70002 is the popup menu's event id: 7 in the high half and the selected item 2 in the low
    // half, 458754 in the log.
    std::vector<std::pair<int, int>> events = {{27, 0},     {2, 168},    {3, 168}, {1, 168}, {24, 0},
                                               {11, 0x241}, {11, 0x1C9}, {11, 0},  {11, 13}, {3, 0x70002}};
    // The disabled and plain sprites get the same four handlers as the button, so a missing line
    // in the log means that no event was sent, not that nobody listened.
    for (int id : {kButton, kDisabled, kPlain})
        for (int kind : {2, 3, 15, 18})
            events.push_back({kind, id});
    for (auto [k, i] : events)
        s += ".event " + std::to_string(k) + " " + std::to_string(i) + " rec\n";
    return s;
}

// Member order matters: the client is built from the machine and the host, and the input from the
// client. The host and the trace sink keep pointers into this object, so it has to stay where it
// was constructed.
struct Input {
    Machine m;
    RecordingHost host;
    ClientScript client{m.vm, host};
    ScriptInput input{client};
    std::vector<std::string> log;

    Input()
    {
        host.log = &log;
        m.vm.setTraceSink([this](std::string const& t) { log.push_back(t); });
        // The second field is false for the disabled sprite, and the third is false for the one
        // without button images.
        host.sprites[kButton] = SpriteState{true, true, true};
        host.sprites[kDisabled] = SpriteState{true, false, true};
        host.sprites[kPlain] = SpriteState{true, true, false};
        // A fatal assertion cannot be used in a constructor, so a script that fails to load is
        // reported but the test goes on.
        EXPECT_EQ(m.load(recordingScript()), 1);
    }
    // Layer 0 stands for a pointer over no sprite. The position is the same for every call, so
    // only the layer tells the cases apart.
    bool mouse(int type, std::int32_t layer) { return input.onMouseEvent(type, layer != 0, layer, 10, 20); }
};

using Log = std::vector<std::string>;

TEST(ScriptInput, MouseSequences)
{
    struct Step {
        int type;
        std::int32_t layer;
    };
    struct Case {
        char const* name;
        std::vector<Step> steps;
        Log log;
        bool spinning = false;
    };
    using namespace mouseType;
    // In the drag case the button is released over the plain sprite: the normal image returns, but
    // neither 140 nor 142 gets event 3, although both have a handler. With the reels spinning, the
    // same drag off the button logs no image change.
    Case const cases[] = {
        {"click on an enabled button",
         {{leftDown, kButton}, {leftUp, kButton}},
         {"ev 27 0", "ev 2 168", "pressed 140", "ev 2 140", "ev 15 140", "ev 3 168", "normal 140", "ev 3 140"}},
        {"drag off and back, release off",
         {{leftDown, kButton}, {moved, 0}, {moved, kButton}, {leftUp, kPlain}},
         {"ev 27 0", "ev 2 168", "pressed 140", "ev 2 140", "ev 15 140", "ev 1 168", "normal 140", "ev 1 168",
          "pressed 140", "ev 3 168", "normal 140"}},
        {"press on a disabled sprite",
         {{leftDown, kDisabled}, {leftUp, kDisabled}},
         {"ev 27 0", "ev 2 168", "ev 3 168"}},
        {"reels spinning: dragging leaves the images",
         {{leftDown, kButton}, {moved, 0}},
         {"ev 27 0", "ev 2 168", "pressed 140", "ev 2 140", "ev 15 140", "ev 1 168"},
         true},
        {"hovering over an enabled sprite",
         {{moved, kPlain}, {moved, kDisabled}},
         {"ev 1 168", "ev 18 142", "ev 1 168"}},
        {"a plain sprite has no images",
         {{leftDown, kPlain}, {leftUp, kPlain}},
         {"ev 27 0", "ev 2 168", "ev 2 142", "ev 15 142", "ev 3 168", "ev 3 142"}},
        {"another button cancels the press",
         {{leftDown, kButton}, {rightDown, kButton}, {leftUp, kButton}},
         {"ev 27 0", "ev 2 168", "pressed 140", "ev 2 140", "ev 15 140", "normal 140", "ev 27 0", "ev 3 168"}},
    };
    for (auto const& c : cases) {
        Input in;
        in.host.spinning = c.spinning;
        // The mouse event counts as consumed even over a disabled sprite or over nothing.
        for (auto const& s : c.steps)
            EXPECT_TRUE(in.mouse(s.type, s.layer)) << c.name;
        EXPECT_EQ(in.log, c.log) << c.name;
    }
}

TEST(ScriptInput, MouseIdsLiveInTheScriptsWords)
{
    Input in;
    in.mouse(mouseType::leftDown, kButton);
    EXPECT_EQ(in.m.g(0), kButton); // g_nIdMouseDown
    EXPECT_EQ(in.m.g(4), kButton); // g_nIdMouseOver
    in.mouse(mouseType::leftUp, kButton);
    EXPECT_EQ(in.m.g(0), 0);
    EXPECT_EQ(in.m.g(8), 0); // g_nIdMouseUp is set only while its event runs
    // Types 0 and 8 are left to others, even over an enabled button.
    EXPECT_FALSE(in.mouse(0, kButton));
    EXPECT_FALSE(in.mouse(8, kButton));
}

TEST(ScriptInput, Keys)
{
    struct Case {
        int vk, qualifiers;
        Log log;
        bool consumed;
    };
    using namespace keyQual;
    // Keys that move the display are taken before the script sees them, so they log no "ev 27 0".
    // For the rest, the key value and the qualifiers are added: Ctrl+F1 is 201 plus 256, or 457. A
    // key counts as consumed when the script handles its event 11, even with the value 0.
    Case const cases[] = {
        {16, command | control | option, {"offsetY 50"}, true}, // the framework's Ctrl+Alt
        {16, command | control, {"offsetY 10"}, true},
        {18, 0, {"offsetY -1"}, true},
        {62, shift, {"ev 27 0", "ev 11 577"}, true},             // Shift+A: 0x241
        {38, command | control, {"ev 27 0", "ev 11 457"}, true}, // Ctrl+F1: 0x1C9
        {2, 0, {"ev 27 0", "ev 11 0"}, true},                    // Tab has no key value
        {3, 0, {"ev 27 0", "ev 11 13"}, true},
        {9, 0, {"ev 27 0"}, false}, // Escape: no handler
    };
    for (auto const& c : cases) {
        Input in;
        EXPECT_EQ(in.input.onKbdEvent(true, c.vk, c.qualifiers), c.consumed) << c.vk;
        EXPECT_EQ(in.log, c.log) << c.vk;
    }
    Input in;
    // A key release sends nothing to the script and is not consumed.
    EXPECT_FALSE(in.input.onKbdEvent(false, 62, 0));
    EXPECT_TRUE(in.log.empty());
    struct Value {
        int vk, value;
    };
    // These include the ends of the ranges: 52 to 61 give 48 to 57, and 47, just after the key
    // that gives 209, gives 0.
    for (Value v : {Value{10, 32}, Value{14, 220}, Value{13, 221}, Value{11, 222}, Value{12, 223}, Value{46, 209},
                    Value{52, 48}, Value{61, 57}, Value{87, 90}, Value{47, 0}, Value{23, 0}})
        EXPECT_EQ(ScriptInput::keyValue(v.vk), v.value) << v.vk;
}

TEST(ScriptInput, NavigationCommands)
{
    struct Case {
        std::uint32_t code;
        std::int32_t value;
        Log log;
        bool consumed;
    };
    // A value past the end of its table, such as 13 for 2048 or 6 for 4096, is consumed without
    // any action. An unknown code such as 7 is refused.
    Case const cases[] = {
        {2048, 0, {"8032 1073742336"}, true},
        {2048, 1, {"8032 1073742336"}, true},
        {2048, 2, {"about"}, true},
        {2048, 3, {"choose 32"}, true},
        {2048, 4, {"choose 4"}, true},
        {2048, 5, {"choose 64"}, true},
        {2048, 6, {"options"}, true},
        {2048, 7, {"8032 1073741888"}, true},
        {2048, 8, {"8032 1073741888"}, true},
        {2048, 9, {"help 0"}, true},
        {2048, 10, {"goAway"}, true},
        {2048, 11, {"next 1"}, true},
        {2048, 12, {"next 0"}, true},
        {2048, 13, {}, true},
        {4096, 0, {"location 101 0"}, true},
        {4096, 1, {"location 107 0"}, true},
        {4096, 2, {"location 0 0"}, true},
        {4096, 3, {"location 104 0"}, true},
        {4096, 4, {"offset 0 0 25"}, true},
        {4096, 5, {"offset 0 0 -25"}, true},
        {4096, 6, {}, true},
        {2, 0, {"shutdown"}, true},
        {7, 0, {}, false},
    };
    for (auto const& c : cases) {
        Input in;
        EXPECT_EQ(in.input.onAppEvent(c.code, c.value), c.consumed) << c.code << "/" << c.value;
        EXPECT_EQ(in.log, c.log) << c.code << "/" << c.value;
        // Only command 10 of code 2048 may leave a session flag behind.
        EXPECT_EQ(in.host.flags, c.code == 2048 && c.value == 10 ? sessionFlag::quitApp : 0u);
    }
}

TEST(ScriptInput, PopupMenuAndSystemEvents)
{
    Input in;
    EXPECT_FALSE(in.input.onCtlEvent(5, 2)); // no menu
    in.host.menu = 5;
    in.host.selected = 2;
    EXPECT_FALSE(in.input.onCtlEvent(6, 2)); // another control
    EXPECT_TRUE(in.input.onCtlEvent(5, 3));
    // Deleting the menu has set its id back to 0, so it must be put up again for the second event.
    in.host.menu = 5;
    // Event 4 reports the choice after the menu is gone, while event 3 only deletes it.
    EXPECT_TRUE(in.input.onCtlEvent(5, 4));
    EXPECT_EQ(in.log, (Log{"menu deleted", "menu deleted", "ev 3 458754"}));

    in.log.clear();
    EXPECT_TRUE(in.input.onSysEvent(1));
    EXPECT_TRUE(in.input.onSysEvent(1)); // the second change reloads nothing, the machine follows it
    in.host.flags = sessionFlag::switchingDisplay;
    EXPECT_TRUE(in.input.onSysEvent(3));
    EXPECT_TRUE(in.input.onSysEvent(5));
    EXPECT_FALSE(in.input.onSysEvent(2));
    // The first change gives eight lines and the second six, without "reload" and "magnify". The
    // later events add only "about".
    EXPECT_EQ(in.log, (Log{"art", "reload", "magnify", "follow", "layout", "chat", "ev 24 0", "update", "art", "follow",
                           "layout", "chat", "ev 24 0", "update", "about"}));
    EXPECT_EQ(in.input.m_disprez, 2);
}

} // namespace input_test_unit
