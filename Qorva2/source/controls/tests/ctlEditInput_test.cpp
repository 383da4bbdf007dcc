// Scripted input into rich edits: keys with qualifiers and characters and
// mouse presses enter where the platform display hands them to routing; each
// row checks the text, the selection with its caret end, the control events
// and the beeps.
#include <gtest/gtest.h>

#include "../../core/tests/coreTestApp.h"
#include "editKit.h"
#include "mLatin1.h"
#include "sourceEnvironment.h"

// The case tables keep their hand layout, a case to a line or two.
// clang-format off

namespace ctlEditInput_test_unit {

using namespace edittest;
using K = Qor::mKbdEvent;

namespace {
::testing::Environment* const appEnv =
    testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "ui_editinput"));

constexpr int S = Qor::mEvent::kqShift;
constexpr int C = Qor::mEvent::kqCommand | Qor::mEvent::kqShortcut;

struct step {
    K::mVirtkey key;
    int qual;
    char ch;
};
step ch(char c) { return {K::vkNone, 0, c}; }

// The key scripts run in the standard and the composite look; the mouse
// cases, which the image theme reaches too, in all three, their points
// placed by the look's insets and text font.
template <class Base>
struct editFixture : Base {
    void SetUp() override
    {
        Base::SetUp();
        dlg = new recDlg(R(0, 0, 100, 80));
        dlg->setVisible(true);
    }
    // An edit in the look's theme; in the image look it carries a picture of its size.
    mEnhEditCtl* make(char const* t, std::uint32_t attr, mRect<short> r)
    {
        auto* e = new mEnhEditCtl(10, dlg, 0, r, t, mColorSpec(0xFF000000u), attr, lookOr(&edTheme()));
        if (currentLook() == look::image) {
            Qor::mBitmap* img = Qor::mBitmap::create(r.size(), mColorSpec(0xFFF0F0F0u), Qor::mBitmap::pf32Bit,
                                                     nullptr);
            e->setImage(img);
            img->release();
        }
        return e;
    }
    mEnhEditCtl* focused(char const* t, std::uint32_t attr, int selStart, int selLen)
    {
        auto* e = make(t, attr, R(4, 20, 90, 22));
        e->grabFocus();
        e->setSelect(selStart, selLen);
        dlg->events.clear();
        return e;
    }
    int beeps() { return coretest::clock()->beeps; }
    recDlg* dlg = nullptr;
};

using EditKeys = editFixture<LookTest>;
using EditMouse = editFixture<LookTest>;

// Where the look draws an edit's text (the dialog sits at the display's origin).
struct textArea {
    explicit textArea(mEnhEditCtl* edit) : e(edit)
    {
        mRect<short> b = e->getBounds();
        Qor::mInset<short> in = e->getInsets();
        left = b.x + in.left;
        top = b.y + in.top;
        width = b.width - in.left - in.right;
        height = b.height - in.top - in.bottom;
        lineH = e->textFont()->getHeight();
    }
    // One pixel into the glyph of a column of the first line.
    int colX(int column) const
    {
        std::string line = e->getText();
        line = line.substr(0, line.find('\n'));
        Qor::mFont* f = e->textFont();
        int lead = 0;
        if (e->getAttrib() & mEnhEditCtl::eaRight)
            lead = width - f->getWidth(line.c_str(), static_cast<int>(line.size()), 0);
        return left + lead + f->getWidth(line.c_str(), column, 0) + 1;
    }
    // Inside the area, well past the end of a short line.
    int pastEndX() const { return left + width - 10; }
    int rowY(int row) const { return top + row * lineH + (lineH - 1) / 2; }
    mEnhEditCtl* e;
    int left, top, width, height, lineH;
};

