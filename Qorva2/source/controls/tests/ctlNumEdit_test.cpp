// The numeric field under scripted keys, typing, spin clicks and focus
// changes: values, texts and the events its parent receives; steps near the
// 32-bit limits clamp instead of wrapping.
#include <gtest/gtest.h>

#include <climits>

#include "../../core/tests/coreTestApp.h"
#include "editKit.h"
#include "mNumEdit.h"
#include "sourceEnvironment.h"

namespace ctlNumEdit_test_unit {

using namespace edittest;
using K = Qor::mKbdEvent;

namespace {
::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "ui_numedit"));

// Held as a plain int so that it fits the int qual column of the key table.
constexpr int S = Qor::mEvent::kqShift;

// Each test gets a new visible dialog whose events list records what the field reports, as the
// field's id and a code: "30 1" is code 1 from field 30.
struct NumEdit : LookTest {
    void SetUp() override
    {
        LookTest::SetUp();
        dlg = new recDlg(R(0, 0, 100, 80));
        dlg->setVisible(true);
    }
    // The limits come last with the maximum before the minimum, so make(1, 10, 5, 20, 0) starts at
    // 5 within 0 to 20. The events are cleared after the focus is taken, so a test sees only what
    // it causes itself.
    Qor::mNumEdit* make(std::int32_t step, std::int32_t page, std::int32_t value, std::int32_t max, std::int32_t min)
    {
        auto* n = new Qor::mNumEdit(30, dlg, 0, R(4, 20, 60, 20), mColorSpec(0xFF000000u), lookOr(&edTheme()), step,
                                    page, value, max, min);
        n->grabFocus();
        dlg->events.clear();
        return n;
    }
    recDlg* dlg = nullptr;
};

TEST_P(NumEdit, KeysStepWithinTheLimitsAndTypingIsKept)
{
    auto* n = make(1, 10, 5, 20, 0);
    EXPECT_STREQ(n->getEdit()->getText(), "5");
    EXPECT_TRUE(n->getEdit()->getTrueAttrib() & mEnhEditCtl::eaRight);
    EXPECT_TRUE(n->getEdit()->getTrueAttrib() & mEnhEditCtl::eaDigits);
    struct Case {
        K::mVirtkey key;
        int qual;
        char const* text;
        std::vector<std::string> events;
    };
    using E = std::vector<std::string>;
    // The rows build on each other, starting from 5: 6, 16, 20, 20, 10, 0, 0, 0. Shift turns an
    // arrow's step of 1 into the page of 10 and its code into 3 or 4; Shift with a page key sends
    // 5 or 6. A step that is stopped by a limit still sends its event.
    Case const keys[] = {
        {K::vkUp, 0, "6", E{"30 1"}},   {K::vkUp, S, "16", E{"30 3"}},       {K::vkPageUp, S, "20", E{"30 5"}},
        {K::vkUp, 0, "20", E{"30 1"}},  {K::vkPageDown, 0, "10", E{"30 4"}}, {K::vkDown, S, "0", E{"30 4"}},
        {K::vkDown, 0, "0", E{"30 2"}}, {K::vkPageDown, S, "0", E{"30 6"}},
    };
    for (auto const& c : keys) {
        SCOPED_TRACE(c.text);
        dlg->events.clear();
        press(disp, c.key, c.qual);
        EXPECT_STREQ(n->getEdit()->getText(), c.text);
        EXPECT_EQ(n->getValue(), std::atoi(c.text));
        EXPECT_EQ(dlg->events, c.events);
    }
    // Typing is stored as typed, beyond the maximum.
    n->getEdit()->setSelect(0, 1);
    dlg->events.clear();
    // The selected "0" is replaced by the first digit, giving 2, 25 and 250. Each digit sends 7
    // and then 8.
    type(disp, "250");
    EXPECT_STREQ(n->getEdit()->getText(), "250");
    EXPECT_EQ(n->getValue(), 250);
    EXPECT_EQ(dlg->events, (E{"30 7", "30 8", "30 7", "30 8", "30 7", "30 8"}));
    dlg->events.clear();
    // 250 + 1 lies above the maximum, so the value drops to 20 although the key steps up.
    press(disp, K::vkUp);
    EXPECT_EQ(n->getValue(), 20) << "the next step clamps";
    EXPECT_EQ(dlg->events, (E{"30 1"}));
    // A letter beeps and changes nothing.
    int beeps = coretest::clock()->beeps;
    type(disp, "x");
    EXPECT_EQ(coretest::clock()->beeps, beeps + 1);
    EXPECT_EQ(n->getValue(), 20);
}

