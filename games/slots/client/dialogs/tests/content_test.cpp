// The shipped archives as the dialogs use them: each found by id, each
// definition built headless with the controls the code looks for, the
// pictures of the sizes the code places, and every split of the streams
// selectable and ending with its event.
#include <vector>

#include <mAnimStream2.h>
#include <mBitmap.h>
#include <mEnhEditCtl.h>
#include <mSuitCase.h>

#include <algorithm>

#include "dialogKit.h"
#include "hoverButton.h"

namespace content_test_unit {

using namespace dialogkit;
using Qor::mCtl;

// A dialog with no behaviour of its own: it builds a definition from an archive and takes no
// control events, so the test sees just what the definition creates and nothing a real dialog's
// constructor would add.
struct plainDialog : Qor::mDialog2 {
    plainDialog(Qor::mSuitCase& a, int def, bool modal) : Qor::mDialog2(a, def, modal) {}
    bool handleCtlEvent(Qor::mLayer*, int) override { return false; }
};

// One definition to build: the number given to CSlotSuitcase::Load, the definition's number inside
// that archive, the id the built dialog must report, and the control ids grouped by the kind each
// must have.
struct definitionCase {
    short archive;
    int definition;
    uint32_t ownId;
    std::vector<std::pair<mCtl::ctlType, std::vector<uint32_t>>> controls;
};

// The own id equals the archive's number except in the last two rows, where it equals the
// definition's number (archive 52 gives 2, archive 53 gives 1). Archive 46 has two rows because
// two of its definitions are used. A control id is looked up within its own dialog, so the same id
// may stand for different kinds in different rows.
std::vector<definitionCase> const kDefinitions = {
    {54,
     34,
     54,
     {{mCtl::ctPushButton, {1, 2, 4, 7, 8, 9, 10}},
      {mCtl::ctEdit, {3}},
      {mCtl::ctNumEdit, {5}},
      {mCtl::ctList, {6}},
      {mCtl::ctCombo, {11}}}},
    {72, 29, 72, {{mCtl::ctPushButton, {1, 2, 3, 4, 5, 6}}, {mCtl::ctStatic, {8}}}},
    {77,
     13,
     77,
     {{mCtl::ctRadio, {1, 3, 10, 11, 12, 13, 14, 15, 16}},
      {mCtl::ctList, {2}},
      {mCtl::ct2State, {8, 9, 17, 18, 19, 20}},
      {mCtl::ctPushButton, {34, 36}}}},
    {58,
     1,
     58,
     {{mCtl::ct2State, {1, 3, 5, 6, 16}},
      {mCtl::ctRadio, {2, 7, 9, 14, 4, 11, 13, 8, 10, 15, 18, 19}},
      {mCtl::ctStatic, {12}},
      {mCtl::ctPushButton, {20, 21}}}},
    {56, 1, 56, {{mCtl::ctStatic, {1, 2, 3}}, {mCtl::ctPushButton, {4}}}},
    {55, 1, 55, {{mCtl::ct2State, {1}}, {mCtl::ctPushButton, {2}}}},
    {57, 1, 57, {{mCtl::ct2State, {1}}, {mCtl::ctPushButton, {2}}}},
    {46, 10, 46, {{mCtl::ctEdit, {10}}, {mCtl::ctEnhEdit, {11}}, {mCtl::ctList, {12}}, {mCtl::ctPushButton, {15}}}},
    {46, 12, 46, {{mCtl::ctList, {16}}}},
    {52, 2, 2, {{mCtl::ctPushButton, {3, 8}}, {mCtl::ctUser, {9}}, {mCtl::ctStatic, {11}}}},
    {53, 1, 1, {{mCtl::ctStatic, {2}}, {mCtl::ctPushButton, {5}}}},
};

class Content : public DialogTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: it puts the headless display and the logging seams in
        // place, and start() then enters the game with them.
        DialogTest::SetUp();
        start();
    }
};

