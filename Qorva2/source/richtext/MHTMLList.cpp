// Lists and list items: indents and generated markers.
#include "MHTMLList.h"

#include <climits>
#include <cstring>
#include <utility>

#include "MHTMLDrawState.h"
#include "MHTMLText.h"

namespace Qor::html {

MHTMLListNode::MHTMLListNode(const char* n) : MHTMLNode(n, kList) {}

int MHTMLListNode::TypeFromText(const char* v)
{
    if (!v)
        return -1;
    if (!std::strcmp(v, "A"))
        return mUpperAlpha;
    if (!std::strcmp(v, "a"))
        return mLowerAlpha;
    if (!std::strcmp(v, "I"))
        return mUpperRoman;
    static const struct {
        const char* n;
        int t;
    } words[] = {{"i", mLowerRoman},  {"1", mDecimal},     {"disc", mDisc},
                 {"circle", mCircle}, {"square", mSquare}, {"none", mNone}};
    for (auto const& w : words)
        if (SameName(v, w.n))
            return w.t;
    return -1;
}

std::string MHTMLListNode::MarkerText(int t, int number)
{
    switch (t) {
    case mDisc:
    case mCircle:
    case mSquare:
        return "*";
    case mUpperAlpha:
    case mLowerAlpha: {
        std::string s;
        // Counts in letters without a zero, building from the right: 1 is a, 26 is z, 27 is aa and
        // 28 is ab. Numbers below 1 count as 1.
        for (long n = number < 1 ? 1 : number; n > 0; n = (n - 1) / 26)
            s.insert(s.begin(), static_cast<char>((t == mUpperAlpha ? 'A' : 'a') + (n - 1) % 26));
        return s + ".";
    }
    case mUpperRoman:
    case mLowerRoman: {
        static const char* ones[] = {"", "i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix"};
        static const char* tens[] = {"", "x", "xx", "xxx", "xl", "l", "lx", "lxx", "lxxx", "xc"};
        static const char* hundreds[] = {"", "c", "cc", "ccc", "cd", "d", "dc", "dcc", "dccc", "cm"};
        // The upper bound keeps the run of m at 100 letters or fewer. 1994 is put together as m,
        // cm, xc and iv.
        int n = number < 1 ? 1 : (number > 100000 ? 100000 : number);
        std::string s(static_cast<std::size_t>(n / 1000), 'm');
        s += hundreds[(n / 100) % 10];
        s += tens[(n / 10) % 10];
        s += ones[n % 10];
        if (t == mUpperRoman)
            for (char& c : s)
                c = static_cast<char>(c - 'a' + 'A');
        return s + ".";
    }
    case mDecimal:
        return std::to_string(number) + ".";
    // An empty text makes the item lay out no marker.
    default:
        return "";
    }
}

void MHTMLListNode::AddParameter(const char* n, const char* v)
{
    if (SameName(n, "type")) {
        int t = TypeFromText(v);
        // An unknown type turns the list's markers off, while an item with an unknown type keeps
        // the list's.
        type = t < 0 ? mNone : t;
    } else if (SameName(n, "start")) {
        int s = 1;
        if (htmlParseInt(v, s)) {
            // A negative start counts as 1, but 0 is kept. Text that is no number changes nothing.
            start = value = s < 0 ? 1 : s;
        }
    } else if (SameName(n, "style")) {
        htmlStyleWrapper(this, "ParaStyle")->AddStyle(v);
    } else {
        MHTMLNode::AddParameter(n, v);
    }
}

int MHTMLListNode::SetType(int t)
{
    // Hands back the old type, so that an item can put it back after its own content.
    return std::exchange(type, t);
}
int MHTMLListNode::SetValue(int v)
{
    return std::exchange(value, v);
}

void MHTMLListNode::Clear()
{
    value = start;
    MHTMLNode::Clear();
}

namespace {

// Looks at the direct parent only; a null parent counts as not nested.
bool nestedInList(MHTMLNode* p)
{
    return p && (p->IsOfType("ol") || p->IsOfType("ul") || p->IsOfType("dd") || p->IsOfType("dt") || p->IsOfType("dl"));
}

} // namespace

void MHTMLListNode::Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*&)
{
    // Counting starts afresh at each layout, or a second pass would go on from the last number.
    value = start;
    int sx = ds.x, sy = ds.y;
    // A list that is not directly inside another list element gets 16 pixels above and below. The
    // draw state can suppress both gaps.
    bool breaks = !ds.ignoreParagraph && parent && !nestedInList(parent);
    if (breaks) {
        if (!ds.IsStartOfLine()) {
            ds.StartNewLine(host, this, 0);
            ds.y = MHTMLDrawState::Clamp(ds.y + ds.previousLineHeight);
        }
        ds.StartNewLine(host, this, 0);
        ds.y = MHTMLDrawState::Clamp(ds.y + 16);
    }
    bool indent = !IsOfType("dl");
    // The indent of 20 pixels has no vertical limits and holds until it is removed by its id. A dl
    // takes none.
    std::uint32_t indentId = indent ? ds.AddIndent(20, INT_MIN, INT_MAX, true) : 0;
    // Taken after the opening gap and the indent, to tell below whether the content moved the
    // position; an empty list gets no closing gap.
    sx = ds.x;
    sy = ds.y;
    CalculateDisplayChildren(host, rect, ds);
    AddWidthsToParent(false);
    if (indent)
        ds.RemoveIndent(indentId);
    if (breaks && (ds.x != sx || ds.y != sy)) {
        if (!ds.IsStartOfLine()) {
            // Index 1 marks a line started at the end of the node and 0 one at its beginning; the
            // adjusting pass finds the line again by node and index.
            ds.StartNewLine(host, this, 1);
            ds.y = MHTMLDrawState::Clamp(ds.y + ds.previousLineHeight);
        }
        ds.StartNewLine(host, this, 1);
        ds.y = MHTMLDrawState::Clamp(ds.y + 16);
    }
}

