// The gallery of every control kind, and the pictures of its image look:
// small gradients with a dark border and rounded (transparent) corners.
#include "gallery.h"

#include <cstdio>
#include <string>
#include <vector>

#include "mApp.h"
#include "mButton.h"
#include "mDisplay.h"
#include "mEditCtl.h"
#include "mFont.h"
#include "mLaunch.h"
#include "mList.h"
#include "mNumEdit.h"
#include "mPopup.h"
#include "mSlider.h"
#include "mStatic.h"
#include "mTabset.h"

using namespace Qor;

namespace gallery {

namespace {

// kQuitItem numbers an item within the popup menu, while the other constants are control ids that
// handleCtlEvent compares with.
constexpr std::uint32_t kMenuButton = 30, kQuitItem = 5;
constexpr std::uint32_t kFindButton = 32, kModeButton = 33, kNotes = 65;
mColorSpec const kFace(0xFFD4D0C8u);

// Lets the layout be written in plain ints; the values must fit a short, as the casts do not
// check.
mRect<short> R(int x, int y, int w, int h)
{
    return mRect<short>(static_cast<short>(x), static_cast<short>(y), static_cast<short>(w), static_cast<short>(h));
}

// A w x h picture: a vertical blend from `top` to `bottom`, a dark border,
// its corners cut round.
mBitmap* picture(int w, int h, std::uint32_t top, std::uint32_t bottom)
{
    mBitmap* b = mBitmap::create(mSize<short>(static_cast<short>(w), static_cast<short>(h)), mColorSpec(0),
                                 mBitmap::pf32Bit, nullptr);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Blends one colour channel, at bit s, by row. From 0xE8 to 0x98 over 26 rows, row 0
            // gives 232, row 12 gives 232 - 38 = 194 and row 25 gives 152. The difference is
            // signed because the blend may get darker, and a picture one row high divides by 1
            // instead of 0.
            auto mix = [&](int s) {
                int a = (top >> s) & 0xFF, z = (bottom >> s) & 0xFF;
                return static_cast<std::uint32_t>(a + (z - a) * y / (h > 1 ? h - 1 : 1)) << s;
            };
            std::uint32_t c = 0xFF000000u | mix(16) | mix(8) | mix(0);
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                c = 0xFF303040u;
            // Just the single pixel at each corner becomes fully transparent, overriding the
            // border colour set above.
            bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
            b->setPixel(mPoint<short>(static_cast<short>(x), static_cast<short>(y)), mColorSpec(corner ? 0u : c));
        }
    return b;
}

// The title written into a picture within `area` (centred down it): the
// image theme draws a control's pictures as they are, so a control's label
// must be part of them.
mBitmap* titled(mBitmap* b, char const* title, std::uint32_t colour, mRect<short> area,
                mBitmap::TJustify across = mBitmap::tjCentre)
{
    // Without an application or default font the picture goes back untitled. The same bitmap is
    // returned in either case, so calls can be nested and no new reference arises.
    mFont* f = mApp::app ? mApp::app->getDefaultFont() : nullptr;
    if (!f)
        return b;
    b->setFont(f);
    b->setTextColor(mColorSpec(colour));
    // Shrinks the area to one line of text in its vertical middle: in an area 26 high, a font 14
    // high starts 6 pixels down.
    area.y = static_cast<short>(area.y + (area.height - f->getHeight()) / 2);
    area.height = static_cast<short>(f->getHeight());
    b->textOut(title, area, across, false, 0);
    return b;
}

// Uses the whole picture as the title's area.
mBitmap* titled(mBitmap* b, char const* title, std::uint32_t colour)
{
    return titled(b, title, colour, mRect<short>(b->getSize()));
}

// A check box picture: the box at the left, the title beside it, on the
// dialog's face.
mBitmap* checkPicture(int w, int h, char const* title, std::uint32_t top, std::uint32_t bottom)
{
    mBitmap* b =
        mBitmap::create(mSize<short>(static_cast<short>(w), static_cast<short>(h)), kFace, mBitmap::pf32Bit, nullptr);
    // The 16 x 16 box is centred down the picture, so at a height of 18 it starts at row 1. It is
    // only a source for the copy and is released at once.
    mBitmap* box = picture(16, 16, top, bottom);
    b->copyFrom(*box, mPoint<short>(), mPoint<short>(0, static_cast<short>((h - 16) / 2)), box->getSize());
    box->release();
    // The title starts at 22, which leaves 6 pixels after the box.
    return titled(b, title, 0xFF000000u, R(22, 0, w - 22, h), mBitmap::tjLeft);
}

// Holds the creator's reference to each picture while controls are being built from them. take
// returns its argument, so a picture can be registered in the expression that makes it. The set
// must stay in scope until the last control using its pictures has been constructed; after that
// the destructor drops the references. Copying a set would release each picture twice.
struct pictureSet {
    std::vector<mBitmap*> all;
    mBitmap* take(mBitmap* b)
    {
        all.push_back(b);
        return b;
    }
    ~pictureSet()
    {
        for (mBitmap* b : all)
            b->release(); // the controls keep their own references
    }
};

} // namespace

