// The node base: tree links, chains walked in loops, closing by name,
// widths, ids and the text search entry.
#include "MHTMLNode.h"

#include <cctype>
#include <cstring>

#include "MHTMLDrawState.h"
#include "mEnhEditCtl.h"
#include "MHTMLText.h"

namespace Qor::html {

MHTMLNode::MHTMLNode(const char* n) : MHTMLNode(n, kPlain) {}

MHTMLNode::MHTMLNode(const char* n, int k) : kind(k)
{
    // A longer name is cut to fit. strncpy writes no end mark then, so the last byte is set by
    // hand.
    std::strncpy(name, n ? n : "", sizeof name - 1);
    name[sizeof name - 1] = 0;
}

// Deletes the following siblings as well as the children. To delete one node out of a chain, call
// Unlink first; the destructor does not mend the neighbours' links.
MHTMLNode::~MHTMLNode()
{
    // Children and following siblings are unlinked and deleted one by one,
    // so that a long chain does not recurse.
    std::vector<MHTMLNode*> pending;
    if (firstChild)
        pending.push_back(firstChild);
    if (next)
        pending.push_back(next);
    firstChild = lastChild = next = nullptr;
    while (!pending.empty()) {
        MHTMLNode* n = pending.back();
        pending.pop_back();
        if (n->firstChild)
            pending.push_back(n->firstChild);
        if (n->next)
            pending.push_back(n->next);
        // With its links cleared, the node's own destructor finds nothing more to delete, which
        // keeps the depth of calls constant.
        n->firstChild = n->lastChild = n->next = nullptr;
        delete n;
    }
}

// ---- the controls' view --------------------------------------------------------

void MHTMLNode::CalculateDisplay(mEnhEditCtl* ctl, mRect<short>& rect, Qor::MHTMLDrawState& state,
                                 Qor::MHTMLNode* parentNode)
{
    // The controls pass the state by its base type; a state of another class makes the call do
    // nothing.
    auto* ds = dynamic_cast<MHTMLDrawState*>(&state);
    if (!ds)
        return;
    // Comes before Layout, which is given the host from the draw state.
    ds->AttachControl(ctl);
    parent = dynamic_cast<MHTMLNode*>(parentNode);
    MHTMLNode* p = parent;
    Layout(ds->host, rect, *ds, p);
}

void MHTMLNode::Display(mEnhEditCtl* ctl, mBitmap& target, mRect<short>& rect, Qor::MHTMLDrawState& state)
{
    auto* ds = dynamic_cast<MHTMLDrawState*>(&state);
    if (!ds)
        return;
    ds->AttachControl(ctl);
    // Has to be set before SelectChain below, which gets the same state.
    ds->collectSelection = ctl && ctl->wantsSelectionCollected();
    Draw(ds->host, target, rect, *ds);
    // The page's selection is painted and its text collected here too, so
    // that Copy in a page view has the text the user selected.
    if (ds->selX1 != ds->selX2 || ds->selY1 != ds->selY2)
        SelectChain(this, ds->host, &target, rect, *ds);
}

void MHTMLNode::GetLinks(std::vector<HTMLLinkRec*>* links)
{
    if (links)
        CollectLinks(*links);
}

// Compares without regard to case. Neither pointer may be null.
bool MHTMLNode::SameName(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        // The cast matters: tolower is undefined for negative values, which plain char can give
        // for bytes above 127.
        int ca = std::tolower(static_cast<unsigned char>(*a));
        int cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb)
            return false;
        if (!ca)
            return true;
    }
}

bool MHTMLNode::IsOfType(const char* n) const
{
    return SameName(name, n);
}

// ---- chains ---------------------------------------------------------------

void MHTMLNode::LayoutChain(MHTMLNode* first, MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds,
                            MHTMLNode* parent)
{
    for (MHTMLNode* n = first; n; n = n->next) {
        // InsertNode does not set the parent; it is set here, so code that relies on it needs a
        // layout first.
        n->parent = parent;
        n->Layout(host, rect, ds, parent);
    }
}

