// The HTML scanner: text runs, tags, comments, declarations, head
// sections and script bodies, feeding the open-node stack.
#include "MHTMLParse.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "MHTMLList.h"
#include "MHTMLNode.h"
#include "MHTMLTable.h"
#include "MHTMLText.h"

namespace Qor::html {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool onlyBlanks(const char* s, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (!isBlank(s[i]))
            return false;
    return true;
}

// Case-insensitive prefix test at p (bounded by end).
bool startsNoCase(const char* p, const char* end, const char* word)
{
    for (; *word; ++p, ++word)
        if (p >= end || std::tolower(static_cast<unsigned char>(*p)) != *word)
            return false;
    return true;
}

} // namespace

MHTMLParse::~MHTMLParse()
{
    Reset();
}

void MHTMLParse::Reset()
{
    stack.clear();
    openItems.clear();
    openRows.clear();
    openCells.clear();
    tableJunk.clear();
    paragraphOpen = false;
    headMode = false;
    tableDepth = 0;
}

void MHTMLParse::DeleteAll()
{
    for (MHTMLNode* n : stack)
        delete n;
    for (MHTMLNode* n : tableJunk)
        delete n;
    Reset();
}

bool MHTMLParse::Fail(const char* why)
{
    failure = why;
    return false;
}

bool MHTMLParse::Parse(const char* source, std::list<MHTMLNode*>* list, bool closeByFolding)
{
    Reset();
    failure.clear();
    if (!source || !list)
        return Fail("no text");
    text = source;
    length = std::strlen(source);
    pos = textStart = 0;
    searchBudget = 20000000;
    scriptsIndexed = false;
    lastGt = std::string::npos;
    for (std::size_t i = length; i-- > 0;)
        if (text[i] == '>') {
            lastGt = i;
            break;
        }
    while (FindTag()) {
    }
    if (!failure.empty() || pos < length) {
        if (failure.empty())
            failure = "the text ends inside a tag";
        DeleteAll();
        return false;
    }
    // Junk of a table that never ended is shown where the text ended.
    for (MHTMLNode* j : tableJunk)
        stack.push_back(j);
    tableJunk.clear();
    CloseOpenNodes(closeByFolding);
    list->clear();
    for (MHTMLNode* n : stack) {
        Flatten(n);
        list->push_back(n);
    }
    stack.clear();
    Reset();
    return true;
}

void MHTMLParse::Flatten(MHTMLNode* root)
{
    // Content below the deepest level allowed moves up to stand after its
    // parent, so that no walk over the tree recurses deeper than that.
    root->parent = nullptr;
    std::vector<std::pair<MHTMLNode*, int>> todo{{root, 1}};
    while (!todo.empty()) {
        auto [n, depth] = todo.back();
        todo.pop_back();
        if (depth >= kMaxDepth && n->firstChild) {
            MHTMLNode* first = n->firstChild;
            MHTMLNode* last = n->lastChild;
            n->firstChild = n->lastChild = nullptr;
            n->insertTarget = nullptr;
            last->next = n->next;
            if (n->next)
                n->next->prev = last;
            first->prev = n;
            n->next = first;
            for (MHTMLNode* c = first;; c = c->next) {
                c->parent = n->parent;
                if (c == last)
                    break;
            }
            if (n->parent && n->parent->lastChild == n)
                n->parent->lastChild = last;
        }
        n->treeHeight = 1;
        if (n->next && depth > 1)
            todo.push_back({n->next, depth});
        for (MHTMLNode* c = n->firstChild; c; c = c->next)
            c->parent = n;
        if (n->firstChild)
            todo.push_back({n->firstChild, depth + 1});
    }
    // Parents are set again by every layout.
    std::vector<MHTMLNode*> all{root};
    while (!all.empty()) {
        MHTMLNode* n = all.back();
        all.pop_back();
        n->parent = nullptr;
        for (MHTMLNode* c = n->firstChild; c; c = c->next)
            all.push_back(c);
    }
}