TEST_P(EditKeys, KeyScripts)
{
    struct Case {
        char const* name;
        char const* text;
        std::uint32_t attr;
        int selStart, selLen;
        std::vector<step> keys;
        char const* afterText;
        char const* afterSel;
        std::vector<std::string> events;
        int beeps;
    };
    using E = std::vector<std::string>;
    Case const cases[] = {
        {"typing", "", 0, 0, 0, {ch('a'), ch('b'), ch('c')}, "abc", "3+0<",
         E{"10 1", "10 2", "10 1", "10 2", "10 1", "10 2"}, 0},
        {"typing replaces the selection", "hello", 0, 1, 3, {ch('X')}, "hXo", "2+0<", E{"10 1", "10 2"}, 0},
        {"shift+left twice grows to the left", "hello", 0, 5, 0, {{K::vkLeft, S, 0}, {K::vkLeft, S, 0}},
         "hello", "3+2<", E{"10 2", "10 2"}, 0},
        {"shift+right at the end does nothing", "hello", 0, 5, 0, {{K::vkRight, S, 0}}, "hello", "5+0<",
         E{"10 2"}, 0},
        {"shift+left at 0 does nothing", "hello", 0, 0, 0, {{K::vkLeft, S, 0}}, "hello", "0+0<", E{"10 2"}, 0},
        {"shift+right from a caret then shift+left shrinks", "hello", 0, 1, 0,
         {{K::vkRight, S, 0}, {K::vkRight, S, 0}, {K::vkLeft, S, 0}}, "hello", "1+1>", E{"10 2", "10 2", "10 2"}, 0},
        {"left collapses a selection to its start", "hello", 0, 1, 3, {{K::vkLeft, 0, 0}}, "hello", "1+0<",
         E{"10 2"}, 0},
        {"right collapses a selection to its end", "hello", 0, 1, 3, {{K::vkRight, 0, 0}}, "hello", "4+0<",
         E{"10 2"}, 0},
        {"shift+end from the earlier end", "abcdefgh", 0, 5, 0,
         {{K::vkLeft, S, 0}, {K::vkLeft, S, 0}, {K::vkLeft, S, 0}, {K::vkEnd, S, 0}, {K::vkLeft, S, 0}},
         "abcdefgh", "5+2>", E{"10 2", "10 2", "10 2", "10 2", "10 2"}, 0},
        {"shift+command+home keeps the later end", "0123456789ab", 0, 9, 0,
         {{K::vkLeft, S, 0}, {K::vkLeft, S, 0}, {K::vkLeft, S, 0}, {K::vkLeft, S, 0}, {K::vkHome, S | C, 0}},
         "0123456789ab", "0+9<", E{"10 2", "10 2", "10 2", "10 2", "10 2"}, 0},
        {"command+right moves by words", "foo bar baz", 0, 0, 0, {{K::vkRight, C, 0}, {K::vkRight, C, 0}},
         "foo bar baz", "7+0<", E{"10 2", "10 2"}, 0},
        {"command+left moves to the word start", "foo bar baz", 0, 11, 0, {{K::vkLeft, C, 0}}, "foo bar baz",
         "8+0<", E{"10 2"}, 0},
        {"command+shift+end", "foo bar", 0, 2, 0, {{K::vkEnd, S | C, 0}}, "foo bar", "2+5>", E{"10 2"}, 0},
        {"digits only beeps at a letter", "", mEnhEditCtl::eaDigits, 0, 0, {ch('1'), ch('a'), ch('2')}, "12",
         "2+0<", E{"10 1", "10 2", "10 1", "10 2"}, 1},
        {"upper case", "", mEnhEditCtl::eaUpper, 0, 0, {ch('a'), ch('b')}, "AB", "2+0<",
         E{"10 1", "10 2", "10 1", "10 2"}, 0},
        {"back at 0 is used and changes nothing", "ab", 0, 0, 0, {{K::vkBackspace, 0, 0}}, "ab", "0+0<",
         E{"10 2"}, 0},
        {"back removes the character before", "abc", 0, 2, 0, {{K::vkBackspace, 0, 0}}, "ac", "1+0<",
         E{"10 1", "10 2"}, 0},
        {"delete at the end is not used", "ab", 0, 2, 0, {{K::vkDelete, 0, 0}}, "ab", "2+0<", E{}, 0},
        {"delete removes a selection", "abcd", 0, 1, 2, {{K::vkDelete, 0, 0}}, "ad", "1+0<",
         E{"10 1", "10 2"}, 0},
        {"C without command types", "", 0, 0, 0, {{K::vkC, 0, 'c'}}, "c", "1+0<", E{"10 1", "10 2"}, 0},
        {"read-only refuses typing and deleting", "ab", mEnhEditCtl::eaReadOnly, 1, 0,
         {ch('x'), {K::vkBackspace, 0, 0}}, "ab", "1+0<", E{}, 0},
        {"return is dropped in one line and reaches the dialog", "ab", 0, 2, 0, {{K::vkReturn, 0, '\r'}}, "ab",
         "2+0<", E{"1 1"}, 0},
        {"an ISO 8859-1 letter types", "ab", 0, 2, 0, {ch('\xEB')}, "ab\xEB", "3+0<", E{"10 1", "10 2"}, 0},
        {"a character without a byte is refused aloud", "ab", 0, 2, 0, {ch(Qor::kNoLatin1Char)}, "ab", "2+0<",
         E{"10 7"}, 1},
        {"upper case refuses an accented letter aloud", "AB", mEnhEditCtl::eaUpper, 2, 0, {ch('\xEB')}, "AB", "2+0<",
         E{"10 7"}, 1},
        {"read-only refuses in silence", "ab", mEnhEditCtl::eaReadOnly, 2, 0, {ch('\xEB')}, "ab", "2+0<", E{}, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        int before = beeps();
        auto* e = focused(c.text, c.attr, c.selStart, c.selLen);
        for (step const& s : c.keys)
            press(disp, s.key, s.qual, s.ch);
        EXPECT_STREQ(e->getText(), c.afterText);
        EXPECT_EQ(selection(e), c.afterSel);
        EXPECT_EQ(dlg->events, c.events);
        EXPECT_EQ(beeps() - before, c.beeps);
        delete e;
    }
}

TEST_P(EditKeys, TextLimitRefusesTheKeyThatDoesNotFit)
{
    auto* e = focused("abcd", 0, 4, 0);
    e->setTextLimit(5);
    Qor::mKbdEvent first(true, false, K::vkNone, Qor::mEvent::kqNone, 1, "x");
    Qor::mKbdEvent second(true, false, K::vkNone, Qor::mEvent::kqNone, 1, "y");
    EXPECT_TRUE(e->handleKbd(first));
    dlg->events.clear();
    int const before = beeps();
    EXPECT_FALSE(e->handleKbd(second));
    EXPECT_STREQ(e->getText(), "abcdx");
    // The refusal is a beep and event 7 that tells the owner why.
    EXPECT_EQ(dlg->events, std::vector<std::string>{"10 7"});
    EXPECT_EQ(beeps() - before, 1);
    EXPECT_EQ(e->lastRefusal(), mEnhEditCtl::rfFull);
    char const unheld[] = {Qor::kNoLatin1Char, 0};
    Qor::mKbdEvent noByte(true, false, K::vkNone, Qor::mEvent::kqNone, 1, unheld);
    e->setSelect(0, 5);
    EXPECT_FALSE(e->handleKbd(noByte));
    EXPECT_EQ(e->lastRefusal(), mEnhEditCtl::rfCharacter);
    EXPECT_EQ(e->refusedCharacter(), Qor::kNoLatin1Char);
    // A character with no byte has no picture to show: it is named in words.
    EXPECT_EQ(e->refusedCharacterText(), "That character");
    EXPECT_STREQ(e->getText(), "abcdx");
    // The field takes an ISO 8859-1 letter over its selection; after it the
    // character with no byte is still refused.
    Qor::mKbdEvent accented(true, false, K::vkNone, Qor::mEvent::kqNone, 1, "\xE9");
    EXPECT_TRUE(e->handleKbd(accented));
    EXPECT_STREQ(e->getText(), "\xE9");
    EXPECT_FALSE(e->handleKbd(noByte));
    EXPECT_EQ(e->lastRefusal(), mEnhEditCtl::rfCharacter);
    EXPECT_EQ(e->refusedCharacterText(), "That character");
    EXPECT_STREQ(e->getText(), "\xE9");
    // A field of capitals refuses the letter, named in quotes.
    e->setAttrib(mEnhEditCtl::eaUpper);
    EXPECT_FALSE(e->handleKbd(accented));
    EXPECT_EQ(e->refusedCharacter(), '\xE9');
    EXPECT_EQ(e->refusedCharacterText(), "\"\xE9\"");
    EXPECT_STREQ(e->getText(), "\xE9");
}

TEST_P(EditKeys, ClipboardCopyCutAndPaste)
{
    auto* sys = coretest::clock();
    auto* pw = focused("secret", mEnhEditCtl::eaPassword, 0, 6);
    press(disp, K::vkC, C);
    std::string clip;
    ASSERT_TRUE(sys->GetClipboard(clip));
    EXPECT_EQ(clip, "******");
    delete pw;

    struct Case {
        char const* name;
        std::uint32_t attr;
        char const* clip;
        char const* result;
        int beeps;
    };
    Case const cases[] = {
        {"digits keep their first run", mEnhEditCtl::eaDigits, "ab12c34", "12", 0},
        {"one line turns line feeds into blanks", 0, "\nfoo\nbar", "foo bar", 0},
        {"one line reads CR LF as one line end", 0, "foo\r\nbar", "foo bar", 0},
        {"multi-line keeps its line feeds", mEnhEditCtl::eaMultiLine, "a\nb", "a\nb", 0},
        {"digits refuse a text without digits", mEnhEditCtl::eaDigits, "abc", "", 1},
        {"read-only refuses", mEnhEditCtl::eaReadOnly, "abc", "", 1},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        sys->SetClipboard(c.clip);
        int before = beeps();
        auto* e = focused("", c.attr, 0, 0);
        press(disp, K::vkV, C);
        EXPECT_STREQ(e->getText(), c.result);
        EXPECT_EQ(beeps() - before, c.beeps);
        if (*c.result) {
            EXPECT_EQ(dlg->events, (std::vector<std::string>{"10 1", "10 2"}));
        }
        delete e;
    }

    auto* ro = focused("hello", mEnhEditCtl::eaReadOnly, 1, 3);
    press(disp, K::vkX, C);
    EXPECT_STREQ(ro->getText(), "hello") << "a read-only control does not cut";
    press(disp, K::vkC, C);
    ASSERT_TRUE(sys->GetClipboard(clip));
    EXPECT_EQ(clip, "ell");
    EXPECT_EQ(selection(ro), "4+0<") << "after a copy the selection collapses to its end";
    delete ro;

    auto* cut = focused("hello", 0, 1, 3);
    press(disp, K::vkX, C);
    EXPECT_STREQ(cut->getText(), "ho");
    EXPECT_EQ(selection(cut), "1+0<");
    ASSERT_TRUE(sys->GetClipboard(clip));
    EXPECT_EQ(clip, "ell");
}

TEST_P(EditKeys, UpAndDownKeepTheColumnInAMultiLineText)
{
    auto* e = new mEnhEditCtl(10, dlg, 0, R(4, 10, 90, 60), "abcdef\nab\nabcdef",
                              mColorSpec(0xFF000000u), mEnhEditCtl::eaMultiLine, lookOr(&edTheme()));
    e->grabFocus();
    e->setSelect(5, 0);
    press(disp, K::vkDown);
    int c1, l1, c2, l2;
    e->getSelect(c1, l1, c2, l2);
    EXPECT_EQ(l1, 1);
    EXPECT_EQ(c1, 3) << "cut to the line's length (with its line end)";
    press(disp, K::vkDown, S);
    e->getSelect(c1, l1, c2, l2);
    EXPECT_EQ(l2, 2);
    EXPECT_EQ(c2, 3);
    EXPECT_TRUE(e->isCaretAtEnd());
    press(disp, K::vkUp, S);
    press(disp, K::vkUp, S);
    e->getSelect(c1, l1, c2, l2);
    EXPECT_EQ(l1, 0) << "the caret crossed the anchor";
    EXPECT_FALSE(e->isCaretAtEnd());
}

TEST_P(EditKeys, AnEmptyKeyEventTakesTheFocusAway)
{
    auto* e = focused("ab", 0, 0, 0);
    EXPECT_TRUE(e->isFocused());
    ASSERT_NE(e->getCaret(), nullptr);
    Qor::mKbdEvent none;
    disp.handleKbd(none);
    EXPECT_FALSE(e->isFocused());
    EXPECT_EQ(e->getCaret(), nullptr);
    EXPECT_EQ(dlg->events, (std::vector<std::string>{"10 4"}));
}

TEST_P(EditKeys, FocusSelectsAOneLineTextWhole)
{
    auto* e = new mEnhEditCtl(10, dlg, 0, R(4, 20, 90, 22), "hello", mColorSpec(0xFF000000u), 0,
                              lookOr(&edTheme()));
    dlg->events.clear();
    e->grabFocus();
    EXPECT_EQ(selection(e), "0+5<");
    EXPECT_EQ(dlg->events, (std::vector<std::string>{"10 3"}));
}

TEST_P(EditMouse, PressAndDragSelect)
{
    constexpr int pastEnd = -1;
    struct mouseAt {
        int type, column;
    };
    struct Case {
        char const* name;
        char const* text;
        std::uint32_t attr;
        std::vector<mouseAt> steps;
        char const* selection;
    } const cases[] = {
        {"dragged backwards: the caret is the earlier end", "abcdef", 0, {{1, 4}, {7, 1}, {4, 1}}, "1+3<"},
        {"dragged forwards", "abcdef", 0, {{1, 2}, {4, 5}}, "2+3>"},
        {"past the text's end the point is the end of the line", "abcdef", 0, {{1, pastEnd}, {4, pastEnd}},
         "6+0>"},
        {"right-aligned text is hit where it is drawn", "abc", mEnhEditCtl::eaRight, {{1, 1}, {4, 1}}, "1+0>"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto* e = focused(c.text, c.attr, 0, 0);
        textArea a(e);
        for (mouseAt const& p : c.steps)
            mouse(disp, p.type, p.column == pastEnd ? a.pastEndX() : a.colX(p.column), a.rowY(0));
        EXPECT_EQ(selection(e), c.selection);
        delete e;
    }
}

TEST_P(EditMouse, APressHoldsTheMouseUntilItsRelease)
{
    auto* e = focused("abcdef", 0, 0, 0);
    textArea a(e);
    mouse(disp, 1, a.colX(4), a.rowY(0));
    EXPECT_EQ(disp.getCapture(), e);
    EXPECT_TRUE(e->isDragging());
    mouse(disp, 7, a.colX(1), a.rowY(0));
    mouse(disp, 4, a.colX(1), a.rowY(0));
    EXPECT_FALSE(e->isDragging());
    EXPECT_EQ(disp.getCapture(), nullptr);
    EXPECT_EQ(selection(e), "1+3<");
    press(disp, K::vkLeft, S);
    EXPECT_EQ(selection(e), "0+4<") << "a shifted move extends from the caret the drag left";
}

TEST_P(EditMouse, DoubleClickSelectsAllAndFramePressesAreNotUsed)
{
    auto* e = focused("abcdef", 0, 2, 0);
    textArea a(e);
    Qor::mMouseEvent dbl(Qor::mMouseEvent::meLeftDown, Qor::mEvent::mbLeft, Qor::mEvent::kqNone,
                         a.colX(2), a.rowY(0), true, e);
    EXPECT_TRUE(e->handleMouse(dbl));
    EXPECT_EQ(selection(e), "0+6<");
    // The frame lies outside the text area, on its left and above it.
    mRect<short> b = e->getBounds();
    ASSERT_GE(a.left - b.x, 2);
    ASSERT_GE(a.top - b.y, 2);
    for (auto p : {mPoint<short>(b.x + 1, a.rowY(0)), mPoint<short>(b.x + 36, b.y + 1)}) {
        Qor::mMouseEvent frame(Qor::mMouseEvent::meLeftDown, Qor::mEvent::mbLeft, Qor::mEvent::kqNone, p.x, p.y,
                               false, e);
        EXPECT_FALSE(e->handleMouse(frame));
    }
    EXPECT_FALSE(e->isDragging());
}

TEST_P(EditMouse, ADragBelowTheTextScrollsAndExtendsTheSelection)
{
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "line" + std::to_string(i) + "\n";
    auto* e = make(text.c_str(), mEnhEditCtl::eaMultiLine, R(4, 10, 90, 34));
    // Room for two lines and a little (a look may space its lines wider than the font).
    Qor::mInset<short> in = e->getInsets();
    short h = static_cast<short>(in.top + in.bottom + 2 * e->textFont()->getHeight() + 2);
    auto resize = [&] {
        e->setSize(mSize<short>(90, h));
        e->internalCalcLayout();
    };
    for (resize(); e->getVisibleLines() < 2 && h < 80; ++h)
        resize();
    ASSERT_EQ(e->getVisibleLines(), 2);
    textArea a(e);
    int below = e->getBounds().bottom() + 26;
    mouse(disp, 1, a.left + 2, a.top + 2);
    mouse(disp, 7, a.left + 2, below);
    EXPECT_EQ(e->getTopLine(), 0);
    for (int tick = 0; tick < 3; ++tick) {
        Qor::mMouseEvent at(Qor::mMouseEvent::meMove, Qor::mEvent::mbLeft, Qor::mEvent::kqNone, a.left + 2, below,
                            false, e);
        e->mouseScroll(at);
    }
    EXPECT_EQ(e->getTopLine(), 3);
    int c1, l1, c2, l2;
    e->getSelect(c1, l1, c2, l2);
    EXPECT_EQ(l2, 5) << "a point below the area counts as the area's bottom edge: the row after the view";
    mouse(disp, 4, a.left + 2, below);
    EXPECT_FALSE(e->isDragging());
    delete e;
}

QV_EVERY_LOOK(EditKeys);
QV_ALL_THREE_LOOKS(EditMouse);

} // namespace

} // namespace ctlEditInput_test_unit
// clang-format on
