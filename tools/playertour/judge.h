// What the player tour holds against a machine: the checks read a layer
// dump, screenshots, the meters' figures and the programs' logs, and each
// answers the problems it found as short sentences for the report.
#pragma once

#include <string>
#include <vector>

#include "layerTree.h"

namespace playertour {

// A screenshot: R, G, B, A bytes a pixel, rows top to bottom.
struct picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    bool empty() const { return width <= 0 || height <= 0; }
};

// Where the view was moved before the dump: the map's "Top" or "Reels".
enum class mapPlace { top, reels };

// Machine sprites (the machine's own and its number displays) outside the
// window after the map's move: after "Top" none above (but a picture drawn
// clear, which shows nothing there) or beside it, after "Reels" every reel
// window whole and none beside it.
std::vector<std::string> checkPlacement(layerTree const& tree, mapPlace place);

// Pictures of the machine drawn beside or above its frame (its largest
// picture, the art's backdrop): every other machine sprite's part above or
// beside the frame, where it is drawn last, shows one colour, what the window
// shows round a machine (a plate standing over the frame in a window
// taller than it, or its lower edge peeking in at the frame's top once the
// map's "Top" scrolls it into view, says nothing and belongs to nothing).
std::vector<std::string> checkOutsideFrame(layerTree const& tree, picture const& shot);

// Empty bands round the machine's frame (its largest picture), from the
// pixels: the rows at the window's top down to the frame, and at its
// bottom up to it, that show one colour (a few pixels aside) where no
// panel, map, tab, chat column or dialog lies. A frame cut at the window's
// bottom under an empty band at its top taller than a few pixels is a
// machine scrolled to nothing; a frame whole in a window taller than the
// 600 rows of the art,
// nothing shown above or below it, stands in the middle, its bands above
// and below equal within a few pixels (a frame grid's tiles running on
// below the frame leave its place to the frame).
std::vector<std::string> checkFrameBands(layerTree const& tree, picture const& shot);

// Machine sprites under the chat column or the pinned panel.
std::vector<std::string> checkCover(layerTree const& tree);

// The machine's parts a player presses or reads (buttons, meters, reels)
// under a shown chat column. A chat beside the machine covers none of
// them; one opened where there is no room beside it takes the machine's
// place whole (every part in the window lies inside it). A column that
// covers some of them and leaves the rest names each one it covers.
std::vector<std::string> checkUnderChat(layerTree const& tree);

// Reel cells at rest that show no symbol: a cell without a picture (but
// the gap a reel of three or four shows for a stop the layout gives none),
// or a picture that shows one flat colour on screen.
std::vector<std::string> checkReelCells(layerTree const& tree, picture const& shot);

// Stops that seem to run on under a plate: a reel at rest whose window
// shows the stop above its top row in part (cut at the window's top) has a
// picture of the machine drawn after it (not the frame under the reels)
// standing over the band above the window as high as that part (12 pixels
// at most), the window left to it (a picture over the window too is one a
// family's frame grid leaves clear there, or covers the reel outright):
// the cut stop would read as covered by the plate rather than cut by the
// reel's window.
std::vector<std::string> checkCutStops(layerTree const& tree);

// Reels at rest out of line: an edge of one reel's strip entries (a pixel
// of play aside) standing inside an entry of another reel, as when one reel
// rests between two stops and its neighbour on one. An entry is the room
// the cell's stop takes on its reel where the dump gives it, so that a
// double-height picture over its neighbours' rows, or one cut by the
// window, is judged by its stop.
std::vector<std::string> checkReelsInLine(layerTree const& tree);

// A client at rest uses at most 2 % of one core. Each window holds the
// processor seconds it used over the wall seconds the window took, both
// measured (the least share counts: another program's load can only add
// to a window; a window whose processor time could not be read holds a
// negative `cpu`). Names the state measured (`what`) in the problem.
struct cpuWindow {
    double cpu = 0, wall = 0;
};
std::vector<std::string> checkIdleCpu(std::vector<cpuWindow> const& windows, std::string const& what);
// The window of the least share, null when there is none or one could not
// be read.
cpuWindow const* leastBusy(std::vector<cpuWindow> const& windows);

// Number displays with text whose digits are not drawn: the sprite says
// so, the chat column, the pinned panel or a dialog lies over them, or the
// screenshot shows one flat colour where they stand.
std::vector<std::string> checkNumbers(layerTree const& tree, picture const& shot);