void MHTMLParse::PushText(std::size_t from, std::size_t to)
{
    if (to <= from || headMode)
        return;
    if (stack.empty() && onlyBlanks(text + from, to - from))
        return;
    stack.push_back(new MHTMLTextNode(text + from, to - from));
}

bool MHTMLParse::FindTag()
{
    if (pos >= length) {
        PushText(textStart, length);
        textStart = length;
        return false;
    }
    const char* lt = static_cast<const char*>(std::memchr(text + pos, '<', length - pos));
    if (!lt) {
        PushText(textStart, length);
        pos = textStart = length;
        return false;
    }
    std::size_t at = static_cast<std::size_t>(lt - text);
    std::size_t end = length;
    if (at + 1 < end && text[at + 1] == '!') {
        PushText(textStart, at);
        const char* stop;
        std::size_t skip;
        if (at + 2 < end && text[at + 2] == '-') {
            stop = std::strstr(text + at, "-->");
            skip = 3;
        } else {
            stop = static_cast<const char*>(std::memchr(text + at, '>', end - at));
            skip = 1;
        }
        if (!stop)
            return Fail(skip == 3 ? "a comment does not end" : "a declaration does not end");
        pos = textStart = static_cast<std::size_t>(stop - text) + skip;
        return true;
    }
    bool endTag = at + 1 < end && text[at + 1] == '/';
    if (at + 1 >= end)
        return Fail("the text ends after '<'");
    std::size_t nameStart = at + (endTag ? 2 : 1);
    // Eleven characters already make it no name: the scan stops there, so
    // that a run of '<' without blanks is not scanned again from each one.
    std::size_t nameEnd = nameStart;
    while (nameEnd < end && nameEnd - nameStart <= 10 && !isBlank(text[nameEnd]) && text[nameEnd] != '>')
        ++nameEnd;
    if (nameEnd == nameStart) {
        // "<" not followed by a name: shown as text.
        PushText(textStart, at);
        std::size_t from = endTag ? at + 1 : at;
        std::size_t stop = from;
        while (stop < end && text[stop] != '>' && (stop == from || text[stop] != '<'))
            ++stop;
        if (stop < end && text[stop] == '>')
            ++stop;
        PushText(from, stop);
        pos = textStart = stop;
        return true;
    }
    if (nameEnd - nameStart > 10) {
        // Too long for a tag name: part of the text that follows.
        pos = at + 1;
        return true;
    }
    PushText(textStart, at);
    return endTag ? EndTag(nameStart, nameEnd) : StartTag(nameStart, nameEnd);
}

bool MHTMLParse::TagEnd(std::size_t from, std::size_t& stop, bool& atGt) const
{
    // The tag ends at its '>', or before a '<' that comes first; it only
    // needs some '>' later on, which the last one in the text answers
    // without a search to the end from every tag.
    std::size_t p = from;
    while (p < length && text[p] != '<' && text[p] != '>')
        ++p;
    atGt = p < length && text[p] == '>';
    stop = p;
    return atGt || (lastGt != std::string::npos && lastGt > from);
}

bool MHTMLParse::EndTag(std::size_t nameStart, std::size_t nameEnd)
{
    std::size_t stop = 0;
    bool atGt = false;
    if (!TagEnd(nameEnd, stop, atGt))
        return Fail("an end tag has no '>'");
    pos = textStart = atGt ? stop + 1 : stop;
    std::string name(text + nameStart, nameEnd - nameStart);
    if (MHTMLNode::SameName(name.c_str(), "head")) {
        headMode = false;
        return true;
    }
    if (MHTMLNode::SameName(name.c_str(), "p"))
        paragraphOpen = false;
    MatchNode(name.c_str(), true);
    return true;
}

