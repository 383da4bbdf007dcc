// Chat lines in a real chat view: the message cleaning, the smiley codes,
// the line's HTML, how many lines a view keeps and when it is rebuilt, the
// shared smiley pictures and the links of chat text.
#include <gtest/gtest.h>

#include "chatKit.h"
#include "runState.h"

namespace chat_queue_test_unit {

using namespace chatkit;

struct fixCase {
    char const* in;
    char const* out;
};

TEST(ChatText, FixChatKeepsOnlyFormattingTags)
{
    fixCase const cases[] = {
        {"<b>x", "<b>x</b>"},
        {"<B>x</b>", "<B>x</b>"},
        {"a</b>", "a&lt;/b&gt;"},
        {"<script>go()", "&lt;script&gt;go()"},
        {">:O", ">:o"},
        {">:o!", ">:o!"},
        {"> b", "&gt; b"},
        {"<font color=red>hi", "<font color=red>hi</font>"},
        {"<a href=x>site", "<a href=x>site</a>"},
        {"<FONT size=2>a</FONT>", "<FONT size=2>a</FONT>"},
        {"</font>", "&lt;/font&gt;"},
        {"<i><b>x", "<i><b>x</b></i>"},
        {"<html><body>hi</body></html>", "hi"},
        {"<html", ""},
        {"<font<b>x", "&lt;font<b>x</b>"},
        {"<fonts>x", "&lt;fonts&gt;x"},
        {"<font color=red", "&lt;font color=red"},
        {"<a href=\"x>y\">z", "&lt;a href=\"x&gt;y\"&gt;z"},
        {"<a href='x'>y", "<a href='x'>y</a>"},
        {"a&b", "a&b"},
        {"", ""},
    };
    for (fixCase const& c : cases) {
        std::string out;
        fixChat(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
    std::string out = "stale";
    fixChat(out, nullptr);
    EXPECT_EQ(out, "");
}

// Whatever the server relays, a line keeps 512 bytes of text after
// cleaning (an entity counting as the character it shows) and about as
// many bytes again of tags, all closed.
TEST(ChatText, ALineKeepsAtMost512BytesOfTextAndOfTags)
{
    std::string const many(65000, 'a');
    std::string const fonts = [] {
        std::string s;
        while (s.size() < 65000)
            s += "<font color=red>";
        return s + "x";
    }();
    struct Case {
        std::string in;
        std::string out;
    } const cases[] = {
        {many, std::string(512, 'a')},
        {std::string(600, '<'),
         [] {
             std::string s;
             for (int i = 0; i < 512; ++i)
                 s += "&lt;";
             return s;
         }()},
        {"<b>" + many, "<b>" + std::string(512, 'a') + "</b>"},
        {std::string(510, 'a') + ">:o!", std::string(510, 'a') + ">:o"},
        {"<html>" + std::string(5000, ' ').replace(0, 6, "<body>") + "x", std::string(512, ' ')},
        // a font tag longer than 256 bytes shows as text
        {"<font color=\"" + std::string(300, 'r') + "\">x", "&lt;font color=\"" + std::string(300, 'r') + "\"&gt;x"},
    };
    for (Case const& c : cases) {
        std::string out;
        fixChat(out, c.in.c_str());
        EXPECT_EQ(out, c.out) << c.in.substr(0, 40);
    }
    std::string out;
    fixChat(out, fonts.c_str());
    std::size_t const opened = out.find("</font>");
    ASSERT_NE(opened, std::string::npos);
    EXPECT_LE(opened, 512u + 16u) << "tags stop once past 512 bytes";
    EXPECT_EQ(out.size(), opened / 16 * (16 + 7));
}

TEST(ChatText, StripHtmlDropsTheKeptTagsOnly)
{
    std::string out;
    stripHTML(out, "<b>a</b> <font color=red>c</font> <a href=x>d</a> 1<2 <p>");
    EXPECT_EQ(out, "a c d 1<2 <p>");
}

TEST(ChatText, TheEarliestSmileyWinsThenTheTableOrder)
{
    struct smileyCase {
        char const* text;
        int index;
        char const* before;
        char const* rest;
    };
    smileyCase const cases[] = {
        {"hi O:-) there", 14, "hi ", " there"},
        {":-)", 0, "", ""},
        {"a :) b :-(", 0, "a ", " b :-("},
        {"x>:o", 9, "x", ""},
        {"8-)", 13, "", ""},
        {":-\\ :-/", 3, "", " :-/"},
        {":-d", 15, "", ""},
    };
    for (smileyCase const& c : cases) {
        int index = -1;
        std::string before;
        char const* rest = findSmiley(c.text, index, before);
        ASSERT_NE(rest, nullptr) << c.text;
        EXPECT_EQ(index, c.index) << c.text;
        EXPECT_EQ(before, c.before) << c.text;
        EXPECT_STREQ(rest, c.rest) << c.text;
    }
    int index = 0;
    std::string before;
    EXPECT_EQ(findSmiley("no codes : - )", index, before), nullptr);
    EXPECT_EQ(chatNameText("<a&\"b\">"), "&lt;a&amp;&quot;b&quot;&gt;");
}

class ChatQueueTest : public lobbykit::LobbyTest {
protected:
    void SetUp() override
    {
        LobbyTest::SetUp();
        writePartsWithSmileys(app.prefsPath(""));
        fonts = std::make_unique<countedFonts>();
        view = newView();
    }
    void TearDown() override
    {
        queue.reset();
        delete view;
        fonts.reset();
        LobbyTest::TearDown();
    }
    std::unique_ptr<countedFonts> fonts;
    Qor::html::MHTMLChatCtl* view = nullptr;
    smileyPictures pictures;
    std::unique_ptr<cChatQueue> queue;
};

TEST_F(ChatQueueTest, ALineIsAColouredNameAndItsMessageWithSmileys)
{
    queue = std::make_unique<cChatQueue>(pictures, view, 50, nullptr);
    EXPECT_EQ(page(view), kEmptyChatPage);
    queue->appendChat("ann", "hello O:-)", false, 0);
    EXPECT_EQ(page(view),
              "<HTML><BODY><FONT COLOR=\"#0000FF\">ann: </FONT>hello <img src=\"smiley14\">"
              "<resettext><br></BODY></HTML>");
    queue->clearMessages();
    queue->appendChat("bob", "<b>hi", false, 0x8000);
    queue->appendChat("System", "down", true, 0xFF0000);
    queue->appendChat("<x>", "", false, 0);
    queue->appendChat(nullptr, "plain", false, 0);
    EXPECT_EQ(page(view),
              "<HTML><BODY>"
              "<FONT COLOR=\"#008000\">bob: </FONT><FONT COLOR=\"#008000\"><b>hi</b></FONT><resettext><br>"
              "<FONT COLOR=\"#FF0000\">System: </FONT><FONT COLOR=\"#FF0000\">down</FONT><resettext><br>"
              "<FONT COLOR=\"#0000FF\">&lt;x&gt;: </FONT><resettext><br>"
              "plain<resettext><br></BODY></HTML>");
}

// A smiley code is looked for only in the text between tags and entities:
// the '>' that closes "<i>" is not the start of ">:o", nor the ';' of "&lt;"
// the start of ";)". The page then names no element a chat line may not
// hold.
TEST_F(ChatQueueTest, SmileysAreFoundBetweenTagsOnly)
{
    queue = std::make_unique<cChatQueue>(pictures, view, 50, nullptr);
    struct Case {
        char const* line;
        char const* body;
    } const cases[] = {
        {"<i>:o", "<i>:o</i>"},
        {"(0-) Oe,elolhl 0-) O<i>:o ", "(0-) Oe,elolhl 0-) O<i>:o </i>"},
        {"<b>>:o</b>", "<b><img src=\"smiley9\"></b>"},
        {"<)", "&lt;)"},
        {"&gt;-)", "&gt;-)"},
        {"<font color=\":-)\">x", "<font color=\":-)\">x</font>"},
        {":-)<b>:-)", "<img src=\"smiley0\"><b><img src=\"smiley0\"></b>"},
        {"a & ;)", "a & <img src=\"smiley8\">"},
    };
    for (Case const& c : cases) {
        queue->clearMessages();
        queue->appendChat("", c.line, false, 0);
        EXPECT_EQ(page(view), std::string("<HTML><BODY>") + c.body + "<resettext><br></BODY></HTML>") << c.line;
        view->chatView().CalculateHTML(300, 200);
        for (std::string const& node : pageNodes(view))
            EXPECT_TRUE(node[0] == '\'' || node.find_first_of("<>\" =") == std::string::npos)
                << c.line << ": element " << node;
    }
}

// A relayed 64 KB line of smileys reaches the view as its first 512 bytes:
// 128 pictures, in one line.
TEST_F(ChatQueueTest, AHugeLineOfSmileysIsCutBeforeItReachesTheView)
{
    queue = std::make_unique<cChatQueue>(pictures, view, 50, nullptr);
    std::string line;
    while (line.size() < 65536)
        line += ":-) ";
    queue->appendChat("ann", line.c_str(), false, 0);
    EXPECT_EQ(occurrences(page(view), "<img src=\"smiley0\">"), 128);
    EXPECT_EQ(occurrences(page(view), "<resettext>"), 1);
}

TEST_F(ChatQueueTest, AFullQueueDropsTheOldestAndRebuildsEveryHalfQueue)
{
    // The group chat's queue of 20: every line lays the whole view out
    // again, so the lobby's 50 would cost six times as much for the same
    // rule. Full at line 20, rebuilt at the 10th line after that and every
    // 10th on.
    int const size = 20;
    queue = std::make_unique<cChatQueue>(pictures, view, size, nullptr);
    for (int n = 1; n <= 49; ++n) {
        queue->appendChat("u", ("line " + std::to_string(n) + ".").c_str(), false, 0);
        std::string const text = page(view);
        bool const rebuilt = n == 29 || n == 39 || n == 49;
        EXPECT_EQ(occurrences(text, "<resetText>"), n < 29 ? 0 : size) << n;
        if (rebuilt) {
            EXPECT_EQ(occurrences(text, "<resettext>"), 0) << n;
            EXPECT_EQ(text.find("line " + std::to_string(n - size) + "."), std::string::npos) << n;
            EXPECT_NE(text.find("line " + std::to_string(n - size + 1) + "."), std::string::npos) << n;
        } else {
            EXPECT_GT(occurrences(text, "<resettext>"), 0) << n;
        }
    }
    EXPECT_EQ(queue->count(), size);
    EXPECT_STREQ(queue->oldest()->text.c_str(), "line 30.");
}

// A reader scrolled up to older lines keeps them: the page is not rebuilt
// under him (which would drop the oldest lines and move the rest up) until
// he is back at the newest line.
TEST_F(ChatQueueTest, NoRebuildUnderAReaderScrolledUp)
{
    queue = std::make_unique<cChatQueue>(pictures, view, 20, nullptr);
    view->chatView().CalculateHTML(300, 200);
    auto line = [&](int n) { queue->appendChat("u", ("line " + std::to_string(n) + ".").c_str(), false, 0); };
    for (int n = 1; n <= 20; ++n)
        line(n);
    view->ScrollUp();
    ASSERT_FALSE(view->followsNewLines());
    for (int n = 21; n <= 45; ++n)
        line(n);
    EXPECT_EQ(occurrences(page(view), "<resetText>"), 0);
    EXPECT_NE(page(view).find("line 1."), std::string::npos);
    EXPECT_TRUE(view->showsNewLinesSign());
    view->goToNewest();
    line(46);
    EXPECT_EQ(occurrences(page(view), "<resetText>"), 20);
    EXPECT_EQ(page(view).find("line 26."), std::string::npos);
    EXPECT_NE(page(view).find("line 27."), std::string::npos);
}

// Notices come with line ends of their own (the lobby's refusals end with
// one, a group's member list with an empty notice): none of them stands as
// an empty line in the view, which shows one line of ink after another.
TEST_F(ChatQueueTest, NoEmptyLineStandsBeforeANotice)
{
    queue = std::make_unique<cChatQueue>(pictures, view, 50, nullptr);
    queue->appendChat("ann", "hello", false, 0);
    queue->appendChat(nullptr, "Sorry, but you can't join group tour because it's currently full.\n", false, 0xFF0000);
    queue->appendChat(nullptr, "Members of group \"tour\":", false, 0xFF0000);
    queue->appendChat(nullptr, "     Ann", false, 0xFF0000);
    queue->appendChat(nullptr, "", false, 0xFF0000);
    queue->appendChat(nullptr, "\r\nBob went to play Tavrel Slots.", false, 0);
    queue->appendChat("bob", "hi\r\n", false, 0);
    std::vector<std::pair<int, int>> const bands = inkBands(view, 600);
    ASSERT_EQ(bands.size(), 6u) << page(view);
    // From a line's foot to the next: about a line's height (letters below
    // the line move a foot a little), never two.
    std::vector<int> steps;
    for (std::size_t k = 1; k < bands.size(); ++k)
        steps.push_back(bands[k].second - bands[k - 1].second);
    std::vector<int> sorted = steps;
    std::sort(sorted.begin(), sorted.end());
    int const line = sorted[sorted.size() / 2];
    for (int step : steps)
        EXPECT_LT(step, line * 3 / 2) << "a line's height (" << line << ") between every two lines of ink";
}

// Every line ends with a style reset, and a rebuild lays out all 50 lines
// again: each TrueType font the lines use is still loaded only once.
TEST_F(ChatQueueTest, AFiftyLineRebuildLoadsEachFontOnce)
{
    queue = std::make_unique<cChatQueue>(pictures, view, 50, nullptr);
    view->chatView().CalculateHTML(300, 200);
    for (int n = 1; n <= 75; ++n) {
        std::string const line = "<b>bold</b> <i>it</i> <font size=4>big</font> :-) " + std::to_string(n);
        queue->appendChat("ann", line.c_str(), false, n % 2 ? 0x008000 : 0);
    }
    ASSERT_EQ(occurrences(page(view), "<resetText>"), 50) << "rebuilt at the 75th line";
    ASSERT_FALSE(fonts->loads.empty()) << "the lines were laid out in TrueType fonts";
    for (auto const& [font, count] : fonts->loads)
        EXPECT_EQ(count, 1) << "font " << font.first << " at " << font.second << " points";
}

TEST_F(ChatQueueTest, AQueueOfOneRebuildsOnEveryLine)
{
    queue = std::make_unique<cChatQueue>(pictures, view, 1, nullptr);
    for (char const* line : {"a1", "b2", "c3"}) {
        queue->appendChat("u", line, false, 0);
        EXPECT_EQ(page(view), std::string("<HTML><BODY><FONT COLOR=\"#0000FF\">u: </FONT>") + line +
                                  "<resetText><br></BODY></HTML>");
    }
}

TEST_F(ChatQueueTest, SmileyPicturesAreSharedAndNamedExactly)
{
    queue = std::make_unique<cChatQueue>(pictures, view, 50, nullptr);
    Qor::html::MHTMLChatCtl* other = newView();
    auto second = std::make_unique<cChatQueue>(pictures, other, 20, nullptr);
    EXPECT_EQ(pictures.users, 2);
    Qor::mBitmap* three = pictures.images[3];
    ASSERT_NE(three, nullptr);
    struct nameCase {
        char const* name;
        bool found;
    };
    for (nameCase c : {nameCase{"smiley3", true},
                       {"smiley03", true},
                       {"smiley15", true},
                       {"smiley16", false},
                       {"Smiley3", false},
                       {"smiley", false},
                       {"smiley3x", false},
                       {"pic", false}}) {
        Qor::mBitmap* bm = nullptr;
        int w = -1, h = -1;
        EXPECT_EQ(queue->LoadHTMLImage(c.name, bm, w, h), c.found) << c.name;
        if (bm)
            bm->release();
    }
    // The view takes its own reference: the shared picture outlives a page.
    int w = 0, h = 0;
    Qor::mBitmap* shown = view->chatView().loadImage("smiley3", w, h);
    ASSERT_EQ(shown, three);
    shown->release();
    EXPECT_EQ(three->getRefCount(), 1);

    // A queue handed a set of its own loads and frees that set alone.
    {
        smileyPictures own;
        Qor::html::MHTMLChatCtl* third = newView();
        {
            cChatQueue apart(own, third, 20, nullptr);
            EXPECT_EQ(own.users, 1);
            EXPECT_NE(own.images[3], nullptr);
            EXPECT_NE(own.images[3], three);
            EXPECT_EQ(pictures.users, 2);
        }
        delete third;
        EXPECT_EQ(own.images[3], nullptr);
        EXPECT_EQ(pictures.images[3], three);
    }

    second.reset();
    delete other;
    EXPECT_EQ(pictures.images[3], three) << "freed by the last queue only";
    queue.reset();
    EXPECT_EQ(pictures.users, 0);
    EXPECT_EQ(pictures.images[3], nullptr);
    EXPECT_EQ(view->chatView().loadImage("smiley3", w, h), nullptr) << "the queue left the view's callbacks";
}

TEST_F(ChatQueueTest, WithoutThePicturesCodesStillBecomePictureTags)
{
    // The test home's parts archive (found before the program's) without
    // the smiley entries.
    lobbykit::writeLobbyArchives(app.prefsPath(""));
    queue = std::make_unique<cChatQueue>(pictures, view, 50, nullptr);
    EXPECT_EQ(pictures.images[0], nullptr);
    queue->appendChat("", ":-)", false, 0);
    EXPECT_NE(page(view).find("<img src=\"smiley0\">"), std::string::npos);
}

struct linkLog : cChatQueueLinkHandler {
    bool openChatLink(char const* target) override
    {
        seen = target;
        return true;
    }
    std::string seen;
};

TEST_F(ChatQueueTest, ChatLinksGoOnlyToALinkHandler)
{
    queue = std::make_unique<cChatQueue>(pictures, view, 50, nullptr);
    queue->appendChat("ann", "<a href=\"Lobby/UIParts.SUI\">look</a>", false, 0);
    std::string target = "Lobby/UIParts.SUI";
    EXPECT_FALSE(view->chatView().OpenLink(target, -1));
    EXPECT_FALSE(view->chatView().OpenLink(target, 50));
    queue.reset();
    linkLog handler;
    queue = std::make_unique<cChatQueue>(pictures, view, 50, &handler);
    EXPECT_TRUE(view->chatView().OpenLink(target, -1));
    EXPECT_EQ(handler.seen, target);
}

} // namespace chat_queue_test_unit