TEST_F(Content, EveryDefinitionBuildsWithTheControlsTheCodeUses)
{
    for (definitionCase const& c : kDefinitions) {
        SCOPED_TRACE("archive " + std::to_string(c.archive) + " definition " + std::to_string(c.definition));
        CSlotSuitcase* a = nullptr;
        // A failed load is recorded and the loop goes on to the next row, so one bad archive does
        // not hide the results of the others.
        try {
            a = CSlotSuitcase::Load(c.archive);
        } catch (Qor::mError const& e) {
            ADD_FAILURE() << e.getMessage();
            continue;
        }
        // The dialog lives on the stack of one turn of the loop and is destroyed before the next
        // definition is built.
        plainDialog d(*a, c.definition, true);
        EXPECT_EQ(d.getId(), c.ownId);
        for (auto const& [kind, ids] : c.controls)
            for (uint32_t id : ids) {
                mCtl* ctl = d.getCtl(id);
                // This ends the whole test, not just the row, because the checks below dereference
                // the control.
                ASSERT_NE(ctl, nullptr) << "control " << id;
                // Both edit kinds are built as the rich edit control.
                if (kind == mCtl::ctEdit || kind == mCtl::ctEnhEdit) {
                    // The cast gives null for any other class, so this checks the object's class
                    // where the reported kind would not tell the two edit kinds apart.
                    EXPECT_NE(dynamic_cast<Qor::mEnhEditCtl*>(ctl), nullptr) << "control " << id;
                } else {
                    EXPECT_EQ(ctl->getKind(), kind) << "control " << id;
                }
            }
    }
}

Qor::mSize<short> sizeOf(Qor::mSuitCase& a, int n)
{
    // An entry that gives no picture yields a value-initialised size instead of a crash, and the
    // caller's comparison then fails with its own message.
    Qor::mBitmap* b = a.loadBitmap(n, false);
    if (!b)
        return {};
    // The size is copied out before the release, after which the bitmap must not be touched.
    Qor::mSize<short> s = b->getSize();
    b->release();
    return s;
}

TEST_F(Content, FloorPicturesHaveTheSizesTheirPlacesNeed)
{
    // Each row is left, top, right, bottom of a machine's place. The picture must be exactly as
    // large as the rectangle: place 0 is 200 - 36 = 164 wide and 401 - 36 = 365 high, the size the
    // floor test expects of button 0.
    constexpr short kPlace[26][4] = {
        {36, 36, 200, 401},   {240, 46, 378, 380},  {405, 59, 526, 363},  {542, 70, 649, 349}, {48, 23, 147, 262},
        {180, 33, 285, 294},  {272, 36, 397, 355},  {373, 37, 559, 455},  {84, 80, 168, 329},  {181, 73, 286, 358},
        {305, 56, 443, 395},  {481, 35, 678, 451},  {138, 101, 207, 335}, {197, 92, 286, 368}, {275, 80, 395, 414},
        {386, 62, 566, 483},  {101, 95, 189, 360},  {186, 88, 297, 396},  {293, 78, 446, 448}, {453, 63, 684, 526},
        {183, 174, 281, 421}, {315, 145, 427, 434}, {484, 90, 627, 452},  {91, 99, 194, 333},  {245, 92, 359, 354},
        {400, 60, 533, 394}};
    Qor::mSuitCase stops("DRUVSlots/UI_Stops.sui");
    // Entries 0 to 6 are the seven bank pictures. The place pictures follow directly from entry 7.
    for (int b = 0; b < 7; ++b)
        EXPECT_EQ(sizeOf(stops, b), Qor::mSize<short>(720, 540)) << "bank " << b;
    // Each place has three pictures, one in each of three runs of 26 entries: 7 to 32, 33 to 58
    // and 59 to 84. Place 2, for example, is at entries 9, 35 and 61. The order of kPlace must
    // therefore match the order inside each run.
    for (int p = 0; p < 26; ++p)
        for (int run : {7, 33, 59})
            EXPECT_EQ(sizeOf(stops, run + p),
                      Qor::mSize<short>(short(kPlace[p][2] - kPlace[p][0]), short(kPlace[p][3] - kPlace[p][1])))
                << "place " << p << " run " << run;
    Qor::mSuitCase back("DRUVSlots/DRUV_UIBG.sui");
    EXPECT_EQ(sizeOf(back, 0), Qor::mSize<short>(800, 600));
    // For these archives the entry number is what matters, so the check is only that each listed
    // entry loads with some width.
    struct picked {
        char const* archive;
        std::vector<int> entries;
    } const statics[] = {
        {"DRUVSlots/UI2_statics.sui", {25, 26, 27, 28, 29, 36, 37, 38, 39, 40, 45, 46, 47, 49}},
        {"DRUVSlots/UI1_statics.sui", {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 35, 36, 37, 38, 39, 40, 41}},
        {"wubrikol/optionsa.sui", {2, 3, 6, 7, 10, 11}},
        {"wubrikol/DruvSlotsWvha.sui", {0}},
    };
    for (picked const& s : statics) {
        Qor::mSuitCase a(s.archive);
        for (int n : s.entries)
            EXPECT_GT(sizeOf(a, n).width, 0) << s.archive << " entry " << n;
    }
}

