// slots_harness --offline --machine ID --play N: the machine's shipped
// script played in the session like a player would: bets pressed up at
// random, spins, the reels stopped, then the lobby button. The money the
// client showed last is kept, and once the servers have stopped it is
// compared with the player's record in the server's file.
#pragma once

#include <functional>
#include <string>

#include "layoutDump.h"
#include "money.h"

struct shownMoney {
    bool played = false;
    int credit = 0;
    qvMoney::Money bankroll;
};

// With a spin-speed setting (0 slow, 1 normal, 2 fast) set, the player lets
// every spin's reels come to rest by themselves and each spin's line says
// how long that took; -1 (the default) stops the reels at once.
extern int g_restSpeed;

// With a count of switches set, the player first presses the machine's
// first two choice buttons in turn that many times, as fast as the shell
// takes them (7003's strip switch): a switch the shell refuses must leave
// the queue the server sent ahead as it was, so the spins after it play.
extern int g_quickSwitches;

// Choosings of the machine asked before the one played (all at once, as a
// player going through machines quickly): each one counts among the
// player's discards of the minute, so fewer switches are taken. The
// layouts received so far tell when every one was answered.
extern int g_earlierChoosings;
extern int g_layoutsReceived;

// Plays `spins` spins; `runFor(seconds, done)` pumps the application until
// done() or the time is up; `line` prints. 0 when every spin came back.
int playMachine(int machine, int spins, unsigned seed, std::function<void(double, std::function<bool()>)> const& runFor,
                std::function<void(std::string const&)> const& line, shownMoney& shown);

// The lines a second-series machine pays on (0 for another).
int playLines(int machine);

// The shell's words (byte offsets into script memory) that the harness
// watches.
constexpr int kShellState = 28, kShellLastWin = 32, kResultsTaken = 60, kBankroll = 52, kBillions = 56, kCredit = 64;
// A shell word; 0 without a running script.
int shellWord(int offset);
// Raises a script event (kind, id) in the running script.
void raiseScriptEvent(int kind, int id);
// The sprite id of the machine's button of a role; 0 when it has none.
int buttonOf(slotmath::machineFace const& face, std::string const& role);

// The machine's buttons and number displays by role.
bool machineFace(int machine, slotmath::machineFace& face, std::string& why);

// The player's record in druvslots.db below `home` against what the client
// showed: 0 when they agree.
int checkSavedMoney(std::string const& home, shownMoney const& shown,
                    std::function<void(std::string const&)> const& line);
