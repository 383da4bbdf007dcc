// The framework's built-in dialogs from its dialog archive: the display-mode
// confirmation counting down on the manual clock, and find with its notice
// over a plain multi-line text field, opened by command-F.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../core/tests/coreTestApp.h"
#include "editKit.h"
#include "mBuiltinDlgs.h"
#include "mButton.h"
#include "mError.h"
#include "mPopup.h"
#include "mSuitCase.h"
#include "sourceEnvironment.h"

namespace ctlBuiltinDlg_test_unit {

using namespace edittest;

namespace {
::testing::Environment* const appEnv =
    testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "ui_builtindlg"));

// A display that records the mode switches asked of it.
struct switchRecDisplay : recDisplay {
    switchRecDisplay() : recDisplay(640, 480) {}
    // Nothing is switched here: each call becomes one string of mode and resolution, with " force"
    // added only when force is set. "1 2" thus stands for an unforced call with mode 1 and
    // resolution 2, and the number of strings is the number of calls.
    void switchDisplay(std::int32_t toMode, std::int32_t toRez, bool force) override
    {
        switches.push_back(std::to_string(toMode) + " " + std::to_string(toRez) + (force ? " force" : ""));
    }
    std::vector<std::string> switches;
};

// Puts a recording display in place of the application's for one test. The dialogs under test
// become children of that display, which is where the helpers below look for them.
struct Builtin : ::testing::Test {
    void SetUp() override
    {
        saved = Qor::mApp::display;
        Qor::mApp::display = &disp;
    }
    void TearDown() override
    {
        // The first child is read afresh on each pass, because deleting one layer may take others
        // with it. A deleted layer has to unlink itself from the display, or this loop would not
        // end.
        while (mLayer* c = disp.getFirstChild())
            delete c;
        // Put back only after the children are gone, so that their destructors still run with disp
        // as the application's display.
        Qor::mApp::display = saved;
        // The active dialog is static state that outlives the fixture, so it is cleared for the
        // next test.
        mDisplay::dialogs.setActive(nullptr);
    }
    // Time moves only through this call: the manual clock is set forward, then one round of event
    // handling lets the timers that are due take effect.
    void advance(std::uint32_t ms)
    {
        coretest::clock()->advance(ms);
        Qor::mApp::app->handleEvent();
    }
    // Looks at the display's direct children only. The match is by dynamic_cast, so a class
    // derived from D counts too, as recordingFind does when MFindDlg is asked for.
    template <class D>
    std::vector<D*> shown()
    {
        std::vector<D*> out;
        for (mLayer* l = disp.getFirstChild(); l; l = l->getNext())
            if (auto* d = dynamic_cast<D*>(l))
                out.push_back(d);
        return out;
    }
    // Gives null for several dialogs as well as for none, so a confirmation opened twice fails the
    // tests just as a missing one does.
    Qor::mRezConfirmDlg* confirmation()
    {
        auto all = shown<Qor::mRezConfirmDlg>();
        return all.size() == 1 ? all[0] : nullptr;
    }
    std::string message()
    {
        Qor::mRezConfirmDlg* d = confirmation();
        mCtl* m = d ? d->getCtl(12) : nullptr;
        return m ? m->getText() : "<none>";
    }
    switchRecDisplay disp;
    mDisplay* saved = nullptr;
};

TEST_F(Builtin, TheArchiveHoldsTheThreeDialogDefinitions)
{
    std::unique_ptr<Qor::mSuitCase> a(Qor::openBuiltinDialogs());
    // Entry 4 is the highest index read below, so the archive needs at least five entries before
    // the loop may run.
    ASSERT_GE(a->getCount(), 5);
    for (int entry : {2, 3, 4})
        EXPECT_EQ(a->getType(entry), Qor::tocEntry::dialog) << entry;
}