// ---- items ---------------------------------------------------------------------------

MHTMLListItemNode::MHTMLListItemNode(const char* n) : MHTMLNode(n, kListItem) {}

// Once InsertNode has put the marker under paraStyle, the base destructor deletes it with that
// node; deleting both would free it twice.
MHTMLListItemNode::~MHTMLListItemNode()
{
    if (paraStyle)
        delete paraStyle; // holds the marker when there is one
    else
        delete marker;
}

void MHTMLListItemNode::AddParameter(const char* n, const char* v)
{
    if (SameName(n, "type")) {
        int t = MHTMLListNode::TypeFromText(v);
        if (t >= 0) {
            type = t;
            typeSet = true;
        }
    } else if (SameName(n, "value")) {
        htmlParseInt(v, value);
    } else if (SameName(n, "style")) {
        if (!paraStyle) {
            paraStyle = new MHTMLTextStyleNode("ParaStyle");
            // The marker may already exist when a style arrives; it moves under the style node, so
            // that either order gives the same tree.
            if (marker)
                paraStyle->InsertNode(marker);
        }
        paraStyle->AddStyle(v);
    } else {
        MHTMLNode::AddParameter(n, v);
    }
}

void MHTMLListItemNode::Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*&)
{
    // The kind is checked before the cast. An item outside a list gets neither marker nor number.
    auto* list = parent && parent->kind == kList ? static_cast<MHTMLListNode*>(parent) : nullptr;
    int oldType = 0;
    std::string text;
    if (list) {
        // A value renumbers from here on: value 5 shows "5." in a decimal list, and the next item
        // gets 6.
        if (value > 0)
            list->value = value;
        // Changes the list's type for this item only; the old one is put back after the children.
        if (typeSet)
            oldType = list->SetType(type);
        text = MHTMLListNode::MarkerText(list->type, list->value);
        // Bulleted and unmarked items count too.
        ++list->value;
    }
    if (!text.empty()) {
        if (!marker) {
            marker = new MHTMLTextNode();
            std::strcpy(marker->name, "listbullet");
            if (paraStyle)
                paraStyle->InsertNode(marker);
        }
        // The text is set at each layout, because the number depends on the items before this one.
        marker->SetText(text.c_str(), text.size());
        if (paraStyle) {
            // The style node is not in the child chain, so its parent is set by hand. Setup and
            // Cleanup must enclose the marker's layout, so that the style does not reach the
            // item's content.
            paraStyle->parent = this;
            paraStyle->Setup(ds);
            MHTMLNode::LayoutChain(marker, host, rect, ds, paraStyle);
            paraStyle->Cleanup(ds);
        } else {
            MHTMLNode::LayoutChain(marker, host, rect, ds, this);
        }
    }
    // The indent comes after the marker, which therefore hangs to the left of the content. A dt
    // takes none.
    bool indent = !IsOfType("dt");
    std::uint32_t indentId = indent ? ds.AddIndent(20, INT_MIN, INT_MAX, true) : 0;
    ds.SetUseEmptyText(false);
    CalculateDisplayChildren(host, rect, ds);
    if (list && typeSet)
        list->SetType(oldType);
    if (indent)
        ds.RemoveIndent(indentId);
    // Ends the item's last line, so that the next item starts below it.
    ds.StartNewLine(host, this, 1);
    ds.y = MHTMLDrawState::Clamp(ds.y + ds.previousLineHeight);
    AddWidthsToParent(false);
}

void MHTMLListItemNode::Draw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds)
{
    if (marker && !marker->Pieces().empty()) {
        // Drawing needs the same Setup and Cleanup around the marker as layout did.
        if (paraStyle) {
            paraStyle->Setup(ds);
            marker->Draw(host, bm, rect, ds);
            paraStyle->Cleanup(ds);
        } else {
            marker->Draw(host, bm, rect, ds);
        }
    }
    DisplayChildren(host, bm, rect, ds);
}

bool MHTMLListItemNode::AdjustLine(MHTMLDrawState& ds, int dx, int dy)
{
    if (ds.ShouldStopAdjusting(this, 0))
        return false;
    ds.ShouldStartAdjusting(this, 0);
    // The marker was laid out before the children, so it is adjusted before them. A false from any
    // step means that the end of the line was reached and ends the whole walk.
    if (marker && !marker->AdjustLine(ds, dx, dy))
        return false;
    if (!AdjustChain(firstChild, ds, dx, dy))
        return false;
    return AdjustAfterChildren(ds, dx, dy);
}

void MHTMLListItemNode::VAlign(int dy)
{
    // The marker is not among the children, so VAlignChildren would leave it behind.
    if (marker)
        marker->VAlign(dy);
    VAlignChildren(dy);
}

bool MHTMLListItemNode::FindInternal(MHTMLFindData& fd)
{
    // Searches the children only; generated markers are not found as text.
    return FindChain(firstChild, fd);
}

} // namespace Qor::html
