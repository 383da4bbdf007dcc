// The HTML parser on arbitrary text, in both closing modes; every tree it
// returns is walked and deleted.
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

#include "MHTMLNode.h"
#include "MHTMLParse.h"

namespace {

// Walks with a work list instead of recursion, so a tree nested or chained as long as the input
// costs heap, not call stack. Reading every link also makes a dangling one show up.
std::size_t countNodes(Qor::html::MHTMLNode* n)
{
    std::size_t count = 0;
    std::list<Qor::html::MHTMLNode*> todo{n};
    while (!todo.empty()) {
        Qor::html::MHTMLNode* c = todo.back();
        todo.pop_back();
        ++count;
        if (c->next)
            todo.push_back(c->next);
        if (c->firstChild)
            todo.push_back(c->firstChild);
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The copy adds the ending zero that Parse needs, since it gets no length; bytes after a zero
    // inside the data stay unseen.
    std::string text(reinterpret_cast<const char*>(data), size);
    for (bool folding : {true, false}) {
        std::list<Qor::html::MHTMLNode*> nodes;
        Qor::html::MHTMLParse parser;
        // A failed parse leaves the list empty, so nothing is left to delete.
        if (!parser.Parse(text.c_str(), &nodes, folding))
            continue;
        std::size_t total = 0;
        for (Qor::html::MHTMLNode* n : nodes)
            total += countNodes(n);
        (void)total;
        for (Qor::html::MHTMLNode* n : nodes)
            delete n;
    }
    return 0;
}
