// The engine through which the controls reach the HTML subset: parsing a
// control's text into nodes, the draw states of its theme's passes, and
// the search, anchors and page text of the page viewer. Installed when the
// library loads.
#include <list>

#include "MHTMLChatCtl.h"
#include "MHTMLDrawState.h"
#include "MHTMLNode.h"
#include "MHTMLPage.h"
#include "MHTMLParse.h"
#include "mEnhEditCtl.h"

namespace Qor::html {

namespace {

// The control's page as the rich-text area's nodes.
std::list<MHTMLNode*> pageNodes(mEnhEditCtl* ctl)
{
    // The chat view's page holds the nodes its appends made.
    if (auto* chat = dynamic_cast<MHTMLChatCtl*>(ctl))
        return chat->chatView().htmlNodes();
    std::list<MHTMLNode*> out;
    if (ctl && ctl->getHTML())
        for (Qor::MHTMLNode* n : *ctl->getHTML())
            if (auto* mine = dynamic_cast<MHTMLNode*>(n))
                out.push_back(mine);
    return out;
}

class htmlEngine : public mHTMLEngine {
public:
    bool Parse(char const* text, MHTMLNodeList* nodes, bool strict) override
    {
        std::list<MHTMLNode*> made;
        MHTMLParse parser;
        if (!nodes || !parser.Parse(text, &made, strict))
            return false;
        for (MHTMLNode* n : made)
            nodes->push_back(n);
        return true;
    }
    Qor::MHTMLDrawState* newLayoutState(int width) override { return new MHTMLDrawState(width); }
    Qor::MHTMLDrawState* newDrawState(mBitmap* target) override
    {
        auto* ds = new MHTMLDrawState(target);
        if (target)
            ds->widestX = target->getSize().width;
        return ds;
    }
    bool Find(mEnhEditCtl* ctl, int& x1, int& y1, int& x2, int& y2, std::string const& text, bool backward) override
    {
        std::list<MHTMLNode*> nodes = pageNodes(ctl);
        return htmlFind(nodes, x1, y1, x2, y2, text, backward);
    }
    int FindID(mEnhEditCtl* ctl, char const* name) override
    {
        std::list<MHTMLNode*> nodes = pageNodes(ctl);
        return htmlFindID(nodes, name);
    }
    bool PageText(char const* page, std::size_t length, std::string& text) override
    {
        return htmlPageText(page, length, text);
    }
};

htmlEngine engine;

struct registrar {
    registrar() { mHTMLEngine::current = &engine; }
    ~registrar()
    {
        if (mHTMLEngine::current == &engine)
            mHTMLEngine::current = nullptr;
    }
} registered;

} // namespace

} // namespace Qor::html
