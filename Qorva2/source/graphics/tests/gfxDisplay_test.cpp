// The display: dirty rectangles and the update, input routing with capture,
// focus, modal layers and hungry layers, the wheel, port resolution.
#include <gtest/gtest.h>

#include "../../core/tests/coreTestApp.h"
#include "gfxLayerKit.h"
#include "mError.h"
#include "sourceEnvironment.h"

namespace gfxDisplay_test_unit {

using namespace layertest;
using Qor::mEvent;
using Qor::mEvHandler;
using Qor::mHungryLayer;

namespace {
::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "gfx_display"));

using Redraw = DisplayTest;
using Routing = DisplayTest;

// Records what reaches the event handler chain.
struct chainSpy : mEvHandler {
    // Hooks itself into the handler chain for the lifetime of the object. Tests keep the spy on
    // the stack, so the destructor has to unhook it, or the chain would keep a pointer to a dead
    // object.
    chainSpy() { mEvent::addHandler(*this, false); }
    ~chainSpy() override { mEvent::remHandler(*this, false); }
    bool onMouseEvent(Qor::mMouseEvent const& e) override
    {
        // Writes to the same journal as the test layers, so one list shows the order in which
        // layers and chain saw an event. The "chain" prefix tells the two apart: layers log "mouse
        // <id> <type>", the spy "chain mouse <type>".
        journal().push_back("chain mouse " + std::to_string(e.type));
        return true;
    }
    bool onKbdEvent(Qor::mKbdEvent const& e) override
    {
        journal().push_back("chain key " + std::to_string(e.key) + " " + std::to_string(e.action));
        return true;
    }
    bool onCtlEvent(Qor::mCtlEvent const& e) override
    {
        journal().push_back("chain ctl " + std::to_string(e.id) + " " + std::to_string(e.code));
        return true;
    }
};

// Builds a left-button event without modifiers from a raw type number. The layer under the point
// is looked up here, before handleMouse runs, so the layers must already be in place when a test
// calls this.
mMouseEvent click(mDisplay& d, int type, int x, int y)
{
    mPoint<short> p(static_cast<short>(x), static_cast<short>(y));
    return mMouseEvent(static_cast<mMouseEvent::mouseEvType>(type), mEvent::mbLeft, mEvent::kqNone, x, y, false,
                       d.findLayer(p));
}

// Builds a key press without modifiers. The journal shows it as action 0, so vkA appears as "62
// 0".
mKbdEvent keyDown(mKbdEvent::mVirtkey k)
{
    return mKbdEvent(true, false, k, mEvent::kqNone, 0, nullptr);
}

// Copies the journal without the entries that start with the prefix. Searching backwards from
// position 0 can match only at the start, so a prefix found later in an entry doesn't drop it.
std::vector<std::string> without(std::vector<std::string> const& j, char const* prefix)
{
    std::vector<std::string> out;
    for (auto const& s : j)
        if (s.rfind(prefix, 0) != 0)
            out.push_back(s);
    return out;
}
} // namespace

// --- dirty rectangles -------------------------------------------------------------------

TEST_F(Redraw, DirtyRectanglesMergeOnlyWhenTheyOverlap)
{
    // Rectangles are given as x, y, width, height, with the right and bottom edges excluded. So
    // (0,0,10,10) and (10,0,10,10) share no pixel and stay apart, while (9,9,10,10) shares pixel
    // (9,9) and the union runs from 0 to 19.
    struct Case {
        char const* name;
        mRect<short> a, b;
        std::vector<mRect<short>> presented;
    } const cases[] = {
        {"touching edges stay two", R(0, 0, 10, 10), R(10, 0, 10, 10), {R(0, 0, 10, 10), R(10, 0, 10, 10)}},
        {"one pixel of overlap merges", R(0, 0, 10, 10), R(9, 9, 10, 10), {R(0, 0, 19, 19)}},
        {"apart stay two", R(0, 0, 5, 5), R(50, 50, 5, 5), {R(0, 0, 5, 5), R(50, 50, 5, 5)}},
    };
    for (Case const& c : cases) {
        auto* a = add(new paintLayer(1, c.a, 0xFFFFFFFFu));
        auto* b = add(new paintLayer(2, c.b, 0xFFFFFFFFu));
        // Has to come before setDirty: otherwise the full repaint caused by the new layers would
        // hide which rectangles the two dirty layers produce.
        disp.redraw(); // first: the whole display
        a->setDirty();
        b->setDirty();
        disp.redraw();
        EXPECT_EQ(disp.presents, c.presented) << c.name;
        // Both layers go, and one more redraw uses up whatever their removal marked, so the next
        // case starts from a clean display.
        delete a;
        delete b;
        disp.redraw();
    }
}