void MHTMLNode::DisplayChain(MHTMLNode* first, MHTMLHost* host, mBitmap& bm, mRect<short> const& rect,
                             MHTMLDrawState& ds)
{
    for (MHTMLNode* n = first; n; n = n->next)
        n->Draw(host, bm, rect, ds);
}

// False means that the adjusted line has ended; callers pass it up at once, so that nodes after
// that point stay untouched.
bool MHTMLNode::AdjustChain(MHTMLNode* first, MHTMLDrawState& ds, int dx, int dy)
{
    for (MHTMLNode* n = first; n; n = n->next)
        if (!n->AdjustLine(ds, dx, dy))
            return false;
    return true;
}

void MHTMLNode::VAlignChain(MHTMLNode* first, int dy)
{
    for (MHTMLNode* n = first; n; n = n->next)
        n->VAlign(dy);
}

void MHTMLNode::ClearChain(MHTMLNode* first)
{
    for (MHTMLNode* n = first; n; n = n->next)
        n->Clear();
}

void MHTMLNode::ResetTextChain(MHTMLNode* first, MHTMLDrawState& ds)
{
    for (MHTMLNode* n = first; n; n = n->next)
        n->ResetText(ds);
}

void MHTMLNode::GetLinksChain(MHTMLNode* first, std::vector<HTMLLinkRec*>& links)
{
    for (MHTMLNode* n = first; n; n = n->next)
        n->CollectLinks(links);
}

bool MHTMLNode::FindChain(MHTMLNode* first, MHTMLFindData& fd)
{
    // A forward search stops at the first hit. A backward one visits the whole chain, and the
    // result then comes from fd.found.
    for (MHTMLNode* n = first; n; n = n->next)
        if (n->FindInternal(fd) && !fd.backwards)
            return true;
    return fd.found;
}

MHTMLNode* MHTMLNode::FindInChain(MHTMLNode* first, const char* n, const char* src)
{
    for (MHTMLNode* c = first; c; c = c->next)
        if (MHTMLNode* f = c->Find(n, src))
            return f;
    return nullptr;
}

// A false from SelectText ends the walk for the whole chain.
bool MHTMLNode::SelectChain(MHTMLNode* first, MHTMLHost* host, mBitmap* bm, mRect<short> const& rect,
                            MHTMLDrawState& ds)
{
    for (MHTMLNode* n = first; n; n = n->next) {
        n->HighlightText(host, bm, rect, ds);
        if (!n->SelectText(host, bm, rect, ds))
            return false;
    }
    return true;
}

// ---- per-node defaults --------------------------------------------------------

void MHTMLNode::ResetText(MHTMLDrawState& ds)
{
    ResetTextChain(firstChild, ds);
}

// The base class ignores src for the node itself and only passes it down; MHTMLImgNode compares
// it.
MHTMLNode* MHTMLNode::Find(const char* n, const char* src)
{
    if (IsOfType(n))
        return this;
    return FindInChain(firstChild, n, src);
}

// Leaves this node out: its content is searched first, then the siblings after it with theirs.
MHTMLNode* MHTMLNode::FindNext(const char* n, const char* src)
{
    if (MHTMLNode* f = FindInChain(firstChild, n, src))
        return f;
    return FindInChain(next, n, src);
}

void MHTMLNode::AddParameter(const char* n, const char* value)
{
    // Derived classes pass on attributes they do not know, which is how an id reaches nodes of
    // other kinds. Names other than id are dropped.
    if (SameName(n, "id"))
        id = value ? value : "";
}

void MHTMLNode::CalculateDisplayChildren(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds)
{
    LayoutChain(firstChild, host, rect, ds, this);
}

void MHTMLNode::DisplayChildren(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds)
{
    DisplayChain(firstChild, host, bm, rect, ds);
}

void MHTMLNode::AddWidthsToParent(bool additive)
{
    if (parent)
        parent->SetWidths(minWidth, maxWidth, additive);
}