// Builds the controls first and applies the theme afterwards, because useTheme reaches only
// children that already exist. The dialog becomes visible last, when its controls, theme and
// position are settled. look may be null, which leaves the controls with the look they were
// constructed with.
galleryDlg::galleryDlg(bool images, mTheme* look)
    : mDialog2(1, 100, R(20, 20, 760, 540), "Controls and dialogs", 0, look, nullptr, kFace, nullptr)
{
    addButtons(images);
    addLists(images);
    addSliders(images);
    addTexts();
    if (look)
        useTheme(this, look);
    // The title bar stays on the screen.
    keepOnPort(mInset<short>(), true);
    setVisible(true);
}

// The popup made in addLists is destroyed here explicitly.
galleryDlg::~galleryDlg()
{
    delete menu;
}

// Makes the controls with ids 10 to 18 and the menu button. With images, the push buttons and the
// first check box are built from pictures that already contain their titles; the others look the
// same either way. The ids and positions match in both branches, so scripts and the event output
// do not depend on the look.
void galleryDlg::addButtons(bool images)
{
    // Lives until the function returns, thus beyond the construction of each control that uses its
    // pictures.
    pictureSet p;
    if (images) {
        struct titledButton {
            std::uint32_t id;
            char const* title;
        };
        // Steps by 100 per button, giving 20, 120 and 220 like the plain buttons below.
        int x = 20;
        for (titledButton const& t :
             {titledButton{10, "OK"}, titledButton{11, "Cancel"}, titledButton{12, "Disabled"}}) {
            char const* title = t.title;
            mBitmap* up = p.take(titled(picture(90, 26, 0xFFE8E8F8u, 0xFF9898C8u), title, 0xFF000000u));
            // Pressed: the title one pixel down and right, as if pushed in.
            mBitmap* down =
                p.take(titled(picture(90, 26, 0xFF9898C8u, 0xFFE8E8F8u), title, 0xFF000000u, R(1, 1, 90, 26)));
            mBitmap* off = p.take(titled(picture(90, 26, 0xFFC0C0C0u, 0xFF909090u), title, 0xFF606060u));
            // The last two picture arguments share the greyed picture, so no fourth one is drawn.
            // Only id 12 starts disabled.
            auto* b = new mPushButton(t.id, this, 0, R(x, 40, 90, 26), 0, *up, *down, *off, *off);
            b->setEnabled(t.id != 12);
            x += 100;
        }
        mBitmap* box = p.take(checkPicture(140, 18, "Check box", 0xFFFFFFFFu, 0xFFC8C8C8u));
        mBitmap* ticked = p.take(checkPicture(140, 18, "Check box", 0xFF50B050u, 0xFF207020u));
        // Two pictures serve four arguments: the unticked and ticked pair is passed twice.
        new m2StateButton(13, this, 0, R(20, 80, 140, 18), 0, *box, *ticked, *box, *ticked);
    } else {
        new mPushButton(10, this, 0, R(20, 40, 90, 26), "OK", 0, kFace, nullptr);
        new mPushButton(11, this, 0, R(120, 40, 90, 26), "Cancel", 0, kFace, nullptr);
        auto* dis = new mPushButton(12, this, 0, R(220, 40, 90, 26), "Disabled", 0, kFace, nullptr);
        dis->setEnabled(false);
        new m2StateButton(13, this, 0, R(20, 80, 140, 18), "Check ~box", 0, kFace, nullptr);
    }
    new m2StateButton(14, this, 0, R(170, 80, 140, 18), "Right box", 1, kFace, nullptr);
    // The radio buttons are children of the group, not of the dialog, and their rectangles are
    // relative to it: 12, 22 in the group at 20, 110 lies at 32, 132 in the dialog.
    auto* group = new mGroupCtl(15, this, 0, R(20, 110, 290, 90), "Radio group", 1, kFace, nullptr);
    new mRadioButton(16, group, 0, R(12, 22, 120, 18), "First", 0, kFace, nullptr);
    new mRadioButton(17, group, 0, R(12, 44, 120, 18), "Second", 0, kFace, nullptr);
    new mRadioButton(18, group, 0, R(12, 66, 120, 18), "Third", 0, kFace, nullptr);
    // The popup this button opens does not exist yet; addLists makes it afterwards, and
    // handleCtlEvent checks for it before use.
    new mPushButton(kMenuButton, this, 0, R(220, 210, 90, 26), "Menu...", 0, kFace, nullptr);
}