TEST_F(Builtin, TheConfirmationCountsDownAndThenRevertsOnce)
{
    Qor::defaultConfirm.confirmRezChange(4, mDisplay::modeFullScreen, 2);
    ASSERT_NE(confirmation(), nullptr);
    EXPECT_EQ(message(), "This dialog will self-destruct in 10 seconds.");
    // The dialog opens at 10, and each pass takes one second off. Nine passes bring it to 1, the
    // only count written with the singular "second."; the dialog is still open then and no switch
    // has been asked for.
    for (int left = 9; left >= 1; --left) {
        advance(1000);
        std::string want =
            "This dialog will self-destruct in " + std::to_string(left) + (left == 1 ? " second." : " seconds.");
        EXPECT_EQ(message(), want);
    }
    EXPECT_TRUE(disp.switches.empty());
    // The tenth second ends the countdown: the dialog goes, and the display sees exactly one
    // unforced switch.
    advance(1000);
    EXPECT_EQ(confirmation(), nullptr);
    ASSERT_EQ(disp.switches, std::vector<std::string>{"1 2"});
    advance(3000);
    EXPECT_EQ(disp.switches.size(), 1u) << "the timer went with the dialog";
}

TEST_F(Builtin, KeepAndRevertByControlAndCode)
{
    struct Case {
        std::uint32_t ctl; // 8 is the dialog itself
        int code;
        bool reverts;
    };
    // Control 7 with code 2 and the dialog itself with code 1 keep the new mode. The dialog with
    // code 2 and control 1 with code 2 revert it.
    for (Case c : {Case{7, 2, false}, Case{8, 1, false}, Case{8, 2, true}, Case{1, 2, true}}) {
        // One display serves all four cases, so the record is emptied for the switch count to
        // belong to the current case.
        disp.switches.clear();
        Qor::defaultConfirm.confirmRezChange(4, mDisplay::modeWindow, 4);
        Qor::mRezConfirmDlg* d = confirmation();
        ASSERT_NE(d, nullptr);
        mLayer* from = c.ctl == 8 ? static_cast<mLayer*>(d) : d->getCtl(c.ctl);
        ASSERT_NE(from, nullptr) << c.ctl;
        // Two of the ten seconds pass first, so the answer arrives while the countdown is running.
        advance(2000);
        // This call closes the dialog, so d must not be used after it.
        d->handleCtlEvent(from, c.code);
        EXPECT_EQ(confirmation(), nullptr) << c.ctl << " " << c.code;
        EXPECT_EQ(disp.switches.size(), c.reverts ? 1u : 0u) << c.ctl << " " << c.code;
        // Ten seconds are more than the eight that were left. The count has to stay as it was, at
        // 0 for a kept mode and 1 for a reverted one.
        advance(10000);
        EXPECT_EQ(disp.switches.size(), c.reverts ? 1u : 0u) << "no countdown left";
    }
}

TEST(BuiltinStrings, FindStringIgnoresLetterCaseOnly)
{
    struct Case {
        char const* in;
        char const* pattern;
        int first;
        int reversePos;
        // The index of the match's last character, not its first, or -1 for no match. In "the end
        // the" a reverse search from 10 ends at 10. From 9 the last word no longer fits, so the
        // match is the first word, ending at 2.
        int lastEnd;
    };
    Case const cases[] = {
        {"the end the", "THE", 0, 10, 10},
        {"the end the", "the", 0, 9, 2},
        {"abc", "abcd", -1, 2, -1}, // longer than the text
        {"abc", "", -1, 2, -1},     // an empty pattern matches nothing
        {"x[y", "X[Y", 0, 2, 2},
        {"a-b", "A_B", -1, 2, -1},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Qor::mEnhEditCtl::FindString(c.in, c.pattern), c.first) << c.in << "/" << c.pattern;
        EXPECT_EQ(Qor::mEnhEditCtl::FindStringReverse(c.in, c.reversePos, c.pattern), c.lastEnd)
            << c.in << "/" << c.pattern;
    }
}

// Adds a dialog holding a multi-line field with the 11 characters "the end the", where "the"
// starts at 0 and at 8. The selections expected below follow from those two positions.
struct Find : Builtin {
    void SetUp() override
    {
        // The base goes first, so that the recording display is already the application's when the
        // dialog and field are made.
        Builtin::SetUp();
        dlg = new recDlg(R(10, 10, 300, 200));
        dlg->setParent(&disp);
        dlg->setVisible(true);
        edit = new mEnhEditCtl(20, dlg, 0, R(5, 20, 200, 100), "the end the", mColorSpec(0xFF000000u),
                               mEnhEditCtl::eaMultiLine, &edTheme());
    }
    // The selection as start and length: "8+3" is the second "the", "5+0" a bare caret at 5.
    std::string sel()
    {
        int s, l;
        edit->getSelect(s, l);
        return std::to_string(s) + "+" + std::to_string(l);
    }
    recDlg* dlg = nullptr;
    mEnhEditCtl* edit = nullptr;
};