void MHTMLNode::Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*&)
{
    CalculateDisplayChildren(host, rect, ds);
    // Runs after the children, which have reported their own widths to this node by then. The
    // widths add up, as for content on one line.
    AddWidthsToParent(true);
}

void MHTMLNode::Draw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds)
{
    DisplayChildren(host, bm, rect, ds);
}

// Tests the start mark (index 0), then the children, then the end mark (index 1), in the order in
// which layout could have started lines.
bool MHTMLNode::AdjustLine(MHTMLDrawState& ds, int dx, int dy)
{
    if (ds.ShouldStopAdjusting(this, 0))
        return false;
    ds.ShouldStartAdjusting(this, 0);
    if (!AdjustChain(firstChild, ds, dx, dy))
        return false;
    return AdjustAfterChildren(ds, dx, dy);
}

bool MHTMLNode::AdjustAfterChildren(MHTMLDrawState& ds, int, int)
{
    if (ds.ShouldStopAdjusting(this, 1))
        return false;
    ds.ShouldStartAdjusting(this, 1);
    return true;
}

bool MHTMLNode::Position(int&) const
{
    // A node without a position of its own lets FindIDWalk go on to the next one that has one.
    return false;
}

void MHTMLNode::VAlign(int dy)
{
    VAlignChildren(dy);
}

void MHTMLNode::CollectLinks(std::vector<HTMLLinkRec*>& links)
{
    GetLinksChain(firstChild, links);
}

void MHTMLNode::Clear()
{
    // SetWidths only lets the minimum grow, so old widths must be cleared before a layout that
    // should come out narrower.
    minWidth = maxWidth = 0;
    ClearChain(firstChild);
}

bool MHTMLNode::FindInternal(MHTMLFindData& fd)
{
    return FindChain(firstChild, fd);
}

void MHTMLNode::HighlightText(MHTMLHost*, mBitmap*, mRect<short> const&, MHTMLDrawState&) {}

bool MHTMLNode::SelectText(MHTMLHost* host, mBitmap* bm, mRect<short> const& rect, MHTMLDrawState& ds)
{
    return SelectChain(firstChild, host, bm, rect, ds);
}

void MHTMLNode::Close(bool explicitly)
{
    // Level 0 can no longer be closed. Level 1, after an implied close, can still be matched by an
    // explicit one in CloseNode.
    openLevel = explicitly ? 0 : 1;
    // Styles still on the stack are ended in reverse order: after b and then i, the end of i is
    // appended first and that of b second.
    while (!styleStack.empty()) {
        MHTMLNode* style = styleStack.back();
        styleStack.pop_back();
        auto* end = new MHTMLTextStyleEndNode(
            style->name, style->kind == kTextStyle ? static_cast<MHTMLTextStyleNode*>(style) : nullptr);
        // Appended straight to this node: the insert target is bypassed.
        end->prev = lastChild;
        if (lastChild)
            lastChild->next = end;
        else
            firstChild = end;
        lastChild = end;
    }
}

bool MHTMLNode::ContinueLayout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, int index)
{
    // Nodes that start lines at marks of their own resume in their class.
    static const bool plain[18] = {true,  true,  true,  false, false, false, false, true, true,
                                   false, false, false, false, true,  true,  true,  true, true};
    // The range is checked before the table is read, so a new kind needs both a table entry and a
    // new bound. False tells the caller that the node was not resumed here.
    if (kind < 0 || kind > 17 || !plain[kind])
        return false;
    // Index 0 resumes at the node's beginning, so all its children follow. At any other index
    // nothing of the node is left to lay out.
    if (index == 0)
        CalculateDisplayChildren(host, rect, ds);
    return true;
}

int MHTMLNode::ContinueStep(MHTMLDrawState const&, int) const
{
    return 0;
}

void MHTMLNode::ContinueDraw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds, int index)
{
    if (index == 0)
        DisplayChildren(host, bm, rect, ds);
}

// ---- tree building ------------------------------------------------------------

