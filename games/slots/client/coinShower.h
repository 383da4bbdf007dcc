// The coin shower: coins slide out of the machine's coin door, fall faster
// and faster into its tray and slide sideways to a resting place. The script
// paces it one step at a time.
#pragma once

#include <cstdint>
#include <vector>

#include <mSprite.h>

#include "slotGeometry.h"

namespace slotsClientNS {

class CCoinSprite : public Qor::mSprite {
public:
    CCoinSprite(long spriteNumber, Qor::mBitmap* picture);

    // Starts a shower; an earlier one is deleted first. Without a door or
    // tray sprite there are no coins.
    static void InitAnimation(int count, int firstId, int priority, int suitcase, int entry, int doorId, int trayId);
    static void OnTimeUp();
    static void StopAll();
    static void DeleteAll();
    // The running session's coins, in the order made; none without a
    // session or a shower.
    static std::vector<CCoinSprite*> showing();

    void Stop();
    void move();
    void setClip(int shown);

    int16_t m_dx = 0;
    int16_t m_dy = 0;
    int16_t m_restX = 0;
    int16_t m_trayY = 0;
    // The door's bottom edge, where the coin leaves the door.
    int16_t m_doorBottom = 0;
    bool m_stopped = false;
};

} // namespace slotsClientNS
