// Fuzz target: chat text as other players send it, cleaned, given its
// smileys and appended to a real chat view on a headless display (a queue
// of three lines, so that rebuilds run too). The page the view then holds
// may name no element but the page frame, line breaks, bold, italic, font,
// links, smiley pictures and the style reset.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <strings.h>

#include <mApp.h>
#include <mModule.h>
#include <macIFace.h>

#include "MHTMLChatCtl.h"
#include "MHTMLNode.h"
#include "chatQueue.h"
#include "fuzzApp.h"
#include "headlessDisplay.h"

namespace {

using Qor::html::MHTMLNode;

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    clientfuzz::startFuzzApp("lobbychatfuzz");
    static testkit::headlessDisplay display;
    Qor::mApp::display = &display;
}

bool allowed(MHTMLNode const* n)
{
    // LinkStyle: the style the parser gives a link's text.
    static char const* const names[] = {"html", "body", "br", "b", "i", "font", "a", "resettext", "LinkStyle"};
    // Text and the parser's own style end and reset marks.
    int const kind = n->getKind();
    if (kind == MHTMLNode::kText || kind == MHTMLNode::kTextStyleEnd || kind == MHTMLNode::kTextStyleReset)
        return true;
    char const* name = n->getName();
    if (name[0] == '/')
        ++name;
    for (char const* ok : names)
        if (::strcasecmp(name, ok) == 0)
            return true;
    return ::strcasecmp(name, "img") == 0;
}

void check(std::list<MHTMLNode*> const& roots)
{
    std::list<MHTMLNode const*> todo(roots.begin(), roots.end());
    while (!todo.empty()) {
        MHTMLNode const* n = todo.back();
        todo.pop_back();
        if (!allowed(n)) {
            std::fprintf(stderr, "element %s (kind %d) in a chat page\n", n->getName(), n->getKind());
            std::abort();
        }
        for (MHTMLNode const* c = n->firstChild; c; c = c->next)
            todo.push_back(c);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    setUp();
    auto* view = new Qor::html::MHTMLChatCtl(1105, Qor::mApp::display, 17, Qor::mRect<short>(0, 0, 300, 200), "",
                                             Qor::mColorSpec(0xFFFFFFFFu), 0, Qor::mColorSpec(0xFF000000u), nullptr);
    {
        lobbyClientNS::smileyPictures pictures;
        lobbyClientNS::cChatQueue queue(pictures, view, 3, nullptr);
        // Lines end at each newline; the first byte of each picks the colour.
        std::string const all(reinterpret_cast<char const*>(data), size);
        std::size_t from = 0;
        while (from < all.size()) {
            std::size_t end = all.find('\n', from);
            if (end == std::string::npos)
                end = all.size();
            std::string const line = all.substr(from, end - from);
            unsigned long const colour = line.empty() ? 0 : (static_cast<unsigned char>(line[0]) % 3) * 0x8000;
            queue.appendChat("<ann>", line.c_str(), !line.empty() && line[0] == '!', colour);
            from = end + 1;
        }
        check(view->chatView().htmlNodes());
    }
    delete view;
    return 0;
}