// Makes the two lists and the popup menu. Only the first list has an image form; the menu is kept
// in a member because the event handler needs it later.
void galleryDlg::addLists(bool images)
{
    mListCtl* list;
    if (images) {
        pictureSet p;
        // The picture set ends with this block, right after the list has been constructed and
        // holds its own reference.
        list = new mListCtl(20, this, 0, R(340, 40, 180, 160), 0, *p.take(picture(180, 160, 0xFFFFF8E0u, 0xFFE8D8A8u)));
    } else {
        list = new mListCtl(20, this, 0, R(340, 40, 180, 160), 0, mColorSpec(0xFFF0F0F0u), nullptr);
    }
    // Ids follow the count before each insertion, so Apple gets 1 and Mango 14.
    for (char const* t : {"Apple", "Apricot", "Banana", "Berry", "Cherry", "Damson", "Elder", "Fig", "Grape", "Guava",
                          "Kiwi", "Lemon", "Lime", "Mango"})
        list->insert(static_cast<std::uint32_t>(list->getCount() + 1), t, nullptr, -1);
    list->selectItemAtPos(2, mList::smSelect, false, true);
    // The entries go in unsorted and all with id 0, so they cannot be told apart by id; the list
    // is created with the sorted and multiple selection flags.
    auto* multi = new mListCtl(21, this, 0, R(540, 40, 200, 160), mList::laMulti | mList::laSorted,
                               mColorSpec(0xFFE8F0F8u), nullptr);
    for (char const* t : {"red", "Green", "blue", "Cyan", "magenta", "Yellow", "black", "White"})
        multi->insert(0, t, nullptr, -1);
    // The item ids 1 to 5 are what getSelected reports, and are separate from the popup's own
    // control id 31. The separator has none.
    menu = new mPopup(31, this, 0, mColorSpec(0xFFE4E4E4u), nullptr);
    menu->insert(1, "Open|^O", nullptr, -1);
    menu->insert(2, "Save|^S", nullptr, -1);
    menu->insertSeparator(-1);
    menu->insert(3, "Checked", nullptr, -1);
    menu->checkMenuItem(3, true);
    menu->insert(4, "Disabled", nullptr, -1);
    menu->enableItem(4, false);
    menu->insert(kQuitItem, "Quit|^Q", nullptr, -1);
}

// Makes the scroll bars, sliders and tabs. Ids 40, 42 and 43 exist in both looks with the same
// ranges and start values, while the vertical bar, the vertical slider and the tabs are plain in
// either.
void galleryDlg::addSliders(bool images)
{
    if (images) {
        pictureSet p;
        mBitmap* track = p.take(picture(200, 14, 0xFFA8A8B0u, 0xFFD8D8E0u));
        mBitmap* thumb = p.take(picture(14, 18, 0xFF4070D0u, 0xFF183060u));
        mBitmap* right = p.take(picture(16, 18, 0xFFD06060u, 0xFF702020u));
        mBitmap* left = p.take(picture(16, 18, 0xFF60B060u, 0xFF206020u));
        // The width is made up of the pictures: a 200 pixel track and two 16 pixel arrows give
        // 232.
        new mScrollBar(40, this, 0, R(20, 260, 232, 18), true, track, thumb, right, left, 1, 10, 30, 100, 0);
        new mSliderCtl(42, this, 0, R(20, 300, 200, 18), true, track, thumb, 5, 40, 100, 0);
        // Two 16 pixel arrows side by side fill the 32 pixels; the plain form below is upright
        // instead.
        new mMiniScroll(43, this, 0, R(240, 300, 32, 18), true, right, left, 1, 5, 3, 10, 0);
    } else {
        new mScrollBar(40, this, 0, R(20, 260, 232, 16), true, kFace, nullptr, 1, 10, 30, 100, 0);
        new mSliderCtl(42, this, 0, R(20, 300, 200, 22), true, kFace, nullptr, 5, 40, 100, 0);
        new mMiniScroll(43, this, 0, R(240, 300, 18, 28), false, kFace, nullptr, 1, 5, 3, 10, 0);
    }
    new mScrollBar(41, this, 0, R(290, 250, 16, 120), false, kFace, nullptr, 1, 10, 70, 100, 0);
    new mSliderCtl(44, this, 0, R(320, 250, 22, 120), false, kFace, nullptr, 5, 25, 100, 0);
    auto* tabs = new mTabset(50, this, 0, R(360, 220, 380, 24), 0, kFace, nullptr);
    for (char const* t : {"General", "Display", "Sound", "Network", "Accounts", "Advanced", "About"})
        tabs->insertTab(-1, 0, t, nullptr);
}

