// Input events to script events.
#include "scriptInput.h"

#include "records/slotsUserInfoFlags.h"

namespace slotsvm {

// Routes mouse, key, menu, navigation and display events either to the script through
// ScriptOnEvent or to the host. A left press is carried from leftDown through moves to leftUp by
// heldId, heldImages and the shared mouseDown word. The mouse words are reached through the host's
// figures at each use, because their pointers move when a script binds its globals; a null pointer
// reads as 0 and drops writes.
void ScriptInput::setWord(std::int32_t* SharedFigures::*which, std::int32_t value)
{
    if (std::int32_t* p = c.host.figures().*which)
        *p = value;
}

std::int32_t ScriptInput::word(std::int32_t* SharedFigures::*which) const
{
    std::int32_t* p = c.host.figures().*which;
    return p ? *p : 0;
}

void ScriptInput::releaseImages()
{
    // The flag pairs each release with a successful load, so a second call does nothing.
    if (heldImages)
        c.host.releaseButtonImages();
    heldImages = false;
}

bool ScriptInput::onAppEvent(std::uint32_t code, std::int32_t value)
{
    ScriptHost& h = c.host;
    if (code == appCode::quit) {
        h.clientShutdown();
        return true;
    }
    if (code == appCode::navPanel) {
        switch (value) {
        case 0:
        case 1:
            h.sendUserInfo(slotsUserInfoFlag::setForm | slotsUserInfoFlag::navCollapsed);
            break;
        case 2:
            h.showAbout();
            break;
        case 3:
            h.chooseMachine(32);
            break;
        case 4:
            h.chooseMachine(4);
            break;
        case 5:
            h.chooseMachine(64);
            break;
        case 6:
            h.requestOptions();
            break;
        case 7:
        case 8:
            h.sendUserInfo(slotsUserInfoFlag::setForm | slotsUserInfoFlag::soundFlags);
            break;
        case 9:
            h.openHelp(0);
            break;
        case 10:
            // The flag goes in first, so the session already knows that it is quitting when goAway
            // runs.
            h.setSessionFlags(sessionFlag::quitApp);
            if (h.hasLobbyServices())
                h.goAway();
            break;
        case 11:
            h.nextMachine(true);
            break;
        case 12:
            h.nextMachine(false);
            break;
        default:
            break;
        }
        return true;
    }
    if (code == appCode::navMap) {
        // Values 0 to 3 index this table, so 1 goes to location 107; 4 and 5 shift the display
        // instead, and other values are consumed without effect.
        static constexpr int locations[] = {101, 107, 0, 104};
        if (value >= 0 && value <= 3)
            h.setMachineLocation(locations[value], 0);
        else if (value == 4 || value == 5)
            h.offsetDisplay(false, 0, value == 4 ? 25 : -25);
        return true;
    }
    return false;
}

bool ScriptInput::onCtlEvent(std::uint32_t controlId, std::int32_t code)
{
    std::uint32_t menu = c.host.popupMenuId();
    if (!menu || controlId != menu || code < 2 || code > 4)
        return false;
    // Code 3 closes the menu without telling the script; 2 and 4 report the selected item.
    if (code == 3) {
        c.host.deletePopupMenu();
        return true;
    }
    // Read before the menu is deleted, since the selection belongs to the open menu.
    int index = c.host.popupSelected();
    c.host.deletePopupMenu();
    c.ScriptOnEvent(scriptEvent::mouseUp, scriptEvent::menuItem + index);
    return true;
}

void ScriptInput::leftDown(std::int32_t over, bool hot, bool found)
{
    releaseImages();
    setWord(&SharedFigures::mouseUp, 0);
    c.ScriptOnEvent(scriptEvent::inputBegins, 0);
    // The script hears of every left press, even one over nothing or over a disabled sprite, which
    // ends at the test below.
    c.ScriptOnEvent(scriptEvent::mouseDown, scriptEvent::anyWhere);
    if (over == 0 || !hot)
        return;
    setWord(&SharedFigures::mouseDown, over);
    // A layer without a client sprite still sets mouseDown and sends both events, but it is not
    // held and its release sends only the anyWhere event.
    if (found) {
        heldId = over;
        if (over > 0 && c.host.sprite(over).button && c.host.loadButtonImages(over)) {
            heldImages = true;
            c.host.showButtonImage(over, true);
        }
    }
    std::int32_t down = word(&SharedFigures::mouseDown);
    c.ScriptOnEvent(scriptEvent::mouseDown, down);
    c.ScriptOnEvent(scriptEvent::pressed, down);
}

void ScriptInput::leftUp(std::int32_t over, bool hot, bool found)
{
    c.ScriptOnEvent(scriptEvent::mouseUp, scriptEvent::anyWhere);
    // Read after the anyWhere event, so a value that a bound script wrote into the word meanwhile
    // counts.
    std::int32_t down = word(&SharedFigures::mouseDown);
    if (down != 0) {
        if (heldImages)
            c.host.showButtonImage(heldId, false);
        // Pressing 12 and releasing over 15 sends no second event. On a match the script sees both
        // words set during the event; they are cleared only afterwards.
        if (over == down && hot && found) {
            setWord(&SharedFigures::mouseUp, over);
            c.ScriptOnEvent(scriptEvent::mouseUp, over);
        }
    }
    releaseImages();
    setWord(&SharedFigures::mouseUp, 0);
    setWord(&SharedFigures::mouseDown, 0);
    heldId = 0;
}

bool ScriptInput::onMouseEvent(int type, bool hasLayer, std::int32_t layerId, int x, int y)
{
    if (type < mouseType::leftDown || type > mouseType::moved)
        return false;
    std::int32_t over = 0;
    bool hot = false, found = false;
    if (hasLayer) {
        SpriteState s = c.host.sprite(layerId);
        over = layerId;
        found = s.exists;
        // A layer that is no client sprite counts as hot; a client sprite must be enabled.
        hot = !s.exists || s.enabled;
    }
    setWord(&SharedFigures::mouseOver, over);
    mouseX = x;
    mouseY = y;
    switch (type) {
    case mouseType::leftDown:
        leftDown(over, hot, found);
        break;
    case mouseType::leftUp:
        leftUp(over, hot, found);
        break;
    case mouseType::moved:
        c.ScriptOnEvent(scriptEvent::mouseMoved, scriptEvent::anyWhere);
        // While a button is held its image follows the mouse, pressed only over the sprite that
        // took the press, and no over event is sent. Spinning reels suspend this.
        if (heldId && heldImages && !c.host.reelsSpinning()) {
            c.host.showButtonImage(heldId, over == word(&SharedFigures::mouseDown));
        } else if (hot) {
            c.ScriptOnEvent(scriptEvent::over, over);
        }
        break;
    default: // the other buttons cancel a press
        if (heldId && heldImages && !c.host.reelsSpinning())
            c.host.showButtonImage(heldId, false);
        setWord(&SharedFigures::mouseUp, 0);
        // With this word at 0, a later left release sends only its anyWhere event.
        setWord(&SharedFigures::mouseDown, 0);
        heldId = 0;
        releaseImages();
        if (type == mouseType::rightDown || type == mouseType::thirdDown)
            c.ScriptOnEvent(scriptEvent::inputBegins, 0);
        break;
    }
    return true;
}

std::int32_t ScriptInput::keyValue(int vk)
{
    switch (vk) {
    case 3:
        return 13; // Return
    case 9:
        return 27; // Escape
    case 10:
        return 32; // Space
    case 14:
        return 220; // Home
    case 13:
        return 221; // End
    case 11:
        return 222; // Page Up
    case 12:
        return 223; // Page Down
    default:
        break;
    }
    // The third of these keys, 40, gives 203.
    if (vk >= 38 && vk <= 46) // F1-F9
        return 201 + (vk - 38);
    if (vk >= 52 && vk <= 61) // 0-9
        return '0' + (vk - 52);
    if (vk >= 62 && vk <= 87) // A-Z
        return 'A' + (vk - 62);
    return 0;
}

void ScriptInput::clearMouseDown()
{
    releaseImages();
    heldId = 0;
}

bool ScriptInput::onKbdEvent(bool down, int vk, int qualifiers)
{
    if (!down)
        return false;
    // Cleared before the script runs, so that only a call made during this key counts.
    eventHandled = false;
    bool command = (qualifiers & keyQual::command) != 0;
    // The arrows move the display by 1, with command by 10 and with command and option by 50;
    // option alone changes nothing.
    int step = command ? ((qualifiers & keyQual::option) ? 50 : 10) : 1;
    constexpr int up = 16, downArrow = 18;
    if (vk == up || vk == downArrow) {
        c.host.stepVerticalOffset(vk == up ? step : -step);
        return true;
    }
    c.ScriptOnEvent(scriptEvent::inputBegins, 0);
    // Command and shift with A give 65 + 0x100 + 0x200 = 833. A key without a value is still sent,
    // as its qualifier bits alone.
    std::int32_t code = keyValue(vk) + (command ? 0x100 : 0) + ((qualifiers & keyQual::shift) ? 0x200 : 0);
    bool handled = c.ScriptOnEvent(scriptEvent::key, code);
    return handled || eventHandled;
}

bool ScriptInput::onSysEvent(int type)
{
    switch (type) {
    case 1: {
        ScriptHost& h = c.host;
        h.fallBackArtIfMissing();
        // m_disprez starts at 0, so the first display change reloads the sprites and later ones
        // skip this block while it stays 2.
        if (m_disprez != 2) {
            m_disprez = 2;
            if (!(h.sessionFlags() & sessionFlag::switchingDisplay))
                h.reloadAllSprites();
            h.updateMagnify();
        }
        h.followDisplaySize();
        h.layoutChanged();
        h.chatAfterDisplayChange();
        // The script hears of the change once the layout is settled, and display updates resume
        // only after its handler has run.
        c.ScriptOnEvent(scriptEvent::displayChanged, 0);
        h.resumeDisplayUpdate();
        return true;
    }
    case 3:
        c.host.showAbout();
        return true;
    case 5:
    case 6:
        return true;
    default:
        return false;
    }
}

} // namespace slotsvm