// The pixels of a button picture that are not its background: the word on
// it (the background is uniform along each row, its left edge inside the
// frame shows it).
std::vector<bool> inkOf(Qor::mSuitCase& a, int n)
{
    // One flag per pixel, row by row, true where the pixel differs from its row's background. It
    // stays empty when the picture cannot be loaded, which the caller checks on the resting
    // picture before comparing.
    std::vector<bool> ink;
    Qor::mBitmap* b = a.loadBitmap(n, false);
    if (!b)
        return ink;
    Qor::mSize<short> z = b->getSize();
    // The frame is left out: one row at the top and bottom and two columns at each side. A picture
    // of w by h gives (w - 4) * (h - 2) flags.
    for (short y = 1; y < z.height - 1; ++y) {
        // The background is read afresh for each row because it may change from row to row. Since
        // x also starts at 2, the first flag of every row is false.
        Qor::mColorSpec back = b->getPixel(Qor::mPoint<short>(2, y));
        for (short x = 2; x < z.width - 2; ++x)
            ink.push_back(b->getPixel(Qor::mPoint<short>(x, y)).value != back.value);
    }
    b->release();
    return ink;
}

// A floor button hovered or pressed reads as it does at rest: the statics'
// picture the floor takes for each button carries the button's own word.
TEST_F(Content, FloorButtonsKeepTheirWordsHoveredAndPressed)
{
    // The press and hover numbers are entries of the statics archive, unlike normal, so the two
    // sets of numbers must not be mixed.
    struct floorButton {
        char const* word;
        int normal, press, hover; // normal: its picture in the floor's archive
    } const kButtons[] = {{"LIST", 0, 19, 13}, {"NEXT", 1, 22, 16}, {"OPTIONS", 2, 20, 14},
                          {"PREV", 3, 21, 15}, {"EXIT", 4, 24, 18}, {"BACK", 5, 23, 17}};
    Qor::mSuitCase floor("wubrikol/Lobbya.sui");
    Qor::mSuitCase statics("DRUVSlots/UI1_statics.sui");
    for (floorButton const& b : kButtons) {
        std::vector<bool> rest = inkOf(floor, b.normal);
        ASSERT_FALSE(rest.empty()) << b.word;
        // Without some ink three blank pictures would compare equal and the checks below would
        // prove nothing.
        EXPECT_GT(std::count(rest.begin(), rest.end(), true), 20) << b.word;
        // Only the masks are compared, not the colours: the hovered picture may be tinted
        // differently, but its word must cover the same pixels.
        EXPECT_EQ(inkOf(statics, b.hover), rest) << b.word << " hovered (entry " << b.hover << ")";
        EXPECT_EQ(inkOf(statics, b.press), rest) << b.word << " pressed (entry " << b.press << ")";
    }
}

// Records the stream-end events that reach the handler chain.
struct endEvents : Qor::mEvHandler {
    // The object is on the handler chain exactly as long as it lives. The destructor has to take
    // it off, or the chain would keep a pointer to a dead object.
    endEvents() { Qor::mEvent::addHandler(*this); }
    ~endEvents() override { Qor::mEvent::remHandler(*this); }
    bool onSysEvent(Qor::mSysEvent const& e) override
    {
        // The event's data is not a real pointer here: it holds the id the stream was created
        // with, so it is turned back into a number.
        if (e.type == Qor::mSysEvent::seAnimDone)
            ids.push_back(uint32_t(reinterpret_cast<std::uintptr_t>(e.data)));
        return false;
    }
    std::vector<uint32_t> ids;
};

