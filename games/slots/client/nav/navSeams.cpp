// The session's navigation behind the session's seams: built with each
// machine, placed with the display, enabled with the client sprites, and
// disposed of at the session's end.
#include "navigation.h"
#include "sessionParts.h"
#include "sessionSeams.h"
#include "slotSprite.h"
#include "slotsSession.h"

namespace slotsClientNS {

clientNavigation* sessionNavigation(SlotsSession& session)
{
    return session.parts.navigation.get();
}

clientNavigation* sessionNavigation()
{
    sessionParts* p = currentParts();
    return p ? p->navigation.get() : nullptr;
}

void navigationLayoutChanged()
{
    if (clientNavigation* n = sessionNavigation()) {
        n->strip.OnLayoutChanged();
        n->panel.OnLayoutChanged();
        n->map.OnLayoutChanged();
    }
}

void sessionSeams::buildNavigation(SlotsSession& session, tag_SLOTS_MACHINEINFO& layout)
{
    if (clientNavigation* n = sessionNavigation(session)) {
        // The strip starts hidden; the machine's script shows it when it wants it.
        n->strip.Create(layout);
        n->strip.hideEntireStrip();
        n->panel.Create(layout);
        n->map.Create();
    }
}

void sessionSeams::enableNavPanel(bool on)
{
    if (clientNavigation* n = sessionNavigation())
        n->panel.setEnabled(on);
}

void sessionSeams::showControlBar()
{
    if (clientNavigation* n = sessionNavigation())
        n->panel.updateBankroll();
}

void sessionSeams::layoutChanged()
{
    navigationLayoutChanged();
}

void sessionSeams::sessionEnding(SlotsSession& session)
{
    if (clientNavigation* n = sessionNavigation(session)) {
        n->strip.Dispose();
        n->panel.Dispose();
        n->map.Dispose();
    }
    // The lobby gets its window back at the size it chose.
    fitWindowBeside(0);
}

} // namespace slotsClientNS