TEST_F(Redraw, PairsThatOverlapAfterInsertionAreJoined)
{
    mDisplay& d = disp;
    // The table of dirty rectangles is global, so the test resets it by hand. hirect is the
    // highest index in use and not a count: with entries 0 and 1 filled it is 1. The zeroed entry
    // 0 counts as free and takes the first rectangle.
    Qor::hirect = 0;
    Qor::trects[0] = Qor::mDirtyRect{0, 0, 0, 0};
    EXPECT_TRUE(d.addDirtyRect(R(0, 0, 10, 10), true));
    EXPECT_TRUE(d.addDirtyRect(R(20, 0, 10, 10), true));
    EXPECT_FALSE(d.addDirtyRect(R(40, 0, 10, 10), false)) << "no overlap and no add";
    // Spans x from 5 to 25 and so overlaps both entries. It widens entry 0 to 0..25 and takes no
    // slot of its own. Entry 1 still starts at 20 afterwards: the call leaves the two entries
    // separate although they now overlap.
    EXPECT_TRUE(d.addDirtyRect(R(5, 0, 20, 5), true)) << "joins the first";
    EXPECT_EQ(Qor::hirect, 1);
    EXPECT_EQ(Qor::trects[0].right, 25);
    // An empty rectangle overlaps nothing, not even an entry around it.
    for (mRect<short> empty : {R(3, 3, 0, 4), R(3, 3, 4, 0), R(40, 3, -30, 4)}) {
        EXPECT_TRUE(d.addDirtyRect(empty, true));
        EXPECT_EQ(Qor::hirect, 1);
        EXPECT_EQ(Qor::trects[0].left, 0);
        EXPECT_EQ(Qor::trects[0].right, 25);
        EXPECT_EQ(Qor::trects[1].left, 20);
    }
}

TEST_F(Redraw, RectanglesAddedBeforeAnUpdateArePaintedOnceAndThenForgotten)
{
    auto* l = add(new paintLayer(1, R(10, 10, 5, 5), 0xFFFFFFFFu));
    disp.redraw(); // first: the whole display
    // Added by hand ahead of the redraw, this rectangle is presented before the one the redraw
    // finds from the dirty layer. The expected order below depends on that.
    EXPECT_TRUE(disp.addDirtyRect(R(50, 40, 8, 6), true));
    l->setDirty();
    disp.redraw();
    EXPECT_EQ(disp.presents, (std::vector<mRect<short>>{R(50, 40, 8, 6), R(10, 10, 5, 5)}));
    EXPECT_TRUE(disp.addDirtyRect(R(60, 60, 4, 4), true));
    disp.redraw();
    EXPECT_EQ(disp.presents, (std::vector<mRect<short>>{R(60, 60, 4, 4)})) << "an added rectangle alone";
    disp.redraw();
    EXPECT_TRUE(disp.presents.empty()) << "painted rectangles are not painted again";
}

TEST_F(Redraw, TheFiftyFirstRectangleRepaintsTheWholeDisplay)
{
    // Wide enough for all the layers: the last one starts at 50 * 3 = 150 and ends at 152. They
    // are 2 wide at steps of 3, so a free column between neighbours keeps the rectangles from
    // merging.
    disp.setSize(mSize<short>(200, 100));
    std::vector<paintLayer*> layers;
    for (int i = 0; i < 51; ++i)
        layers.push_back(add(new paintLayer(static_cast<std::uint32_t>(i), R(i * 3, 0, 2, 2), 0xFFFFFFFFu)));
    disp.redraw();
    // Exactly 50 dirty layers still give 50 separate rectangles. With the 51st below, the list
    // gives way to a single rectangle of the display's size.
    for (int i = 0; i < 50; ++i)
        layers[static_cast<std::size_t>(i)]->setDirty();
    disp.redraw();
    EXPECT_EQ(disp.presents.size(), 50u);
    for (auto* l : layers)
        l->setDirty();
    disp.redraw();
    EXPECT_EQ(disp.presents, (std::vector<mRect<short>>{R(0, 0, 200, 100)}));
}

