// Style markers (font, size, weight, slant, decoration, colours,
// alignment), their end and reset markers, links and attribute helpers.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "MHTMLDrawState.h"
#include "MHTMLText.h"

namespace Qor::html {

// Skips leading blanks, takes one optional sign and reads digits up to the first other character,
// so "12px" gives 12. On false, value and percent are left untouched, which lets callers chain it
// in conditions. The percent flag needs the sign directly after the digits: "50%" sets it, "50 %"
// does not.
bool htmlParseInt(const char* text, int& value, bool* percent)
{
    if (!text)
        return false;
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool neg = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    long v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        // Capping at each step, not at the end, keeps v from overflowing on a very long run of
        // digits.
        v = std::min(v * 10 + (*p - '0'), 1000000L);
        ++p;
    }
    value = static_cast<int>(neg ? -v : v);
    if (percent)
        *percent = *p == '%';
    return true;
}

// Alignment codes are 1 for left, 2 for center and 4 for right, the same numbers Declaration
// stores for text-align. Null and unknown words fall back to left.
int htmlAlignValue(const char* value)
{
    if (!value)
        return 1;
    if (MHTMLNode::SameName(value, "right"))
        return 4;
    if (MHTMLNode::SameName(value, "center"))
        return 2;
    return 1;
}

// Returns the style node that sits as the owner's first child, creating it on first use. Repeated
// calls with the same name get the same node, so the styles from several attributes add up in one
// place.
MHTMLTextStyleNode* htmlStyleWrapper(MHTMLNode* owner, const char* wrapperName)
{
    if (owner->firstChild && owner->firstChild->kind == MHTMLNode::kTextStyle &&
        owner->firstChild->IsOfType(wrapperName))
        return static_cast<MHTMLTextStyleNode*>(owner->firstChild);
    auto* w = new MHTMLTextStyleNode(wrapperName);
    // First child: whatever the node already holds moves into the wrapper.
    MHTMLNode* old = owner->firstChild;
    owner->firstChild = owner->lastChild = nullptr;
    owner->insertTarget = nullptr;
    owner->InsertNode(w);
    for (MHTMLNode* c = old; c;) {
        // The next pointer is read before InsertNode takes the child, because the insertion
        // relinks it.
        MHTMLNode* nx = c->next;
        w->InsertNode(c);
        c = nx;
    }
    // From here on new content goes into the wrapper, so children parsed after the attributes are
    // styled as well.
    owner->insertTarget = w;
    owner->styleStack.push_back(w);
    return w;
}

// ---- style node ----------------------------------------------------------------

MHTMLTextStyleNode::MHTMLTextStyleNode(const char* n) : MHTMLNode(n, kTextStyle) {}

void MHTMLTextStyleNode::AddParameter(const char* n, const char* v)
{
    if (SameName(n, "style")) {
        AddStyle(v);
    } else if (SameName(n, "color")) {
        // A colour that fails to parse leaves colourSet as it was, so one bad value does not
        // cancel an earlier good one.
        colourSet = GetColor(v, colour) || colourSet;
    } else if (SameName(n, "background-color") || SameName(n, "back")) {
        backSet = GetColor(v, background) || backSet;
    } else if (SameName(n, "size")) {
        int s = 0;
        // Zero is ignored. The parse also fails on null, which is what makes reading v[0] below
        // possible.
        if (htmlParseInt(v, s) && s != 0) {
            size.set = true;
            // A sign makes the size relative: "+1" is added to the current size in Setup, while
            // "3" selects a size outright.
            sizeRelative = v[0] == '+' || v[0] == '-' || ((v[0] == ' ' || v[0] == '\t') && std::strpbrk(v, "+-"));
            size.value = s;
        }
    } else if (SameName(n, "face")) {
        // Any face switches the mono setting: "monotype" turns it on and another name turns it
        // off.
        mono.set = true;
        mono.value = v && SameName(v, "monotype");
    } else if (SameName(n, "align")) {
        Declaration("text-align", v ? v : "");
    } else {
        MHTMLNode::AddParameter(n, v);
    }
}

