// The edit field's attribute mapping, and the constructors of the
// display-only text control and of the HTML-capable rich edit.
#include "mEditCtl.h"

namespace Qor {

namespace {
// Edit bit -> rich-edit bit.
constexpr std::uint32_t kMap[6][2] = {{0x1, 0x1}, {0x2, 0x4}, {0x4, 0x8}, {0x8, 0x10}, {0x10, 0x20}, {0x20, 0x40}};
} // namespace

// Layout is suspended for the base class whatever the caller asked, because the low attribute bits
// are still in edit numbering until finish has mapped them. The caller's own wish stays readable
// in attr.
mEditCtl::mEditCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                   mColorSpec tc, std::uint32_t attr, mTheme* th)
    : mEnhEditCtl(ctEdit, ctlId, par, prio, r, t, tc, attr | caLayoutSuspended, th)
{
    finish(attr);
}

mEditCtl::mEditCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                   mColorSpec tc, std::uint32_t attr, mColorSpec c, mFont* f)
    : mEnhEditCtl(ctEdit, ctlId, par, prio, r, t, tc, attr | caLayoutSuspended, c, f)
{
    finish(attr);
}

void mEditCtl::finish(std::uint32_t attr)
{
    // caTabStop goes straight to the base class; ConvertAttribs then rewrites the low six bits the
    // base constructor stored unmapped.
    mEnhEditCtl::setAttrib(caTabStop);
    ConvertAttribs();
    // Layout resumes only if the caller did not pass caLayoutSuspended; otherwise the flag stays
    // set.
    if (!(attr & caLayoutSuspended)) {
        attrib &= ~caLayoutSuspended;
        mCtl::internalCalcLayout();
    }
}

// Translates back to edit numbering: a stored 0x5 is reported as 0x3. The rich-edit bit 0x2 has no
// edit counterpart and is left out.
std::uint32_t mEditCtl::getAttrib()
{
    std::uint32_t r = attrib & ~0x3Fu;
    for (auto const& m : kMap)
        if (attrib & m[1])
            r |= m[0];
    return r;
}

// Only adds bits. The base class is called by its qualified name because its numbering is the one
// stored; an unqualified call would map the bits a second time.
void mEditCtl::setAttrib(std::uint32_t bits)
{
    for (auto const& m : kMap)
        if (bits & m[0])
            mEnhEditCtl::setAttrib(m[1]);
    if (bits & ~0x3Fu)
        mEnhEditCtl::setAttrib(bits & ~0x3Fu);
}

// Mapped like setAttrib, so that clearing the edit's read-only bit clears the
// rich edit's read-only bit (not its digits-only bit at the same position).
void mEditCtl::clearAttrib(std::uint32_t bits)
{
    std::uint32_t raw = bits & ~0x3Fu;
    for (auto const& m : kMap)
        if (bits & m[0])
            raw |= m[1];
    mEnhEditCtl::clearAttrib(raw);
}

// Must run just once per control, since a second pass would map mapped bits again: 0x2 becomes
// 0x4, then 0x8.
void mEditCtl::ConvertAttribs()
{
    std::uint32_t w = attrib;
    // The old bits go before the mapped ones are set, or they would remain under their rich-edit
    // meaning. The mCtl version is used because this class's clearAttrib would map the mask as
    // well.
    mCtl::clearAttrib(0x3F);
    setAttrib(w);
}

// --- display-only text ---------------------------------------------------------------------

mTextCtl::mTextCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                   mColorSpec tc, std::uint32_t attr, mTheme* th)
    : mEnhEditCtl(ctText, ctlId, par, prio, r, t, tc, attr | caLayoutSuspended, th)
{
    finish(attr);
}

mTextCtl::mTextCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                   mColorSpec tc, std::uint32_t attr, mColorSpec c, mFont* f)
    : mEnhEditCtl(ctText, ctlId, par, prio, r, t, tc, attr | caLayoutSuspended, c, f)
{
    finish(attr);
}

void mTextCtl::finish(std::uint32_t attr)
{
    // These bits are already in rich-edit numbering, so no mapping step is needed here. They are
    // set while layout is still suspended, so the one layout below sees them all.
    setAttrib(caTabStop);
    setAttrib(eaMultiLine);
    setAttrib(eaReadOnly);
    if (!(attr & caLayoutSuspended)) {
        attrib &= ~caLayoutSuspended;
        mCtl::internalCalcLayout();
    }
}

// --- the rich edit with HTML support ----------------------------------------------------------

mEnhEditCtl2::mEnhEditCtl2(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                           mColorSpec tc, std::uint32_t attr, mColorSpec c, mFont* f)
    : mEnhEditCtl(ctChat, ctlId, par, prio, r, t, tc, attr, c, f)
{
}

mEnhEditCtl2::mEnhEditCtl2(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                           mColorSpec tc, std::uint32_t attr, mTheme* th)
    : mEnhEditCtl(ctChat, ctlId, par, prio, r, t, tc, attr, th)
{
}

void mEnhEditCtl2::CalculateHTML(int, mRect<short>&, std::vector<int>*) {}
void mEnhEditCtl2::RenderHTML(mBitmap&, mRect<short>&) {}

} // namespace Qor