TEST_F(Find, PlainSearchesForwardAndBackwardFromTheSelection)
{
    // The caret goes to the end of the text. The backward searches then find 8 and after it 0, and
    // the forward search, starting at 0 + 1, passes the first word and lands on 8 again.
    edit->setSelect(11, 0);
    EXPECT_TRUE(edit->FindPrev("the", false));
    EXPECT_EQ(sel(), "8+3");
    EXPECT_TRUE(edit->FindPrev("the", false));
    EXPECT_EQ(sel(), "0+3");
    EXPECT_TRUE(edit->FindNext("the", false)) << "starts one after the selection's start";
    EXPECT_EQ(sel(), "8+3");
    EXPECT_TRUE(edit->isFocused());
    EXPECT_TRUE(shown<Qor::MFindDoneDlg>().empty());
    // The pattern has 12 characters against 11 in the text, so it cannot match. The failure shows
    // in three ways: a false result, an unchanged selection and a modal notice.
    EXPECT_FALSE(edit->FindNext("the end the!", false));
    EXPECT_EQ(sel(), "8+3") << "a failed search keeps the selection";
    ASSERT_EQ(shown<Qor::MFindDoneDlg>().size(), 1u) << "the notice";
    EXPECT_FALSE(disp.getModals().empty());
    Qor::MFindDoneDlg* notice = shown<Qor::MFindDoneDlg>()[0];
    notice->handleCtlEvent(notice->getCtl(7), 2);
    EXPECT_TRUE(shown<Qor::MFindDoneDlg>().empty());
}

TEST_F(Find, CommandFOpensOneDialogThatSearchesTheField)
{
    // Combining the two qualifiers gives an integer, hence the cast back to the enum type.
    Qor::mKbdEvent f(true, false, Qor::mKbdEvent::vkF,
                     static_cast<Qor::mEvent::keyQualState>(Qor::mEvent::kqCommand | Qor::mEvent::kqShortcut), 0,
                     nullptr);
    EXPECT_TRUE(edit->handleKbd(f));
    Qor::MFindDlg* find = edit->getFindDialog();
    ASSERT_NE(find, nullptr);
    // The request still counts as handled when a dialog is open, so the result is true. Only the
    // count of dialogs shows that no second one was made.
    EXPECT_TRUE(edit->HandleFind());
    EXPECT_EQ(shown<Qor::MFindDlg>().size(), 1u) << "a second dialog is refused";
    EXPECT_FALSE(edit->AllowFind());

    auto* forward = dynamic_cast<Qor::mRadioButton*>(find->getCtl(3));
    auto* backward = dynamic_cast<Qor::mRadioButton*>(find->getCtl(11));
    mCtl* text = find->getCtl(14);
    ASSERT_TRUE(forward && backward && text);
    // A radio button answers getSelected() with the chosen member of its set, so this says that
    // forward is the direction chosen at the start.
    EXPECT_EQ(forward->getSelected(), forward);
    EXPECT_TRUE(text->getAttrib() & mCtl::caFocused);

    // With the caret at 5, a forward search for "THE" finds the word at 8 whatever its letter
    // case. Backward from there it finds the one at 0.
    edit->setSelect(5, 0);
    // A search can be started in two ways, by code 1 from the dialog itself and by code 2 from
    // control 6. Both are used in this test.
    find->handleCtlEvent(find, 1);
    EXPECT_EQ(sel(), "5+0") << "an empty text searches nothing";
    text->setText("THE");
    find->handleCtlEvent(find->getCtl(6), 2);
    EXPECT_EQ(sel(), "8+3");
    backward->setSelected(true);
    find->handleCtlEvent(find, 1);
    EXPECT_EQ(sel(), "0+3");

    // Control 1 closes the dialog and deletes it. find is stale from here on, so the checks go
    // through the field and the display.
    find->handleCtlEvent(find->getCtl(1), 2);
    EXPECT_EQ(edit->getFindDialog(), nullptr);
    EXPECT_TRUE(shown<Qor::MFindDlg>().empty());
    EXPECT_TRUE(edit->AllowFind());
}