// Takes no images flag: these controls are built the same way for each look, and only useTheme
// changes them afterwards.
void galleryDlg::addTexts()
{
    new mStaticCtl(60, this, 0, R(360, 260, 380, 40),
                   "A static text that wraps over more than one line when it is long enough.", 0, kFace, nullptr);
    new mStaticCtl(61, this, 0, R(360, 310, 380, 20), "Centred, opaque", 0x2 | 0x4, kFace, nullptr);
    new mEditCtl(62, this, 0, R(360, 340, 250, 26), "Edit me", mColorSpec(0xFF000000u), 0, kFace, nullptr);
    new mEditCtl(63, this, 0, R(620, 340, 120, 26), "secret", mColorSpec(0xFF000000u), 0x2, kFace, nullptr);
    new mNumEdit(64, this, 0, R(20, 350, 110, 26), mColorSpec(0xFF000000u), 1, 10, 5, 100, 0, kFace, nullptr);
    // A multi-line field to search ("Find..." or Ctrl+F in it) and the
    // display-mode switch that asks to keep the new mode.
    new mEditCtl(kNotes, this, 0, R(20, 420, 330, 90),
                 "Notes: find searches this text.\nA second line of notes.\nAnd a third line.", mColorSpec(0xFF000000u),
                 mEnhEditCtl::eaMultiLine, kFace, nullptr);
    // This id and the next are the ones handleCtlEvent answers with the search and the mode
    // switch.
    new mPushButton(kFindButton, this, 0, R(370, 420, 110, 26), "Find...", 0, kFace, nullptr);
    new mPushButton(kModeButton, this, 0, R(370, 456, 150, 26), "Display mode...", 0, kFace, nullptr);
}

// Walks the layer tree depth first, giving the theme to each control it meets before going on to
// that control's children. The recursion is what reaches the radio buttons, which sit inside the
// group. A child that is not an mCompLayer is passed over together with anything below it.
void useTheme(mCompLayer* layer, mTheme* theme)
{
    // A composite layer that is no control gets no theme itself, but its children are still
    // visited.
    if (auto* c = dynamic_cast<mCtl*>(layer))
        c->setTheme(theme);
    for (mLayer* l = layer->getFirstChild(); l; l = l->getNext())
        if (auto* child = dynamic_cast<mCompLayer*>(l))
            useTheme(child, theme);
}

// Prints each control event, then acts on code 2 from the popup, the search button, the mode
// button and the menu button. The result is true whether or not one of them matched.
bool galleryDlg::handleCtlEvent(mLayer* ctl, int code)
{
    std::uint32_t ctlId = ctl->getId();
    std::printf("event %u %d\n", ctlId, code);
    // Flushed per event, so that a program reading the output through a pipe sees the line at once
    // instead of when the buffer fills.
    std::fflush(stdout);
    // The popup is recognised by its pointer, the buttons by their ids. Each choice is printed,
    // but only the quit item has an effect.
    if (ctl == menu && code == 2) {
        std::printf("menu chose %u\n", menu->getSelected());
        if (menu->getSelected() == kQuitItem)
            postQuitRequest();
    }
    if (ctlId == kFindButton && code == 2) {
        // The cast gives null if the control is absent or of another kind, and the search is then
        // skipped.
        if (auto* notes = dynamic_cast<mEnhEditCtl*>(getCtl(kNotes)))
            notes->HandleFind();
    }
    if (ctlId == kModeButton && code == 2 && mApp::display) {
        // Window mode at the other size; the confirmation takes it back
        // unless it is kept.
        mDisplay* d = mApp::display;
        // Must be read before switchDisplay changes them, since the confirmation needs the old
        // values to go back to.
        std::int32_t oldMode = d->getMode(), oldRez = d->rez;
        // Toggles between two sizes: from 800 x 600 to 1024 x 768, and from any other resolution
        // to 800 x 600.
        std::int32_t rez = oldRez == mDisplay::rez800x600 ? mDisplay::rez1024x768 : mDisplay::rez800x600;
        d->switchDisplay(mDisplay::modeWindow, rez, false);
        defaultConfirm.confirmRezChange(rez, oldMode, oldRez);
    }
    if (ctlId == kMenuButton && code == 2 && menu) {
        // Opens the menu directly below the button: with bounds 220, 210, 90 x 26 the point is
        // 220, 236. Bounds are relative to the button's parent, so the point is converted to
        // display coordinates before showMenu gets it.
        mRect<short> b = ctl->getBounds();
        mPoint<short> at(b.x, b.bottom());
        ctl->parentToDisplay(at);
        menu->showMenu(mPopup::pfLeft | mPopup::pfTop, at);
    }
    return true;
}

} // namespace gallery
