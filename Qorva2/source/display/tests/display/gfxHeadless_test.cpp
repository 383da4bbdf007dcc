// A program that never initialises its display (a server host) never starts
// SDL video, and its console lines are printed.
#include <gtest/gtest.h>

#include <SDL.h>

#include "../../../core/tests/coreTestApp.h"
#include "../../macDisplay.h"
#include "mLayer.h"
#include "sourceEnvironment.h"

namespace gfxHeadless_test_unit {

namespace {
::testing::Environment* const appEnv =
    testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "gfx_headless"));
}

TEST(Headless, TheDisplayWithoutAModeNeverStartsVideo)
{
    auto* d = dynamic_cast<Qor::macDisplay*>(Qor::mApp::display);
    ASSERT_NE(d, nullptr);
    auto* l = new Qor::mLayer(1, Qor::mSize<short>(5, 5), Qor::mPoint<short>(), 0);
    l->setParent(d);
    l->setVisible(true);
    EXPECT_TRUE(d->isUpdateNeeded());
    Qor::mApp::app->handleEvent();
    EXPECT_FALSE(d->isUpdateNeeded()) << "the update ran";
    d->getMousePos();
    d->internalRefresh(Qor::mRect<short>(0, 0, 5, 5));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);

    ::testing::internal::CaptureStdout();
    d->consoleWrite("serving on port %d\n", 7171);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "serving on port 7171\n");
    delete l;
}

} // namespace gfxHeadless_test_unit
