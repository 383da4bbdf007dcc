// The help pages the client opens in the lobby's help window, as built:
// each page opens in the window's page view, and each link of a page opens
// the page it names, in the same archive; the one link out, to the pay
// tables, opens their index and a machine's page from there.
#include <MHTMLList.h>
#include <MHTMLTable.h>
#include <MHTMLText.h>
#include <mBitmap.h>
#include <mEnhEditCtl.h>
#include <mSlider.h>
#include <mSuitCase.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "dialogCommon.h"
#include "dialogKit.h"

namespace help_test_unit {

using namespace dialogkit;

class HelpPages : public DialogTest {};

TEST_F(HelpPages, EveryPageOpensAndEveryLinkLeadsToAPage)
{
    std::string const archive = std::string(SLOTS_CONTENT_BIN) + "/helpa.sui";
    auto* view = new Qor::mEnhEditCtl(64, &display, 0, Qor::mRect<short>(0, 0, 504, 354), "",
                                      Qor::mColorSpec(0xFF000000u), 0x60, Qor::mCtl::stdTheme);
    char const* const headings[] = {"Tavrel Slots Help", "Playing a machine", "Lines and wins", "Features", "Options"};
    auto open = [&](int page) {
        std::string target = archive;
        view->OpenHTMLPage(target, page, true);
    };
    auto shows = [&](int page) {
        std::string text = view->getText() ? view->getText() : "";
        return view->getCurrentEntry() == page &&
               text.find(std::string("<h2>") + headings[page] + "</h2>") != std::string::npos;
    };
    // Every page opens; its links name pages of this archive, and together
    // they reach every page.
    std::set<int> linked;
    std::vector<Qor::HTMLLinkRec> fromContents, payTables;
    for (int page = 0; page < 5; ++page) {
        SCOPED_TRACE(page);
        open(page);
        ASSERT_TRUE(shows(page));
        ASSERT_NE(view->getLinks(), nullptr);
        EXPECT_FALSE(view->getLinks()->empty());
        for (Qor::HTMLLinkRec const* l : *view->getLinks()) {
            if (!l->target.empty()) {
                EXPECT_EQ(l->target, "paytablesa.sui");
                EXPECT_EQ(page, 0) << "only the contents link out";
                payTables.push_back(*l);
                continue;
            }
            EXPECT_GE(l->entry, 0);
            EXPECT_LT(l->entry, 5);
            EXPECT_NE(l->entry, page);
            linked.insert(l->entry);
            if (page == 0)
                fromContents.push_back(*l);
        }
    }
    EXPECT_EQ(linked, (std::set<int>{0, 1, 2, 3, 4}));
    // A click on a link opens the page it names.
    for (Qor::HTMLLinkRec const& l : fromContents) {
        view->FollowLink(l);
        EXPECT_TRUE(shows(l.entry)) << l.entry;
    }
    ASSERT_EQ(payTables.size(), 1u);
    open(0);
    view->FollowLink(payTables[0]);
    auto text = [&] { return std::string(view->getText() ? view->getText() : ""); };
    EXPECT_NE(text().find("<h2>Pay tables</h2>"), std::string::npos);
    ASSERT_NE(view->getLinks(), nullptr);
    ASSERT_GT(view->getLinks()->size(), 200u) << "a link a machine";
    const Qor::HTMLLinkRec first = *view->getLinks()->front();
    view->FollowLink(first);
    EXPECT_EQ(view->getCurrentEntry(), first.entry);
    EXPECT_NE(text().find("<table"), std::string::npos);
    delete view;
}

// HELP on a machine opens the machine's own page of the pay tables as
// built: the page the archive names for the machine is headed with the
// machine's name (a title two machines carry, with its number), and an id
// with no page gives none.
TEST_F(HelpPages, AMachinesHelpFindsItsOwnPayPage)
{
    std::string const path = std::string(SLOTS_CONTENT_BIN) + "/paytablesa.sui";
    Qor::mSuitCase pays(path.c_str());
    auto* view = new Qor::mEnhEditCtl(64, &display, 0, Qor::mRect<short>(0, 0, 504, 354), "",
                                      Qor::mColorSpec(0xFF000000u), 0x60, Qor::mCtl::stdTheme);
    struct machine {
        uint32_t id;
        char const* heading;
    };
    machine const machines[] = {
        {1001, "Zobble Kins - 2 Coin"},
        {5002, "Felmrix Evening"},
        {8011, "Quimbo Flurry"},
        {4009, "Uxa Tycoon"},
        {8020, "Dorpatink?"},
        {8105, "Brimble Pods (machine 8105)"},
        {1021, "Brimble Pods (machine 1021)"},
    };
    std::set<int> pages;
    for (machine const& m : machines) {
        SCOPED_TRACE(m.id);
        int const page = slotsClientNS::machinePayPage(pays, m.id);
        ASSERT_GT(page, 0);
        pages.insert(page);
        std::string target = path;
        view->OpenHTMLPage(target, page, true);
        std::string const text = view->getText() ? view->getText() : "";
        EXPECT_NE(text.find(std::string("<h2>") + m.heading + "</h2>"), std::string::npos) << text.substr(0, 80);
    }
    EXPECT_EQ(pages.size(), std::size(machines));
    for (uint32_t none : {0u, 1u, 999u, 1000000u})
        EXPECT_EQ(slotsClientNS::machinePayPage(pays, none), -1) << none;
    delete view;
}

// The page view shows a picture at its own size, cut to the size the page
// gives it: every picture of a machine's pay page is packed at the size
// its page shows it (4017's bonus and wild pictures read whole, 1011's
// sevens and bars show their marks).
TEST_F(HelpPages, EveryPayPagePictureIsPackedAtTheSizeItsPageShows)
{
    std::string const path = std::string(SLOTS_CONTENT_BIN) + "/paytablesa.sui";
    Qor::mSuitCase pays(path.c_str());
    auto* view = new Qor::mEnhEditCtl(64, &display, 0, Qor::mRect<short>(0, 0, 504, 354), "",
                                      Qor::mColorSpec(0xFF000000u), 0x60, Qor::mCtl::stdTheme);
    for (uint32_t id : {4017u, 1011u, 2050u, 7003u, 8020u, 3016u, 6001u}) {
        SCOPED_TRACE(id);
        int const page = slotsClientNS::machinePayPage(pays, id);
        ASSERT_GT(page, 0);
        std::string target = path;
        view->OpenHTMLPage(target, page, true);
        std::string const html = view->getText() ? view->getText() : "";
        int pictures = 0;
        for (size_t at = html.find("<img "); at != std::string::npos; at = html.find("<img ", at + 1)) {
            size_t const end = html.find('>', at);
            std::string const tag = html.substr(at, end - at);
            auto number = [&](char const* name) {
                size_t const k = tag.find(name);
                return k == std::string::npos ? -1 : std::atoi(tag.c_str() + k + std::strlen(name));
            };
            int const entry = number("src=\""), width = number("width="), height = number("height=");
            Qor::mBitmap* b = pays.loadBitmap(entry, false);
            ASSERT_NE(b, nullptr) << tag;
            EXPECT_EQ(b->getSize().width, width) << tag;
            EXPECT_EQ(b->getSize().height, height) << tag;
            b->release();
            ++pictures;
        }
        EXPECT_GT(pictures, 3);
    }
    delete view;
}

// A progressive meter may read less at the next visit with no win (its
// jackpot starts again once past its ceiling when a player leaves): the
// features page says so, and names the machine where it always does.
TEST_F(HelpPages, TheFeaturesPageSaysWhyAJackpotMeterMayFall)
{
    std::string const archive = std::string(SLOTS_CONTENT_BIN) + "/helpa.sui";
    auto* view = new Qor::mEnhEditCtl(64, &display, 0, Qor::mRect<short>(0, 0, 504, 354), "",
                                      Qor::mColorSpec(0xFF000000u), 0x60, Qor::mCtl::stdTheme);
    std::string target = archive;
    view->OpenHTMLPage(target, 3, true);
    std::string text = view->getText() ? view->getText() : "";
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    for (char const* said : {"five cents a second", "ceiling", "although nobody won", "Felmrix Evening"})
        EXPECT_NE(text.find(said), std::string::npos) << said;
    EXPECT_EQ(text.find("grows with every bet"), std::string::npos) << "the jackpot grows by time";
    delete view;
}

// The lines a laid-out cell takes: its text pieces and pictures, top to
// bottom, a new line wherever one starts below all the line before it.
int linesOf(Qor::html::MHTMLNode const* cell)
{
    std::vector<std::pair<int, int>> spans;
    std::function<void(Qor::html::MHTMLNode const*)> walk = [&](Qor::html::MHTMLNode const* n) {
        for (; n; n = n->next) {
            if (auto const* t = dynamic_cast<Qor::html::MHTMLTextNode const*>(n)) {
                for (auto const& p : t->Pieces())
                    if (p.count > 0 &&
                        t->Text().find_first_not_of(' ', size_t(p.textPos)) < size_t(p.textPos + p.count))
                        spans.emplace_back(p.y, p.y + std::max(p.height, 1));
            } else if (auto const* i = dynamic_cast<Qor::html::MHTMLImgNode const*>(n)) {
                spans.emplace_back(i->y, i->y + std::max(i->height, 1));
            }
            walk(n->firstChild);
        }
    };
    walk(cell->firstChild);
    std::sort(spans.begin(), spans.end());
    int lines = 0, bottom = INT32_MIN;
    for (auto const& [top, end] : spans) {
        if (top >= bottom)
            ++lines, bottom = end;
        bottom = std::max(bottom, end);
    }
    return lines;
}

// Every machine's pay page reads in the help window the game opens (its
// page view 504 by 354, the window's own size, which 800x600 holds whole):
// no sideways scroll bar, each row of the table on at most two lines, each
// column heading on one.
TEST_F(HelpPages, EveryPayPageFitsTheWindowWithRowsOnAtMostTwoLines)
{
    std::string const path = std::string(SLOTS_CONTENT_BIN) + "/paytablesa.sui";
    Qor::mSuitCase pays(path.c_str());
    auto* view = new Qor::mEnhEditCtl(64, &display, 0, Qor::mRect<short>(0, 0, 504, 354), "",
                                      Qor::mColorSpec(0xFF000000u), 0x60, Qor::mCtl::stdTheme);
    int pages = 0;
    for (int page = 1; pays.getType(page) == Qor::tocEntry::html; ++page) {
        std::string target = path;
        view->OpenHTMLPage(target, page, true);
        std::string const html = view->getText() ? view->getText() : "";
        size_t const h2 = html.find("<h2>");
        std::string const name = h2 == std::string::npos ? "" : html.substr(h2 + 4, html.find("</h2>") - h2 - 4);
        SCOPED_TRACE(name);
        ++pages;
        Qor::mScrollBar const* sideways = view->getHScrollBar();
        EXPECT_FALSE(sideways && sideways->isVisible()) << "page " << view->internalGetWidth() << " wide";
        ASSERT_NE(view->getHTML(), nullptr);
        int row = 0;
        std::function<void(Qor::html::MHTMLNode const*)> rows = [&](Qor::html::MHTMLNode const* n) {
            for (; n; n = n->next) {
                if (n->kind == Qor::html::MHTMLNode::kTableRow) {
                    int cellNo = 0;
                    for (auto const* c = n->firstChild; c; c = c->next) {
                        if (c->kind != Qor::html::MHTMLNode::kTableData)
                            continue;
                        int const lines = linesOf(c);
                        if (Qor::html::MHTMLNode::SameName(c->getName(), "th"))
                            EXPECT_LE(lines, 1) << "heading " << cellNo << " wraps";
                        else
                            EXPECT_LE(lines, 2) << "row " << row << " cell " << cellNo;
                        ++cellNo;
                    }
                    ++row;
                    continue;
                }
                rows(n->firstChild);
            }
        };
        for (Qor::MHTMLNode* top : *view->getHTML())
            rows(static_cast<Qor::html::MHTMLNode const*>(top));
    }
    EXPECT_GT(pages, 200) << "a page a machine";
    delete view;
}

} // namespace help_test_unit
