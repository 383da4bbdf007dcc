// Play files as the runner reads them: every command with its arguments,
// and every fault named by file and line before anything runs.
#include <gtest/gtest.h>

#include "playFile.h"

using qvplay::op;

// Feeds short scripts to parsePlay and checks the steps it returns or the playError it throws; no
// step is played. A command becomes one step, whose `what` names the operation and whose other
// fields hold the arguments. Those fields are shared between operations, so ctl is a control in
// one step and part of a list or link address in another. Accepted scripts are checked field by
// field, refused ones by the exception and, in the last test, by its message too.
TEST(PlayFile, CommandsAndTheirArguments)
{
    // The line ends are mixed on purpose: the first is CR LF, the second a bare CR, the rest LF.
    // CR LF must count as one end, or the line numbers checked below would be one too high.
    std::vector<qvplay::step> s = qvplay::parsePlay(
        "# the login\r\n"
        "wait layer 1114\r"
        "wait layer 12345 visible\n"
        "wait dialog 93\n"
        "click ctl 93/29   # play offline\n"
        "click layer 1108\n"
        "click layer 1108 4 7\n"
        "type \"Ann \\\"B\\\" \\xE9 # not a comment\"\n"
        "key shift+Tab\n"
        "sleep 250\n"
        "expect text 137/76 \"Your user name was too long.\"\n"
        "shot login.png\n"
        "\n"
        "quit\n",
        "login.play");
    ASSERT_EQ(s.size(), 12u);
    EXPECT_EQ(s[0].what, op::waitLayer);
    EXPECT_EQ(s[0].id, 1114u);
    // Without a third word the flag stays false; the next step has the same operation and differs
    // by `visible` alone.
    EXPECT_FALSE(s[0].visible);
    EXPECT_EQ(s[0].where, "login.play line 2: ");
    EXPECT_EQ(s[1].what, op::waitLayer);
    EXPECT_TRUE(s[1].visible);
    EXPECT_EQ(s[1].where, "login.play line 3: "); // CR alone ends a line
    EXPECT_EQ(s[2].what, op::waitDialog);
    EXPECT_EQ(s[2].id, 93u);
    EXPECT_EQ(s[3].what, op::clickCtl);
    EXPECT_EQ(s[3].id, 93u);
    // The number after the slash ends at the blanks, and the trailing "# play offline" is dropped.
    EXPECT_EQ(s[3].ctl, 29u);
    EXPECT_EQ(s[4].what, op::clickLayer);
    // The flag tells whether DX DY were written, so a caller need not read a meaning into the
    // values of dx and dy.
    EXPECT_FALSE(s[4].offset);
    EXPECT_TRUE(s[5].offset);
    EXPECT_EQ(s[5].dx, 4);
    EXPECT_EQ(s[5].dy, 7);
    EXPECT_EQ(s[6].what, op::type);
    // After the C++ escapes the script holds \" and \xE9, which the parser turns into a quote and
    // the single byte E9. A # inside quotes belongs to the text and starts no comment.
    EXPECT_EQ(s[6].text, "Ann \"B\" \xE9 # not a comment");
    EXPECT_EQ(s[7].text, "shift+Tab");
    EXPECT_EQ(s[8].ms, 250u);
    EXPECT_EQ(s[9].what, op::expectText);
    EXPECT_EQ(s[9].id, 137u);
    EXPECT_EQ(s[9].ctl, 76u);
    EXPECT_EQ(s[9].text, "Your user name was too long.");
    EXPECT_EQ(s[10].text, "login.png");
    EXPECT_EQ(s[11].what, op::quit);
    EXPECT_EQ(s[11].where, "login.play line 14: ");
}

TEST(PlayFile, WaitingForALayerToGo)
{
    std::vector<qvplay::step> s = qvplay::parsePlay("wait layer 1107 gone\n", "p");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].what, op::waitLayer);
    EXPECT_EQ(s[0].id, 1107u);
    // gone and visible are separate flags of one operation, so both are checked: setting one must
    // leave the other alone.
    EXPECT_TRUE(s[0].gone);
    EXPECT_FALSE(s[0].visible);
}

