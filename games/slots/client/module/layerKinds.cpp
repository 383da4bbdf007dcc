// Names the slots client's layers in the layer-tree dump (mLayerDump.h):
// the machine's sprites, its number displays with the text they show, the
// docked chat column with the lines it holds, and the panel. The module
// registers while it is loaded and withdraws before its code goes.
#include <mDialog2.h>
#include <mEnhEditCtl.h>
#include <mLayerDump.h>

#include <cstring>
#include <string>

#include "btnSprite.h"
#include "chatDialogs.h"
#include "machineDialog.h"
#include "navigation.h"
#include "numSprite.h"
#include "progMeter.h"
#include "reel.h"
#include "textSprite.h"

namespace slotsClientNS {

namespace {

// The tail of the chat view: enough for the last lines, bounded so that a
// long session does not make every dump large.
constexpr std::size_t kChatTail = 4000;

bool describeChat(Qor::mLayer* layer, Qor::layerDump::description& d)
{
    auto* frame = dynamic_cast<Qor::mDlgFrame*>(layer);
    auto* chat = frame ? dynamic_cast<slotsChatDialog*>(frame->dlg) : nullptr;
    if (!chat)
        return false;
    d.kind = "chat column";
    std::string text;
    if (Qor::mCtl* view = chat->getCtl(11); view && view->getText())
        text = view->getText();
    if (text.size() > kChatTail)
        text.erase(0, text.size() - kChatTail);
    d.extra = "\"dialogId\":" + std::to_string(chat->getId()) + ",\"text\":" + Qor::layerDump::quoted(text);
    // The entry's text and whether it has the keyboard, so that a checker
    // types only into a focused entry and sees what it holds before sending.
    if (auto* entry = dynamic_cast<Qor::mEnhEditCtl*>(chat->getChatEdit())) {
        char const* typed = entry->getText();
        d.extra += std::string(",\"entry\":") + Qor::layerDump::quoted(typed ? typed : "") +
                   ",\"entryFocused\":" + (entry->isFocused() ? "true" : "false");
    }
    return true;
}

// The text as the screen shows it: a zero the meter leaves blank shows no
// text at all. The digits are drawn when that text went onto a canvas the
// client does not hide.
std::string numberMembers(CNumSprite& n)
{
    char const* text = n.text() ? n.text() : "";
    if (!CNumSprite::showsZero() && std::strcmp(text, "0") == 0)
        text = "";
    bool const digits = *text && n.inked() && n.getBitmap() && !(n.m_status & ssHidden);
    return "\"spriteId\":" + std::to_string(n.spriteId()) + ",\"text\":" + Qor::layerDump::quoted(text) +
           ",\"digits\":" + (digits ? "true" : "false");
}

// The machine list's rows as [id,"title"] pairs and the selected row, so
// that a checker can walk to a machine with the list's own keys.
bool describeMachineList(Qor::mLayer* layer, Qor::layerDump::description& d)
{
    auto* list = dynamic_cast<CMachineListbox*>(layer);
    if (!list)
        return false;
    d.kind = "machine list";
    std::string rows;
    for (Qor::mLItem const* item : list->getItems()) {
        auto const* entry = static_cast<tag_SLOTS_MCHLISTNODE const*>(item->data);
        rows += rows.empty() ? "[" : ",[";
        rows += std::to_string(entry ? int(entry->machineId) : -1) + "," + Qor::layerDump::quoted(item->text) + "]";
    }
    d.extra = "\"selected\":" + std::to_string(list->getSelectedIndex()) + ",\"rows\":[" + rows + "]";
    return true;
}

// A reel's cell: whether it shows a picture, the picture its strip entry
// has by the layout, and whether its reel rests, so that a checker can tell
// an empty cell at rest from the gap a stepper reel shows for its blank;
// and the room its entry takes on the reel (from the cell's top), so that
// it can tell reels in line whatever their pictures' sizes.
bool describeReelCell(Qor::mLayer* layer, Qor::layerDump::description& d)
{
    auto* cell = dynamic_cast<ReelSymbolSprite*>(layer);
    if (!cell)
        return false;
    SlotsSession const& session = cell->reel().owner();
    CReel const* reel = CReel::at(session, long(cell->getId()));
    d.kind = "reel cell";
    d.extra =
        "\"reelIndex\":" + std::to_string(cell->getId()) + ",\"picture\":" + (cell->getBitmap() ? "true" : "false") +
        ",\"entryImage\":" + std::to_string(cell->m_entryImage) +
        ",\"reels\":" + std::to_string(CReel::count(session)) + ",\"stopTop\":" + std::to_string(cell->m_stopTop) +
        ",\"stopHeight\":" + std::to_string(cell->m_stopHeight) +
        ",\"resting\":" + (reel && reel->phase() == 0 ? "true" : "false");
    return true;
}

bool describeLayer(Qor::mLayer* layer, Qor::layerDump::description& d)
{
    if (describeReelCell(layer, d))
        return true;
    if (describeMachineList(layer, d))
        return true;
    if (describeChat(layer, d))
        return true;
    if (slotsChatDialog::isTab(layer)) {
        d.kind = "chat tab";
        d.extra = std::string("\"unread\":") + (slotsChatDialog::tabMarked() ? "true" : "false");
        return true;
    }
    // The map box at the top left: what the machine shows under it cannot be pressed.
    if (clientNavigation* nav = sessionNavigation(); nav && nav->map.layer == layer) {
        d.kind = "map";
        return true;
    }
    if (auto* panel = dynamic_cast<NavPanelLayer*>(layer)) {
        d.kind = "panel";
        d.extra = std::string("\"pinned\":") + (panel->panel.restsOpen() ? "true" : "false") +
                  ",\"unfolded\":" + (panel->unfolded ? "true" : "false");
        return true;
    }
    if (auto* bankroll = dynamic_cast<NavBankrollSprite*>(layer)) {
        d.kind = "number sprite";
        d.extra = "\"role\":\"bankroll\"," + numberMembers(*bankroll);
        return true;
    }
    if (auto* number = dynamic_cast<CNumSprite*>(layer)) {
        d.kind = "number sprite";
        d.extra = numberMembers(*number);
        return true;
    }
    // A digit of a jackpot meter: the figure a player reads there, which no
    // button may cover.
    if (dynamic_cast<CProgressiveBar::CDigit*>(layer)) {
        d.kind = "jackpot digit";
        return true;
    }
    // The captioned panel a jackpot meter's figure stands on.
    if (dynamic_cast<CProgressiveBar::CPanel*>(layer)) {
        d.kind = "jackpot panel";
        return true;
    }
    if (auto* sprite = dynamic_cast<CSlotSprite*>(layer)) {
        d.kind = "machine sprite";
        // Whether the script lets the player press it: a checker waits for
        // SPIN to be enabled again before it reads the spin's meters. A
        // picture drawn clear says so: it marks no place a player sees.
        d.extra = "\"spriteId\":" + std::to_string(sprite->spriteId()) +
                  ",\"enabled\":" + ((sprite->m_status & ssEnabled) ? "true" : "false") +
                  (dynamic_cast<CReel*>(sprite) ? ",\"reel\":true" : "") +
                  (dynamic_cast<CBtnSprite*>(sprite) ? ",\"button\":true" : "") +
                  (drawnClear(*sprite) ? ",\"picture\":false" : "");
        // A text sprite's words, so that a checker finds a message the
        // machine must show and reads its pixels where it stands.
        if (auto* text = dynamic_cast<CTextSprite*>(sprite))
            d.extra += ",\"text\":" + Qor::layerDump::quoted(text->shownText());
        return true;
    }
    return false;
}

struct registrar {
    registrar() { Qor::layerDump::addDescriber(describeLayer); }
    ~registrar() { Qor::layerDump::removeDescriber(describeLayer); }
    registrar(registrar const&) = delete;
    registrar& operator=(registrar const&) = delete;
} const kRegistrar;

} // namespace

} // namespace slotsClientNS