TEST_F(Redraw, MovesHidesAndShowsRepaintOldAndNewPlaces)
{
    auto* l = add(new paintLayer(1, R(10, 10, 5, 5), 0xFFFFFFFFu));
    // Attached with setParent alone instead of the add helper, this layer stays hidden through the
    // first redraws until setVisible(true) below.
    auto* hiddenFirst = new paintLayer(2, R(60, 10, 5, 5), 0xFFFFFFFFu);
    hiddenFirst->setParent(&disp);
    disp.redraw();

    // A move presents two rectangles, first the place the layer left and then the new one. Hiding
    // leaves just the old place, and a first showing just the new one.
    l->setPosition(mPoint<short>(30, 10));
    disp.redraw();
    EXPECT_EQ(disp.presents, (std::vector<mRect<short>>{R(10, 10, 5, 5), R(30, 10, 5, 5)}));

    l->setVisible(false);
    disp.redraw();
    EXPECT_EQ(disp.presents, (std::vector<mRect<short>>{R(30, 10, 5, 5)}));

    hiddenFirst->setVisible(true);
    disp.redraw();
    EXPECT_EQ(disp.presents, (std::vector<mRect<short>>{R(60, 10, 5, 5)})) << "nothing drawn before";
}

TEST_F(Redraw, HiddenCompositeRepaintsItsOldAreaAndIsNotEntered)
{
    auto* group = add(new mCompLayer(1, R(10, 10, 30, 30)));
    // Larger than its parent on purpose. The group covers 10 to 39 in both directions, so pixel
    // (39,39) shows the child and (40,40) keeps the background.
    auto* child = add(new paintLayer(2, R(0, 0, 50, 50), 0xFFFFFFFFu), group);
    disp.redraw();
    EXPECT_EQ(disp.pixel(39, 39), 0xFFFFFFFFu);
    EXPECT_EQ(disp.pixel(40, 40), 0xFF000000u) << "children are clipped to their parent";
    group->setVisible(false);
    // Moves the child while its parent is hidden. If the redraw went into the hidden group, the
    // child's places would show up in the list next to the group's own area.
    child->setPosition(mPoint<short>(5, 5));
    disp.redraw();
    EXPECT_EQ(disp.presents, (std::vector<mRect<short>>{R(10, 10, 30, 30)}));
}

TEST_F(Redraw, TreesDeeperThanTwentyLevelsRepaintEverything)
{
    // The display's children stand one level below it.
    struct Case {
        // Counted from the display at level 0. Up to level 20 a dirty leaf is presented by its own
        // rectangle; from level 21 the whole 100 x 80 display is.
        int leafLevel;
        std::vector<mRect<short>> presented;
    } const cases[] = {
        {20, {R(1, 1, 2, 2)}},
        {21, {R(0, 0, 100, 80)}},
        {23, {R(0, 0, 100, 80)}},
    };
    for (Case const& c : cases) {
        mCompLayer* parent = &disp;
        // Stacks leafLevel - 1 composites, so the leaf lands on leafLevel: 19 composites for level
        // 20. All of them sit at (0,0), which keeps the leaf's rectangle the same in display
        // coordinates at any depth.
        for (int i = 1; i < c.leafLevel; ++i)
            parent = add(new mCompLayer(static_cast<std::uint32_t>(i), R(0, 0, 20, 20)), parent);
        auto* leaf = add(new paintLayer(99, R(1, 1, 2, 2), 0xFFFFFFFFu), parent);
        disp.redraw();
        leaf->setDirty();
        disp.redraw();
        EXPECT_EQ(disp.presents, c.presented) << "leaf at level " << c.leafLevel;
        // A case hangs a single chain under the display, so the first child is the top of that
        // chain.
        delete disp.getFirstChild();
        disp.redraw();
    }
}

TEST_F(Redraw, RedrawOfOneLayerPaintsAndPresentsItsArea)
{
    auto* l = add(new paintLayer(1, R(10, 10, 5, 5), 0xFFFFFFFFu));
    disp.redraw();
    // The colour changes without setDirty, so nothing but the direct call below can bring it to
    // the screen.
    l->colour = 0xFF00FF00u;
    // Cleared by hand, because the direct call is not a full redraw, which starts its own list of
    // presented rectangles.
    disp.presents.clear();
    // The rectangle is relative to the layer: (1,1) in a layer at (10,10) is presented as (11,11).
    disp.internalRedrawLayer(*disp.back, l, R(1, 1, 2, 2), mRect<short>());
    EXPECT_EQ(disp.presents, (std::vector<mRect<short>>{R(11, 11, 2, 2)}));
    EXPECT_EQ(disp.pixel(11, 11), 0xFF00FF00u);
    EXPECT_EQ(disp.pixel(10, 10), 0xFFFFFFFFu) << "outside the rectangle nothing changes";
}