TEST(PlayFile, ListItemsStillLayersLayerShotsAndCtrlKeys)
{
    std::vector<qvplay::step> s = qvplay::parsePlay(
        "click item 6000/12 \"Zobble Kins - 2 Coin\"\n"
        "wait still 330 400\n"
        "shot layer 702 bankroll.png\n"
        "key ctrl+X\n"
        "shot layer 46/11 lines.png\n",
        "p");
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].what, op::clickItem);
    EXPECT_EQ(s[0].id, 6000u);
    EXPECT_EQ(s[0].ctl, 12u);
    EXPECT_EQ(s[0].text, "Zobble Kins - 2 Coin");
    EXPECT_EQ(s[1].what, op::waitStill);
    EXPECT_EQ(s[1].id, 330u);
    // The second number of "wait still" is a time and lands in ms, the field that "sleep" fills
    // too.
    EXPECT_EQ(s[1].ms, 400u);
    EXPECT_EQ(s[2].what, op::shotLayer);
    EXPECT_EQ(s[2].id, 702u);
    EXPECT_EQ(s[2].text, "bankroll.png");
    EXPECT_EQ(s[3].what, op::key);
    // The prefix stays in the text; the step does not split it from the key name.
    EXPECT_EQ(s[3].text, "ctrl+X");
    // The form of the argument picks the operation: a plain 702 gives shotLayer, while 46/11 gives
    // shotControl with the second number in ctl.
    EXPECT_EQ(s[4].what, op::shotControl);
    EXPECT_EQ(s[4].id, 46u);
    EXPECT_EQ(s[4].ctl, 11u);
    EXPECT_EQ(s[4].text, "lines.png");
}

TEST(PlayFile, RowsAndChatLines)
{
    std::vector<qvplay::step> s = qvplay::parsePlay(
        "wait row 1107 \"Bob\"\n"
        "wait row 73 \"  Ann\"\n"
        "wait chat \"Bob: hi :-)\"\n"
        "click row 105 \"Find Player...\"\n",
        "p");
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].what, qvplay::op::waitRow);
    EXPECT_EQ(s[0].id, 1107u);
    EXPECT_EQ(s[0].text, "Bob");
    // Blanks inside the quotes are kept, so a row whose text starts with spaces can be named
    // exactly.
    EXPECT_EQ(s[1].text, "  Ann");
    EXPECT_EQ(s[2].what, qvplay::op::waitChat);
    EXPECT_EQ(s[2].text, "Bob: hi :-)");
    EXPECT_EQ(s[3].what, qvplay::op::clickRow);
    EXPECT_EQ(s[3].id, 105u);
    EXPECT_EQ(s[3].text, "Find Player...");
    // These leave out the text, leave off its quotes, give a word for the number or add an
    // argument. A trailing 2000 is refused as well: a wait takes no time limit of its own.
    for (char const* bad : {"wait row 5\n", "wait row x \"a\"\n", "wait chat hello\n", "wait chat \"a\" 1\n",
                            "wait row 5 \"a\" 2000\n", "click row 5\n", "click row 5 a\n"})
        EXPECT_THROW(qvplay::parsePlay(bad, "p"), qvplay::playError) << bad;
}

// The help view's links and pages, and the window's place on the screen.
TEST(PlayFile, LinksPagesAndTheWindowsPlace)
{
    std::vector<qvplay::step> s = qvplay::parsePlay(
        "click link 63/64 2\n"
        "wait page 63/64 2\n"
        "wait page 63/64 0\n"
        "mark window\n"
        "expect window whole\n"
        "expect window marked\n",
        "p");
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[0].what, qvplay::op::clickLink);
    EXPECT_EQ(s[0].id, 63u);
    EXPECT_EQ(s[0].ctl, 64u);
    // Links and pages have no field of their own: their number is kept in dx, so \"click link
    // 63/64 2\" gives id 63, ctl 64 and dx 2.
    EXPECT_EQ(s[0].dx, 2);
    EXPECT_EQ(s[1].what, qvplay::op::waitPage);
    EXPECT_EQ(s[1].dx, 2);
    // Page 0 is a valid number here and must not be taken for a missing one.
    EXPECT_EQ(s[2].dx, 0);
    EXPECT_EQ(s[3].what, qvplay::op::markWindow);
    EXPECT_EQ(s[4].what, qvplay::op::expectWindowWhole);
    EXPECT_EQ(s[5].what, qvplay::op::expectWindowMarked);
    // The page or link number is required, the address needs both its parts, and the window
    // commands take exactly the words shown above.
    for (char const* bad : {"click link 63/64\n", "click link 63 2\n", "wait page 63/64\n", "wait page 63/64 x\n",
                            "wait page 63/64 2 3000\n", "mark\n", "mark it\n", "expect window\n", "expect window off\n",
                            "expect window whole 2\n"})
        EXPECT_THROW(qvplay::parsePlay(bad, "p"), qvplay::playError) << bad;
}