void MHTMLNode::InsertNode(MHTMLNode* node)
{
    MHTMLNode* to = this;
    int hops = 0;
    // Follows the insert targets to their end; the node is appended there and not necessarily to
    // this one.
    while (to->insertTarget) {
        to = to->insertTarget;
        ++hops;
    }
    // The node must not be in a chain: its links are overwritten, and siblings behind it would be
    // lost.
    node->next = nullptr;
    node->prev = to->lastChild;
    if (to->lastChild)
        to->lastChild->next = node;
    else
        to->firstChild = node;
    to->lastChild = node;
    if (to->treeHeight < node->treeHeight + 1)
        to->treeHeight = node->treeHeight + 1;
    // This node lies above the target by the number of hops. A node of height 2 added over one hop
    // makes the target at least 3 high and this node at least 4.
    if (treeHeight < node->treeHeight + 1 + hops)
        treeHeight = node->treeHeight + 1 + hops;
}

void MHTMLNode::InsertBefore(MHTMLNode* node, MHTMLNode* before)
{
    // A first node without a known parent has no link that could be pointed at the new one.
    // Nothing is inserted then, and the caller still holds the node.
    if (!before->prev && !before->parent)
        return;
    node->next = before;
    node->prev = before->prev;
    if (before->prev)
        before->prev->next = node;
    else
        before->parent->firstChild = node;
    before->prev = node;
    node->parent = before->parent;
}

// Takes the node out without deleting it. The owner is needed to correct firstChild and lastChild
// and may be null for a chain without one. The parent pointer is left as it was.
void MHTMLNode::Unlink(MHTMLNode* owner)
{
    if (prev)
        prev->next = next;
    else if (owner && owner->firstChild == this)
        owner->firstChild = next;
    if (next)
        next->prev = prev;
    else if (owner && owner->lastChild == this)
        owner->lastChild = prev;
    next = prev = nullptr;
}

void MHTMLNode::SetWidths(int min, int max, bool additive)
{
    // The minimum is the widest single part. Parts of 30 and 50 give a minimum of 50, and a
    // maximum of 80 when additive or 50 when not.
    if (min > minWidth)
        minWidth = min;
    if (additive)
        maxWidth = MHTMLDrawState::Clamp(maxWidth + max);
    else if (max > maxWidth)
        maxWidth = max;
}

MHTMLNode* MHTMLNode::FindStyleEnd(const char* n)
{
    // Document order: the last match wins.
    MHTMLNode* found = nullptr;
    // The walk includes the siblings after this node as well as its content.
    std::vector<MHTMLNode*> todo{this};
    while (!todo.empty()) {
        MHTMLNode* c = todo.back();
        todo.pop_back();
        if (c->kind == kTextStyleEnd && c->IsOfType(n))
            found = c;
        // The sibling is pushed before the child, so the child is taken off first and the order is
        // that of the document.
        if (c->next)
            todo.push_back(c->next);
        if (c->firstChild)
            todo.push_back(c->firstChild);
    }
    return found;
}

// Returns 1 once a node was closed, with that node in closed if asked for, and 0 when none matched
// or a limit was reached.
int MHTMLNode::CloseNode(MHTMLNode* owner, MHTMLNode* first, const char* n, int depth, bool explicitly,
                         MHTMLNode** closed, long* budget)
{
    // The latest candidate in document order is closed first: siblings from
    // the last one back, each one's content before itself.
    if (depth > 4 * 256)
        return 0; // no open node this deep is looked for
    std::vector<MHTMLNode*> chain;
    for (MHTMLNode* c = first; c; c = c->next)
        chain.push_back(c);
    // The budget is shared by all levels of one search and falls by the length of each chain
    // visited. When it is used up the search gives up as if nothing had matched.
    if (budget) {
        *budget -= static_cast<long>(chain.size());
        if (*budget <= 0)
            return 0;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        MHTMLNode* c = *it;
        // Content is tried before the node itself, so with nested elements of the same name the
        // innermost latest one closes.
        if (c->firstChild && CloseNode(c, c->firstChild, n, depth + 1, explicitly, closed, budget))
            return 1;
        // An explicit close takes nodes at level 1 or above, an implied one only those at 2 or
        // above. A node closed by implication is thus not matched that way twice.
        if (!c->IsOfType(n) || c->openLevel < (explicitly ? 1 : 2))
            continue;
        c->Close(explicitly);
        if (closed)
            *closed = c;
        // A text style keeps its following siblings where they are; they are not moved into it.
        if (c->kind == kTextStyle)
            return 1;
        // What follows the closed node becomes its content.
        while (MHTMLNode* f = c->next) {
            // Each follower is unlinked before it is inserted again. Closing p in the chain p, a,
            // b leaves p alone, with a and b appended to its content.
            f->Unlink(owner);
            c->InsertNode(f);
        }
        if (owner)
            owner->lastChild = c;
        return 1;
    }
    return 0;
}