// The controls of a dialog, those inside a group too, whose theme is not
// the one given: each by its id and text.
void otherLooks(mCompLayer* layer, Qor::mTheme* theme, std::vector<std::string>& out)
{
    // Goes down through nested controls, so that those inside a group are compared as well. An
    // edit field is compared itself, but its own children are not visited.
    for (mLayer* l = layer->getFirstChild(); l; l = l->getNext())
        if (auto* c = dynamic_cast<mCtl*>(l)) {
            if (c->getTheme() != theme)
                out.push_back(std::to_string(c->getId()) + " \"" + (c->getText() ? c->getText() : "") + "\"");
            if (c->getFirstChild() && !dynamic_cast<mEnhEditCtl*>(c))
                otherLooks(c, theme, out);
        }
}

// The find dialog and its notice take the look of the field they search,
// every label and button: the direction group's "Backward" kept the
// definition's own and showed in another font than "Forward" beside it.
TEST_F(Find, TheDialogAndItsNoticeShowInTheFieldsLookThroughout)
{
    ASSERT_TRUE(edit->HandleFind());
    Qor::MFindDlg* find = edit->getFindDialog();
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->getTheme(), &edTheme());
    std::vector<std::string> other;
    otherLooks(find, &edTheme(), other);
    EXPECT_TRUE(other.empty()) << testing::PrintToString(other);
    // The list of other looks would also be empty if controls were missing, so these ids must be
    // present for the result above to mean something.
    for (uint32_t id : {3u, 11u, 13u, 6u, 1u})
        EXPECT_NE(find->getCtl(id), nullptr) << id;

    // Opens the notice directly, without a failed search before it.
    edit->FindDone();
    ASSERT_EQ(shown<Qor::MFindDoneDlg>().size(), 1u);
    Qor::MFindDoneDlg* notice = shown<Qor::MFindDoneDlg>()[0];
    EXPECT_EQ(notice->getTheme(), &edTheme());
    // The check above does not stop the test when it fails, so entries left from the find dialog
    // would otherwise be reported for the notice too.
    other.clear();
    otherLooks(notice, &edTheme(), other);
    EXPECT_TRUE(other.empty()) << testing::PrintToString(other);
}

TEST_F(Find, TheContextMenuOffersFindWhileNoFindDialogIsOpen)
{
    mPoint<short> inside(60, 60);
    auto rightClick = [&] {
        Qor::mMouseEvent e(Qor::mMouseEvent::meRightDown, Qor::mEvent::mbRight, Qor::mEvent::kqNone, inside.x, inside.y,
                           false, edit);
        edit->handleMouse(e);
        return edit->getContextMenu();
    };
    Qor::mPopup* menu = rightClick();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isItemEnabled(4));
    // Stands in for a user's choice: the menu is hidden, item 4 is marked, and the field receives
    // the menu's event with code 2.
    menu->setVisible(false);
    menu->selectItem(4);
    edit->handleCtlEvent(menu, 2);
    ASSERT_NE(edit->getFindDialog(), nullptr) << "Find opens the dialog";
    menu = rightClick();
    EXPECT_FALSE(menu->isItemEnabled(4)) << "one find dialog at a time";
}

TEST_F(Find, EscapeClosesAndTheFieldMayGoFirst)
{
    EXPECT_TRUE(edit->HandleFind());
    Qor::MFindDlg* find = edit->getFindDialog();
    ASSERT_NE(find, nullptr);
    find->handleCtlEvent(find, 2);
    EXPECT_EQ(edit->getFindDialog(), nullptr);
    EXPECT_TRUE(edit->HandleFind());
    delete edit; // takes its dialog with it
    edit = nullptr;
    EXPECT_TRUE(shown<Qor::MFindDlg>().empty());

    // The other order, as when the display deletes its children.
    edit = new mEnhEditCtl(22, dlg, 0, R(5, 20, 200, 100), "abc", mColorSpec(0xFF000000u), mEnhEditCtl::eaMultiLine,
                           &edTheme());
    EXPECT_TRUE(edit->HandleFind());
    // Here the dialog dies first, without going through its close handling. The field must still
    // be told, or it would hold a dangling pointer and go on refusing a new dialog.
    delete edit->getFindDialog();
    EXPECT_EQ(edit->getFindDialog(), nullptr);
    EXPECT_TRUE(edit->AllowFind());
}