// --- routing --------------------------------------------------------------------------------

TEST_F(Routing, PressesBubbleToTheFirstLayerThatConsumesThem)
{
    chainSpy chain;
    auto* group = add(new kindLayer(1, R(0, 0, 50, 50), mLayer::ltComposite));
    auto* leaf = add(new paintLayer(2, R(0, 0, 10, 10), 0xFFFFFFFFu), group);
    // Lets the press pass from the leaf to its parent, which consumes it. That is why layer 2
    // comes before layer 1 in the journal.
    leaf->consumeMouse = false;
    disp.handleMouse(click(disp, 1, 5, 5));
    // Only the chain's entries for type 7 are filtered out, so the test leaves open whether the
    // synthetic move gets that far. A "chain mouse 1" would still fail it, as the group has
    // consumed the press.
    EXPECT_EQ(without(journal(), "chain mouse 7"),
              (std::vector<std::string>{"mouse 2 1", "mouse 1 1", "mouse 2 7", "mouse 1 7"}));
    EXPECT_EQ(disp.getMouseLayer(), leaf) << "a synthetic move follows the press";

    group->consume = false;
    journal().clear();
    disp.handleMouse(click(disp, 4, 5, 5));
    // Entries 0 and 1 are the leaf and the group, which both saw the event and declined it.
    EXPECT_EQ(journal()[2], "chain mouse 4") << "unconsumed events reach the handler chain";
}

// The application's handler deletes the layer under the pointer while the
// event is on its way (a picture that goes once the pointer moves).
TEST_F(Routing, ALayerDeletedByTheHandlerIsNotFollowed)
{
    struct deleter : mEvHandler {
        mLayer* victim = nullptr;
        deleter() { mEvent::addHandler(*this, false); }
        ~deleter() override { mEvent::remHandler(*this, false); }
        bool onMouseEvent(Qor::mMouseEvent const&) override
        {
            // Clearing the pointer after the delete matters: the handler may be called again for
            // the same click, by the synthetic move that follows a press, and must not delete the
            // layer twice.
            delete victim;
            victim = nullptr;
            return true;
        }
    } chain;
    // Runs a plain move (7) and a press (1), because a press is followed by a synthetic move that
    // looks for the layer again after it has gone.
    for (int type : {7, 1}) {
        SCOPED_TRACE(type);
        auto* gone = add(new paintLayer(1, R(0, 0, 10, 10), 0xFFFFFFFFu));
        // Without this the layer would consume the event and the handler that deletes it would not
        // be called.
        gone->consumeMouse = false;
        chain.victim = gone;
        disp.handleMouse(click(disp, type, 5, 5));
        EXPECT_EQ(chain.victim, nullptr);
        // Compares addresses only; the layer no longer exists at this point.
        EXPECT_NE(disp.getMouseLayer(), gone);
    }
}

TEST_F(Routing, ReleasingTheCaptureDuringAPressRestartsItsRouting)
{
    auto* holder = add(new paintLayer(1, R(0, 0, 10, 10), 0));
    auto* other = add(new paintLayer(2, R(20, 0, 10, 10), 0));
    holder->consumeMouse = false;
    // Gives the capture back while the event is still being delivered to the holder.
    holder->onMouse = [](mMouseEvent const& e) {
        if (e.type == mMouseEvent::meLeftUp)
            Qor::mApp::display->releaseMouse();
    };
    disp.captureMouse(holder);
    // The point lies in layer 2, but the capture sends the event to layer 1 first. Once released,
    // layer 1 gets event 8, and the original event is then routed by position to layer 2.
    disp.handleMouse(click(disp, 4, 25, 5));
    std::vector<std::string> const want = {"mouse 1 4", "mouse 1 8", "mouse 2 4"};
    // Compares the first three entries and leaves open what follows them.
    EXPECT_EQ(std::vector<std::string>(journal().begin(), journal().begin() + 3), want);
    EXPECT_EQ(disp.getCapture(), nullptr);
    (void)other;
}

