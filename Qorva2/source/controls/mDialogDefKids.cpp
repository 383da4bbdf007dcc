// Reading the child records of a dialog definition: each kind's own data,
// the common record, the control made by kind and theme selector, then the
// child's own children.
#include <memory>

#include "mButton.h"
#include "mComboCtl.h"
#include "mCompTheme.h"
#include "mDialog.h"
#include "mDialogDef.h"
#include "mEnhEditCtl.h"
#include "mError.h"
#include "mList.h"
#include "mNumEdit.h"
#include "mSlider.h"
#include "mTabset.h"
#include "mStatic.h"
#include "mStream.h"
#include "mSuitCase.h"

namespace Qor {

namespace {

using W = mCtl::sc_ctl_common;

// One child record as read.
struct childRec {
    // Selects the maker and also which of the fields below are read from the data; the others keep
    // their empty defaults.
    std::uint16_t kind = 0;
    W c;
    std::uint16_t refs[3][3] = {}; // picture references: selector, number, reserved
    int refCount = 0;
    std::int32_t nums[5] = {}; // small step, page, value, maximum, minimum
    std::vector<std::pair<std::uint16_t, std::string>> tabs;
};

// Refuses exactly the kinds without a maker, so this must agree with the table in makerOf.
// createChildCtl calls the maker without testing for null.
bool validKind(std::uint16_t k)
{
    return k != mCtl::ctDialog && k != mCtl::ctPopup && k != mCtl::ctPopup2 && k <= mCtl::ctTabset;
}

bool readChild(mDataInput& in, int version, childRec& r)
{
    if (!in.readLE16(r.kind) || !validKind(r.kind))
        return false;
    // Buttons have two picture references before version 5 and three from then on; the value
    // controls have three in each version. Other kinds have none, and their common record comes
    // sooner.
    switch (r.kind) {
    case mCtl::ctPushButton:
    case mCtl::ct2State:
    case mCtl::ctRadio:
        r.refCount = version < 5 ? 2 : 3;
        break;
    case mCtl::ctNumEdit:
    case mCtl::ctScrollBar:
    case mCtl::ctSlider:
    case mCtl::ctMiniScroll:
        r.refCount = 3;
        break;
    default:
        break;
    }
    for (int i = 0; i < r.refCount; ++i)
        if (in.readLE16s(r.refs[i], 3) != 3)
            return false;
    // refCount is 3 for newer buttons too, so they are ruled out by kind. What remains are the
    // four kinds that carry numbers.
    if (r.refCount == 3 && r.kind != mCtl::ctPushButton && r.kind != mCtl::ct2State && r.kind != mCtl::ctRadio) {
        std::uint32_t v[5];
        if (in.readLE32s(v, 5) != 5)
            return false;
        // Read as unsigned and converted, so that negative values and limits come out right:
        // 0xFFFFFFFF becomes -1.
        for (int i = 0; i < 5; ++i)
            r.nums[i] = static_cast<std::int32_t>(v[i]);
    }
    if (r.kind == mCtl::ctTabset) {
        std::uint16_t n;
        if (!in.readLE16(n))
            return false;
        // Each tab is an id, a reserved word, a length byte and the text. An empty title is
        // allowed.
        for (int i = 0; i < n; ++i) {
            std::uint16_t tabId, reserved;
            std::uint8_t len;
            if (!in.readLE16(tabId) || !in.readLE16(reserved) || !in.readU8(len))
                return false;
            std::string t(len, '\0');
            if (len && in.readBytes(t.data(), len) != len)
                return false;
            r.tabs.emplace_back(tabId, std::move(t));
        }
    }
    // The common record comes after the kind's own data and needs the version to know its length.
    r.c.version = version;
    return mCtl::internalLoadCtlData(in, r.c);
}

// References taken while one control is made, given back afterwards.
struct refs {
    // Runs when making goes out of scope, whether or not the control was made. The control has to
    // hold references of its own to what it keeps.
    ~refs()
    {
        for (mBitmap* b : bitmaps)
            b->release();
        if (theme)
            theme->release();
        if (font)
            font->release();
    }
    // Notes the reference for release and hands the picture through, so a maker can test it
    // directly. Null is passed on but not stored.
    mBitmap* keep(mBitmap* b)
    {
        if (b)
            bitmaps.push_back(b);
        return b;
    }
    std::vector<mBitmap*> bitmaps;
    mTheme* theme = nullptr;
    mFont* font = nullptr;
};

// What a kind's maker works from.
struct making {
    childRec& r;
    mCompLayer* parent;
    mCtl::scase_load& ld;
    refs held;
    // Set only when a maker really used pictures, not merely when the selector asked for them.
    // createChildCtl applies the record's insets in that case alone.
    bool viaImages = false;