bool MHTMLParse::StartTag(std::size_t nameStart, std::size_t nameEnd)
{
    std::size_t a = nameEnd;
    while (a < length && isBlank(text[a]))
        ++a;
    std::size_t attrEnd = 0;
    bool atGt = false;
    if (!TagEnd(a, attrEnd, atGt))
        return Fail("a start tag has no '>'");
    pos = textStart = atGt ? attrEnd + 1 : attrEnd;
    std::string name(text + nameStart, nameEnd - nameStart);
    if (MHTMLNode::SameName(name.c_str(), "head")) {
        headMode = true;
        return true;
    }
    if (headMode)
        return true;
    MHTMLNode* node = CreateNode(name);
    GetParameters(node, std::string(text + a, attrEnd - a));
    stack.push_back(node);
    if (MHTMLNode::SameName(name.c_str(), "script"))
        SkipScript(pos);
    if (MHTMLNode::SameName(name.c_str(), "blockquote"))
        paragraphOpen = false;
    return true;
}

void MHTMLParse::IndexScripts()
{
    // Every script start and end in the text, found once per parse, and for
    // each the end that balances a script opened just before it: a page of
    // unclosed script starts is then not searched to its end from each one.
    scriptsIndexed = true;
    scriptTags.clear();
    scriptEnds.clear();
    const char* end = text + length;
    std::vector<int> level{0}; // starts minus ends before each tag
    for (const char* p = text; p < end; ++p) {
        p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
        if (!p)
            break;
        int step = startsNoCase(p + 1, end, "/script") ? -1 : (startsNoCase(p + 1, end, "script") ? 1 : 0);
        if (!step)
            continue;
        scriptTags.push_back(static_cast<std::size_t>(p - text));
        level.push_back(level.back() + step);
    }
    // The first later level below a tag's own: the end tag just before it.
    scriptEnds.assign(scriptTags.size(), -1);
    std::vector<std::size_t> lower;
    for (std::size_t k = level.size(); k-- > 0;) {
        while (!lower.empty() && level[lower.back()] >= level[k])
            lower.pop_back();
        if (k < scriptTags.size() && !lower.empty())
            scriptEnds[k] = static_cast<long>(lower.back()) - 1;
        lower.push_back(k);
    }
}

void MHTMLParse::SkipScript(std::size_t from)
{
    if (!scriptsIndexed)
        IndexScripts();
    auto first = std::lower_bound(scriptTags.begin(), scriptTags.end(), from);
    std::size_t k = static_cast<std::size_t>(first - scriptTags.begin());
    if (k < scriptTags.size() && scriptEnds[k] >= 0) {
        pos = textStart = scriptTags[static_cast<std::size_t>(scriptEnds[k])];
        return;
    }
    std::size_t p = from;
    while (p < length && text[p] != '<' && text[p] != '>')
        ++p;
    pos = textStart = p;
}

void MHTMLParse::GetParameters(MHTMLNode* node, const std::string& attrs)
{
    std::size_t i = 0, n = attrs.size();
    auto blank = [&](std::size_t k) { return isBlank(attrs[k]); };
    while (i < n) {
        while (i < n && blank(i))
            ++i;
        if (i >= n)
            return;
        std::size_t eq = attrs.find('=', i);
        std::size_t sp = attrs.find(' ', i), tab = attrs.find('\t', i);
        if (eq != std::string::npos && eq < sp && eq < tab) {
            std::string name;
            for (std::size_t k = i; k < eq; ++k)
                if (!blank(k))
                    name += attrs[k];
            i = eq + 1;
            while (i < n && blank(i))
                ++i;
            std::string value;
            if (i < n && attrs[i] == '"') {
                std::size_t q = attrs.find('"', i + 1);
                bool last = q == std::string::npos;
                value = attrs.substr(i + 1, last ? std::string::npos : q - i - 1);
                node->AddParameter(name.c_str(), value.c_str());
                if (last)
                    return;
                i = q + 1;
            } else {
                std::size_t e = i;
                while (e < n && !blank(e))
                    ++e;
                value = attrs.substr(i, e - i);
                node->AddParameter(name.c_str(), value.c_str());
                i = e;
            }
        } else {
            std::size_t e = std::min(sp, tab);
            if (e == std::string::npos)
                e = n;
            std::string word = attrs.substr(i, e - i);
            node->AddParameter(word.c_str(), nullptr);
            i = e;
        }
    }
}

} // namespace Qor::html
