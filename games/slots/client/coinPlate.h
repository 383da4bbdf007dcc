// The coin's value on the machine itself: a small dark plate reading
// "COIN 5c" (the machine list's words for the stake) that the client sets
// on the machine's art where it covers nothing a player reads or presses,
// and keeps in step with the stake the player plays at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace slotsClientNS {

// The plate's sprite id: past the layouts' texts (156-160), below the
// meters' and line markers' (170 on).
constexpr short kCoinPlateId = 161;

// A box in the art's pixels (800x600 for art '8').
struct plateBox {
    int x = 0, y = 0, w = 0, h = 0;
};

// "COIN 5c", "COIN $1": the stake's words of the machine list; empty for a
// stake the list does not offer.
std::string coinPlateText(int32_t cents);

// The place for a plate of w x h inside the art (artW x artH) nearest to
// the top right corner of `near`, no higher than `near`'s top (a machine
// shown on a screen lower than its art scrolls its top away and keeps its
// name plate and reels in view): clear by `gap` pixels of every `hard` box
// (buttons, displays, meters, reels, the machine's own plates), and of every
// `soft` box (the frame's trim) where such a place exists. False when no
// place is clear of the hard boxes.
bool findPlatePlace(int w, int h, int artW, int artH, std::vector<plateBox> const& hard,
                    std::vector<plateBox> const& soft, plateBox const& near, int gap, plateBox& at);

// Makes, moves or updates the plate of the machine shown for the session's
// stake; removes it when there is no stake. Nothing without a machine.
void showCoinPlate();

} // namespace slotsClientNS
