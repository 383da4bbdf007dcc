// The engine through which the controls reach the HTML subset: parsing a
// control's text into nodes, the draw states of its theme's passes, and the
// links under the mouse. Installed when the library loads.
#include <list>

#include "MHTMLDrawState.h"
#include "MHTMLNode.h"
#include "MHTMLPage.h"
#include "MHTMLParse.h"
#include "mEnhEditCtl.h"
#include "mLaunch.h"

namespace Qor::html {

namespace {

HTMLLinkRec* linkAt(mEnhEditCtl* ctl, mPoint<short> const& p)
{
    if (!ctl || !ctl->getHTML())
        return nullptr;
    std::vector<HTMLLinkRec*> links;
    for (Qor::MHTMLNode* n : *ctl->getHTML())
        n->GetLinks(&links);
    return htmlLinkAt(links, p.x, p.y);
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
    bool IsOverLink(mEnhEditCtl* ctl, mPoint<short> const& docPoint) override
    {
        return linkAt(ctl, docPoint) != nullptr;
    }
    void OpenLinkAt(mEnhEditCtl* ctl, mPoint<short> const& docPoint) override
    {
        HTMLLinkRec* link = linkAt(ctl, docPoint);
        // A link that is no archive page leaves the program only as a URL
        // that is safe to hand to the system, never through a shell.
        if (link && link->entry < 0 && isRemoteSafeURL(link->target.c_str()))
            launchRemoteURL(link->target.c_str());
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
