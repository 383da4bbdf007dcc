// The harness's spins: the results of a layout's machine replayed after the
// layout, each spun through the reel built-ins on the manual clock, with a
// picture of the display every 100 ms and at every reel's stop.
#pragma once

#include <string>

namespace loopnet {
class LoopConnection3;
}

struct spinOptions {
    int spins = 0;      // spins to run (0: none)
    std::string frames; // where the pictures go (none when empty)
};

// Rests every reel centred on its first stop. Machine pictures are taken so:
// the server draws the reels' starts at random, and a machine sent by the
// server then looks like the same machine drawn from its frame.
void restReelsForPicture();

// The results file that goes with a layout file (FILE.8030 -> FILE.8023).
std::string resultsFileOf(std::string const& layout);

// Delivers the results of `results` on the connection, then runs the spins:
// for each, the oldest result's stops (RandomPosition) are taken
// (GetResultData) and every reel r is spun with SpinReel(r, 1000 + 400 r,
// 20, stop r, 0); the clock moves 20 ms at a time until the last reel has
// stopped. 0 when every reel came to rest on its result's stop.
int runSpins(spinOptions const& o, std::string const& results, loopnet::LoopConnection3& conn);

// With the machine's shipped script running: delivers the results, starts
// the shell, presses the spin button and runs the clock until the shell is
// ready again with the spin's result taken, then draws the display into
// `picture` and prints the coins the shell shows won ("# win: N coins").
// 0 when the spin came back and the picture was written.
int runWinSpin(int machine, std::string const& picture, std::string const& results, loopnet::LoopConnection3& conn);
