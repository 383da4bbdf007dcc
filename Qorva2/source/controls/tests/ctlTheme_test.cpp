// Themes: reference counting, layout on a theme change, theme data records
// and themes made by plug-in modules.
#include <gtest/gtest.h>

#include <stdexcept>

#include "../../core/tests/coreTestApp.h"
#include "ctlKit.h"
#include "mModule.h"
#include "sourceEnvironment.h"

namespace ctlTheme_test_unit {

using namespace ctltest;

namespace {
::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "ui_theme"));

// Both counters are shared by the tests below and keep their values from one test to the next, so
// a test that checks them sets them to zero first.
int cleanUps = 0;
int deaths = 0;

// Counts the clean-up call and the destructor apart, so a test can tell a theme that was cleaned
// up from one that was also deleted.
struct countedTheme : partsTheme {
    ~countedTheme() override { ++deaths; }
    void cleanUpNow() override { ++cleanUps; }
};

// Adds to the same counter as countedTheme, so a test that uses both kinds could not tell which of
// them died.
struct otherData : Qor::mThemeData {
    otherData() : Qor::mThemeData("CTHM") {}
    ~otherData() override { ++deaths; }
};

using Themes = DisplayTest;

TEST_F(Themes, LastReleaseCleansUpAndDeletesOnce)
{
    cleanUps = deaths = 0;
    auto* t = new countedTheme;
    mCtl* a =
        new mCtl(mCtl::ctUser, 0, 1, &disp, 0, R(0, 0, 5, 5), "", 0, t, nullptr, mColorSpec(0xFF000000u), nullptr);
    mCtl* b =
        new mCtl(mCtl::ctUser, 0, 2, &disp, 0, R(0, 0, 5, 5), "", 0, t, nullptr, mColorSpec(0xFF000000u), nullptr);
    // The count stands at three here, one for the creator and one for each control. Giving the
    // creator's back leaves 2, and from then on the controls alone keep the theme alive.
    EXPECT_EQ(t->release(), 2); // the creator's reference
    delete a;
    EXPECT_EQ(t->getRefCount(), 1);
    // The sum is zero only if neither the clean-up nor the destructor has run, since both counters
    // only go up.
    EXPECT_EQ(cleanUps + deaths, 0);
    delete b;
    EXPECT_EQ(cleanUps, 1);
    EXPECT_EQ(deaths, 1);
}

TEST_F(Themes, SettingAThemeLaysOutAtOnceAndDataIsReplacedOnlyByAnother)
{
    cleanUps = deaths = 0;
    mCtl* d = new mCtl(mCtl::ctDialog, 0, 1, nullptr, 0, R(0, 0, 30, 30), "", 0, nullptr, nullptr,
                       mColorSpec(0xFF000000u), nullptr);
    EXPECT_EQ(d->getInsets().top, 0);
    d->setTheme(&parts());
    EXPECT_EQ(d->getInsets().top, 15); // no update was needed
    // One reference belongs to the shared theme itself and one to the control. Setting the same
    // theme again must leave the count at 2, neither leaking a reference nor dropping one.
    EXPECT_EQ(parts().getRefCount(), 2);
    d->setTheme(&parts());
    EXPECT_EQ(parts().getRefCount(), 2);
    auto* first = new otherData;
    d->setThemeData(first);
    d->setThemeData(first); // the same record is kept, not deleted
    EXPECT_EQ(deaths, 0);
    // The control owns its record: a different pointer deletes the old one, which raises the count
    // to 1.
    d->setThemeData(new Qor::mSThemeData);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(static_cast<Qor::mSThemeData*>(d->getThemeData())->ismSThemeData());
    delete d;
    EXPECT_EQ(parts().getRefCount(), 1);
}

// --- plug-in themes --------------------------------------------------------------------------------

Qor::mTheme* declines(char const*)
{
    return nullptr;
}
Qor::mTheme* throws(char const*)
{
    throw std::runtime_error("broken theme");
}
// Holds the caller's pointer, not a copy. The test passes a string literal, so the text is still
// there when it is compared.
char const* passedData = nullptr;
Qor::mTheme* makes(char const* data)
{
    passedData = data;
    return new countedTheme;
}

