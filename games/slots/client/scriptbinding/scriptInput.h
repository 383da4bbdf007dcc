// Input events to script events: the slots client's handling of mouse, key,
// pop-up menu, navigation (application events 2048 and 4096) and system
// events. Mouse presses and releases over client sprites, moves and keys
// become script events; navigation commands, the display offset keys and
// display changes become client actions through the host.
#pragma once

#include <cstdint>

#include "clientTable.h"
#include "scriptEvents.h"

namespace slotsvm {

// Framework mouse event types.
namespace mouseType {
constexpr int leftDown = 1, rightDown = 2, thirdDown = 3, leftUp = 4, rightUp = 5, thirdUp = 6, moved = 7;
}
// Framework key qualifier bits.
namespace keyQual {
constexpr int control = 1, option = 2, shift = 4, command = 0x20;
}
// Application event codes.
namespace appCode {
constexpr std::uint32_t quit = 2, navPanel = 2048, navMap = 4096;
}
class ScriptInput {
public:
    explicit ScriptInput(ClientScript& client) : c(client) {}

    // Each returns true when it consumed the event.
    bool onAppEvent(std::uint32_t code, std::int32_t value);
    bool onCtlEvent(std::uint32_t controlId, std::int32_t code);
    // hasLayer/layerId: the layer under the mouse, if any.
    bool onMouseEvent(int type, bool hasLayer, std::int32_t layerId, int x, int y);
    bool onKbdEvent(bool down, int virtualKey, int qualifiers);
    bool onSysEvent(int type);

    // Key value a virtual key gives a script (0 for keys without one).
    static std::int32_t keyValue(int virtualKey);

    int m_disprez = 0;
    int mouseX = 0, mouseY = 0;
    // The script took the key event being handled (SetScriptEventHandled).
    bool eventHandled = false;
    // Forgets the sprite held down, so that no release is matched to it.
    void clearMouseDown();

private:
    ClientScript& c;
    std::int32_t heldId = 0; // the client sprite held down (g_spMD), 0 none
    bool heldImages = false; // its normal and pressed images are loaded

    void setWord(std::int32_t* SharedFigures::*which, std::int32_t value);
    std::int32_t word(std::int32_t* SharedFigures::*which) const;
    void releaseImages();
    void leftDown(std::int32_t over, bool hot, bool found);
    void leftUp(std::int32_t over, bool hot, bool found);
};

} // namespace slotsvm
