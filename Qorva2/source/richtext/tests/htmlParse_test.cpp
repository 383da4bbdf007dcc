// The parser: tree dumps of (source, folding) over nesting, implicit
// closing, tables, head and script sections, odd tags and failures, and
// documents built to nest or chain without end.
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "MHTMLParse.h"
#include "htmlTestKit.h"

namespace htmlParse_test_unit {

using Qor::html::MHTMLNode;
using Qor::html::MHTMLParse;

namespace {

struct TreeCase {
    const char* source;
    bool folding;
    const char* dump;
};

std::string parseDump(const char* source, bool folding, bool* ok = nullptr)
{
    std::list<MHTMLNode*> nodes;
    MHTMLParse parser;
    bool good = parser.Parse(source, &nodes, folding);
    if (ok)
        *ok = good;
    std::string d = htmltest::dumpList(nodes);
    for (MHTMLNode* n : nodes)
        delete n;
    return d;
}

// Runs inside elements are never closed, so they keep level 2 ("/2").
TEST(HtmlParse, TreesOfTheSubset)
{
    const TreeCase cases[] = {
        // A style's content stays its sibling; folding nests open runs.
        {"a<b>b</b>c", false, "13'a' 14b 13'b' 15b 13'c'"},
        {"a<b>b</b>c", true, "13'a'[14b 13'b'[15b 13'c']]"},
        // The second p closes the first implicitly; the end tag the second.
        {"<p>one<p>two</p>", false, "7p[13'one'/2] 7p[13'two'/2]"},
        // The first item takes its text, closed by the second; the second,
        // left open, takes what follows it up to the list's end.
        {"<ul><li>a<li>b</ul>", false, "6ul[5li/1[13'a'/2] 5li/2[13'b'/2]]"},
        // Text between the rows and the table's end shows before the table.
        {"<table><tr><td>x</td></tr>junk</table>", false, "13'junk' 9table[12tr[10td[13'x'/2]]]"},
        // Names over ten characters are text.
        {"<abcdefghijk>x", false, "13'<abcdefghijk>x'"},
        {"<abcdefghij>x", false, "17abcdefghij 13'x'"},
        // Nothing in the head makes a node; its end tags still count.
        {"<head><title>T</title><b>x</head>y", false, "13'y'"},
        // A script body makes nothing, nested script starts are counted.
        {"<script>a<b><script>c</script>d</script>e", false, "17script 13'e'"},
        {"<script>a</script>b<SCRIPT>c</Script>d", false, "17script 13'b' 17SCRIPT 13'd'"},
        // A script that never ends resumes at its next '<'; a later one
        // that does end is skipped as usual.
        {"<script><script>x</script>y<script>z</script>w", false, "17script 17script 13'y' 17script 13'w'"},
        {"<script>a<b>c", false, "17script 14b 13'c'"},
        // "br/" is no br; a blank before the slash makes a bare attribute.
        {"a<br/>b", false, "13'a' 17br/ 13'b'"},
        {"a<br />b", false, "13'a' 2br 13'b'"},
        // A tag ends before a '<' that comes ahead of its '>'.
        {"<b x<i>y</i z<u>w", false, "14b 14i 13'y' 15i 14u 13'w'"},
        // Comments and declarations vanish.
        {"a<!-- <b> -->b<!DOCTYPE html>c", false, "13'a' 13'b' 13'c'"},
        // A "<" with no name is text up to its ">".
        {"a < b", false, "13'a ' 13'< b'"},
        // Stray end tags change nothing.
        {"</i>x</table>", false, "13'x'"},
        // A heading holds its paragraph; a link with an href holds its style.
        {"<h2>T</h2>", false, "14h2[7HeadingParagraph/2[13'T'/2]] 15h2"},
        {"<a href=7>L</a>", false, "1a[14LinkStyle/2[13'L'/2] 15LinkStyle/2]"},
        // A table's style wrapper holds its rows, also when a group takes them.
        {"<table style=color:red><tr><td>1</td></tr><tbody><tr><td>2</td></tr></tbody></table>", false,
         "9table[14TableStyle/2[11tbody[12tr[10td[13'1'/2]] 12tr[10td[13'2'/2]]]] 15TableStyle/2]"},
        // Rows and groups outside a table put their junk in front of them.
        {"<tbody><tr><td>x</tbody>", false, "10td 13'x' 11tbody[12tr/2]"},
        // A group after rows takes them.
        {"<table><tr><td>1</td></tr><tbody><tr><td>2</td></tr></tbody></table>", false,
         "9table[11tbody[12tr[10td[13'1'/2]] 12tr[10td[13'2'/2]]]]"},
    };
    for (auto const& c : cases) {
        bool ok = false;
        EXPECT_EQ(parseDump(c.source, c.folding, &ok), c.dump) << c.source;
        EXPECT_TRUE(ok) << c.source;
    }
}

TEST(HtmlParse, TextEndingInsideMarkupFails)
{
    const char* bad[] = {"a<!-- never ends", "<b", "text<", "<!DOCTYPE", "x</b", "<b x<i", "a</b <i"};
    for (const char* s : bad) {
        std::list<MHTMLNode*> nodes{nullptr};
        MHTMLParse parser;
        EXPECT_FALSE(parser.Parse(s, &nodes, true)) << s;
        EXPECT_EQ(nodes.size(), 1u) << "the list stays as it was: " << s;
        EXPECT_FALSE(parser.error().empty());
    }
}

TEST(HtmlParse, RowsAndCellsWithoutEndTagsEnd)
{
    // The first row's cell record is left over when the second row closes
    // the first: the parser drops it instead of looping.
    EXPECT_EQ(parseDump("<table><tr><td>a<tr><td>b</table>", false),
              "9table[12tr/1[10td/1[13'a'/2]] 12tr/1[10td/1[13'b'/2]]]");
}

TEST(HtmlParse, DeepAndLongDocumentsStayShallow)
{
    // Twice the depth limit: past it every further level takes the same
    // path, and closing each level searches the open ones, so a deeper
    // document costs time in the square of its depth and proves no more.
    int const depth = 2 * MHTMLParse::kMaxDepth;
    std::string divs, paras, spans;
    for (int i = 0; i < depth; ++i) {
        divs += "<div>x";
        paras += "<p>x";
        spans += "<i>x";
    }
    for (std::string const* s : {&divs, &paras, &spans}) {
        for (bool folding : {true, false}) {
            std::list<MHTMLNode*> nodes;
            MHTMLParse parser;
            ASSERT_TRUE(parser.Parse(s->c_str(), &nodes, folding));
            for (MHTMLNode* n : nodes) {
                EXPECT_LE(n->treeHeight, MHTMLParse::kMaxDepth + 8);
                delete n;
            }
        }
        std::string closed = *s;
        for (int i = 0; i < depth; ++i)
            closed += "</div>";
        std::list<MHTMLNode*> nodes;
        MHTMLParse parser;
        ASSERT_TRUE(parser.Parse(closed.c_str(), &nodes, true));
        for (MHTMLNode* n : nodes)
            delete n;
    }
}

} // namespace

} // namespace htmlParse_test_unit