TEST_F(Routing, ClicksDeactivateTheActiveDialogOnlyOutsideEveryDialog)
{
    auto* dlg = add(new kindLayer(1, R(0, 0, 40, 40), mLayer::ltDialog));
    auto* ctl = add(new kindLayer(2, R(5, 5, 10, 10), mLayer::ltControl), dlg);
    auto* plain = add(new paintLayer(3, R(60, 0, 10, 10), 0));
    (void)ctl;
    (void)plain;
    // The four points hit a control inside the dialog, the dialog itself, a plain layer outside
    // it, and bare display.
    struct Case {
        int x, y;
        bool stillActive;
    } const cases[] = {{8, 8, true}, {30, 30, true}, {65, 5, false}, {90, 70, false}};
    for (Case const& c : cases) {
        // Set again for each case, since the clicks outside take the active state away.
        mDisplay::dialogs.setActive(dlg);
        disp.handleMouse(click(disp, 1, c.x, c.y));
        EXPECT_EQ(mDisplay::dialogs.activeDlg() == dlg, c.stillActive) << c.x << "," << c.y;
    }
}

TEST_F(Routing, AModalDialogTakesClicksExceptOnHungryLayers)
{
    auto* other = add(new kindLayer(1, R(0, 0, 20, 20), mLayer::ltDialog));
    auto* modal = add(new kindLayer(2, R(30, 0, 20, 20), mLayer::ltDialog));
    auto* hungry = add(new mHungryLayer(3, R(60, 0, 20, 20)));
    auto* inHungry = add(new paintLayer(4, R(0, 0, 5, 5), 0), hungry);
    (void)other;
    (void)inHungry;
    // Gives the other dialog a priority to beat, so the modal one must end at 150 + 100 = 250.
    other->setPriority(150);
    disp.setModalDialog(modal);
    EXPECT_EQ(modal->getPriority(), 250) << "raised 100 above the highest dialog";
    // Only the first receiver counts. A click on the other dialog or on bare display goes to the
    // modal dialog (2), whereas (61,1) falls on the child of the hungry layer (4) and is delivered
    // there as usual.
    struct Case {
        int x, y;
        char const* first;
    } const cases[] = {{5, 5, "mouse 2 1"}, {35, 5, "mouse 2 1"}, {61, 1, "mouse 4 1"}, {90, 70, "mouse 2 1"}};
    for (Case const& c : cases) {
        journal().clear();
        disp.handleMouse(click(disp, 1, c.x, c.y));
        ASSERT_FALSE(journal().empty());
        EXPECT_EQ(journal()[0], c.first) << c.x << "," << c.y;
    }
    disp.killModalDialog(modal);
    EXPECT_TRUE(disp.getModals().empty());
    EXPECT_EQ(mDisplay::dialogs.activeDlg(), nullptr) << "no dialog left on the stack";
}

TEST_F(Routing, KeysGoToTheFocusOrTheModalPopupAndNeverBubble)
{
    chainSpy chain;
    auto* dlg = add(new kindLayer(1, R(0, 0, 40, 40), mLayer::ltDialog));
    auto* field = add(new kindLayer(2, R(0, 0, 10, 10), mLayer::ltControl), dlg);
    auto* popup = add(new kindLayer(3, R(50, 0, 10, 10), mLayer::ltControl));
    // The field declines its keys, so the journal can show where they go next: to the handler
    // chain, skipping the dialog that contains the field.
    field->consume = false;

    disp.handleKbd(keyDown(mKbdEvent::vkA));
    EXPECT_EQ(journal(), (std::vector<std::string>{"chain key 62 0"})) << "no focus, no modal";

    disp.setKbdFocus(field);
    journal().clear();
    disp.handleKbd(keyDown(mKbdEvent::vkA));
    EXPECT_EQ(journal(), (std::vector<std::string>{"key 2 62 0", "chain key 62 0"})) << "no bubbling to the dialog";

    disp.setModalDialog(popup);
    EXPECT_EQ(disp.getKbdFocus(), nullptr) << "the modal popup took the focus away";
    // Puts the focus back while the popup is modal, to show that the popup still gets the keys and
    // the focused field none.
    disp.setKbdFocus(field);
    journal().clear();
    disp.handleKbd(keyDown(mKbdEvent::vkB));
    EXPECT_EQ(journal(), (std::vector<std::string>{"key 3 63 0"}));
    // Even a key the popup declines stops there, unlike one declined by a focused field without a
    // modal layer.
    popup->consume = false;
    journal().clear();
    disp.handleKbd(keyDown(mKbdEvent::vkB));
    EXPECT_EQ(journal(), (std::vector<std::string>{"key 3 63 0"})) << "with a modal up nothing reaches the chain";

    journal().clear();
    // The popup is a control and not a dialog; it is told by a key event with key 0 and action 2.
    disp.DeactivateModals();
    EXPECT_EQ(journal(), (std::vector<std::string>{"key 3 0 2"})) << "popups get the empty event";
    disp.killModalDialog(popup);
}