// Cuts the text at semicolons and each piece at its first colon, then passes the trimmed halves to
// Declaration in order, so a later declaration overrides an earlier one for the same property.
// Pieces without a colon are skipped, and a piece is cut off after 255 characters.
void MHTMLTextStyleNode::AddStyle(const char* decl)
{
    if (!decl)
        return;
    const char* p = decl;
    while (*p) {
        const char* semi = std::strchr(p, ';');
        std::size_t n = semi ? static_cast<std::size_t>(semi - p) : std::strlen(p);
        std::string one(p, std::min<std::size_t>(n, 255));
        std::size_t colon = one.find(':');
        if (colon != std::string::npos) {
            auto trim = [](std::string s) {
                std::size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
                return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
            };
            Declaration(trim(one.substr(0, colon)).c_str(), trim(one.substr(colon + 1)).c_str());
        }
        if (!semi)
            break;
        p = semi + 1;
    }
}

// Records one property in the fields that Setup later applies. Nothing reaches the draw state
// here, and a property or value that matches no case leaves the fields alone.
void MHTMLTextStyleNode::Declaration(const char* n, const char* v)
{
    static const char* sizes[] = {"xx-small", "x-small", "small", "medium", "large", "x-large", "xx-large"};
    if (SameName(n, "background-color") || SameName(n, "back")) {
        backSet = GetColor(v, background) || backSet;
    } else if (SameName(n, "color")) {
        colourSet = GetColor(v, colour) || colourSet;
    } else if (SameName(n, "font-size")) {
        for (int i = 0; i < 7; ++i)
            if (SameName(v, sizes[i])) {
                // Named sizes are stored counting from 1, like the numbers of the size attribute:
                // "medium" is index 3 and is stored as 4.
                size = {true, i + 1, 0};
                sizeRelative = false;
            }
        if (SameName(v, "larger") || SameName(v, "smaller")) {
            size = {true, SameName(v, "larger") ? 1 : -1, 0};
            sizeRelative = true;
        }
    } else if (SameName(n, "font-style")) {
        if (SameName(v, "italic") || SameName(v, "oblique"))
            italic = {true, 1, 0};
        else if (SameName(v, "normal"))
            italic = {true, 0, 0};
    } else if (SameName(n, "font-weight")) {
        int w = 0;
        // Weights above 400 count as bold, so 400 is normal and 500 is bold. Text that is not a
        // number goes on to the named weights.
        if (htmlParseInt(v, w) && w != 0)
            bold = {true, w > 400, 0};
        else if (SameName(v, "bold") || SameName(v, "bolder"))
            bold = {true, 1, 0};
        else if (SameName(v, "lighter") || SameName(v, "normal"))
            bold = {true, 0, 0};
    } else if (SameName(n, "text-align")) {
        // Justify keeps whatever alignment was set before instead of falling to left.
        if (SameName(v, "justify"))
            return;
        alignment = {true, SameName(v, "right") ? 4 : (SameName(v, "center") ? 2 : 1), 0};
    } else if (SameName(n, "text-decoration") || SameName(n, "font-decoration")) {
        if (SameName(v, "line-through")) {
            // Underline and strike exclude each other here: line-through stores underline off and
            // strike on, and underline does the reverse.
            decoration = {true, 0, 0};
            strikeValue = true;
        } else if (SameName(v, "underline")) {
            decoration = {true, 1, 0};
            strikeValue = false;
        } else if (SameName(v, "none")) {
            decoration = {true, 0, 0};
            strikeValue = false;
        }
    }
}

