// The parser's tree building: which node each tag makes, implicit closing
// of paragraphs, items, rows and cells, and folding nodes into the open
// node an end tag matches.
#include <algorithm>
#include <cstring>

#include "MHTMLList.h"
#include "MHTMLNode.h"
#include "MHTMLParse.h"
#include "MHTMLTable.h"
#include "MHTMLText.h"

namespace Qor::html {

namespace {

// Builds the node tree while the scanner reads tags. CreateNode looks a start tag up in a table
// and calls its maker, which may first close an open paragraph, item, row or cell; the scanner
// then pushes the new node. The stack holds open and finished nodes together in document order, so
// an end tag makes MatchNode walk back to its start and Fold moves what was passed into it. The
// records of open items, rows and cells have the newest at the front and must be kept in step with
// the stack. CloseOpenNodes settles what is still open when the text ends.
bool inList(const char* names, const std::string& name)
{
    // names: words separated by '|'
    const char* p = names;
    while (*p) {
        const char* e = std::strchr(p, '|');
        std::size_t n = e ? static_cast<std::size_t>(e - p) : std::strlen(p);
        // Lengths are compared first, so a name must equal a whole entry and not just the start of
        // one.
        if (n == name.size() && MHTMLNode::SameName(std::string(p, n).c_str(), name.c_str()))
            return true;
        if (!e)
            break;
        p = e + 1;
    }
    return false;
}

// A null attr makes a style node without parameters.
MHTMLNode* styleWith(const std::string& n, const char* attr, const char* value)
{
    auto* s = new MHTMLTextStyleNode(n.c_str());
    if (attr)
        s->AddParameter(attr, value);
    return s;
}

} // namespace

// One recogniser per row: the tags it takes and the node it makes.
struct htmlTagTable {
    using maker = MHTMLNode* (*)(MHTMLParse& p, const std::string& n);
    const char* names;
    // Returns a new node that is not yet on the stack. Any closing the maker does must happen
    // before it returns, because the scanner pushes the node straight afterwards.
    maker make;