    W const& c() const { return r.c; }
    std::uint32_t id() const { return r.c.words[W::wId]; }
    short priority() const { return r.c.s(W::wPriority); }
    mRect<short> rect() const { return mRect<short>(r.c.s(W::wX), r.c.s(W::wY), r.c.s(W::wWidth), r.c.s(W::wHeight)); }
    char const* text() const { return r.c.text.c_str(); }
    std::uint16_t selector() const { return r.c.words[W::wTheme]; }
    mColorSpec colour() const { return mColorSpec(r.c.colour); }
    // Each call fetches the picture again and adds one more reference to held, so makers call it
    // once.
    mBitmap* common() { return held.keep(mDialogDefs::image(r.c.words[W::wImageSel], r.c.words[W::wImage], ld)); }
    mBitmap* ref(int i) { return held.keep(mDialogDefs::image(r.refs[i][0], r.refs[i][1], ld)); }
};

template <class B>
mCtl* makeButton(making& m)
{
    std::uint32_t a = m.c().attrib;
    // The selector picks one of three constructors: 0xFFFE takes pictures, 0xFFFF colour and font,
    // anything else a theme. If a picture is missing, control falls through to the colour and font
    // constructor at the end, so the button is still made.
    if (m.selector() == 0xFFFE) {
        mBitmap* normal = m.common();
        mBitmap* pressed = m.ref(0);
        mBitmap* disabled = m.ref(1);
        // Before version 5 the record has no third reference, and the picture for disabled serves
        // twice.
        mBitmap* both = m.r.refCount > 2 ? m.ref(2) : disabled;
        if (normal && pressed && disabled && both) {
            m.viaImages = true;
            return new B(m.id(), m.parent, m.priority(), m.rect(), a, *normal, *pressed, *disabled, *both);
        }
    } else if (m.selector() != 0xFFFF) {
        return new B(m.id(), m.parent, m.priority(), m.rect(), m.text(), a, m.held.theme);
    }
    return new B(m.id(), m.parent, m.priority(), m.rect(), m.text(), a, m.colour(), m.held.font);
}

// The same three ways as makeButton, but with the common picture only; without it the group falls
// back to colour and font.
mCtl* makeGroup(making& m)
{
    std::uint32_t a = m.c().attrib;
    if (m.selector() == 0xFFFE) {
        if (mBitmap* img = m.common()) {
            m.viaImages = true;
            return new mGroupCtl(m.id(), m.parent, m.priority(), m.rect(), m.text(), a, *img);
        }
    } else if (m.selector() != 0xFFFF) {
        return new mGroupCtl(m.id(), m.parent, m.priority(), m.rect(), m.text(), a, m.held.theme);
    }
    return new mGroupCtl(m.id(), m.parent, m.priority(), m.rect(), m.text(), a, m.colour(), m.held.font);
}

mCtl* makeStatic(making& m)
{
    std::uint32_t a = m.c().attrib;
    if (m.selector() == 0xFFFE) {
        // The picture form takes no text, so a caption in the record is dropped. The fallback
        // below does show it.
        if (mBitmap* img = m.common()) {
            m.viaImages = true;
            return new mStaticCtl(m.id(), m.parent, m.priority(), m.rect(), a, *img);
        }
    } else if (m.selector() != 0xFFFF) {
        return new mStaticCtl(m.id(), m.parent, m.priority(), m.rect(), m.text(), a, m.held.theme);
    }
    return new mStaticCtl(m.id(), m.parent, m.priority(), m.rect(), m.text(), a, m.colour(), m.held.font);
}

// Edit, text and rich edit records all make the HTML-capable rich edit.
mCtl* makeEdit(making& m)
{
    std::uint32_t a = m.c().attrib;
    // Up to version 6, edit and text records carry attribute bits of their own, which are
    // converted to those of the rich edit. Rich edit records need no conversion.
    if (m.r.c.version <= 6) {
        if (m.r.kind == mCtl::ctEdit)
            a = mEnhEditCtl::ConvertEditAttributes(a);
        else if (m.r.kind == mCtl::ctText)
            a = mEnhEditCtl::ConvertTextAttributes(a);
    }
    constexpr mColorSpec black(0xFF000000u);
    if (m.selector() == 0xFFFF)
        return new mEnhEditCtl2(m.id(), m.parent, m.priority(), m.rect(), m.text(), black, a, m.colour(), m.held.font);
    if (m.selector() == 0xFFFE) {
        // Plain edit and text records do not use pictures: they are made with no theme, and
        // viaImages stays false, so no insets are applied.
        if (m.r.kind != mCtl::ctEnhEdit)
            return new mEnhEditCtl2(m.id(), m.parent, m.priority(), m.rect(), m.text(), black, a, nullptr);
        if (mBitmap* img = m.common()) {
            m.viaImages = true;
            // The control is made with the picture theme first and given its picture afterwards;
            // img is still held by m while setImage runs.
            auto* e = new mEnhEditCtl2(m.id(), m.parent, m.priority(), m.rect(), m.text(), black, a, mCtl::stdImgTheme);
            e->setImage(img);
            return e;
        }
        return new mEnhEditCtl2(m.id(), m.parent, m.priority(), m.rect(), m.text(), black, a, m.colour(), m.held.font);
    }
    return new mEnhEditCtl2(m.id(), m.parent, m.priority(), m.rect(), m.text(), black, a, m.held.theme);
}

// The theme selector has no effect here; colour and font are used for each value of it.
mCtl* makeUser(making& m)
{
    return new mDummyUserCtl(m.id(), m.parent, m.priority(), m.rect(), m.text(), m.c().attrib, m.colour(), m.held.font);
}

mCtl* makeCombo(making& m)
{
    constexpr mColorSpec black(0xFF000000u);
    if (m.selector() == 0xFFFF)
        return new mComboCtl(m.id(), m.parent, m.priority(), m.rect(), m.c().attrib, black, m.colour(), m.held.font);
    // Pictures are not supported for this kind, so 0xFFFE gives a control without a theme. The
    // record's text is not used either.
    return new mComboCtl(m.id(), m.parent, m.priority(), m.rect(), m.c().attrib, black,
                         m.selector() == 0xFFFE ? nullptr : m.held.theme);
}

mCtl* makeNumEdit(making& m)
{
    constexpr mColorSpec black(0xFF000000u);
    std::int32_t const* n = m.r.nums;
    if (m.selector() == 0xFFFF)
        return new mNumEdit(m.id(), m.parent, m.priority(), m.rect(), black, n[0], n[1], n[2], n[3], n[4], m.colour(),
                            m.held.font);
    // All five numbers are passed in record order. The three picture references are read to keep
    // the place in the data but not used, and 0xFFFE means no theme.
    return new mNumEdit(m.id(), m.parent, m.priority(), m.rect(), black,
                        m.selector() == 0xFFFE ? nullptr : m.held.theme, n[0], n[1], n[2], n[3], n[4]);
}

// Kinds 8 and 17 both end here. The record's text is not passed on in any of the three forms.
mCtl* makeList(making& m)
{
    std::uint32_t a = m.c().attrib;
    if (m.selector() == 0xFFFE) {
        if (mBitmap* img = m.common()) {
            m.viaImages = true;
            return new mListCtl(m.id(), m.parent, m.priority(), m.rect(), a, *img);
        }
    } else if (m.selector() != 0xFFFF) {
        return new mListCtl(m.id(), m.parent, m.priority(), m.rect(), a, m.held.theme);
    }
    return new mListCtl(m.id(), m.parent, m.priority(), m.rect(), a, m.colour(), m.held.font);
}

// Scroll bar pictures: common, third, first, second reference.
mCtl* makeScrollBar(making& m)
{
    std::int32_t const* n = m.r.nums;
    // The direction comes from the attribute word; none of the other bits reach the scroll bar.
    bool h = (m.c().attrib & mSlider::saHorizontal) != 0;
    if (m.selector() == 0xFFFE) {
        mBitmap* track = m.common();
        mBitmap* thumb = m.ref(2);
        mBitmap* first = m.ref(0);
        mBitmap* second = m.ref(1);
        // All four pictures are needed. With one missing, the bar is made from colour and font,
        // and those that did load are released with held.
        if (track && thumb && first && second) {
            m.viaImages = true;
            return new mScrollBar(m.id(), m.parent, m.priority(), m.rect(), h, track, thumb, first, second, n[0], n[1],
                                  n[2], n[3], n[4]);
        }
    } else if (m.selector() != 0xFFFF) {
        return new mScrollBar(m.id(), m.parent, m.priority(), m.rect(), h, m.held.theme, n[0], n[1], n[2], n[3], n[4]);
    }
    return new mScrollBar(m.id(), m.parent, m.priority(), m.rect(), h, m.colour(), m.held.font, n[0], n[1], n[2], n[3],
                          n[4]);
}

// A slider takes no page step.
mCtl* makeSlider(making& m)
{
    std::int32_t const* n = m.r.nums;
    bool h = (m.c().attrib & mSlider::saHorizontal) != 0;
    if (m.selector() == 0xFFFE) {
        // Only the common and the third picture are used. The first and second references, which a
        // scroll bar needs, are ignored.
        mBitmap* track = m.common();
        mBitmap* thumb = m.ref(2);
        if (track && thumb) {
            m.viaImages = true;
            // n[1], the page step, is left out here and in both calls below; the others keep their
            // order.
            return new mSliderCtl(m.id(), m.parent, m.priority(), m.rect(), h, track, thumb, n[0], n[2], n[3], n[4]);
        }
    } else if (m.selector() != 0xFFFF) {
        return new mSliderCtl(m.id(), m.parent, m.priority(), m.rect(), h, m.held.theme, n[0], n[2], n[3], n[4]);
    }
    return new mSliderCtl(m.id(), m.parent, m.priority(), m.rect(), h, m.colour(), m.held.font, n[0], n[2], n[3], n[4]);
}

mCtl* makeMiniScroll(making& m)
{
    std::int32_t const* n = m.r.nums;
    bool h = (m.c().attrib & mSlider::saHorizontal) != 0;
    if (m.selector() == 0xFFFE) {
        // Uses just the first two references; the common picture and the third reference play no
        // part.
        mBitmap* first = m.ref(0);
        mBitmap* second = m.ref(1);
        if (first && second) {
            m.viaImages = true;
            return new mMiniScroll(m.id(), m.parent, m.priority(), m.rect(), h, first, second, n[0], n[1], n[2], n[3],
                                   n[4]);
        }
    } else if (m.selector() != 0xFFFF) {
        return new mMiniScroll(m.id(), m.parent, m.priority(), m.rect(), h, m.held.theme, n[0], n[1], n[2], n[3], n[4]);
    }
    return new mMiniScroll(m.id(), m.parent, m.priority(), m.rect(), h, m.colour(), m.held.font, n[0], n[1], n[2], n[3],
                           n[4]);
}

// The tabs go in while the layout is suspended, then it runs once.
mCtl* makeTabset(making& m)
{
    // Without the suspend bit each insertTab could lay out the whole set again. The bit must be
    // cleared before the layout call, or it would stay on the finished control.
    std::uint32_t a = m.c().attrib | mCtl::caLayoutSuspended;
    mTabset* t =
        m.selector() == 0xFFFF
            ? new mTabset(m.id(), m.parent, m.priority(), m.rect(), a, m.colour(), m.held.font)
            : new mTabset(m.id(), m.parent, m.priority(), m.rect(), a, m.selector() == 0xFFFE ? nullptr : m.held.theme);
    for (auto const& [tabId, text] : m.r.tabs)
        t->insertTab(-1, tabId, text.c_str(), nullptr);
    t->clearAttrib(mCtl::caLayoutSuspended);
    t->internalCalcLayout();
    return t;
}

using maker = mCtl* (*)(making& m);

// The kind is the index, so the order of the table is fixed by the file format. A new kind needs
// its entry at its own number and must also pass validKind.
maker makerOf(std::uint16_t kind)
{
    static maker const table[mCtl::ctTabset + 1] = {
        nullptr,                   // 0 dialog: refused
        makeButton<mPushButton>,   // 1
        makeButton<m2StateButton>, // 2
        makeGroup,                 // 3
        makeButton<mRadioButton>,  // 4
        makeStatic,                // 5
        makeEdit,                  // 6 edit
        makeNumEdit,               // 7 numeric edit
        makeList,                  // 8 list
        nullptr,                   // 9 popup: refused
        makeEdit,                  // 10 text
        makeCombo,                 // 11 combo box
        makeScrollBar,             // 12 scroll bar
        makeSlider,                // 13 slider
        makeMiniScroll,            // 14 mini scroll
        makeUser,                  // 15 user control
        makeEdit,                  // 16 rich edit
        makeList,                  // 17 second list kind: a plain list
        nullptr,                   // 18: refused
        makeTabset,                // 19 tab set
    };
    return kind <= mCtl::ctTabset ? table[kind] : nullptr;
}

} // namespace

// Returns a reference that the caller must release, or null. Selector 1 loads from the
// definition's own archive, 2 takes from the list of declared pictures, and any other value means
// no picture.
mBitmap* mDialogDefs::image(std::uint16_t selector, std::uint16_t number, mCtl::scase_load& ld)
{
    try {
        if (selector == 1)
            return ld.archive->loadBitmap(number, true);
    } catch (mError const&) {
        return nullptr;
    }
    if (selector == 2 && number < ld.images.size()) {
        // The list keeps its own reference, so the caller gets an extra one to release.
        ld.images[number]->addRef();
        return ld.images[number];
    }
    return nullptr;
}

mFont* mDialogDefs::font(mCtl::sc_ctl_common const& c, mCtl::scase_load& ld)
{
    std::uint16_t n = c.words[W::wFont];
    switch (c.words[W::wFontSel]) {
    case 0:
        // A child without a standard font number gets null here, while applyDefinition gives the
        // dialog itself the application's default font.
        return (ld.version >= 6 && c.words[W::wStdFont] != 0xFFFF) ? mFont::create(c.words[W::wStdFont]) : nullptr;
    case 1:
        try {
            return ld.archive->loadFont(n, true);
        } catch (mError const&) {
            return nullptr;
        }
    case 2:
        if (n < ld.fonts.size()) {
            ld.fonts[n]->addRef();
            return ld.fonts[n];
        }
        return nullptr;
    default:
        return nullptr;
    }
}

// The three highest selectors used are fixed choices; below 0x8000 the value is a number in the
// list of declared themes. With three themes declared, selector 5 gives null. The caller releases
// what it gets.
mTheme* mDialogDefs::theme(std::uint16_t selector, mCtl::scase_load& ld)
{
    mTheme* t = nullptr;
    if (selector == 0xFFFF)
        t = mCtl::stdTheme;
    else if (selector == 0xFFFE)
        t = mCtl::stdImgTheme;
    else if (selector == 0xFFFD) {
        // The default composite theme; an unusable default archive leaves
        // the control without a theme, as a missing one does.
        try {
            // Returned at once, because create already gives the caller a reference; the addRef
            // below is for the shared themes and the list.
            return mCompTheme::create(nullptr);
        } catch (mError const&) {
            return nullptr;
        }
    } else if (selector < 0x8000 && selector < ld.themes.size())
        t = ld.themes[selector];
    // A list entry can be null when that theme failed to load, and the control then has no theme.
    if (t)
        t->addRef();
    return t;
}

bool mDialog::createChildCtl(mDataInput& in, mCtl* parent, scase_load& ld)
{
    // Children nest as deep as the data says, so this bounds the recursion. The dialog's direct
    // children are read at depth 0.
    if (ld.depth >= dialogdef::kMaxDepth)
        return false;
    childRec r;
    if (!readChild(in, ld.version, r))
        return false;
    mCtl* ctl;
    bool viaImages;
    try {
        // The braces of the try also end the life of m: its pictures, theme and font are released
        // as soon as the control exists. viaImages is copied out because it is needed afterwards.
        making m{r, parent, ld, {}};
        m.held.theme = mDialogDefs::theme(m.selector(), ld);
        m.held.font = mDialogDefs::font(r.c, ld);
        // readChild has already refused kinds without a maker, so the pointer is not null.
        ctl = makerOf(r.kind)(m);
        viaImages = m.viaImages;
    } catch (mError const&) {
        return false;
    }
    if (viaImages && ld.version >= 4)
        ctl->setInsets(
            mInset<short>(r.c.s(W::wInsets), r.c.s(W::wInsets + 1), r.c.s(W::wInsets + 2), r.c.s(W::wInsets + 3)));
    // The first byte of the record is visibility and the second is whether the control is enabled.
    // Both are set before the child's own children are read.
    ctl->setVisible(r.c.bytes[0] != 0);
    ctl->setEnabled(r.c.bytes[1] != 0);
    std::uint16_t count;
    if (!in.readLE16(count))
        return false;
    // Raised only around the loop, which has no return inside, so the depth is restored on failure
    // too. The loop stops at the first bad child, and false travels up to populateFromSCase, which
    // throws.
    ++ld.depth;
    bool ok = true;
    for (int i = 0; ok && i < count; ++i)
        ok = createChildCtl(in, ctl, ld);
    --ld.depth;
    return ok;
}

} // namespace Qor
