// A page laid out and drawn with a selection, searched and asked for ids;
// then the same bytes appended in fragments to a chat view that is laid
// out and drawn between appends, as a chat window does.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>

#include "MHTMLChatView.h"
#include "MHTMLDrawState.h"
#include "MHTMLPage.h"
#include "htmlTestKit.h"
#include "mBitmap.h"

namespace {

void chatAppends(std::string const& text)
{
    Qor::html::MHTMLChatView view;
    view.setText("<html><body></body></html>");
    view.CalculateHTML(240, 240);
    Qor::mBitmap* bm =
        Qor::mBitmap::create(Qor::mSize<short>(240, 120), Qor::mBitmap::pf32Bit, nullptr, nullptr, nullptr);
    std::size_t at = 0;
    int n = 0;
    while (at < text.size() && n < 16) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : std::min(end + 1, text.size());
        std::string piece = text.substr(at, end - at);
        at = end;
        view.UpdateHTML(n % 4 != 3); // every fourth append held, then released
        view.insertText(piece.c_str(), nullptr, nullptr, true);
        view.RenderHTML(*bm, Qor::mRect<short>(0, 0, 240, 120));
        ++n;
    }
    view.UpdateHTML(true);
    view.RenderHTML(*bm, Qor::mRect<short>(0, 0, 240, 120));
    bm->release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static htmltest::FixedFontSource fonts;
    Qor::html::setHTMLFontSource(&fonts);
    std::string text(reinterpret_cast<const char*>(data), size);
    Qor::html::MHTMLPage page;
    if (!page.setSource(text.c_str()))
        return 0;
    page.layout(nullptr, 300, 400);
    Qor::mBitmap* bm =
        Qor::mBitmap::create(Qor::mSize<short>(200, 150), Qor::mBitmap::pf32Bit, nullptr, nullptr, nullptr);
    Qor::html::MHTMLSelection sel;
    sel.x1 = 5;
    sel.y1 = 3;
    sel.x2 = 150;
    sel.y2 = 60;
    sel.collect = true;
    std::string selected;
    page.draw(nullptr, *bm, Qor::mRect<short>(0, 0, 200, 150), nullptr, sel, &selected);
    bm->release();
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Qor::html::htmlFind(page.nodes(), x1, y1, x2, y2, "a b", false);
    x1 = y1 = x2 = y2 = 0x7FFFFFFF;
    Qor::html::htmlFind(page.nodes(), x1, y1, x2, y2, "e", true);
    Qor::html::htmlFindID(page.nodes(), "a");
    chatAppends(text);
    return 0;
}
