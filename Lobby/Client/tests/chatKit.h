// Chat views on the test display fed by chat queues, the smiley pictures in
// the test home's parts archive, and counting on a view's page text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "MHTMLDrawState.h"
#include "mBitmap.h"
#include "MHTMLText.h"
#include "chatQueue.h"
#include "mFont.h"
#include "lobbyKit.h"
#include "smileys.h"

namespace chatkit {

using namespace lobbyClientNS;

// The parts archive with the lobby window's pictures and the 16 smileys
// (entries 50 to 65, each 12 x 12).
inline void writePartsWithSmileys(std::string const& prefs)
{
    std::vector<std::tuple<int, int, int>> parts;
    for (int t : {0, 1, 2, 3, 4, 5, 45})
        parts.emplace_back(t, 90, 20);
    for (int b = 13; b <= 42; ++b)
        parts.emplace_back(b, 150, 17);
    for (int s = 50; s <= 65; ++s)
        parts.emplace_back(s, 12, 12);
    lobbykit::writeArchive(prefs + "Lobby/UIParts.SUI", lobbykit::pictures(parts));
}

// The page layout's fonts as the framework keeps them, counting the
// TrueType fonts it loads by number and size.
class countedFonts final : public Qor::html::MHTMLFontSource {
public:
    countedFonts() { Qor::html::setHTMLFontSource(this); }
    ~countedFonts() override { Qor::html::setHTMLFontSource(nullptr); }
    std::map<std::pair<int, int>, int> loads;

protected:
    Qor::mFont* loadFont(bool trueTypeFont, int number, int points) override
    {
        if (trueTypeFont)
            ++loads[{number, points}];
        return MHTMLFontSource::loadFont(trueTypeFont, number, points);
    }
};

inline Qor::html::MHTMLChatCtl* newView()
{
    return new Qor::html::MHTMLChatCtl(1105, Qor::mApp::display, 17, Qor::mRect<short>(0, 0, 300, 200), "",
                                       Qor::mColorSpec(0xFFFFFFFFu), 0, Qor::mColorSpec(0xFF000000u), nullptr);
}

inline std::string page(Qor::html::MHTMLChatCtl* view)
{
    return view->chatView().source();
}

// The view's parsed page in document order: an element as its name, a run of
// text in single quotes ("'hi'").
inline std::vector<std::string> pageNodes(Qor::html::MHTMLChatCtl* view)
{
    using Qor::html::MHTMLNode;
    std::vector<std::string> out;
    std::vector<MHTMLNode const*> todo;
    auto const& roots = view->chatView().htmlNodes();
    for (auto r = roots.rbegin(); r != roots.rend(); ++r)
        todo.push_back(*r);
    while (!todo.empty()) {
        MHTMLNode const* n = todo.back();
        todo.pop_back();
        if (n->kind == MHTMLNode::kText)
            out.push_back("'" + static_cast<Qor::html::MHTMLTextNode const*>(n)->Text() + "'");
        else
            out.emplace_back(n->getName());
        std::vector<MHTMLNode const*> children;
        for (MHTMLNode const* c = n->firstChild; c; c = c->next)
            children.push_back(c);
        todo.insert(todo.end(), children.rbegin(), children.rend());
    }
    return out;
}

// The view's page drawn alone on its white, `width` wide: the rows that hold
// ink, as bands [top, bottom).
inline std::vector<std::pair<int, int>> inkBands(Qor::html::MHTMLChatCtl* view, int width = 300)
{
    Qor::html::MHTMLChatView& v = view->chatView();
    v.CalculateHTML(width, width);
    int const h = std::max(v.pageHeight(), 1);
    std::uint32_t const white = 0xFFFFFFFFu;
    Qor::mBitmap* bm = Qor::mBitmap::create(Qor::mSize<short>(short(width), short(h)), Qor::mColorSpec(white),
                                            Qor::mBitmap::pf32Bit, nullptr);
    v.topLine = v.leftColumn = 0;
    v.RenderHTML(*bm, Qor::mRect<short>(0, 0, short(width), short(h)));
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < h; ++y) {
        bool ink = false;
        for (int x = 0; x < width && !ink; ++x)
            ink = bm->getPixel(Qor::mPoint<short>(short(x), short(y))).value != white;
        if (ink && (bands.empty() || bands.back().second != y))
            bands.emplace_back(y, y + 1);
        else if (ink)
            bands.back().second = y + 1;
    }
    bm->release();
    return bands;
}

inline int occurrences(std::string const& text, std::string const& what)
{
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

} // namespace chatkit