// The steps the lobby tour reads its pictures by: where a layer stands, and
// whether a message box shows its whole text.
TEST(PlayFile, BoxesAndFittingTexts)
{
    std::vector<qvplay::step> s =
        qvplay::parsePlay("box 1101 entry.txt\nexpect fits 137/76\nexpect box 12345 12 46 1000 0\n", "p");
    ASSERT_EQ(s.size(), 3u);
    // The four numbers after the layer go to dx, dy, w and h in that order. The values all differ,
    // so a swap of two fields would show.
    EXPECT_EQ(s[2].what, op::expectBox);
    EXPECT_EQ(s[2].id, 12345u);
    EXPECT_EQ(s[2].dx, 12);
    EXPECT_EQ(s[2].dy, 46);
    EXPECT_EQ(s[2].w, 1000);
    // A height of 0 is accepted, whereas the -5 in the list below is refused.
    EXPECT_EQ(s[2].h, 0);
    EXPECT_EQ(s[0].what, op::box);
    EXPECT_EQ(s[0].id, 1101u);
    EXPECT_EQ(s[0].text, "entry.txt");
    EXPECT_EQ(s[1].what, op::expectFits);
    EXPECT_EQ(s[1].id, 137u);
    EXPECT_EQ(s[1].ctl, 76u);
    // The file for \"box\" must be a plain .txt name: a path and a .png are both turned down.
    // \"expect box\" needs all five numbers, so four are too few.
    for (char const* bad :
         {"box 1101\n", "box 1101 ../entry.txt\n", "box 1101 entry.png\n", "box x entry.txt\n", "expect fits 137\n",
          "expect fits 137/76 more\n", "expect box 1 2 3 4\n", "expect box 1 2 3 4 -5\n", "expect box x 2 3 4 5\n"})
        EXPECT_THROW(qvplay::parsePlay(bad, "p"), qvplay::playError) << bad;
}

// Waits for what another play or the program says: a control's text, and
// a signal file another play makes in the meeting folder.
TEST(PlayFile, ControlTextsAndSignalsBetweenPlays)
{
    std::vector<qvplay::step> s = qvplay::parsePlay(
        "wait text 135/10 \"Not now.\"\n"
        "signal carol-seen\n"
        "wait signal carol_seen2\n",
        "p");
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].what, op::waitTextIs);
    EXPECT_EQ(s[0].id, 135u);
    EXPECT_EQ(s[0].ctl, 10u);
    EXPECT_EQ(s[0].text, "Not now.");
    EXPECT_EQ(s[1].what, op::signal);
    // Signal names are written without quotes and may hold a hyphen, an underscore or digits.
    EXPECT_EQ(s[1].text, "carol-seen");
    EXPECT_EQ(s[2].what, op::waitSignal);
    EXPECT_EQ(s[2].text, "carol_seen2");
    // A signal's name becomes a file name, so dots and slashes are refused: \"../x\" would
    // otherwise lead out of the folder. The same rule holds for the waiting side, as \"wait signal
    // x.y\" shows.
    for (char const* bad : {"wait text 135/10\n", "wait text 135 \"a\"\n", "wait text 135/10 a\n", "signal\n",
                            "signal ../x\n", "signal .x\n", "signal a/b\n", "signal \"a\"\n", "signal a b\n",
                            "wait signal\n", "wait signal a b\n", "wait signal x.y\n"})
        EXPECT_THROW(qvplay::parsePlay(bad, "p"), qvplay::playError) << bad;
}

