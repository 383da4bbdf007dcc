// The HTML tests' kit: a fixed-width font made in code (glyphs 6 x 10
// pixels, ascent 8) served for both the TrueType and the bitmap font path,
// with the choice between the two set by the test.
#ifndef QV_HTML_TESTKIT_H
#define QV_HTML_TESTKIT_H

#include <cstdint>
#include <vector>

#include "MHTMLDrawState.h"
#include "mAlphaMap.h"
#include "mFont.h"

namespace htmltest {

constexpr int kGlyphW = 6;
constexpr int kGlyphH = 10;
constexpr int kAscent = 8;

// Glyphs 32-255: a space is empty, every other glyph a solid block in
// columns 0-4 and rows 1-7 (so text pixels are easy to find).
inline Qor::mFont* makeFixedFont()
{
    const int count = 224;
    std::vector<unsigned char> strip(static_cast<std::size_t>(count * kGlyphW * kGlyphH), 0);
    for (int g = 1; g < count; ++g)
        for (int y = 1; y < kAscent; ++y)
            for (int x = 0; x < kGlyphW - 1; ++x)
                strip[static_cast<std::size_t>(y * count * kGlyphW + g * kGlyphW + x)] = 255;
    auto* plane = new Qor::mAlphaMap(Qor::mSize<short>(static_cast<short>(count * kGlyphW), kGlyphH), strip.data());
    auto* offsets = new std::uint16_t[count + 1];
    for (int i = 0; i <= count; ++i)
        offsets[i] = static_cast<std::uint16_t>(i * kGlyphW);
    auto* f = new Qor::mFont(plane, count, kAscent - 1, offsets);
    plane->release();
    return f;
}

class FixedFontSource : public Qor::html::MHTMLFontSource {
public:
    FixedFontSource() : fixed(makeFixedFont()) {}
    ~FixedFontSource() override { fixed->release(); }
    bool trueType() override { return useTrueType; }
    Qor::mFont* font(bool tt, int number, int points) override
    {
        lastTrueType = tt;
        lastNumber = number;
        lastPoints = points;
        fixed->addRef();
        return fixed;
    }
    Qor::mFont* archiveFont(Qor::mSuitCase&, int entry, int points) override
    {
        lastNumber = entry;
        lastPoints = points;
        fixed->addRef();
        return fixed;
    }

    bool useTrueType = true;
    bool lastTrueType = false;
    int lastNumber = -1;
    int lastPoints = -1;
    Qor::mFont* fixed;
};

} // namespace htmltest

#include <list>
#include <string>

#include "MHTMLNode.h"
#include "MHTMLParse.h"
#include "MHTMLText.h"

namespace htmltest {

// "kind name" (text runs: kind 'text'), "/level" when not closed, and the
// children in brackets.
inline std::string dumpNode(Qor::html::MHTMLNode* n, int depth = 0)
{
    std::string s = std::to_string(n->kind);
    if (n->kind == Qor::html::MHTMLNode::kText)
        s += "'" + static_cast<Qor::html::MHTMLTextNode*>(n)->Text() + "'";
    else
        s += n->name;
    if (n->openLevel != 0)
        s += "/" + std::to_string(n->openLevel);
    if (n->firstChild && depth < 300) {
        s += "[";
        for (Qor::html::MHTMLNode* c = n->firstChild; c; c = c->next)
            s += (c == n->firstChild ? "" : " ") + dumpNode(c, depth + 1);
        s += "]";
    }
    return s;
}

inline std::string dumpList(std::list<Qor::html::MHTMLNode*> const& nodes)
{
    std::string s;
    for (Qor::html::MHTMLNode* n : nodes)
        s += (s.empty() ? "" : " ") + dumpNode(n);
    return s;
}

// Every node of the trees in document order.
inline void collect(Qor::html::MHTMLNode* n, std::vector<Qor::html::MHTMLNode*>& out)
{
    for (; n; n = n->next) {
        out.push_back(n);
        collect(n->firstChild, out);
    }
}

inline std::vector<Qor::html::MHTMLNode*> allNodes(std::list<Qor::html::MHTMLNode*> const& nodes, int kind = -1)
{
    std::vector<Qor::html::MHTMLNode*> all, out;
    for (Qor::html::MHTMLNode* n : nodes)
        collect(n, all);
    for (Qor::html::MHTMLNode* n : all)
        if (kind < 0 || n->kind == kind)
            out.push_back(n);
    return out;
}

struct Piece {
    std::string text;
    int x, y, w, h;
};

// The placed pieces of every text run, in document order.
inline std::vector<Piece> pieces(std::list<Qor::html::MHTMLNode*> const& nodes)
{
    std::vector<Piece> out;
    for (Qor::html::MHTMLNode* n : allNodes(nodes, Qor::html::MHTMLNode::kText)) {
        auto* t = static_cast<Qor::html::MHTMLTextNode*>(n);
        for (auto const& p : t->Pieces())
            out.push_back({t->Text().substr(static_cast<std::size_t>(p.textPos), static_cast<std::size_t>(p.count)),
                           p.x, p.y, p.width, p.height});
    }
    return out;
}

// Sets the kit's font source for the life of a test.
struct FontScope {
    FontScope() { Qor::html::setHTMLFontSource(&fonts); }
    ~FontScope() { Qor::html::setHTMLFontSource(nullptr); }
    FixedFontSource fonts;
};

} // namespace htmltest

#endif
