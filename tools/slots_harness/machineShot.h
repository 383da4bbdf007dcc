// The harness's machine pictures: a layout frame replayed into the session
// over the built art, and the display drawn into a PNG file.
#pragma once

#include <string>

#include "spinFrames.h"

struct machineShotOptions {
    std::string layout; // a layout frame (or its body) to replay
    std::string dump;   // where the PNG goes
    std::string art;    // the built art tree (folders of packs)
    std::string user = "ann";
    spinOptions spin; // spins after the build (--spin, --frames)
    std::string win;  // with the shipped script: one spin's picture (--win)
};

// Replays the layout in a session on a fake connection, with the null
// script beside links to the art in a temporary tree, and draws the
// display, then runs the spins asked for; with `win`, the shipped script
// instead and its spin (runWinSpin). 0 when the machine was built and
// drawn (and every reel rested on its stops); 1 otherwise.
int runLayoutDump(machineShotOptions const& o);

// Before an offline run that steers the server's choice to a machine:
// links that machine's art and writes its null script, or keeps the
// script the build ships; false when the machine is not listed (or has
// no shipped script when one is wanted).
bool prepareMachine(int machineId, std::string const& art, bool shippedScript = false);

// Draws the framework display into a PNG file; false on failure.
bool dumpDisplay(std::string const& path, std::string& error);