// ---- ids and search ---------------------------------------------------------------

int MHTMLNode::FindIDWalk(const char* idText, bool& found)
{
    // Iterative pre-order over the subtree and the following siblings.
    std::vector<MHTMLNode*> todo{this};
    while (!todo.empty()) {
        MHTMLNode* c = todo.back();
        todo.pop_back();
        // Once the id is seen the flag stays set, and the first node with a position from there on
        // gives the answer. An id on an element without a position thus leads to what follows it.
        if (!found && !c->id.empty() && c->id == idText)
            found = true;
        int y = 0;
        if (found && c->Position(y))
            return y;
        if (c->next)
            todo.push_back(c->next);
        if (c->firstChild)
            todo.push_back(c->firstChild);
    }
    // 0 stands for a missing id as well as for the top of the page.
    return 0;
}

int MHTMLNode::FindID(const char* idText)
{
    if (!idText || !*idText)
        return 0;
    // Kept outside the walk, which sets it when it meets the id.
    bool found = false;
    return FindIDWalk(idText, found);
}

bool MHTMLNode::Find(int& x1, int& y1, int& x2, int& y2, std::string const& text, bool backwards)
{
    // The callback does only the walking; each node reports its hits through fd. A forward search
    // breaks off at the first hit, while a backward one goes through the whole chain.
    return MHTMLFindData::run(x1, y1, x2, y2, text, backwards, [this](MHTMLFindData& fd) {
        // This node and what follows it in its chain.
        for (MHTMLNode* n = this; n; n = n->next)
            if (n->FindInternal(fd) && !fd.backwards)
                break;
    });
}

// ---- colours ------------------------------------------------------------------

bool MHTMLNode::GetColor(const char* text, mColorSpec& colour)
{
    static const struct {
        const char* n;
        std::uint32_t rgb;
    } names[] = {{"aqua", 0x00FFFF},   {"black", 0x000000},  {"blue", 0x0000FF},  {"fuchsia", 0xFF00FF},
                 {"gray", 0x808080},   {"grey", 0x808080},   {"green", 0x008000}, {"lime", 0x00FF00},
                 {"maroon", 0x800000}, {"navy", 0x000080},   {"olive", 0x808000}, {"purple", 0x800080},
                 {"red", 0xFF0000},    {"silver", 0xC0C0C0}, {"teal", 0x008080},  {"yellow", 0xFFFF00},
                 {"white", 0xFFFFFF}};
    if (!text)
        return false;
    if (text[0] == '#') {
        // Exactly seven characters, so a short form such as "#fff" is refused.
        if (std::strlen(text) != 7)
            return false;
        std::uint32_t v = 0;
        for (int i = 1; i < 7; ++i) {
            if (!std::isxdigit(static_cast<unsigned char>(text[i])))
                return false;
            int c = std::tolower(static_cast<unsigned char>(text[i]));
            // Each digit was checked to be hex, so anything above '9' is a letter from a to f
            // after tolower.
            v = v * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        }
        // The top byte makes the colour opaque: "#FF8000" becomes 0xFFFF8000.
        colour = mColorSpec(0xFF000000u | v);
        return true;
    }
    for (auto const& e : names)
        if (SameName(text, e.n)) {
            colour = mColorSpec(0xFF000000u | e.rgb);
            return true;
        }
    return false;
}

} // namespace Qor::html