    static MHTMLNode* heading(MHTMLParse& p, const std::string& n)
    {
        static const char* sizes[] = {"7", "6", "5", "4", "3", "2"};
        p.CloseP();
        auto* s = styleWith(n, "style", "font-weight:bold");
        // The table row admits only h1 to h6, which keeps the index within 0 to 5: h1 gives index
        // 0 and size 7, h6 gives index 5 and size 2.
        s->AddParameter("size", sizes[n[1] - '1']);
        auto* para = new MHTMLPNode("HeadingParagraph");
        para->AddParameter("AddSpace", nullptr);
        s->InsertNode(para);
        // Set after the paragraph is inserted: from here on, inserted nodes go into the paragraph.
        // Having a target also makes Fold treat a heading as a container, unlike other styles.
        s->insertTarget = para;
        return s;
    }
    static MHTMLNode* cell(MHTMLParse& p, const std::string& n)
    {
        p.CloseP();
        auto* c = new MHTMLTableDataNode(n.c_str());
        if (MHTMLNode::SameName(n.c_str(), "th")) {
            // These are added before the scanner reads the tag's own attributes into the node.
            c->AddParameter("align", "center");
            c->AddParameter("style", "font-weight:bold");
        }
        p.InsertTableNode(p.openCells, c);
        return c;
    }
    static MHTMLNode* row(MHTMLParse& p, const std::string& n)
    {
        (void)n;
        // Order matters: the paragraph closes inside its cell, then the cell takes its content,
        // and only then does InsertTableNode let the previous row take its cells.
        p.CloseP();
        // The cells of the row this one ends go with it.
        p.CloseTableNodes(p.openCells);
        auto* r = new MHTMLTableRowNode();
        p.InsertTableNode(p.openRows, r);
        return r;
    }
    static MHTMLNode* item(MHTMLParse& p, const std::string& n)
    {
        auto* it = new MHTMLListItemNode(n.c_str());
        // In "<ul><li>a<ul><li>b" the inner item must not end the outer one: CloseNode stops at
        // the inner list and returns false, so the outer record stays behind the new one.
        if (!p.openItems.empty() && p.CloseNode(p.openItems.front()))
            p.openItems.pop_front();
        p.openItems.push_front(it);
        return it;
    }
    static MHTMLNode* list(MHTMLParse&, const std::string& n)
    {
        auto* l = new MHTMLListNode(n.c_str());
        if (MHTMLNode::SameName(n.c_str(), "ol"))
            l->AddParameter("type", "1");
        else if (MHTMLNode::SameName(n.c_str(), "ul"))
            l->AddParameter("type", "disc");
        return l;
    }
    static MHTMLNode* blockquote(MHTMLParse&, const std::string& n)
    {
        auto* l = new MHTMLListNode(n.c_str());
        auto* it = new MHTMLListItemNode("blockquote");
        // The single item is made here because no item tag will follow; as the insert target it
        // receives the quoted content.
        l->InsertNode(it);
        l->insertTarget = it;
        return l;
    }
    static MHTMLNode* pre(MHTMLParse&, const std::string&)
    {
        auto* p = new MHTMLPNode("pre");
        p->AddParameter("AddSpace", nullptr);
        auto* inner = new MHTMLPreNode();
        p->InsertNode(inner);
        p->insertTarget = inner;
        return p;
    }
    static MHTMLNode* para(MHTMLParse& p, const std::string& n)
    {
        p.CloseP();
        auto* para = new MHTMLPNode(n.c_str());
        para->AddParameter("AddSpace", nullptr);
        // Lets the next block tag end this paragraph through CloseP when no end tag was written.
        p.paragraphOpen = true;
        return para;
    }
    static MHTMLNode* div(MHTMLParse& p, const std::string&)
    {
        p.CloseP();
        auto* d = new MHTMLPNode("div");
        auto* s = new MHTMLTextStyleNode("DivStyle");
        d->InsertNode(s);
        d->insertTarget = s;
        // The wrapper is both the insert target and an entry on the div's own style stack.
        d->styleStack.push_back(s);
        return d;
    }
    static MHTMLNode* center(MHTMLParse& p, const std::string&)
    {
        p.CloseP();
        auto* c = new MHTMLPNode("center");
        c->AddParameter("align", "center");
        return c;
    }
    static MHTMLNode* table(MHTMLParse& p, const std::string&)
    {
        p.CloseP();
        // Raised after the paragraph is closed, so that rows and cells recorded from now on belong
        // to this table; MatchNode lowers it at the table's end tag.
        ++p.tableDepth;
        return new MHTMLTableNode();
    }
    static MHTMLNode* closingPlain(MHTMLParse& p, const std::string& n)
    {
        p.CloseP();
        return new MHTMLNode(n.c_str());
    }
    static MHTMLNode* org(MHTMLParse& p, const std::string& n)
    {
        p.CloseP();
        return new MHTMLTableOrgNode(n.c_str());
    }
    static MHTMLNode* plain(MHTMLParse&, const std::string& n) { return new MHTMLNode(n.c_str()); }
    static MHTMLNode* form(MHTMLParse& p, const std::string& n)
    {
        p.CloseP();
        return new MHTMLUnhandledNode(n.c_str());
    }
    static MHTMLNode* unhandled(MHTMLParse&, const std::string& n) { return new MHTMLUnhandledNode(n.c_str()); }
    static MHTMLNode* style(MHTMLParse&, const std::string& n) { return styleWith(n, nullptr, nullptr); }
    static MHTMLNode* big(MHTMLParse&, const std::string& n) { return styleWith(n, "size", "+1"); }
    static MHTMLNode* small(MHTMLParse&, const std::string& n) { return styleWith(n, "size", "-1"); }
    static MHTMLNode* monoStyle(MHTMLParse&, const std::string& n) { return styleWith(n, "face", "monotype"); }
    static MHTMLNode* italic(MHTMLParse&, const std::string& n) { return styleWith(n, "style", "font-style:italic"); }
    static MHTMLNode* boldStyle(MHTMLParse&, const std::string& n) { return styleWith(n, "style", "font-weight:bold"); }
    static MHTMLNode* under(MHTMLParse&, const std::string& n)
    {
        return styleWith(n, "style", "font-decoration:underline");
    }
    // Written as the style the decoration rule understands, so that these
    // tags strike through as their names say.
    static MHTMLNode* strike(MHTMLParse&, const std::string& n)
    {
        return styleWith(n, "style", "text-decoration:line-through");
    }
    static MHTMLNode* reset(MHTMLParse&, const std::string&) { return new MHTMLTextStyleResetNode(); }
    static MHTMLNode* img(MHTMLParse&, const std::string&) { return new MHTMLImgNode(); }
    static MHTMLNode* anchor(MHTMLParse&, const std::string&) { return new MHTMLANode(); }
    static MHTMLNode* br(MHTMLParse&, const std::string&) { return new MHTMLBrNode(); }
    static MHTMLNode* hr(MHTMLParse& p, const std::string&)
    {
        p.CloseP();
        return new MHTMLHrNode();
    }
};

namespace {

// Searched from the top, and the first row that lists the name decides.
const htmlTagTable tagTable[] = {
    {"html", htmlTagTable::plain},
    {"abbr|acronym|blink", htmlTagTable::style},
    {"form", htmlTagTable::form},
    {"head|title|base|link|nextid|meta|object|script|button|fieldset|input|keygen|label|legend|"
     "select|option|optgroup|textarea|applet|param|embed|noembed|noscript|server|layer|multicol|"
     "spacer|comment|bgsound",
     htmlTagTable::unhandled},
    {"basefont|font", htmlTagTable::style},
    {"big", htmlTagTable::big},
    {"small", htmlTagTable::small},
    {"code|kbd|samp|tt", htmlTagTable::monoStyle},
    {"i|em|cite|dfn|var|address", htmlTagTable::italic},
    {"strong|b", htmlTagTable::boldStyle},
    {"u", htmlTagTable::under},
    {"strike|s", htmlTagTable::strike},
    {"resettext", htmlTagTable::reset},
    {"h1|h2|h3|h4|h5|h6", htmlTagTable::heading},
    {"table", htmlTagTable::table},
    {"tr", htmlTagTable::row},
    {"td|th", htmlTagTable::cell},
    {"caption|colgroup|col", htmlTagTable::closingPlain},
    {"tbody|tfoot|thead", htmlTagTable::org},
    {"dl|ol|ul", htmlTagTable::list},
    {"li|dd|dt", htmlTagTable::item},
    {"blockquote", htmlTagTable::blockquote},
    {"pre", htmlTagTable::pre},
    {"p", htmlTagTable::para},
    {"body", htmlTagTable::style},
    {"div", htmlTagTable::div},
    {"img", htmlTagTable::img},
    {"a", htmlTagTable::anchor},
    {"br", htmlTagTable::br},
    {"hr", htmlTagTable::hr},
    {"center", htmlTagTable::center},
    {"frameset|frame|noframes|isindex|style|sub|sup|del|ins|map|area|marquee|dir|menu|bdo|iframe|"
     "listing|nobr|plaintext|q|span|wbr|xmp",
     htmlTagTable::plain},
};

// Empty text counts as white too. The kind test must come before the cast.
bool isWhiteText(MHTMLNode* n)
{
    if (n->kind != MHTMLNode::kText)
        return false;
    auto* t = static_cast<MHTMLTextNode*>(n);
    for (char c : t->Text())
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    return true;
}

} // namespace

MHTMLNode* MHTMLParse::CreateNode(const std::string& name)
{
    for (auto const& row : tagTable)
        if (inList(row.names, name))
            return row.make(*this, name);
    // An unknown name still yields a node, so the caller can push the result without a null test.
    return new MHTMLUnhandledNode(name.c_str());
}

// Closes implicitly: MatchNode folds what follows the paragraph into it but does not call Close on
// it.
void MHTMLParse::CloseP()
{
    if (paragraphOpen)
        MatchNode("p", false);
}

// Closing first keeps at most one record per table depth, with depths falling from front to back,
// which CloseTableNodes relies on to stop at the right place.
void MHTMLParse::InsertTableNode(std::list<OpenNodeRec>& records, MHTMLNode* node)
{
    CloseTableNodes(records);
    records.push_front({node, tableDepth});
}

void MHTMLParse::CloseTableNodes(std::list<OpenNodeRec>& records)
{
    // A record whose node is no longer on the stack (closed with its row)
    // is dropped as well, so that the loop ends.
    while (!records.empty() && records.front().depth >= tableDepth) {
        CloseNode(records.front().node);
        records.pop_front();
    }
}

// Moves all that stands above node on the stack into it and leaves node on top. If node is not
// reached, the stack is put back as it was and the result is false. Unlike MatchNode, it looks
// only at stack entries, not inside their trees.
bool MHTMLParse::CloseNode(MHTMLNode* node)
{
    std::vector<MHTMLNode*> popped;
    bool found = false;
    while (!stack.empty()) {
        MHTMLNode* top = stack.back();
        if (top == node) {
            found = true;
            break;
        }
        // A list between an item and the top means the item belongs to an outer list, so it must
        // stay open.
        if (node->kind == MHTMLNode::kListItem && top->kind == MHTMLNode::kList)
            break;
        popped.push_back(top);
        stack.pop_back();
    }
    if (!found) {
        for (auto it = popped.rbegin(); it != popped.rend(); ++it)
            stack.push_back(*it);
        return false;
    }
    // The popped nodes are newest first; walking them backwards restores document order.
    for (auto it = popped.rbegin(); it != popped.rend(); ++it)
        node->InsertNode(*it);
    node->Close(false);
    return true;
}

// Content of a plain style stands beside it, not inside it, so a marker after the content has to
// say where the style ends: "<b>x</b>" leaves the style, the text and the marker on the stack. The
// marker is closed at once, as no end tag belongs to it.
void MHTMLParse::EndTextStyle(MHTMLNode* style)
{
    auto* end = new MHTMLTextStyleEndNode(
        style->name, style->kind == MHTMLNode::kTextStyle ? static_cast<MHTMLTextStyleNode*>(style) : nullptr);
    end->Close(true);
    stack.push_back(end);
}

// Decides where one node found inside a table, row group or row goes. It has already left the
// stack, so each path must insert it, delete it or park it in tableJunk, or it would be lost.
void MHTMLParse::FoldIntoTable(MHTMLNode* container, MHTMLNode* n, int wantKind)
{
    bool isRow = n->kind == MHTMLNode::kTableRow;
    bool isGroup = n->kind == MHTMLNode::kTableOrg;
    if (container->kind == MHTMLNode::kTable && (isRow || isGroup)) {
        // Rows stand in the table's insert target (its style wrapper).
        MHTMLNode* to = container;
        while (to->insertTarget)
            to = to->insertTarget;
        MHTMLNode* last = to->lastChild;
        // Rows already standing directly in the table are moved into the new group: rows r1 and r2
        // followed by a group holding r3 become one group of r1, r2, r3.
        if (isGroup && last && last->kind == MHTMLNode::kTableRow) {
            // Earlier rows stay ahead of the group's own, in document order.
            MHTMLNode* rowsFirst = to->firstChild;
            MHTMLNode* own = n->firstChild;
            // Both child lists are detached before refilling, so that InsertNode starts from an
            // empty group and the old chain is only reached through the two saved pointers.
            to->firstChild = to->lastChild = nullptr;
            n->firstChild = n->lastChild = nullptr;
            for (MHTMLNode* r = rowsFirst; r;) {
                // InsertNode relinks the row, so its successor is read first.
                MHTMLNode* nx = r->next;
                n->InsertNode(r);
                r = nx;
            }
            for (MHTMLNode* r = own; r;) {
                MHTMLNode* nx = r->next;
                n->InsertNode(r);
                r = nx;
            }
            to->InsertNode(n);
        } else if (isRow && last && last->kind == MHTMLNode::kTableOrg) {
            // A row following a group joins that group, which keeps loose rows from standing
            // behind it.
            last->InsertNode(n);
        } else {
            to->InsertNode(n);
        }
        return;
    }
    if (n->kind == wantKind) {
        container->InsertNode(n);
        return;
    }
    // Blanks and line breaks between table tags have nothing to show.
    if (isWhiteText(n)) {
        delete n;
        return;
    }
    // Kept until MatchNode can place it before the table, or until the parse ends.
    tableJunk.push_back(n);
}

// Expects matched on top of the stack with nodes already popped, so that nodes kept as siblings
// can be pushed back right behind it.
void MHTMLParse::Fold(MHTMLNode* matched, std::vector<MHTMLNode*>& nodes)
{
    // nodes: in document order
    switch (matched->kind) {
    case MHTMLNode::kTable:
        for (MHTMLNode* n : nodes)
            FoldIntoTable(matched, n, MHTMLNode::kTableRow);
        return;
    case MHTMLNode::kTableOrg:
        for (MHTMLNode* n : nodes)
            FoldIntoTable(matched, n, MHTMLNode::kTableRow);
        return;
    case MHTMLNode::kTableRow:
        for (MHTMLNode* n : nodes)
            FoldIntoTable(matched, n, MHTMLNode::kTableData);
        return;
    default:
        break;
    }
    // A heading's content goes into its paragraph; other styles keep theirs
    // as siblings.
    bool siblings = (matched->kind == MHTMLNode::kTextStyle && !matched->insertTarget) ||
                    (matched->kind == MHTMLNode::kA && !static_cast<MHTMLANode*>(matched)->hasHref);
    // The tallest subtree limits nesting: at kMaxDepth - 3 the nodes still go inside, at kMaxDepth
    // - 2 they stay siblings.
    int tallest = 0;
    for (MHTMLNode* n : nodes)
        if (n->treeHeight > tallest)
            tallest = n->treeHeight;
    if (tallest + 3 > kMaxDepth)
        siblings = true; // deep nesting stops here: the rest stay siblings
    // In a list, what follows an item left open belongs to that item.
    MHTMLNode* item = nullptr;
    for (MHTMLNode* n : nodes) {
        if (siblings) {
            stack.push_back(n);
        } else if (matched->kind == MHTMLNode::kList && n->kind != MHTMLNode::kListItem && item) {
            item->InsertNode(n);
        } else {
            matched->InsertNode(n);
            // For an open item followed by text, the text goes into the item. After an item that
            // is not at level 2, item is null and the text goes to the list itself.
            if (matched->kind == MHTMLNode::kList && n->kind == MHTMLNode::kListItem)
                item = n->openLevel == 2 ? n : nullptr;
        }
    }
}

// Finds the newest node that name can end, on the stack or inside an entry's tree, and folds what
// follows into it. Returns false with the walked entries put back when nothing matches. The
// scanner ignores that result, so a stray end tag does not fail the parse.
bool MHTMLParse::MatchNode(const char* name, bool explicitly)
{
    if (MHTMLNode::SameName(name, "table")) {
        // Cells before rows, so that each row takes in finished cells; both before the depth
        // drops, since the records are compared with this table's depth.
        CloseTableNodes(openCells);
        CloseTableNodes(openRows);
        if (tableDepth > 0)
            --tableDepth;
    } else if (MHTMLNode::SameName(name, "tr")) {
        CloseTableNodes(openCells);
    }
    // While a paragraph is open, only a node at level 2 may match "p"; otherwise level 1 is
    // enough.
    bool strict = MHTMLNode::SameName(name, "p") && paragraphOpen;
    int need = strict ? 2 : 1;
    auto canMatch = [&](MHTMLNode* n) { return n->IsOfType(name) && n->openLevel >= need; };
    std::vector<MHTMLNode*> temp; // popped, newest first
    bool passedP = false;
    MHTMLNode* matched = nullptr;
    // The budget is set once per parse and shared with the search inside trees, which bounds the
    // total work on badly nested pages. Once it is spent, tags simply find no match and the walked
    // entries are restored.
    while (!stack.empty() && --searchBudget > 0) {
        MHTMLNode* top = stack.back();
        if (canMatch(top)) {
            matched = top;
            break;
        }
        // Remembers an open paragraph lying inside the element being ended, as in
        // "<div><p>text</div>", so it can be closed after the fold.
        if (paragraphOpen && top->IsOfType("p") && top->openLevel >= need)
            passedP = true;
        MHTMLNode* closed = nullptr;
        // An entry on the stack may already have taken in the node that is to be closed, so its
        // tree is searched too. On success nothing is folded here, and the entries passed go back
        // in order.
        if (top->firstChild && MHTMLNode::CloseNode(top, top->firstChild, name, 0, !strict, &closed, &searchBudget)) {
            for (auto it = temp.rbegin(); it != temp.rend(); ++it)
                stack.push_back(*it);
            if (closed && closed->kind == MHTMLNode::kTextStyle)
                EndTextStyle(closed);
            return true;
        }
        temp.push_back(top);
        stack.pop_back();
    }
    if (!matched) {
        for (auto it = temp.rbegin(); it != temp.rend(); ++it)
            stack.push_back(*it);
        return false;
    }
    // Records of a node matched here are dropped, or a later tag would try to close it a second
    // time.
    if (MHTMLNode::SameName(name, "tr"))
        openRows.remove_if([&](OpenNodeRec const& r) { return r.node == matched; });
    if (MHTMLNode::SameName(name, "td") || MHTMLNode::SameName(name, "th"))
        openCells.remove_if([&](OpenNodeRec const& r) { return r.node == matched; });
    if (matched->kind == MHTMLNode::kListItem)
        openItems.remove(matched);
    std::vector<MHTMLNode*> nodes(temp.rbegin(), temp.rend());
    Fold(matched, nodes);
    // Must follow Fold, which has just pushed the style's content back; the marker belongs behind
    // it.
    if (matched->kind == MHTMLNode::kTextStyle)
        EndTextStyle(matched);
    // Only a written end tag closes the node here; an implicit end leaves its level alone.
    if (explicitly)
        matched->Close(!strict);
    if (passedP) {
        // The paragraph has been folded into the matched node by now, so this call has to find it
        // through the tree search.
        MatchNode("p", false);
        paragraphOpen = false;
    } else if (matched->IsOfType("p")) {
        paragraphOpen = false;
    }
    // A row or group with no table around it has no table end to wait for, so its stray content is
    // released now.
    bool outsideTable =
        tableDepth == 0 && (matched->kind == MHTMLNode::kTableRow || matched->kind == MHTMLNode::kTableOrg);
    if ((matched->kind == MHTMLNode::kTable || outsideTable) && !tableJunk.empty()) {
        // Content that stood between rows and cells shows before the table
        // (which a paragraph closed above may already have taken in).
        auto it = std::find(stack.begin(), stack.end(), matched);
        bool onStack = it != stack.end();
        // Taking the table out and pushing it again after the junk puts the junk ahead of it.
        if (onStack)
            stack.erase(it);
        for (MHTMLNode* j : tableJunk)
            stack.push_back(j);
        tableJunk.clear();
        if (onStack)
            stack.push_back(matched);
    }
    return true;
}

// Walks from the newest node to the oldest. With folding, each open node takes in what follows it:
// for A open, B closed, C open, D closed, D goes into C, then B and C into A, leaving A alone.
// Without folding, open nodes are only closed and all stay side by side.
void MHTMLParse::CloseOpenNodes(bool folding)
{
    std::vector<MHTMLNode*> temp; // walked past, newest first
    int tallest = 0;
    while (!stack.empty()) {
        MHTMLNode* n = stack.back();
        stack.pop_back();
        if (n->openLevel > 0) {
            n->Close(true);
            // The same height limit as in Fold; past it, nodes remain siblings.
            if (folding && !temp.empty() && tallest + 3 <= kMaxDepth) {
                for (auto it = temp.rbegin(); it != temp.rend(); ++it)
                    n->InsertNode(*it);
                temp.clear();
            }
        }
        if (n->treeHeight > tallest)
            tallest = n->treeHeight;
        temp.push_back(n);
    }
    // Puts the remaining nodes back in document order, ready for Parse to hand over as roots.
    for (auto it = temp.rbegin(); it != temp.rend(); ++it)
        stack.push_back(*it);
}

} // namespace Qor::html
