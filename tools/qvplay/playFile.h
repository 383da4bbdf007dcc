// Play files: a test's walk through a program's real window, one command a
// line, run between the program's own main-loop steps.
//
//   wait layer ID [visible]        until a layer with the id is in the display's tree
//                                  (and shown, with `visible`)
//   wait layer ID gone             until no layer with the id is in the tree
//   wait dialog ID                 until a shown dialog with the id is there
//   wait still ID MS               until every layer with the id has kept its
//                                  position, source rectangle and picture for MS
//                                  (at least one such layer is there)
//   click ctl DLG/CTL              a click in the middle of control CTL of dialog DLG
//   click layer ID [DX DY]         a click in the middle of the layer, or DX, DY from
//                                  its top-left corner
//   click item DLG/CTL "TEXT"      a click on the row of list control CTL of dialog DLG
//                                  whose text is TEXT (scrolled into view first)
//   click row ID "TEXT"            the same in the first shown list (or menu) with the id
//   wait row ID "TEXT"             until the first shown list with the id has that row
//   wait chat "TEXT"               until a line of the program's chat holds TEXT
//                                  ("NAME: TEXT" for a line from NAME)
//   wait text DLG/CTL "TEXT"       until the control's text is TEXT
//   signal NAME                    the file NAME is made in the meeting folder, where
//                                  plays running at the same time see it
//   wait signal NAME               until the file NAME is in the meeting folder (another
//                                  play's `signal NAME`)
//   (every wait fails when its event has not come by the tests' one wait
//   deadline, QV_TEST_WAIT_S: a play names no time of its own)
//   type "TEXT"                    each character typed (\" \\ and \xNN in the text; the
//                                  bytes of a UTF-8 sequence are one character)
//   key [shift+|ctrl+]NAME         a key pressed and released (SDL key names), with
//                                  Shift or Ctrl held
//   sleep MS                       the main loop runs MS milliseconds (a pause a
//                                  player makes, never a wait for something)
//   expect text DLG/CTL "TEXT"     the control's text is TEXT
//   expect fits DLG/CTL            the static text control shows its whole text
//                                  (as tall as its lines) inside its dialog
//   shot FILE.png                  the window as shown, into the shots folder
//   shot layer ID FILE.png         the first shown layer with the id, drawn alone
//                                  (its own size, on black), into the shots folder
//   shot layer DLG/CTL FILE.png    the same for control CTL of dialog DLG
//   click link DLG/CTL ENTRY       a click on the shown link of the page view CTL of
//                                  dialog DLG that opens archive page ENTRY
//   wait page DLG/CTL ENTRY        until the page view shows archive page ENTRY
//   mark window                    the window's place on the screen is kept
//   expect window whole            no part of the window lies off its screen
//   expect window marked           the window is where it was at the last mark
//   expect box ID X Y W H          the first shown layer with the id stands at X Y on the
//                                  display and is W by H
//   box ID FILE.txt                where the first shown layer with the id stands on
//                                  the display ("X Y W H"), into the shots folder
//   quit                           the program is asked to quit
//
// `#` starts a comment; lines end with LF, CRLF or CR. A fault names the
// file and its line: a bad line before anything runs, a failed wait or
// expectation when it happens.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "testWait.h"

namespace qvplay {

struct playError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class op {
    waitLayer,
    waitDialog,
    waitStill,
    waitRow,
    waitChat,
    clickCtl,
    clickLayer,
    clickItem,
    clickRow,
    type,
    key,
    sleep,
    expectText,
    expectFits,
    shot,
    shotLayer,
    shotControl,
    box,
    quit,
    clickLink,
    waitPage,
    markWindow,
    expectWindowWhole,
    expectWindowMarked,
    waitTextIs,
    signal,
    waitSignal,
    expectBox
};

struct step {
    op what = op::quit;
    std::string where; // "FILE line N: "
    std::uint32_t id = 0;
    std::uint32_t ctl = 0;
    bool visible = false;
    bool gone = false;   // wait layer ... gone
    bool offset = false; // click layer with DX DY
    int dx = 0, dy = 0;
    int w = 0, h = 0;     // expect box: the size
    std::uint32_t ms = 0; // sleep: its length; wait still: how long the layers keep still
    std::string text;
};

// The steps of a play file; throws playError naming the line of a fault.
std::vector<step> parsePlay(std::string const& text, std::string const& name);

struct playOptions {
    std::string shotsDir = ".";
    // Where `signal` makes its files and `wait signal` looks for them
    // (empty: the shots folder).
    std::string meetDir;
    std::uint32_t waitMs = std::uint32_t(testwait::budgetMs()); // the bound of every wait
    // The program's chat as lines "NAME: TEXT" (the program's own; none
    // makes "wait chat" fail).
    std::function<std::string()> chatText;
};

// Runs the steps in the running program; throws playError naming the line
// of a step that fails. Returns when the steps are done or the program
// quit.
void runPlay(std::vector<step> const& steps, playOptions const& options);

// Reads and runs a play file.
void playFile(std::string const& path, playOptions const& options);

} // namespace qvplay
