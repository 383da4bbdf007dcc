// What the server sends a client that picks a machine, taken apart for the
// art tools and the client's tests: the machine's list entry and pack, every
// field of its layout record (8030) under the record's own field names, and
// the roles of its button and number rows; or the layout and ten results
// (8023) as the wire frames the client decodes. The same seed gives the
// same bytes on every run: reel starts and results come from one framework
// generator seeded per machine, and every meter starts at its start value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "paySheet.h"
#include "symbolRoles.h"

namespace slotmath {

constexpr int kFrameResults = 10;

// Every machine the server lists, in id order.
std::vector<uint32_t> listedMachineIds();

struct layoutFrames {
    std::string layout;  // one 8030 frame
    std::string results; // kFrameResults 8023 frames back to back, numbered 0 up
};

// False (and why) for an id the server has no class for.
bool machineLayoutJson(uint32_t id, uint32_t seed, std::string& json, std::string& why);
bool machineLayoutFrames(uint32_t id, uint32_t seed, layoutFrames& frames, std::string& why);

// Where the client finds a machine (its pack folder and code) and the
// sprite ids of its button and number rows with their roles, row by row.
struct machineFace {
    std::string pack, code;
    std::vector<std::pair<std::string, int>> buttons, numbers;
    // The progressive meters: sprite id and the amount (cents) each starts at.
    std::vector<std::pair<int, std::uint32_t>> meters;
};
bool machineFaceOf(uint32_t id, machineFace& face, std::string& why);

// The role of every symbol the machine's reels show (the dump's "symbols").
bool machineSymbolRoles(uint32_t id, std::vector<symbolRole>& roles, std::string& why);

// The machine's pay sheet as its layout's symbols and coins give it (the
// dump's "pays").
bool machineLayoutPays(uint32_t id, paySheet& sheet, std::string& why);

} // namespace slotmath
