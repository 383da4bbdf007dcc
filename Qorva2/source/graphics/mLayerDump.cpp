// Writing the display's layer tree as JSON on request (see mLayerDump.h).
#include "mLayerDump.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "mApp.h"
#include "mDisplay.h"
#include "mLayer.h"
#include "mSafeSave.h"

namespace Qor::layerDump {

namespace {

// The list lives inside the function so that it exists before its first use, even when a describer
// is added during static initialisation elsewhere.
std::vector<describer>& describers()
{
    static std::vector<describer> list;
    return list;
}

// Raised before it is printed, so the first dump carries seq 1.
std::uint32_t dumpCount = 0;

// The display's own kind names the framework types it can tell apart itself.
char const* typeKind(std::int32_t type)
{
    switch (type) {
    case mLayer::ltSprite:
        return "sprite";
    case mLayer::ltComposite:
    case mLayer::ltHungry:
        return "composite";
    case mLayer::ltControl:
        return "control";
    case mLayer::ltDialog:
        return "dialog";
    case mLayer::ltVideo:
        return "video";
    default:
        return "layer";
    }
}

struct walker {
    std::string out;
    bool first = true;

    // Writes the layer before its children, and each child's position is added to its parent's.
    // With origin (10, 20) and a layer at (5, 5), x and y are 15 and 25, and the children are
    // visited with that as their origin.
    void visit(mLayer* l, mPoint<short> origin, bool shown, int depth, std::int32_t parentId)
    {
        std::int32_t const type = l->getType();
        // Returns before the comma logic, so a skipped layer leaves no stray separator. Anything
        // beneath it is skipped too.
        if (type == mLayer::ltPlaceHolder)
            return;
        mPoint<short> const pos = l->getPosition();
        mSize<short> const size = l->getSize();
        int const x = origin.x + pos.x, y = origin.y + pos.y;
        description d;
        // Describers added last are asked first, and the first to return true ends the search.
        for (auto it = describers().rbegin(); it != describers().rend(); ++it)
            if ((*it)(l, d))
                break;
        if (d.kind.empty())
            d.kind = typeKind(type);
        // Only numbers and fixed words pass through this buffer; kind and extra can be of any
        // length and are appended to the string directly.
        char head[256];
        std::snprintf(head, sizeof head,
                      "{\"id\":%u,\"parent\":%d,\"depth\":%d,\"type\":%d,\"x\":%d,\"y\":%d,\"w\":%d,\"h\":%d,"
                      "\"visible\":%s,\"kind\":",
                      static_cast<unsigned>(l->getId()), static_cast<int>(parentId), depth, static_cast<int>(type), x,
                      y, static_cast<int>(size.width), static_cast<int>(size.height), shown ? "true" : "false");
        out += first ? "\n" : ",\n";
        first = false;
        out += head;
        out += layerDump::quoted(d.kind);
        // The extra text goes in unescaped, so a describer must supply finished JSON members
        // without a leading comma.
        if (!d.extra.empty())
            out += "," + d.extra;
        out += "}";
        // This test must come before the cast below, which is valid only for layers that hold
        // children.
        if (!mLayer::hasChildren(type))
            return;
        auto* comp = static_cast<mCompLayer*>(l);
        // A child counts as visible only if every layer above it is shown as well.
        for (mLayer* c = comp->getFirstChild(); c; c = c->getNext())
            visit(c, mPoint<short>(static_cast<short>(x), static_cast<short>(y)), shown && comp->shows(c), depth + 1,
                  static_cast<std::int32_t>(l->getId()));
    }
};

} // namespace

void addDescriber(describer fn)
{
    if (!fn)
        return;
    // A second registration is ignored and does not move the describer in the order of asking.
    for (describer known : describers())
        if (known == fn)
            return;
    describers().push_back(fn);
}

void removeDescriber(describer fn)
{
    auto& list = describers();
    std::erase(list, fn);
}

// Each input byte is taken as one character. Bytes from 0x80 up become two UTF-8 bytes, so 0xE9
// turns into 0xC3 0xA9; text that is already UTF-8 would be encoded twice.
std::string quoted(std::string const& text)
{
    std::string q = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            q += '\\';
            q += static_cast<char>(c);
        } else if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            q += esc;
        } else if (c < 0x80) {
            q += static_cast<char>(c);
        } else {
            q += static_cast<char>(0xC0 | (c >> 6));
            q += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return q + "\"";
}

std::string toJson(mDisplay& display)
{
    walker w;
    mSize<short> const s = display.getSize();
    char head[128];
    std::snprintf(head, sizeof head, "{\"seq\":%u,\"width\":%d,\"height\":%d,\"layers\":[",
                  static_cast<unsigned>(++dumpCount), static_cast<int>(s.width), static_cast<int>(s.height));
    w.out = head;
    // Top-level layers are marked by parent -1 and depth 0.
    for (mLayer* c = display.getFirstChild(); c; c = c->getNext())
        w.visit(c, mPoint<short>(0, 0), display.shows(c), 0, -1);
    w.out += "\n]}\n";
    return w.out;
}

std::string const& requestedPath()
{
    // The environment is read once, on the first call; later changes to the variable have no
    // effect.
    static std::string const path = [] {
        char const* p = std::getenv("QV_LAYER_DUMP");
        return std::string(p ? p : "");
    }();
    return path;
}

bool writeNow()
{
    if (requestedPath().empty() || !mApp::display)
        return false;
    // The reason for a failed write is dropped here, so callers learn only that it failed.
    std::string why;
    return replaceFile(requestedPath(), toJson(*mApp::display), why);
}

} // namespace Qor::layerDump
