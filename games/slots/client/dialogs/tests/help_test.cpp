// The help pages the client opens in the lobby's help window, as built:
// each page opens in the window's page view, and each link of a page opens
// the page it names, in the same archive; the one link out, to the pay
// tables, opens their index and a machine's page from there.
#include <mEnhEditCtl.h>

#include <set>

#include "dialogKit.h"

namespace help_test_unit {

using namespace dialogkit;

class HelpPages : public DialogTest {};

TEST_F(HelpPages, EveryPageOpensAndEveryLinkLeadsToAPage)
{
    std::string const archive = std::string(SLOTS_CONTENT_BIN) + "/helpa.sui";
    auto* view = new Qor::mEnhEditCtl(64, &display, 0, Qor::mRect<short>(0, 0, 504, 354), "",
                                      Qor::mColorSpec(0xFF000000u), 0x60, Qor::mCtl::stdTheme);
    char const* const headings[] = {"Tavrel Slots Help", "Playing a machine", "Lines and wins", "Features",
                                    "Options"};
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

} // namespace help_test_unit
