// Static controls pass input on; application controls take the place of
// the placeholders that definitions leave for them.
#include <gtest/gtest.h>

#include "../../core/tests/coreTestApp.h"
#include "ctlKit.h"
#include "mButton.h"
#include "mError.h"
#include "mStatic.h"
#include "sourceEnvironment.h"

namespace ctlStatic_test_unit {

using namespace ctltest;

namespace {
::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "ui_static"));

using Statics = DisplayTest;

// Answers hit tests by its bounds and records its drawing.
struct appCtl : Qor::mUserCtl {
    // The one-pixel bounds and null parent are only provisional: plugIn gives the control the
    // placeholder's parent, bounds and priority.
    appCtl(std::uint32_t ctlId) : mUserCtl(ctlId, nullptr, 0, R(0, 0, 1, 1), "app", 0, mColorSpec(0xFF00FF00u), nullptr)
    {
    }
};

TEST_F(Statics, PlugInTakesThePlaceholdersPlaceOrFailsWithoutOne)
{
    auto* dlg = new testDlg(1, R(0, 0, 90, 70));
    auto* group = new Qor::mGroupCtl(30, dlg, 0, R(10, 10, 60, 50), "g", 0, mColorSpec(0xFF808080u), nullptr);
    // The placeholder sits inside the group rather than directly in the dialog, so plugging into
    // dlg has to find id 42 one level down.
    new Qor::mDummyUserCtl(42, group, 3, R(5, 6, 20, 10), "", 0, mColorSpec(), nullptr);

    // No placeholder carries id 43, so plugIn must throw.
    auto* stray = new appCtl(43);
    try {
        stray->plugIn(dlg);
        ADD_FAILURE() << "no error";
    } catch (Qor::QorvaError const& e) {
        EXPECT_STREQ(e.getMessage(), "Attempt to plug in non-existent control");
        EXPECT_STREQ(e.getFile(), "mDialog");
        EXPECT_TRUE(e.isFatal());
    }
    // The failed attempt must leave the tree as it was: the placeholder still answers for 42, and
    // stray has no parent to delete it, hence the delete here.
    EXPECT_NE(dlg->getCtl(42), nullptr);
    EXPECT_EQ(stray->getParent(), nullptr);
    delete stray;

    auto* mine = new appCtl(42);
    mine->plugIn(dlg);
    EXPECT_EQ(dlg->getCtl(42), mine);
    EXPECT_EQ(mine->getParent(), group);
    EXPECT_EQ(mine->getBounds(), R(5, 6, 20, 10));
    EXPECT_EQ(mine->getPriority(), 3);
    // Position and priority come from the placeholder, whose text was empty, but the text stays
    // the control's own.
    EXPECT_STREQ(mine->getText(), "app");
    // A lookup by id returns a single control and could hide a leftover placeholder, so the
    // group's children are walked directly.
    int holders = 0;
    for (mLayer* l = group->getFirstChild(); l; l = l->getNext())
        holders += dynamic_cast<Qor::mDummyUserCtl*>(l) != nullptr;
    EXPECT_EQ(holders, 0);
}

// Built like an application's dialog with a theme: colour 0xFFC5C5C5.
struct themedDlg : mDialog {
    themedDlg(std::uint32_t dlgId, mRect<short> r) : mDialog(dlgId, 0, r, "d", 0, &parts()) {}
    bool handleCtlEvent(mLayer* c, int code) override { return mLayer::handleCtlEvent(c, code); }
};

TEST_F(Statics, AStaticPassesThePressToItsDialogAndTakesItsColour)
{
    auto* img = mBitmap::create(mSize<short>(4, 4), mColorSpec(0xFF000000u), mBitmap::pf32Bit, nullptr);
    auto* a = new themedDlg(1, R(0, 0, 40, 40));
    auto* picture = new Qor::mStaticCtl(11, a, 0, R(5, 20, 4, 4), 0, *img);
    auto* label = new Qor::mStaticCtl(12, a, 0, R(10, 20, 20, 10), "label", 0, mColorSpec(0xFF000000u), nullptr);
    a->setVisible(true);
    EXPECT_EQ(std::uint32_t(picture->getColor()), 0xFFC5C5C5u);
    EXPECT_EQ(picture->getImage(), img);
    // Showing b second makes it the active dialog, and it starts at x = 50, clear of a, so only
    // the press at (15, 25) can bring a back.
    auto* b = new themedDlg(2, R(50, 0, 40, 40));
    b->setVisible(true);
    ASSERT_EQ(mDialog::activeDlg, b);
    // The label covers x 10 to 29 and y 20 to 29; the picture ends at x = 8.
    ASSERT_EQ(disp.findLayer(mPoint<short>(15, 25)), label);
    mouse(disp, 1, 15, 25);
    mouse(disp, 4, 15, 25);
    EXPECT_EQ(mDialog::activeDlg, a);
    EXPECT_TRUE(a->isSelected());
    delete a;
    delete b;
    // The test's own reference goes last, after the dialog holding the picture is deleted.
    img->release();
}
} // namespace

} // namespace ctlStatic_test_unit
