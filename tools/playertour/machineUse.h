// What a player of a machine must be able to use and read: every button
// the machine draws acts at some point of its play, and a message the
// machine must give shows on the screen.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "judge.h"
#include "layerTree.h"

namespace playertour {

// The machine's buttons over one machine's run, dump after dump: a button
// drawn (shown, with a picture, in the window) that the machine never
// enabled in any of them is a control that never acts.
class buttonUse {
public:
    void look(layerTree const& tree);
    std::vector<std::string> problems() const;

private:
    // Buttons seen drawn, and whether one was ever enabled.
    std::map<std::uint32_t, bool> drawn_;
};

// The message `words` the machine must show in its text sprite `spriteId`
// (`what` says when, for the report): the sprite shown with the words,
// whole in the window and on top where it stands, and its pixels in
// `after` changed from `before` (the screen before the message) by letters
// of more than one colour, not one flat box.
std::vector<std::string> checkMessageShown(layerTree const& tree, picture const& before, picture const& after,
                                           std::uint32_t spriteId, std::string const& words, std::string const& what);

// The coin's value on the machine (the client's coin plate, sprite 161):
// shown with "COIN " and a stake's words of the machine list ("5c", "$1"),
// `stake` where the tour knows it (empty: any of them), whole in the window,
// on top where it stands, clear of every button, reel and number display,
// and in letters on the screen (`shot`): at least two colours in its box,
// the fewer of them on a twentieth of its pixels at least.
std::vector<std::string> checkCoinPlate(layerTree const& tree, picture const& shot, std::string const& stake = "");

} // namespace playertour