// Applies the fields that are set and keeps the value each setter returns, which Cleanup needs to
// restore the former state. Colours go on stacks instead. Every Setup has to be paired with one
// Cleanup or a reset before the next, since a second Setup would overwrite the saved values.
void MHTMLTextStyleNode::Setup(MHTMLDrawState& ds)
{
    if (alignment.set)
        alignment.old = ds.SetAlign(alignment.value);
    if (mono.set)
        mono.old = ds.SetMonoFont(mono.value != 0);
    if (bold.set)
        bold.old = ds.SetFontBold(bold.value != 0);
    if (italic.set)
        italic.old = ds.SetFontItalic(italic.value != 0);
    if (decoration.set) {
        oldUnderline = ds.SetFontUnderline(decoration.value != 0);
        oldStrike = ds.SetFontStrike(strikeValue);
    }
    // Absolute sizes count from 1 while SetFont counts from 0, hence the minus one: a stored 4
    // becomes 3. A relative size of 1 on a current size of 3 gives 4.
    if (size.set)
        size.old = ds.SetFont(sizeRelative ? ds.size + size.value : size.value - 1);
    if (colourSet)
        ds.PushColor(colour);
    if (backSet)
        ds.PushBackgroundColor(background);
    applied = true;
    ds.activeStyles.push_back(this);
}

// Undoes Setup in the opposite order. The applied flag turns a second call into a no-op, so the
// colour stacks are not popped twice.
void MHTMLTextStyleNode::Cleanup(MHTMLDrawState& ds)
{
    if (!applied)
        return;
    if (backSet)
        ds.PopBackgroundColor();
    if (colourSet)
        ds.PopColor();
    if (size.set)
        ds.SetFont(size.old);
    if (decoration.set) {
        ds.SetFontUnderline(oldUnderline);
        ds.SetFontStrike(oldStrike);
    }
    if (italic.set)
        ds.SetFontItalic(italic.old != 0);
    if (bold.set)
        ds.SetFontBold(bold.old != 0);
    if (mono.set)
        ds.SetMonoFont(mono.old != 0);
    if (alignment.set)
        ds.SetAlign(alignment.old);
    applied = false;
    // The search runs from the back to find the latest entry for this node. A reverse iterator's
    // base lies one element further on, so next(it).base() is the forward iterator to the entry
    // itself.
    auto it = std::find(ds.activeStyles.rbegin(), ds.activeStyles.rend(), this);
    if (it != ds.activeStyles.rend())
        ds.activeStyles.erase(std::next(it).base());
}

// Forgets that the style is in force without restoring anything, because the reset marker has
// already reset the draw state. An end marker met later then finds applied false and does nothing.
void MHTMLTextStyleNode::ResetText(MHTMLDrawState& ds)
{
    applied = false;
    MHTMLNode::ResetText(ds);
}

// The style is still in force on return. The end marker that points to this node takes it back
// through Cleanup.
void MHTMLTextStyleNode::Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*&)
{
    Setup(ds);
    CalculateDisplayChildren(host, rect, ds);
    AddWidthsToParent(true);
}

void MHTMLTextStyleNode::Draw(MHTMLHost* host, mBitmap& bm, mRect<short> const& rect, MHTMLDrawState& ds)
{
    Setup(ds);
    DisplayChildren(host, bm, rect, ds);
}

// ---- end and reset markers ----------------------------------------------------------

MHTMLTextStyleEndNode::MHTMLTextStyleEndNode(const char* n, MHTMLTextStyleNode* s)
    : MHTMLNode(n, kTextStyleEnd), style(s)
{
}

// Ends the style at the marker's place in the flow, in layout and in drawing alike. A marker
// without a style has no effect.
void MHTMLTextStyleEndNode::Layout(MHTMLHost*, mRect<short> const&, MHTMLDrawState& ds, MHTMLNode*&)
{
    if (style)
        style->Cleanup(ds);
}

void MHTMLTextStyleEndNode::Draw(MHTMLHost*, mBitmap&, mRect<short> const&, MHTMLDrawState& ds)
{
    if (style)
        style->Cleanup(ds);
}

MHTMLTextStyleResetNode::MHTMLTextStyleResetNode() : MHTMLNode("resettext", kTextStyleReset) {}

namespace {

// Climbs the parent links to the root. Null gives null.
MHTMLNode* topAncestor(MHTMLNode* n)
{
    while (n && n->parent)
        n = n->parent;
    return n;
}

} // namespace