TEST_P(NumEdit, SetValueSetMinSetMaxAndLeavingAnEmptyField)
{
    auto* n = make(1, 10, 15, 20, 0);
    n->setValue(99);
    EXPECT_EQ(n->getValue(), 99) << "setValue does not clamp";
    EXPECT_TRUE(dlg->events.empty()) << "and sends no change";
    // Back inside the limits, so that the drop to 10 comes from the new maximum.
    n->setValue(15);
    n->setMax(10);
    EXPECT_EQ(n->getValue(), 10);
    EXPECT_STREQ(n->getEdit()->getText(), "10");
    n->setMin(12);
    EXPECT_EQ(n->getValue(), 10) << "crossed limits: the maximum wins";
    // 3 is below both limits, yet the result is 10 and not 12: the maximum has the last word.
    EXPECT_EQ(n->limit(3), 10);

    auto* m = make(1, 10, 7, 20, 3);
    m->getEdit()->setSelect(0, 1);
    press(disp, K::vkBackspace);
    EXPECT_STREQ(m->getEdit()->getText(), "");
    dlg->events.clear();
    // The focus has to go to another control, since it is leaving the field that fills in the
    // minimum.
    auto* other = new mEditCtl(40, dlg, 0, R(4, 50, 60, 20), "", mColorSpec(0xFF000000u), 0, lookOr(&edTheme()));
    other->grabFocus();
    EXPECT_STREQ(m->getEdit()->getText(), "3") << "an empty field takes the minimum when left";
    EXPECT_EQ(m->getValue(), 3);
    EXPECT_NE(std::find(dlg->events.begin(), dlg->events.end(), "30 9"), dlg->events.end());
}

TEST_P(NumEdit, StepsNearThe32BitLimitsClamp)
{
    // Only 5 is left below the limit, so adding the page of 1000 in 32 bits would wrap to a
    // negative number.
    auto* hi = make(1, 1000, INT32_MAX - 5, INT32_MAX, INT32_MIN);
    press(disp, K::vkPageUp);
    EXPECT_EQ(hi->getValue(), INT32_MAX);
    press(disp, K::vkUp);
    EXPECT_EQ(hi->getValue(), INT32_MAX);
    delete hi;
    auto* lo = make(INT32_MAX, INT32_MAX, INT32_MIN + 3, INT32_MAX, INT32_MIN);
    press(disp, K::vkDown);
    EXPECT_EQ(lo->getValue(), INT32_MIN);
    press(disp, K::vkPageDown);
    EXPECT_EQ(lo->getValue(), INT32_MIN);
    // This number has no positive counterpart in 32 bits, so its text can't come from negating the
    // value and putting a minus sign in front.
    EXPECT_STREQ(lo->getEdit()->getText(), "-2147483648");
}

TEST_P(NumEdit, SpinClicksMapToNumericEvents)
{
    auto* n = make(2, 10, 5, 50, 0);
    disp.redraw();
    Qor::mMiniScroll* spin = n->getSpin();
    struct Case {
        int part;
        int code;
        std::int32_t value;
    };
    // The spin's own codes 0 (up), 2 (down) become 1 and 2, then 8.
    for (Case c : {Case{Qor::mSlider::ptFirstArrow, 1, 7}, Case{Qor::mSlider::ptSecondArrow, 2, 5}}) {
        SCOPED_TRACE(c.part);
        mRect<short> part = c.part == Qor::mSlider::ptFirstArrow ? spin->firstArrow : spin->secondArrow;
        mPoint<short> p(static_cast<short>(part.x + part.width / 2), static_cast<short>(part.y + part.height / 2));
        // The arrow's centre is relative to the field. Adding the field's position makes it
        // relative to the dialog, and the conversion takes it from there to the display.
        n->parentToDisplay(p);
        p += n->getPosition();
        dlg->events.clear();
        mouse(disp, 1, p.x, p.y);
        mouse(disp, 4, p.x, p.y);
        EXPECT_EQ(n->getValue(), c.value);
        EXPECT_EQ(std::to_string(c.value), n->getEdit()->getText());
        // Stops the test here if events are missing, as the next lines index the first two.
        ASSERT_GE(dlg->events.size(), 2u);
        EXPECT_EQ(dlg->events[0], "30 " + std::to_string(c.code));
        EXPECT_EQ(dlg->events[1], "30 8");
    }
}

// A spin arrow held down repeats on the scroll bars' schedule: at 0, 500,
// 700, 800, 900, 1000, 1100, 1150, 1200, 1210 ms, then every 10 ms; each
// step shows in the field and ends with a numeric event.
TEST_P(NumEdit, HeldSpinArrowRepeatsOnSchedule)
{
    // The maximum is far away so that no limit ends the repeats early.
    auto* n = make(1, 10, 0, 100000, 0);
    disp.redraw();
    Qor::mMiniScroll* spin = n->getSpin();
    mRect<short> up = spin->firstArrow;
    mPoint<short> p(static_cast<short>(up.x + up.width / 2), static_cast<short>(up.y + up.height / 2));
    n->parentToDisplay(p);
    p += n->getPosition();
    mouse(disp, 1, p.x, p.y);
    // The button is still down here; the times at which the value changes are compared with the
    // whole schedule.
    EXPECT_EQ(changeTimes([&] { return n->getValue(); }), repeatSchedule());
    EXPECT_EQ(std::to_string(n->getValue()), n->getEdit()->getText());
    mouse(disp, 4, p.x, p.y);
    std::int32_t held = n->getValue();
    // At one step every 10 ms, a repeat still running would change the value within these 100 ms.
    coretest::clock()->advance(100);
    Qor::mApp::app->handleEvent();
    EXPECT_EQ(n->getValue(), held);
}

// Parameterised tests run only once they are instantiated, here for each look.
QV_EVERY_LOOK(NumEdit);

} // namespace

} // namespace ctlNumEdit_test_unit