TEST(PlayFile, FaultsNameTheLine)
{
    struct {
        char const* text;
        // A part of the message that must occur in it, not the whole: an entry may hold just the
        // beginning of a usage text, or leave out the file and line.
        char const* message;
    } const cases[] = {
        {"jump 3\n", "p line 1: unknown command 'jump'"},
        {"\n\nwait layer\n", "p line 3: wait layer ID [visible|gone] | wait dialog ID"},
        {"wait layer 5 gone visible\n", "p line 1: wrong number of arguments for 'wait'"},
        {"wait dialog 5 gone\n", "p line 1: wrong number of arguments for 'wait'"},
        {"wait layer x\n", "p line 1: 'x' is not a number"},
        {"wait layer 5 shown\n", "p line 1: 'shown' is not visible or gone"},
        {"wait layer 5 visible 10\n", "p line 1: wrong number of arguments for 'wait'"},
        {"wait layer 5 2500\n", "p line 1: '2500' is not visible or gone"},
        {"wait dialog 5 15000\n", "p line 1: wrong number of arguments for 'wait'"},
        {"click ctl 93\n", "p line 1: '93' is not DIALOG/CONTROL"},
        {"click ctl 93/x\n", "p line 1: 'x' is not a number"},
        {"click layer 5 4\n", "p line 1: wrong number of arguments for 'click'"},
        {"click here\n", "p line 1: click ctl DIALOG/CONTROL | click layer ID [DX DY]"},
        {"type Ann\n", "p line 1: a text in double quotes is wanted, not 'Ann'"},
        {"type \"Ann\n", "p line 1: unterminated text"},
        {"type \"\\xZZ\"\n", "p line 1: \\x takes two hex digits"},
        {"sleep -5\n", "p line 1: '-5' is not a number"},
        {"expect 1/2 \"a\"\n", "p line 1: expect text DIALOG/CONTROL"},
        {"expect text 1/2\n", "p line 1: wrong number of arguments for 'expect'"},
        {"shot ../out.png\n", "p line 1: '../out.png' is not a plain NAME.png"},
        {"shot picture.bmp\n", "p line 1: 'picture.bmp' is not a plain NAME.png"},
        {"quit now\n", "p line 1: wrong number of arguments for 'quit'"},
        {"\"quit\"\n", "p line 1: unknown command 'quit'"},
        {"click item 6000/12\n", "p line 1: wrong number of arguments for 'click'"},
        {"click item 6000 \"a\"\n", "p line 1: '6000' is not DIALOG/CONTROL"},
        {"click item 6000/12 Zobble\n", "p line 1: a text in double quotes is wanted, not 'Zobble'"},
        {"wait still 330\n", "p line 1: wrong number of arguments for 'wait'"},
        {"wait still 330 0\n", "p line 1: '0' is not a number from 1 to 600000"},
        {"wait still 330 500 15000\n", "p line 1: wrong number of arguments for 'wait'"},
        {"wait still x 500\n", "p line 1: 'x' is not a number"},
        {"shot layer 702\n", "p line 1: wrong number of arguments for 'shot'"},
        {"shot layer x meter.png\n", "p line 1: 'x' is not a number"},
        {"shot layer 702 ../meter.png\n", "p line 1: '../meter.png' is not a plain NAME.png"},
        {"shot layer 702 \"m.png\"\n", "is not a plain NAME.png"},
        {"key ctrl+\n", "p line 1: unknown key 'ctrl+'"},
        {"key ctrl+Blorp\n", "p line 1: unknown key 'ctrl+Blorp'"},
        {"key alt+X\n", "p line 1: unknown key 'alt+X'"},
        {"\n\n\nkey \"X\"\n", "p line 4: unknown key"},
    };
    for (auto const& c : cases) {
        // Adds the script to any failure reported in this pass, since all the cases share the same
        // checking lines.
        SCOPED_TRACE(c.text);
        try {
            qvplay::parsePlay(c.text, "p");
            // Reached only if parsePlay returned without throwing. An exception of another type is
            // not caught here, and GoogleTest reports it as a failure of the whole test.
            ADD_FAILURE() << "accepted";
        } catch (qvplay::playError const& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}