TEST_F(Content, EverySplitOfTheStreamsPlaysToItsEnd)
{
    // The number of splits is meant to be exact: the loop selects that many, and the check after
    // it expects the next one to be refused.
    struct streamCase {
        char const* path;
        int splits;
    } const streams[] = {
        {"DRUVSlots/UI_Moves.MSA", 15}, {"DRUVSlots/UI1_viewer.MSA", 43}, {"DRUVSlots/UI2_viewer.MSA", 43}};
    for (streamCase const& c : streams) {
        SCOPED_TRACE(c.path);
        // The 77 is the stream's id and comes back in its end event. The recorder is declared
        // after the stream but outlives the delete at the end of the turn, so it is still alive
        // for any event sent then.
        auto* s = new Qor::mAnimStream2(c.path, &display, 77, 1, false);
        endEvents ends;
        for (int n = 0; n < c.splits; ++n) {
            // The split argument of setCurSplit counts from 1: with 15 splits it is given 1 to 15,
            // and 16 must fail.
            ASSERT_TRUE(s->setCurSplit(1, n + 1)) << "split " << n;
            // Cleared after selecting and before playing, so the list holds only what this turn of
            // the loop produced.
            ends.ids.clear();
            // PlaySplit is never given 0 here: the first turn passes 1, as the second does, and
            // later turns pass n.
            PlaySplit(s, n == 0 ? 1 : n);
            testkit::advance(1000);
            // Comparing the whole list demands exactly one end event with this stream's id; none,
            // two or another id all fail.
            EXPECT_EQ(ends.ids, std::vector<uint32_t>{77}) << "split " << n;
        }
        EXPECT_FALSE(s->setCurSplit(1, c.splits + 1));
        delete s;
    }
    // The lobby's splash: five frames, then its end.
    auto* splash = new Qor::mAnimStream2("Lobby/tavrelSplashComp.MSA", &display, 78, 1, false);
    // The splash gets its own id, 78, and a recorder of its own, and it is run as a whole rather
    // than split by split.
    EXPECT_EQ(splash->getFrameCount(), 5);
    endEvents ends;
    splash->run();
    testkit::advance(3000);
    EXPECT_EQ(ends.ids, std::vector<uint32_t>{78});
    delete splash;
}

// The lobby's start-up splash is art that says what starts: each of its
// five frames carries the product's name in gold letters on the baize, and
// each frame differs from the one before (an animation, not a still).
TEST(LobbySplash, TheNameInGoldAndAnAnimation)
{
    // The animation file is opened as a plain archive, so its frames can be read as pictures
    // without a stream or a display. That is why this test does not use the Content fixture.
    Qor::mSuitCase archive("Lobby/tavrelSplashComp.MSA");
    std::vector<std::vector<std::uint16_t>> frames;
    for (int entry = 1; entry <= 5; ++entry) {
        Qor::mBitmap* b = archive.loadBitmap(entry, false);
        ASSERT_NE(b, nullptr) << entry;
        // The loop below reads each pixel as a 16-bit number, so any other format has to stop the
        // test here.
        ASSERT_EQ(b->getPixelFormat(), Qor::mBitmap::pf16Bit);
        Qor::mSize<short> size = b->getSize();
        std::vector<std::uint16_t> px;
        int gold = 0;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                // The row offset is added to a byte pointer before the cast, because the stride
                // counts bytes and may exceed the visible width. Only visible pixels reach px, so
                // padding cannot make two frames differ.
                std::uint16_t v = reinterpret_cast<std::uint16_t const*>(
                    static_cast<unsigned char const*>(b->getData()) + y * b->getStride())[x];
                px.push_back(v);
                // Five bits per colour, red highest. The value 0x7EA5 splits into red 31, green 21
                // and blue 5, which passes as gold when it lies in the top half.
                int r = (v >> 10) & 31, g = (v >> 5) & 31, bl = v & 31;
                if (r >= 25 && g >= 20 && bl <= 12 && y < size.height / 2)
                    ++gold;
            }
        b->release();
        EXPECT_GT(gold, 1500) << "frame " << entry << ": the name in gold across the top half";
        // The first frame has no predecessor. Each later one is compared with the frame just
        // before it, so a return to an earlier frame would be allowed.
        if (!frames.empty()) {
            EXPECT_NE(px, frames.back()) << "frame " << entry << " is the one before it again";
        }
        frames.push_back(std::move(px));
    }
}

} // namespace content_test_unit