TEST_F(Routing, WheelNotchesBecomeArrowOrPageKeys)
{
    chainSpy chain;
    auto* group = add(new kindLayer(1, R(0, 0, 50, 50), mLayer::ltComposite));
    auto* leaf = add(new paintLayer(2, R(0, 0, 10, 10), 0), group);
    // The leaf declines the first press and its parent takes it. From then on the events go
    // straight to the parent: for -2 the leaf sees one press, and the parent two full pairs of
    // press and release.
    leaf->consumeKeys = false;
    // The sign of delta picks the key and page picks the pair: 16 and 18 for single steps, 11 and
    // 12 for pages. A delta of 0 sends nothing.
    struct Case {
        int delta;
        bool page;
        std::vector<std::string> want;
    } const cases[] = {
        {1, false, {"key 2 16 0", "key 1 16 0", "key 1 16 1"}},
        {-2, false, {"key 2 18 0", "key 1 18 0", "key 1 18 1", "key 1 18 0", "key 1 18 1"}},
        {1, true, {"key 2 11 0", "key 1 11 0", "key 1 11 1"}},
        {-1, true, {"key 2 12 0", "key 1 12 0", "key 1 12 1"}},
        {0, false, {}},
    };
    for (Case const& c : cases) {
        journal().clear();
        disp.handleMouseWheel(mPoint<short>(5, 5), c.delta, c.page);
        EXPECT_EQ(journal(), c.want) << c.delta << (c.page ? " page" : "");
    }
    // With the focus under the pointer, three notches give a single press and release. What the
    // leaf declines goes to the chain and no longer to its parent, as for real keys.
    disp.setKbdFocus(leaf);
    journal().clear();
    disp.handleMouseWheel(mPoint<short>(5, 5), 3, false);
    EXPECT_EQ(journal(), (std::vector<std::string>{"key 2 16 0", "chain key 16 0", "key 2 16 1", "chain key 16 1"}))
        << "over the focus: one press and release through the keyboard routing";
}

TEST_F(Routing, UnhandledControlEventsEndAtTheDisplay)
{
    chainSpy chain;
    auto* group = add(new mCompLayer(1, R(0, 0, 10, 10)));
    auto* ctl = add(new kindLayer(42, R(0, 0, 5, 5), mLayer::ltControl), group);
    // Neither the control nor its group handles the event, so it ends in the chain with the
    // control's id and code. The true result fits the spy, which accepts what it gets.
    EXPECT_TRUE(ctl->handleCtlEvent(ctl, 7));
    EXPECT_EQ(journal(), (std::vector<std::string>{"chain ctl 42 7"}));
}

TEST(DisplayState, PortResolutionIsTheRowThePortFillsInBothDimensions)
{
    struct Case {
        short w, h;
        // Being a little larger moves a port to the next value: 800 x 600 gives 2, 801 x 601
        // already 4. Width and height both count: 1280 x 1024 gives 16, but 1280 x 800 only 1.
        std::int32_t rez;
    } const cases[] = {{800, 600, 2},    {1000, 700, 4}, {1280, 800, 1},  {1600, 1200, 32}, {640, 480, 1},
                       {1280, 1024, 16}, {1152, 864, 8}, {1920, 1200, 1}, {801, 601, 4}};
    for (Case const& c : cases)
        EXPECT_EQ(mDisplay::portRezOf(mSize<short>(c.w, c.h)), c.rez) << c.w << "x" << c.h;
}

