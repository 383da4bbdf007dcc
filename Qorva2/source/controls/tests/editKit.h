// Fixtures for the edit-family tests: a fixed-pitch font whose glyphs are
// solid blocks (so pixels show where each character went), the standard
// theme, and a dialog that records the control events of its children.
#pragma once

#include <string>
#include <vector>

#include "ctlKit.h"
#include "mAlphaMap.h"
#include "mEditCtl.h"
#include "mStdTheme.h"

namespace edittest {

using namespace ctltest;
using Qor::mEditCtl;
using Qor::mEnhEditCtl;

constexpr int kGlyphW = 6;
constexpr int kGlyphH = 10;

// Glyphs 32-126, each kGlyphW wide and kGlyphH tall; the blank is empty,
// every other glyph fully covered.
inline Qor::mFont* monoFont()
{
    static Qor::mFont* f = [] {
        constexpr int count = 95;
        short w = static_cast<short>(count * kGlyphW);
        auto* strip = new Qor::mAlphaMap(mSize<short>(w, kGlyphH), nullptr);
        for (int y = 0; y < kGlyphH; ++y)
            for (int x = 0; x < w; ++x)
                strip->getData()[y * w + x] = x < kGlyphW ? 0 : 255;
        auto* offs = new std::uint16_t[count + 1];
        for (int i = 0; i <= count; ++i)
            offs[i] = static_cast<std::uint16_t>(i * kGlyphW);
        auto* font = new Qor::mFont(strip, count, kGlyphH - 3, offs);
        strip->release();
        return font;
    }();
    return f;
}

// The standard theme, shared for the whole program.
inline Qor::mStdTheme& edTheme()
{
    static auto* t = new Qor::mStdTheme;
    return *t;
}

// A dialog in the standard theme (or the composite look) with the mono font;
// records "id code" of every control event that reaches it.
struct recDlg : mDialog {
    explicit recDlg(mRect<short> r, std::uint32_t attr = 0)
        : mDialog(1, 0, r, "dialog", attr, lookOr(&edTheme()), nullptr, mColorSpec(0xFFC0C0C0u), monoFont(), false)
    {
    }
    bool handleCtlEvent(mLayer* c, int code) override
    {
        auto* ctl = dynamic_cast<mCtl*>(c);
        events.push_back(std::to_string(ctl ? ctl->getId() : 0) + " " + std::to_string(code));
        return true;
    }
    std::vector<std::string> events;
};

// Key press with an optional typed character.
inline void press(mDisplay& d, Qor::mKbdEvent::mVirtkey k, int q = 0, char ch = 0)
{
    auto qual = static_cast<Qor::mEvent::keyQualState>(q);
    Qor::mKbdEvent down(true, false, k, qual, ch ? 1 : 0, ch ? &ch : nullptr);
    d.handleKbd(down);
    Qor::mKbdEvent up(false, false, k, qual, 0, nullptr);
    d.handleKbd(up);
}

inline void type(mDisplay& d, std::string const& s)
{
    for (char c : s)
        press(d, Qor::mKbdEvent::vkNone, 0, c);
}

inline std::string selection(mEnhEditCtl* e)
{
    int s, l;
    e->getSelect(s, l);
    return std::to_string(s) + "+" + std::to_string(l) + (e->isCaretAtEnd() ? ">" : "<");
}

} // namespace edittest