// Resets the draw state first and then tells the whole tree from the root, so open style nodes
// drop their applied flag instead of restoring old values later. The caller receives the root
// through parentOut, or null if the marker has no parent.
void MHTMLTextStyleResetNode::Layout(MHTMLHost*, mRect<short> const&, MHTMLDrawState& ds, MHTMLNode*& parentOut)
{
    MHTMLNode* top = topAncestor(parent);
    ds.ResetText();
    if (top)
        top->ResetText(ds);
    parentOut = top;
}

void MHTMLTextStyleResetNode::Draw(MHTMLHost*, mBitmap&, mRect<short> const&, MHTMLDrawState& ds)
{
    MHTMLNode* top = topAncestor(parent);
    ds.ResetText();
    if (top)
        top->ResetText(ds);
}

// ---- links ------------------------------------------------------------------------

MHTMLANode::MHTMLANode() : MHTMLNode("a", kA) {}

// Splits a link into a target and an entry number, where -1 means no entry. "page/12" gives "page"
// and 12, "12" gives an empty target and 12, "5#top" gives "#top" and 5, and "#top" gives "#top"
// and 0. Whatever fits none of these forms stays whole in the target.
void MHTMLANode::HandleHRef(const char* value, std::string& t, int& e)
{
    std::string v = value ? value : "";
    e = -1;
    t = v;
    auto digitsOnly = [](std::string const& s) {
        // Nine digits at most keep the number inside an int, so atoi cannot overflow.
        return !s.empty() && s.size() <= 9 &&
               std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    };
    std::size_t sep = v.find_last_of("/\\");
    std::size_t hash = v.find_last_of('#');
    // The number at the front of the value, when there is one.
    std::size_t nd = 0;
    while (nd < v.size() && std::isdigit(static_cast<unsigned char>(v[nd])))
        ++nd;
    // A '#' behind the last separator belongs to the tail. In "a/b#c" the tail is "b#c", which is
    // no number, so the value is kept whole with entry -1.
    if (sep != std::string::npos && (hash == std::string::npos || hash > sep)) {
        std::string tail = v.substr(sep + 1);
        if (digitsOnly(tail)) {
            t = v.substr(0, sep);
            e = std::atoi(tail.c_str());
        }
        return;
    }
    if (sep == std::string::npos && hash == std::string::npos) {
        if (digitsOnly(v)) {
            t.clear();
            e = std::atoi(v.c_str());
        }
        return;
    }
    // A '#': a number (or nothing) in front of it names the page.
    std::size_t firstHash = v.find('#');
    // The first '#' must directly follow the leading digits and come before the last separator, so
    // "5#a/b" still splits into "#a/b" and 5.
    if (firstHash == nd && nd <= 9 && (sep == std::string::npos || sep > firstHash)) {
        t = v.substr(firstHash);
        e = nd ? std::atoi(v.substr(0, nd).c_str()) : 0;
    }
}

// The link colours and the style attribute share one wrapper, so attribute order counts: a style
// given after href overrides blue and underline, one given before is overridden. Attributes not
// named here are dropped and do not reach the base class.
void MHTMLANode::AddParameter(const char* n, const char* v)
{
    if (SameName(n, "href")) {
        HandleHRef(v, target, entry);
        hasHref = true;
        MHTMLTextStyleNode* w = htmlStyleWrapper(this, "LinkStyle");
        w->AddStyle("color:blue;text-decoration:underline");
    } else if (SameName(n, "style")) {
        htmlStyleWrapper(this, "LinkStyle")->AddStyle(v);
    } else if (SameName(n, "name") || SameName(n, "id")) {
        id = v ? v : "";
    }
}

void MHTMLANode::Layout(MHTMLHost* host, mRect<short> const& rect, MHTMLDrawState& ds, MHTMLNode*&)
{
    // An anchor that just carries a name has neither target nor entry and lays out as plain
    // content.
    bool active = !target.empty() || entry >= 0;
    if (active)
        ds.SetLink(target.c_str(), entry);
    CalculateDisplayChildren(host, rect, ds);
    AddWidthsToParent(true);
    // Switched off after the children, so that content following the anchor is not part of the
    // link.
    if (active)
        ds.linkActive = false;
}

} // namespace Qor::html
