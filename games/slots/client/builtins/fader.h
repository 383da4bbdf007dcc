// The sprite fader: fades one group of client sprites in or out over a
// time by rewriting the alpha bytes of private copies of their pictures,
// optionally bouncing until cancelled, and optionally deleting the sprites
// when a one-way fade ends. At most one runs at a time.
//
// A script may delete a faded sprite at any moment, so the fader keeps
// sprite ids and finds each sprite again on every step: a sprite that is
// gone is dropped, and one that no longer shows the fader's own copy is
// left alone (the picture it shows now may be an archive's shared one).
#pragma once

#include <mTimer.h>

#include <cstdint>
#include <vector>

#include "clientTable.h"

namespace Qor {
class mBitmap;
}

namespace slotsClientNS {

class CSlotSprite;
struct builtinCaches;

class spriteFader final : public Qor::mTimer {
public:
    spriteFader(CSlotSprite* sprite, uint32_t duration, uint8_t from, uint8_t to, bool bounce);
    ~spriteFader() override;
    spriteFader(spriteFader const&) = delete;
    spriteFader& operator=(spriteFader const&) = delete;

    void Insert(CSlotSprite* sprite);
    void timerPopped(uint32_t now) override;
    // Deletes the sprites when asked to, and ends the fade.
    void cancelFade();

    struct faded {
        short id = 0;
        std::vector<uint8_t> savedAlpha; // the alpha as inserted
        bool hadAlpha = false;
        Qor::mBitmap* copy = nullptr; // the private picture (one reference), or none
    };
    std::vector<faded> sprites;
    bool done = false;
    bool bounce = false;
    bool deleteAtEnd = true;
    uint8_t fromAlpha = 0;
    uint8_t toAlpha = 0;
    uint32_t startTime = 0;
    uint32_t endTime = 0;
    // The caches of the session that runs the fade (it forgets itself there
    // as it ends); none for a fade no session holds.
    builtinCaches* owner = nullptr;

private:
    void deleteSprites();
    void drop();
    void applyAlpha(uint8_t a);
};

// The alpha of a fade step at `now` (before its end): the share of the run
// gone by, from the lower towards the higher end.
uint8_t fadeStep(uint32_t start, uint32_t end, uint32_t now, uint8_t from, uint8_t to);

// Runs client built-in `index` when it is a fader built-in; false otherwise.
bool callFaderBuiltin(slotsvm::ClientScript& c, uint32_t index);
// Ends the fade the caches hold, or the running session's (its sprites
// deleted when it deletes at its end).
void CancelSpriteFader(builtinCaches& b);
void CancelSpriteFader();

} // namespace slotsClientNS