namespace {
// A find dialog that notes, as its destructor starts, whether its field had
// already forgotten it: a dialog deleted before it told the field would see
// itself still remembered (the base destructor tells the field too late).
struct recordingFind : Qor::MFindDlg {
    recordingFind(Qor::mSuitCase& a, mEnhEditCtl* e, std::vector<std::string>& into)
        : MFindDlg(a, e, e->getTheme()), field(e), log(into)
    {
    }
    ~recordingFind() override
    {
        // Runs before the base destructor, while the field's pointer still shows what the closing
        // code did. The field must be alive at this point.
        log.push_back(field->getFindDialog() == this ? "deleted while remembered" : "forgotten, then deleted");
    }
    mEnhEditCtl* field;
    // A reference to the test's own list, which therefore has to outlive both the field and its
    // dialog.
    std::vector<std::string>& log;
};

// A field whose find dialog is the recording one.
struct recordingField : mEnhEditCtl {
    recordingField(mCompLayer* host, std::vector<std::string>& into)
        : mEnhEditCtl(23, host, 0, R(5, 20, 200, 100), "abc", mColorSpec(0xFF000000u), eaMultiLine, &edTheme()),
          log(into)
    {
    }
    // Replaces the usual opening so that the recording dialog becomes the remembered one. The
    // archive is deleted on return, so the dialog must take what it needs from it while it is
    // being constructed.
    bool HandleFind() override
    {
        std::unique_ptr<Qor::mSuitCase> archive(Qor::openBuiltinDialogs());
        findDialog = new recordingFind(*archive, this, log);
        return true;
    }
    std::vector<std::string>& log;
};
} // namespace

TEST_F(Find, ClosingTellsTheFieldBeforeTheDialogIsDeleted)
{
    struct {
        char const* how;
        std::uint32_t from; // 0: the dialog itself
        int code;
    } const cases[] = {{"the Close button", 1, 2}, {"Escape on the dialog", 0, 2}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.how);
        std::vector<std::string> log;
        auto* field = new recordingField(dlg, log);
        field->HandleFind();
        Qor::MFindDlg* find = field->getFindDialog();
        ASSERT_NE(find, nullptr);
        find->handleCtlEvent(c.from ? find->getCtl(c.from) : find, c.code);
        // Comparing the whole list checks the order and also that the dialog was destroyed exactly
        // once.
        EXPECT_EQ(log, std::vector<std::string>{"forgotten, then deleted"});
        EXPECT_EQ(field->getFindDialog(), nullptr);
        EXPECT_TRUE(shown<Qor::MFindDlg>().empty());
        delete field;
    }
}

TEST_F(Find, SingleLineFieldsHaveNoFind)
{
    // The attributes are 0, without eaMultiLine. HandleFind() still returns true for such a field
    // but opens nothing.
    auto* line = new mEnhEditCtl(21, dlg, 0, R(5, 130, 200, 20), "abc", mColorSpec(0xFF000000u), 0, &edTheme());
    EXPECT_FALSE(line->AllowFind());
    EXPECT_TRUE(line->HandleFind());
    EXPECT_EQ(line->getFindDialog(), nullptr);
}

TEST_F(Find, WithoutTheDialogArchiveTheResourceIsMissing)
{
    Qor::mModule* qorva = Qor::mApp::app->qorvaModule;
    // Without its module the framework has nowhere to load the dialog archive from, which makes
    // both ways of opening a dialog fail.
    Qor::mApp::app->qorvaModule = nullptr;
    for (int step = 0; step < 2; ++step) {
        try {
            if (step == 0)
                edit->HandleFind();
            else
                edit->FindDone();
            // Reached only if the call returned normally, which means that the expected error was
            // not thrown.
            ADD_FAILURE() << "no error";
        } catch (Qor::mError const& e) {
            EXPECT_STREQ(e.getMessage(), "Qorva Resource missing!");
        }
    }
    // The application object is shared with the tests that follow, so the module is put back
    // before the last check.
    Qor::mApp::app->qorvaModule = qorva;
    EXPECT_EQ(edit->getFindDialog(), nullptr);
}

} // namespace

} // namespace ctlBuiltinDlg_test_unit