// A live module: loading it by name gives it one more reference.
struct fakeModule : Qor::mModule {
    // Answers for one entry name only. The test changes the entry field between calls, so a single
    // module plays each case in turn.
    void* getEntryPoint(char const* name) override { return std::string(name) == "createTheme" ? entry : nullptr; }
    Qor::mDir* getModuleDirectory() const override { return nullptr; }
    std::string getModuleName() override { return "qvfaketheme"; }
    mVersion getVersion() override { return {}; }
    std::string loadString(short) override { return {}; }
    char const* getPlainName() override { return "qvfaketheme"; }
    Qor::mIMemFile* loadResource(QorvaResType, short) override { return nullptr; }
    void unload() override {}
    void* entry = nullptr;
};

TEST(PlugInThemes, EveryFailureGivesTheModuleReferenceBack)
{
    auto* m = new fakeModule;
    struct Case {
        char const* name;
        void* entry;
        bool throwsError;
    } const cases[] = {
        {"no entry", nullptr, false},
        {"entry declines", reinterpret_cast<void*>(&declines), false},
        {"entry throws", reinterpret_cast<void*>(&throws), true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        m->entry = c.entry;
        // The error must reach the caller unchanged, and the reference taken for the load must
        // still be given back on the way out.
        if (c.throwsError)
            EXPECT_THROW(Qor::mTheme::create("qvfaketheme", "x"), std::runtime_error);
        else
            EXPECT_EQ(Qor::mTheme::create("qvfaketheme", "x"), nullptr);
        // Only the test's own reference may remain. A count of 2 would mean that a failed call
        // kept the module loaded.
        EXPECT_EQ(m->getRefCount(), 1);
    }
    m->entry = reinterpret_cast<void*>(&makes);
    deaths = 0;
    Qor::mTheme* t = Qor::mTheme::create("qvfaketheme", "colours");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(passedData, "colours");
    EXPECT_EQ(t->getModule(), m);
    // A theme that was made holds a module reference for as long as it lives, because its code may
    // be in that module. The count is 2 until the release below deletes the theme, then 1 again.
    EXPECT_EQ(m->getRefCount(), 2);
    EXPECT_EQ(t->release(), 0);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(m->getRefCount(), 1);
    m->release();
}

TEST(PlugInThemes, OnlyPlainNamesAreLoaded)
{
    auto* m = new fakeModule;
    m->entry = reinterpret_cast<void*>(&makes);
    for (char const* name : {"../evil", "/etc/x", "a/b", "..", ".", "", static_cast<char const*>(nullptr)}) {
        // The list ends with a null name, so the trace needs a text of its own for that case.
        SCOPED_TRACE(name ? name : "(null)");
        EXPECT_EQ(Qor::mTheme::create(name, nullptr), nullptr);
    }
    EXPECT_EQ(m->getRefCount(), 1);
    m->release();
}
} // namespace

namespace {
// The same through a real plug-in module in the plug-in folder.
TEST(PlugInThemes, ABundleThatDeclinesOrThrowsStaysUnreferenced)
{
    // This reference keeps the module alive through the whole test, so its count can still be read
    // after each call has given its own reference back.
    Qor::mModule* held = Qor::mModule::load("qvthemebundle");
    ASSERT_NE(held, nullptr);
    // Later counts are compared with this start value rather than with 1, so other holders of the
    // module do not matter.
    int before = held->getRefCount();
    EXPECT_EQ(Qor::mTheme::create("qvthemebundle", "decline"), nullptr);
    EXPECT_EQ(held->getRefCount(), before);
    EXPECT_THROW(Qor::mTheme::create("qvthemebundle", "throw"), std::runtime_error);
    EXPECT_EQ(held->getRefCount(), before);
    Qor::mTheme* t = Qor::mTheme::create("qvthemebundle", "plain");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getModule(), held);
    EXPECT_EQ(held->getRefCount(), before + 1);
    EXPECT_EQ(t->release(), 0);
    EXPECT_EQ(held->getRefCount(), before);
    held->release();
}
} // namespace

} // namespace ctlTheme_test_unit
