// The rich edit's model: colour runs through edits, the text limit,
// attribute conversions, offsets at wrap boundaries and the edit field's
// attribute mapping.
#include <gtest/gtest.h>

#include "../../core/tests/coreTestApp.h"
#include "editKit.h"
#include "sourceEnvironment.h"

namespace ctlEditModel_test_unit {

using namespace edittest;

namespace {
::testing::Environment* const appEnv =
    testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "ui_editmodel"));

// The field id 10 and the dialog made in SetUp are what the tests rely on later: the dialog logs
// what the control reports, as in "10 1".
struct EditModel : DisplayTest {
    void SetUp() override
    {
        DisplayTest::SetUp();
        dlg = new recDlg(R(0, 0, 100, 80));
    }
    // The default field is 90 wide. With insets of 6 on the left and 4 on the right it leaves 80
    // pixels for text.
    mEnhEditCtl* edit(char const* t, std::uint32_t attr = 0, mRect<short> r = R(4, 20, 90, 22))
    {
        return new mEnhEditCtl(10, dlg, 0, r, t, mColorSpec(0xFF000000u), attr, &edTheme());
    }
    recDlg* dlg = nullptr;
};

// Writes the run list as half-open ranges, so a run with start 1 and length 4 reads "[1,5)".
// Neighbours that touch are written apart, which lets a test tell "[0,2)[2,4)" from one run
// "[0,4)". No runs give an empty string.
std::string runs(mEnhEditCtl* e)
{
    std::string s;
    for (auto const* r = e->getColorRuns(); r; r = r->next)
        s += "[" + std::to_string(r->start) + "," + std::to_string(r->start + r->length) + ")";
    return s;
}

constexpr mColorSpec kRed(0xFFFF0000u);