// Figures a machine shows that are no money meter: a shown number display
// of the machine's layout (sprites 131 to 139) with text that is none of
// the meters the machine's script writes (`meters`: its credit, bet and
// win displays), the ones its art captions.
std::vector<std::string> checkStrayNumbers(layerTree const& tree, std::vector<int> const& meters);

// A jackpot meter's figure where a player cannot read it as money: a
// shown digit of the meter that stands on no shown captioned panel of the
// meter, or a panel that a reel, a button or a number display overlaps.
std::vector<std::string> checkJackpotMeters(layerTree const& tree);

// Shown dialogs without a frame: the dialog says it draws none, or (with
// a picture from before it opened) its border left what was under it as
// it was.
std::vector<std::string> checkDialogs(layerTree const& tree, picture const& before, picture const& after);

// What a player's click at the middle of `l` would hit instead of it: a
// chat column, panel, dialog or help window drawn over that point (the
// topmost one's kind, with a dialog's title), or empty when the click
// reaches `l`.
std::string coveredAt(layerTree const& tree, layer const& l);

// The chat's tab: whole in the window, and its word whole on it: by the
// picture, what is drawn on the tab's face (inside its edging) keeps clear
// of its sides, where a word that runs to the screen's edge reads as cut.
std::vector<std::string> checkChatTab(layerTree const& tree, picture const& shot);

// The help window opened from `from`: shown, not empty, inside the window.
std::vector<std::string> checkHelp(layerTree const& tree, std::string const& from);

// What a player finds after leaving the machine (`how` names the way, as
// "Ctrl+X"): the lobby's window back (the lobby of a game list holding this
// game alone brings back its login dialog), drawn (the picture `shot`, not
// one flat colour over it, and no longer the machine's picture `before`
// there), the game gone (no machine sprite, panel, chat or help window of
// it shown), the program still running, and the other player still at his
// machine (`other`: his dump, which shows a machine and no login; null
// where the run has no other player).
std::vector<std::string> checkLeave(layerTree const& after, picture const& before, picture const& shot, bool running,
                                    layerTree const* other, std::string const& how);

// Whether the machine takes a spin: its SPIN button (sprite `spinId`) is
// shown and enabled. A machine without a known SPIN button counts as ready.
bool readyToSpin(layerTree const& tree, int spinId);

// Of the buttons `ids` (a machine's pick and bonus buttons), those a
// player can press now: shown, enabled, whole in the window and topmost at
// their middle, where a click lands.
std::vector<layer const*> waitingButtons(layerTree const& tree, std::vector<int> const& ids);

// One spin's meters, read at rest before and after (-1 = not shown).
struct spinMoney {
    long long creditBefore = -1, bet = -1, win = -1, creditAfter = -1;
    long long bankrollBefore = -1, bankrollAfter = -1;
    // The spin may be a free respin an earlier spin won (a machine that
    // owes respins plays each on a later press of SPIN, charging nothing).
    bool mayBeFree = false;
};
// Credit before - bet + win = credit after (a spin that may be free also
// passes with nothing charged), and the bankroll moves with the credits at
// one coin value over all spins.
std::vector<std::string> checkMoney(std::vector<spinMoney> const& spins);

// Lines of a log that hold "skipped" or "ERROR:", named by the log.
std::vector<std::string> checkLog(std::string const& text, std::string const& logName);

// The figure a meter shows ("1,234" -> 1234; "$12.50" -> 1250); -1 without digits.
long long meterValue(std::string const& text);

// The share (0-1) of the rectangle's border pixels that differ between the
// pictures, on the ring a little inside the edge that changed most.
double borderChange(picture const& before, picture const& after, rect const& r);
// Whether the picture shows one colour only over the rectangle (clipped to it).
bool flatOver(picture const& shot, rect const& r);

// One machine's verdict and the report of a run.
struct verdict {
    int machine = 0;
    std::string name, size;
    std::vector<std::string> problems;
    bool ok() const { return problems.empty(); }
    // Adds problems not yet listed, keeping the first 80.
    void add(std::vector<std::string> const& more);
    void add(std::string const& one) { add(std::vector<std::string>{one}); }
};
std::string reportJson(std::vector<verdict> const& verdicts);

} // namespace playertour
