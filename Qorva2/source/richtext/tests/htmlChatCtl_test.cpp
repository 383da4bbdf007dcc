// The chat view control: appends as HTML with events to its owner, hold and
// release, appends after a draw continued from the last line, links to the
// callbacks only, and find over what was appended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../controls/tests/editKit.h"
#include "../../core/tests/coreTestApp.h"
#include "MHTMLChatCtl.h"
#include "htmlTestKit.h"
#include "sourceEnvironment.h"

namespace htmlChatCtl_test_unit {

using namespace edittest;
using Qor::HTMLLinkRec;
using Qor::html::MHTMLCallback;
using Qor::html::MHTMLChatCtl;

namespace {
::testing::Environment* const appEnv =
    testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "html_chatctl"));

struct linkSpy : MHTMLCallback {
    explicit linkSpy(std::vector<std::string>& l, std::string n, bool t) : log(l), name(std::move(n)), take(t) {}
    bool OpenLink(const char* target) override
    {
        log.push_back(name + " " + target);
        return take;
    }
    std::vector<std::string>& log;
    std::string name;
    bool take;
};

struct ChatCtl : DisplayTest {
    void SetUp() override
    {
        DisplayTest::SetUp();
        disp.setSize(mSize<short>(400, 300));
        dlg = new recDlg(R(0, 0, 400, 300));
        add(dlg);
        chat = new MHTMLChatCtl(30, dlg, 0, R(10, 10, 300, 200), "<HTML><BODY></BODY></HTML>", mColorSpec(0xFF000000u),
                                mEnhEditCtl::eaReadOnly | mEnhEditCtl::eaMultiLine, &edTheme());
        dlg->events.clear();
    }
    int changes()
    {
        int n = 0;
        for (auto const& e : dlg->events)
            n += e == "30 1";
        return n;
    }
    htmltest::FontScope fonts;
    recDlg* dlg = nullptr;
    MHTMLChatCtl* chat = nullptr;
};

TEST_F(ChatCtl, AppendsBecomeHtmlAndTellTheOwner)
{
    ASSERT_TRUE(chat->isHTMLMode());
    mColorSpec red(0xFFFF0000u);
    EXPECT_EQ(chat->insertText("hi\r\nthere", -1, 0, &red, nullptr, true), 9);
    EXPECT_EQ(std::string(chat->getText()), "<HTML><BODY><font color=#ff0000>hi<br>there</font></BODY></HTML>");
    EXPECT_EQ(changes(), 1);
    EXPECT_GT(chat->internalGetNumLines(), 0);

    chat->UpdateHTML(false);
    chat->insertText("a", -1, 0, nullptr, nullptr, true);
    chat->insertText("b", -1, 0, nullptr, nullptr, false);
    EXPECT_EQ(changes(), 1) << "held";
    chat->UpdateHTML(true);
    EXPECT_EQ(changes(), 2) << "one event for the held appends";
    EXPECT_NE(std::string(chat->getText()).find("ab</BODY>"), std::string::npos) << chat->getText();
}

TEST_F(ChatCtl, AppendsAfterADrawContinueFromTheLastLine)
{
    chat->EnableHTMLContinue(true);
    chat->insertText("first", -1, 0, nullptr, nullptr, false);
    disp.redraw();
    int full = chat->chatView().fullLayouts;
    for (int i = 0; i < 20; ++i) {
        chat->insertText(("line " + std::to_string(i) + "\n").c_str(), -1, 0, nullptr, nullptr, false);
        disp.redraw();
    }
    EXPECT_EQ(chat->chatView().fullLayouts, full);
    EXPECT_GE(chat->chatView().continuedLayouts, 20);
    EXPECT_GT(chat->internalGetNumLines(), chat->getVisibleLines());
    EXPECT_EQ(chat->getTopLine(), chat->internalGetNumLines() - chat->getVisibleLines()) << "follows the end";
    EXPECT_TRUE(chat->FindPrev("line 19", false));
    EXPECT_TRUE(chat->FindPrev("FIRST", false));
}

TEST_F(ChatCtl, LinksGoToTheCallbacksNewestFirstAndNeverToArchives)
{
    std::vector<std::string> log;
    linkSpy older(log, "older", true), newer(log, "newer", false);
    EXPECT_TRUE(chat->AddHTMLCallback(&older));
    EXPECT_TRUE(chat->AddHTMLCallback(&newer));
    EXPECT_FALSE(chat->AddHTMLCallback(&older));
    chat->insertText("<a href=\"player:ann\">ann</a> <a href=\"3\">page</a> <a href=\"help.sui/2\">other</a>", -1, 0,
                     nullptr, nullptr, false);
    ASSERT_NE(chat->getLinks(), nullptr);
    std::string before = chat->getText();
    for (HTMLLinkRec const* l : *chat->getLinks())
        if (l)
            chat->FollowLink(*l);
    EXPECT_EQ(log, (std::vector<std::string>{"newer player:ann", "older player:ann"}));
    EXPECT_EQ(chat->getText(), before) << "no archive page was opened";
    EXPECT_EQ(chat->getPageArchive(), nullptr);
    EXPECT_TRUE(chat->RemoveHTMLCallback(&newer));
    EXPECT_FALSE(chat->RemoveHTMLCallback(&newer));
}

TEST_F(ChatCtl, PlainTextTurnsIntoAPageWithItsColours)
{
    auto* plain = new MHTMLChatCtl(31, dlg, 0, R(10, 220, 300, 60), "", mColorSpec(0xFF000000u),
                                   mEnhEditCtl::eaMultiLine, &edTheme());
    mColorSpec blue(0xFF0000FFu);
    plain->insertText("x", -1, 0, nullptr, nullptr, false);
    plain->insertText("y", -1, 0, &blue, nullptr, false);
    EXPECT_FALSE(plain->isHTMLMode());
    EXPECT_TRUE(plain->AppendImage("smile"));
    EXPECT_TRUE(plain->isHTMLMode());
    EXPECT_EQ(std::string(plain->getText()),
              "<html><body>x<font color=#0000ff>y</font><img valign=\"bottom\" src=\"smile\"></body></html>");
}

} // namespace

} // namespace htmlChatCtl_test_unit