// Each row paints runs over "abcdef", does one edit and compares the run list. Positions in the
// expected list count in the text after the edit.
TEST_F(EditModel, ColourRunsFollowInsertionsAndRemovals)
{
    struct Case {
        char const* name;
        // Each pair is a start and an end, not a start and a length.
        std::vector<std::pair<int, int>> before; // runs to make, in red
        int pos, removed;
        char const* inserted;
        bool colourNew;
        char const* after;
    };
    // Worked through for the last row: run [1,5) loses characters 0 to 2, so its remaining two
    // characters sit at [0,2), and the two inserted letters push them to [2,4). In the third row
    // the surviving pieces [0,1) and [1,2) touch but stay two runs.
    Case const cases[] = {
        {"insert inside a run splits it", {{0, 6}}, 2, 0, "XY", false, "[0,2)[4,8)"},
        {"coloured insert gets its own run", {{0, 6}}, 2, 0, "XY", true, "[0,2)[2,4)[4,8)"},
        {"removal across two runs", {{0, 2}, {3, 6}}, 1, 4, "", false, "[0,1)[1,2)"},
        {"insert at a run start moves it", {{2, 4}}, 2, 0, "Z", false, "[3,5)"},
        {"removal of a whole run", {{1, 3}, {4, 6}}, 0, 3, "", false, "[1,3)"},
        {"replacement keeps the run's tail", {{1, 5}}, 0, 3, "QQ", false, "[2,4)"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto* e = edit("");
        e->setText("abcdef");
        for (auto [s, end] : c.before) {
            // The same letters are put back over themselves, so the range turns red while text and
            // length stay as they were.
            std::string piece =
                std::string("abcdef").substr(static_cast<std::size_t>(s), static_cast<std::size_t>(end - s));
            e->insertText(piece.c_str(), s, end - s, &kRed, nullptr, false);
        }
        e->insertText(c.inserted, c.pos, c.removed, c.colourNew ? &kRed : nullptr, nullptr, false);
        // Removal rows expect exactly one removal. If the empty insertion above had already
        // removed its characters, this call would take more: in the fifth row it would eat into
        // the shifted run [1,3).
        if (!*c.inserted)
            e->removeText(c.pos, c.removed);
        EXPECT_EQ(runs(e), c.after);
        delete e;
    }
}

TEST_F(EditModel, NextColourPositionAndLookups)
{
    auto* e = edit("abcdef");
    // With no run ahead the answer is the largest int, so a drawing loop can take the minimum with
    // its own end.
    EXPECT_EQ(e->GetNextColorPosition(3), 0x7FFFFFFF);
    e->insertText("bcde", 1, 4, &kRed, nullptr, false);
    EXPECT_EQ(runs(e), "[1,5)");
    // From inside a run the next change is the run's end, 5; from before it, the run's start, 1.
    EXPECT_EQ(e->GetNextColorPosition(3), 5);
    EXPECT_EQ(e->GetNextColorPosition(0), 1);
    Qor::mColorSpec* fg;
    Qor::mColorSpec* bg;
    e->GetColor(4, &fg, &bg);
    ASSERT_NE(fg, nullptr);
    EXPECT_EQ(std::uint32_t(*fg), 0xFFFF0000u);
    // The run was made without a background, yet the lookup hands back a colour of value 0 and not
    // a null pointer.
    EXPECT_EQ(std::uint32_t(*bg), 0u);
    // Offset 5 is the exclusive end of [1,5), so it already lies outside the run.
    e->GetColor(5, &fg, &bg);
    EXPECT_EQ(fg, nullptr);
}

TEST_F(EditModel, TextLimitCutsTheTextOnceAndTellsTheOwner)
{
    auto* e = edit("abcdefgh");
    // Drops whatever creating the control logged, so that the comparison below sees the events of
    // the limit alone.
    dlg->events.clear();
    e->setTextLimit(5);
    EXPECT_STREQ(e->getText(), "abcde");
    EXPECT_EQ(dlg->events, (std::vector<std::string>{"10 1"}));
    dlg->events.clear();
    e->setTextLimit(0);
    // A negative limit is stored as 0, and 0 neither cuts the text nor tells the owner.
    e->setTextLimit(-3);
    EXPECT_STREQ(e->getText(), "abcde");
    EXPECT_TRUE(dlg->events.empty());
    EXPECT_EQ(e->getTextLimit(), 0);
}

TEST_F(EditModel, AttributeConversions)
{
    // Bit 0 stays where it is and bits 1 to 5 move up by one: 0x21 becomes 0x01 + 0x40, and 0x3F
    // becomes 0x01 + 0x7C = 0x7D. Bit 0x100 passes unchanged.
    EXPECT_EQ(mEnhEditCtl::ConvertEditAttributes(0x21), 0x41u);
    EXPECT_EQ(mEnhEditCtl::ConvertEditAttributes(0x3F), 0x7Du);
    EXPECT_EQ(mEnhEditCtl::ConvertEditAttributes(0x100), 0x100u);
    EXPECT_EQ(mEnhEditCtl::ConvertTextAttributes(0), 0x60u);
}

TEST_F(EditModel, AnEmptyTextHasNoLinesAndNoSelection)
{
    auto* e = edit("");
    EXPECT_EQ(e->internalGetNumLines(), 0);
    // The length asked for is cut to the text, which here leaves 0.
    e->setSelect(0, 3);
    EXPECT_EQ(selection(e), "0+0<");
}

TEST_F(EditModel, AnOffsetAtAWrapBoundaryShowsAtTheEndOfTheUpperLine)
{
    // 80 px of text area: 13 characters of 6 px per line.
    auto* e = edit("aaaa bbbb cccc dddd", mEnhEditCtl::eaMultiLine, R(4, 10, 90, 50));
    ASSERT_EQ(e->internalGetNumLines(), 2);
    // "aaaa bbbb " fills ten characters and "cccc" would end at column 14, beyond the 13 that fit,
    // so the second line starts at offset 10.
    int second = (*e->getLines())[1];
    EXPECT_EQ(second, 10);
    e->setSelect(second, 0);
    int c1, l1, c2, l2;
    e->getSelect(c1, l1, c2, l2);
    EXPECT_EQ(l1, 0);
    EXPECT_EQ(c1, 10);
    int s, l;
    e->getSelect(s, l);
    EXPECT_EQ(s, second);
}

TEST_F(EditModel, EditFieldMapsItsBitsBothWays)
{
    auto* e = new mEditCtl(11, dlg, 0, R(4, 20, 90, 22), "x", mColorSpec(0xFF000000u), 0x10 | 0x8, &edTheme());
    // Stored in rich-edit terms: read-only and digits only.
    EXPECT_EQ(e->getTrueAttrib() & 0xFF, 0x30u);
    // Reading converts back: the stored 0x30 comes out as the 0x18 that was passed in.
    EXPECT_EQ(e->getAttrib() & 0x3F, 0x18u);
    EXPECT_TRUE(e->getAttrib() & mCtl::caTabStop);
    // Clearing the edit's read-only bit leaves it editable and digits-only.
    e->clearAttrib(0x10);
    EXPECT_EQ(e->getAttrib() & 0x3F, 0x8u);
    EXPECT_EQ(e->getTrueAttrib() & 0xFF, 0x10u);
    // Setting adds to what is there, so 0x8 survives and the result is 0x8 + 0x20 + 0x40 = 0x68.
    e->setAttrib(0x20);
    EXPECT_EQ(e->getAttrib() & 0x7F, 0x68u) << "multi-line reports 0x20 and 0x40";

    auto* p = new mEditCtl(12, dlg, 0, R(4, 50, 90, 22), "", mColorSpec(0xFF000000u), 0x2, &edTheme());
    EXPECT_EQ(p->getTrueAttrib() & 0xFF, 0x4u);
    EXPECT_EQ(p->getAttrib() & 0x3F, 0x2u);
}

TEST_F(EditModel, TextControlIsReadOnlyMultiLineAndATabStop)
{
    auto* t = new Qor::mTextCtl(13, dlg, 0, R(4, 10, 90, 50), "abc", mColorSpec(0xFF000000u), 0, &edTheme());
    EXPECT_EQ(t->getKind(), mCtl::ctText);
    // No attributes were passed; the control itself adds 0x20 for read-only and 0x40 for
    // multi-line.
    EXPECT_EQ(t->getTrueAttrib() & 0x60, 0x60u);
    EXPECT_TRUE(t->getTrueAttrib() & mCtl::caTabStop);
    EXPECT_FALSE(t->getTrueAttrib() & mCtl::caLayoutSuspended);
}

} // namespace

} // namespace ctlEditModel_test_unit