TEST(DisplayState, ConsoleWritePrintsOnlyWithoutADisplayMode)
{
    mDisplay d;
    ::testing::internal::CaptureStdout();
    int n = d.consoleWrite("line %d\n", 7);
    d.mode = mDisplay::modeWindow;
    int m = d.consoleWrite("hidden\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "line 7\n");
    EXPECT_EQ(n, 7);
    EXPECT_EQ(m, mDisplay::modeWindow);
}

TEST_F(Routing, ModalLayersLeaveTheStackWhenDeletedAndShutdownDeletesEachOnce)
{
    auto* shown = add(new kindLayer(3, R(0, 0, 10, 10), mLayer::ltControl));
    // Never gets a parent, so the modal stack is the only place shutdown can find it. The layer
    // "shown" is both a child and on the stack, and must still be deleted just once.
    auto* loose = new kindLayer(4, R(0, 0, 10, 10), mLayer::ltControl);
    auto* gone = add(new kindLayer(5, R(0, 0, 10, 10), mLayer::ltControl));
    disp.setModalDialog(shown);
    disp.setModalDialog(loose);
    disp.setModalDialog(gone);
    // Deleting a modal layer takes it off the stack by itself. The newest one stands in front, so
    // loose follows.
    delete gone;
    EXPECT_EQ(disp.getModals().size(), 2u);
    EXPECT_EQ(disp.getModals().front(), loose);
    disp.internalPreShutdown();
    EXPECT_EQ(disp.getFirstChild(), nullptr);
    EXPECT_TRUE(disp.getModals().empty());
}

// A layer that notes, as it goes, whether the application's display is still
// a whole display, and may leave another layer on it: a child or its tile.
struct parting : mLayer {
    enum leave { nothing, child, tile };
    parting(std::uint32_t layerId, leave l) : mLayer(layerId, mSize<short>(4, 4), mPoint<short>(), 0), leaves(l) {}
    ~parting() override
    {
        // Read from the application's global pointer, because the question is what a layer's
        // destructor finds there while the display is being destroyed.
        mDisplay* d = Qor::mApp::display;
        char const* state = !d ? " none" : d->getType() == mLayer::ltDisplay ? " whole" : " broken";
        // Logged before a successor is created, so the journal lists layer 1 ahead of layer 2.
        journal().push_back(std::to_string(id) + state);
        if (!d || leaves == nothing)
            return;
        // The successor leaves nothing behind, which ends the chain after one more layer.
        auto* after = new parting(id + 1, nothing);
        if (leaves == child)
            after->setParent(d);
        else
            delete d->setBgTile(after);
    }
    leave leaves;
};

TEST(DisplayState, LayersLeftAtTheEndGoWhileTheDisplayIsWholeAndNothingAsksItAfterwards)
{
    struct Case {
        char const* name;
        bool asTile;
        parting::leave leaves;
    } const cases[] = {
        {"tile", true, parting::nothing},
        {"tile leaving a child", true, parting::child},
        {"child leaving a tile", false, parting::tile},
        {"child leaving a child", false, parting::child},
    };
    // The cases replace the application's display, and deleting theirs clears the pointer, so the
    // shared one is put back at the end for later tests.
    mDisplay* saved = Qor::mApp::display;
    for (Case const& c : cases) {
        journal().clear();
        auto* d = new mDisplay;
        // Must be set before the delete, as the layers look for the display through this pointer.
        Qor::mApp::display = d;
        auto* first = new parting(1, c.leaves);
        if (c.asTile)
            d->setBgTile(first);
        else
            first->setParent(d);
        delete d;
        EXPECT_EQ(Qor::mApp::display, nullptr) << c.name;
        std::vector<std::string> want{"1 whole"};
        if (c.leaves != parting::nothing)
            want.push_back("2 whole");
        EXPECT_EQ(journal(), want) << c.name;
    }
    Qor::mApp::display = saved;
}

TEST(DisplayState, TheFrameworkConfirmerNeedsItsDialogArchive)
{
    // Without the framework's module there is no dialog archive (30).
    Qor::mModule* qorva = Qor::mApp::app->qorvaModule;
    // Taking the module away makes the search for the dialog archive fail; it is put back below
    // because the application object is shared.
    Qor::mApp::app->qorvaModule = nullptr;
    try {
        Qor::defaultConfirm.confirmRezChange(4, mDisplay::modeWindow, 2);
        ADD_FAILURE() << "no error";
    } catch (Qor::mError const& e) {
        EXPECT_STREQ(e.getMessage(), "Qorva Resource missing!");
        EXPECT_FALSE(e.isFatal());
    }
    Qor::mApp::app->qorvaModule = qorva;
    mDisplay d;
    EXPECT_EQ(d.confirmer, &Qor::defaultConfirm);
}

} // namespace gfxDisplay_test_unit
