// Loads word lists and exceptions described by the input, then runs a chat
// line and a name through the filter machinery. Looks for overreads, endless
// loops and masked copies that change length.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "serverHelper.h"
#include "srvContext.h"
#include "srvEnv.h"

using namespace QV_SERVER_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    srvEnv().logLine = [](const char*) {};
    srvContext ctx;
    // Lines: words first ("+w" word, "=w" stand-alone word, "-Nw" exception
    // with offset N-'5' of the last word), then one line of chat text.
    std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        lines.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    std::string text = lines.back();
    lines.pop_back();
    text = text.c_str(); // up to the first NUL

    chatFilterList* last = nullptr;
    for (const std::string& l : lines) {
        if (l.size() < 2)
            continue;
        std::string body = std::string(l.c_str() + 1);
        if ((l[0] == '+' || l[0] == '=') && !body.empty()) {
            auto* e = new chatFilterList(body);
            e->qualifier = l[0] == '=';
            char c = body[0];
            int bucket = (c >= 'a' && c <= 'z') ? c - 'a' : 26;
            e->next = ctx.helper.filterList[bucket];
            ctx.helper.filterList[bucket] = e;
            last = e;
        } else if (l[0] == '-' && last && body.size() >= 2) {
            auto* ex = new chatFilterList(body.substr(1));
            ex->qualifier = body[0] - '5';
            ex->next = last->exceptions;
            last->exceptions = ex;
        }
    }

    ctx.helper.chatFilteringEnabled = true;
    bool isCommand = false, log = false;
    std::string* masked = ctx.helper.processChatMsg(text.c_str(), isCommand, log);
    if (masked && masked->size() != text.size())
        abort();
    delete masked;
    char* copy = ctx.helper.filterChat(text.c_str());
    if (copy && std::strlen(copy) != text.size())
        abort();
    delete[] copy;
    ctx.helper.validateName(text.c_str());
    int pos = 0, len = 0;
    while (pos < int(text.size()) && ctx.helper.findbadword(text.c_str(), pos, len)) {
        if (len <= 0 || pos + len > int(text.size()))
            abort();
        pos += len;
    }
    return 0;
}
