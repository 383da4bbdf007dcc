// Row painting of the dialogs' own lists.
#include "listPainting.h"

#include <mDialog.h>

#include <algorithm>
#include <string>

namespace slotsClientNS {

std::string fitRowText(Qor::mFont const& font, std::string const& text, int width)
{
    auto fits = [&](std::string const& t) { return font.getWidth(t.c_str(), int(t.size()), 0) <= width; };
    if (fits(text))
        return text;
    // A name's closing part in brackets, "(machine 8102)", is what tells it
    // from others of the same title: it stays whole, the title before it is
    // cut.
    std::string kept = text, tail;
    if (std::size_t open = text.rfind(" (");
        open != std::string::npos && open > 0 && text.back() == ')' && fits("..." + text.substr(open))) {
        kept = text.substr(0, open);
        tail = text.substr(open);
    }
    // One byte a character: the three dots stand for the cut (the text's
    // character set has no ellipsis of its own).
    while (!kept.empty()) {
        kept.pop_back();
        while (!kept.empty() && kept.back() == ' ')
            kept.pop_back();
        if (fits(kept + "..." + tail))
            return kept + "..." + tail;
    }
    return fits("...") ? "..." : "";
}

void drawRowText(Qor::mBitmap& target, Qor::mRect<short> const& r, int left, char const* text, uint32_t colour,
                 Qor::mFont* font)
{
    if (!text || !*text)
        return;
    if (!font)
        font = Qor::mDialog::internalDefaultFont();
    if (!font)
        return;
    target.pushFont(font);
    target.setTextColor(Qor::mColorSpec(colour));
    Qor::mRect<short> box(short(r.x + left), r.y, short(r.width - left), r.height);
    int h = font->getHeight();
    box.y = short(r.y + (r.height - h) / 2);
    box.height = short(h);
    std::string shown = fitRowText(*font, text, box.width);
    target.textOut(shown.c_str(), box, Qor::mBitmap::tjLeft, false, 0);
    target.popFont();
}

uint32_t paintRow(Qor::mBitmap& target, Qor::mRect<short> const& r, bool selected, Qor::mBitmap* bar, int barX)
{
    if (!selected) {
        target.fill(Qor::mColorSpec(kRowFill), r);
        return 0xFF000000;
    }
    if (!bar) {
        target.fill(Qor::mColorSpec(kBarFallback), r);
        return 0xFFFFFFFF;
    }
    target.fill(Qor::mColorSpec(kRowFill), r);
    Qor::mSize<short> s = bar->getSize();
    s.width = short(std::min<int>(s.width, r.width - barX));
    s.height = std::min(s.height, r.height);
    target.copyFrom(*bar, Qor::mPoint<short>(), Qor::mPoint<short>(short(r.x + barX), r.y), s);
    return 0xFFFFFFFF;
}

} // namespace slotsClientNS
