// The program's own event handler with the program's dialog archive: the
// application menu's about item opens the about box of the session (and
// goes on to other handlers), and the framework's instant-messaging button
// is taken and goes no further.
#include <gtest/gtest.h>

#include "dialogKit.h"
#include "lobbyDialogs.h"
#include "program.h"

namespace app_events_test_unit {

using namespace dialogkit;

TEST_F(DialogTest, TheAboutItemOpensTheAboutBox)
{
    myEvHandler handler;
    Qor::mSysEvent const about(Qor::mSysEvent::seAppMenu, nullptr);
    EXPECT_FALSE(handler.onSysEvent(about)) << "without a session nothing happens";
    session();
    EXPECT_FALSE(handler.onSysEvent(about));
    EXPECT_NE(client->dialogs().kept<aboutBox>(), nullptr);
    EXPECT_NE(showing<aboutBox>(), nullptr);
}

TEST_F(DialogTest, TheInstantMessagingButtonIsTaken)
{
    myEvHandler handler;
    struct {
        std::uint32_t id;
        int code;
        bool taken;
    } const cases[] = {{32001, 2, true}, {32001, 1, false}, {32000, 2, false}, {1000, 2, false}};
    for (auto const& c : cases)
        EXPECT_EQ(handler.onCtlEvent(Qor::mCtlEvent(c.id, c.code)), c.taken) << c.id << " " << c.code;
}

} // namespace app_events_test_unit
