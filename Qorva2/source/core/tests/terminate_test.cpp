// Taking the application down: the order of internalTerminate, a second
// call, and the one-application-per-process rule afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coreTestApp.h"
#include "mError.h"
#include "mEvent.h"
#include "mFile.h"
#include "mIniFile.h"
#include "mPal8.h"
#include "mSoundMgr.h"

namespace terminate_test_unit {

using namespace Qor;

namespace {

std::vector<std::string> order;

struct RecDisplay : mDisplay {
    void internalPreShutdown() override
    {
        order.push_back("display pre-shutdown");
        mDisplay::internalPreShutdown();
    }
    ~RecDisplay() override { order.push_back("display"); }
};

// Owner tag of the application palette: the palette goes before the sound
// manager.
int paletteTag = 0;

struct RecSound : mSoundMgr {
    ~RecSound() override { order.push_back(mThing::findFirst(&paletteTag) ? "sound (palette still there)" : "sound"); }
};

struct RecIni : mIniFile {
    RecIni() : mIniFile("termtest-extra.pref") {}
    ~RecIni() override { order.push_back("profile"); }
};

struct RecDir : mDir {
    RecDir(mDir const& d, std::string n) : mDir(d), name(std::move(n)) {}
    ~RecDir() override { order.push_back(name); }
    std::string name;
};

struct RecEvent : mAppEvent {
    RecEvent() : mAppEvent(1, nullptr) {}
    ~RecEvent() override { order.push_back("event"); }
};

} // namespace

TEST(Terminate, TakesEverythingDownInOrderAndOnlyOnce)
{
    coretest::startApp(true, "termtest");
    mApp* app = mApp::app;
    ASSERT_NE(nullptr, app);

    delete mApp::sound;
    mApp::sound = new RecSound;
    delete mApp::display;
    mApp::display = new RecDisplay;
    app->profile = new RecIni;
    std::uint16_t words[256] = {};
    mPal8* pal = mPal8::create(words, false);
    ASSERT_NE(nullptr, pal);
    pal->setOwner(&paletteTag);
    EXPECT_EQ(nullptr, app->setAppPalette(pal));
    // The search list: the three folders of binding, then two added ones.
    auto* list = const_cast<std::vector<mDir*>*>(app->getSearchList());
    ASSERT_EQ(3u, list->size());
    list->push_back(new RecDir(*(*list)[0], "dir 4"));
    list->push_back(new RecDir(*(*list)[1], "dir 5"));
    app->addArgString("arg");
    mEvent::post(new RecEvent);

    app->internalTerminate();
    EXPECT_EQ(
        (std::vector<std::string>{"display pre-shutdown", "sound", "display", "profile", "dir 5", "dir 4", "event"}),
        order);
    EXPECT_EQ(nullptr, mThing::findFirst(&paletteTag)); // the palette is gone too
    EXPECT_EQ(nullptr, app->getAppPalette());
    EXPECT_EQ(nullptr, mApp::display);
    EXPECT_EQ(nullptr, mApp::sound);
    EXPECT_EQ(nullptr, app->getSearchList());
    EXPECT_EQ(nullptr, app->addArgString("late"));
    EXPECT_EQ(nullptr, app->getArg(0));
    EXPECT_EQ(nullptr, mEvent::evQueue);

    order.clear();
    app->internalTerminate(); // a second call does no harm
    EXPECT_TRUE(order.empty());
    // The step still runs without a display.
    EXPECT_TRUE(app->handleEvent());

    coretest::stopApp();
    EXPECT_EQ(nullptr, mApp::app);
    EXPECT_EQ(nullptr, mApp::sys);

    // One application object per process, also after the first is gone.
    try {
        mApp::internalInitQorva();
        ADD_FAILURE() << "a second application object was made";
    } catch (mError const& e) {
        EXPECT_STREQ("Attempt to create a process, not allowed!", e.getMessage());
    }
    EXPECT_EQ(nullptr, mApp::app);
}

} // namespace terminate_test_unit
