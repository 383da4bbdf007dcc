// Running play files in the program: the layer tree is read to find what a
// step names, and input goes through the real window.
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "frame.h"
#include "mApp.h"
#include "mCtl.h"
#include "mDialog.h"
#include "mDisplay.h"
#include "mEnhEditCtl.h"
#include "mEvent.h"
#include "mHTMLHook.h"
#include "mList.h"
#include "mSprite.h"
#include "platformAccess.h"
#include "mStatic.h"
#include "playFile.h"
#include "sdlInput.h"

namespace qvplay {

namespace {

// The first layer with the id (and of the type, when one is given) in a
// depth-first walk of the display's tree.
Qor::mLayer* findLayer(Qor::mLayer* from, std::uint32_t id, int type)
{
    // A layer is tested before its children, and an earlier sibling with all it holds before a
    // later one, so a parent wins over a child with the same id. The display itself is never the
    // answer, even if its id matches. A negative type accepts every type.
    if (from->getId() == id && (type < 0 || from->getType() == type) && from != Qor::mApp::display)
        return from;
    // This test is what allows the static_cast below: only a type that can have children is
    // treated as an mCompLayer.
    if (!Qor::mLayer::hasChildren(from->getType()))
        return nullptr;
    for (Qor::mLayer* l = static_cast<Qor::mCompLayer*>(from)->getFirstChild(); l; l = l->getNext())
        if (Qor::mLayer* found = findLayer(l, id, type))
            return found;
    return nullptr;
}

// A layer counts as shown when it and each parent below the display are visible. A layer whose
// chain of parents ends without reaching the display leaves l null and gives false.
bool shown(Qor::mLayer* l)
{
    for (; l && l != Qor::mApp::display; l = l->getParent())
        if (!l->isVisible())
            return false;
    return l == Qor::mApp::display;
}

// Gives null both when there is no display and when nothing matches. Hidden layers are found too;
// callers that want a shown one must ask shown().
Qor::mLayer* layerOf(std::uint32_t id, int type = -1)
{
    return Qor::mApp::display ? findLayer(Qor::mApp::display, id, type) : nullptr;
}

// The dialog and control are looked up anew on each call, so the waits that call this in a loop
// hold no pointer across turns of the main loop. A missing dialog or control throws at once, which
// also ends such a wait before its deadline.
Qor::mCtl* controlOf(step const& s)
{
    auto* d = dynamic_cast<Qor::mDialog*>(layerOf(s.id, Qor::mLayer::ltDialog));
    if (!d)
        throw playError(s.where + "no dialog " + std::to_string(s.id));
    Qor::mCtl* c = d->getCtl(s.ctl);
    if (!c)
        throw playError(s.where + "dialog " + std::to_string(s.id) + " has no control " + std::to_string(s.ctl));
    return c;
}

// A point of the layer (its own coordinates) on the display.
Qor::mPoint<short> onDisplay(Qor::mLayer* l, int x, int y)
{
    // getPosition() is in the parent's coordinates, so the offset is added before the conversion.
    // With the layer at 10,20 in a parent whose origin is at 100,50 on the display, the point 5,5
    // becomes 15,25 and then 115,75.
    Qor::mPoint<short> p = l->getPosition();
    p.x = static_cast<short>(p.x + x);
    p.y = static_cast<short>(p.y + y);
    l->parentToDisplay(p);
    return p;
}

// The layer's rectangle on the display.
Qor::mRect<short> displayBox(Qor::mLayer* l)
{
    Qor::mPoint<short> const at = onDisplay(l, 0, 0);
    return Qor::mRect<short>(at, l->getSize());
}

// Without an offset the middle is taken with whole numbers: a layer 25 wide is clicked at x 12.
// The pointer is moved to the place before the click.
void clickAt(Qor::mLayer* l, step const& s)
{
    Qor::mSize<short> size = l->getSize();
    Qor::mPoint<short> p = s.offset ? onDisplay(l, s.dx, s.dy) : onDisplay(l, size.width / 2, size.height / 2);
    mouseMove(p.x, p.y);
    click(p.x, p.y);
}

// The first shown list (a menu is one) with the id, or null.
Qor::mList* shownList(Qor::mLayer* from, std::uint32_t id)
{
    // A layer that has the id but is hidden or is no list does not end the search; its children
    // and the layers after it are still looked at.
    if (from->getId() == id && from != Qor::mApp::display && shown(from))
        if (auto* list = dynamic_cast<Qor::mList*>(from))
            return list;
    if (!Qor::mLayer::hasChildren(from->getType()))
        return nullptr;
    for (Qor::mLayer* l = static_cast<Qor::mCompLayer*>(from)->getFirstChild(); l; l = l->getNext())
        if (Qor::mList* found = shownList(l, id))
            return found;
    return nullptr;
}

Qor::mList* shownList(std::uint32_t id)
{
    return Qor::mApp::display ? shownList(Qor::mApp::display, id) : nullptr;
}

// No list and no such row both give a negative number, so waitText() can go on waiting for a list
// that has not been opened yet.
int rowOf(Qor::mList* list, std::string const& text)
{
    return list ? list->itemPosition(text.c_str(), -1, false, true) : -1;
}

// A row of a list control by its text, brought into view and clicked where
// the list itself says the row is.
void clickItem(step const& s)
{
    // The name is for messages only: a row step knows just the list's id, an item step has dialog
    // and control.
    std::string const name =
        s.what == op::clickRow ? std::to_string(s.id) : std::to_string(s.id) + "/" + std::to_string(s.ctl);
    auto* list = s.what == op::clickRow ? shownList(s.id) : dynamic_cast<Qor::mList*>(controlOf(s));
    if (!list)
        throw playError(s.where +
                        (s.what == op::clickRow ? "no list " + name + " shown" : "control " + name + " is no list"));
    int index = rowOf(list, s.text);
    if (index < 0)
        throw playError(s.where + "list " + name + " has no item \"" + s.text + "\"");
    list->forceItemVisible(index);
    // The main loop gets a turn after the scrolling, before the list is asked where its rows are.
    settle(0);
    Qor::mSize<short> size = list->getSize();
    // Tries the points down a column at a third of the list's width. The first one that the list
    // assigns to the row is the row's top edge, so no row height has to be known here.
    for (short y = 0; y < size.height; ++y) {
        Qor::mPoint<short> local(static_cast<short>(size.width / 3), y);
        if (list->itemFromPoint(local) != index)
            continue;
        // Counts how many points below belong to the same row, then clicks the middle. A row seen
        // from y 32 to 47 has h 16 and is clicked at 40; a row cut off by the list's edge is
        // clicked in the middle of its shown part.
        int h = 1;
        while (y + h < size.height &&
               list->itemFromPoint(Qor::mPoint<short>(local.x, static_cast<short>(y + h))) == index)
            ++h;
        Qor::mPoint<short> p = onDisplay(list, local.x, y + h / 2);
        mouseMove(p.x, p.y);
        click(p.x, p.y);
        return;
    }
    throw playError(s.where + "item \"" + s.text + "\" is not shown in its list");
}

// What a layer shows: where it stands, its picture and the part of it used.
struct layerLook {
    // Layers and pictures are compared by address. A picture repainted in place therefore counts
    // as unchanged, while another picture object in the same layer counts as a change.
    Qor::mLayer* layer;
    Qor::mPoint<short> position;
    Qor::mBitmap* bitmap;
    Qor::mRect<short> source;
    bool operator==(layerLook const& o) const
    {
        return layer == o.layer && position.x == o.position.x && position.y == o.position.y && bitmap == o.bitmap &&
               source.x == o.source.x && source.y == o.source.y && source.width == o.source.width &&
               source.height == o.source.height;
    }
};

void collectLooks(Qor::mLayer* from, std::uint32_t id, std::vector<layerLook>& out)
{
    if (from->getId() == id && from != Qor::mApp::display) {
        // Only a sprite has a picture and source rectangle to record. Other layers keep a null
        // bitmap, so for them a change of position is what shows.
        layerLook look{from, from->getPosition(), nullptr, {}};
        if (auto* sprite = dynamic_cast<Qor::mSprite*>(from)) {
            look.bitmap = sprite->getBitmap();
            look.source = sprite->getSourceRect();
        }
        // The walk goes on below and after a match, because ids may occur more than once. The
        // order is depth first, parents before children, and firstShown() relies on it.
        out.push_back(look);
    }
    if (!Qor::mLayer::hasChildren(from->getType()))
        return;
    for (Qor::mLayer* l = static_cast<Qor::mCompLayer*>(from)->getFirstChild(); l; l = l->getNext())
        collectLooks(l, id, out);
}

std::vector<layerLook> looksOf(std::uint32_t id)
{
    std::vector<layerLook> out;
    if (Qor::mApp::display)
        collectLooks(Qor::mApp::display, id, out);
    return out;
}

// The first shown layer with the step's id.
Qor::mLayer* firstShown(step const& s)
{
    // Hidden layers with the same id are passed over. The pointer handed back is to the layer in
    // the tree, not into the list of looks, so it outlives the loop.
    for (layerLook const& look : looksOf(s.id))
        if (shown(look.layer))
            return look.layer;
    throw playError(s.where + "no layer " + std::to_string(s.id) + " shown");
}

// A file of the shots folder (made when it is not there yet).
std::string inShots(playOptions const& o, std::string const& name)
{
    // An error here is not reported; it shows when the file itself cannot be opened. The
    // error_code form keeps create_directories from throwing something other than a playError.
    std::error_code ec;
    std::filesystem::create_directories(o.shotsDir, ec);
    return o.shotsDir + "/" + name;
}

// Until the layers of the id have looked the same for s.ms.
void waitStill(step const& s, std::uint32_t bound)
{
    // Two clocks run: `start` for the deadline and `since` for the stillness. Tick differences are
    // unsigned, so they stay right when the SDL counter wraps.
    Uint32 start = SDL_GetTicks();
    std::vector<layerLook> seen = looksOf(s.id);
    Uint32 since = start;
    for (;;) {
        if (!settle(10))
            throw playError(s.where + "the program quit while waiting");
        std::vector<layerLook> now = looksOf(s.id);
        Uint32 t = SDL_GetTicks();
        // No layer at all counts as a change, so absence never adds up to stillness. With s.ms 200
        // and a last change seen at tick 1000, the wait ends at the first look at tick 1200 or
        // later.
        if (now != seen || now.empty()) {
            seen = std::move(now);
            since = t;
        } else if (t - since >= s.ms) {
            return;
        }
        // The bound covers the whole wait, not the time since the last change, so a stillness
        // longer than the bound normally ends here.
        if (t - start > bound)
            throw playError(s.where +
                            (seen.empty() ? "no layer " + std::to_string(s.id)
                                          : "layer " + std::to_string(s.id) + " still changing") +
                            " after " + std::to_string(bound) + " ms");
    }
}

void waitFor(step const& s, std::uint32_t bound)
{
    int type = s.what == op::waitDialog ? Qor::mLayer::ltDialog : -1;
    Uint32 start = SDL_GetTicks();
    for (;;) {
        Qor::mLayer* l = layerOf(s.id, type);
        // `gone` wants the layer out of the tree; a hidden one still counts as there. Otherwise
        // presence is enough, unless `visible` asks for shown() as well.
        if (s.gone ? !l : l && (!s.visible || shown(l)))
            return;
        // The deadline is looked at after the condition, so at least one look is taken, and an
        // event that came during the last turn still counts.
        if (SDL_GetTicks() - start > bound && s.gone)
            throw playError(s.where + "layer " + std::to_string(s.id) + " still there after " + std::to_string(bound) +
                            " ms");
        if (SDL_GetTicks() - start > bound)
            throw playError(s.where + (type < 0 ? "no layer " : "no dialog ") + std::to_string(s.id) +
                            (s.visible ? " shown" : "") + " after " + std::to_string(bound) + " ms");
        if (!settle(10))
            throw playError(s.where + "the program quit while waiting");
    }
}

// Until a list shows the row, or the chat holds the text.
void waitText(step const& s, playOptions const& o, std::uint32_t bound)
{
    // Calling an empty std::function would throw an exception of another kind, so the missing chat
    // is reported before the loop and without waiting.
    if (s.what == op::waitChat && !o.chatText)
        throw playError(s.where + "this program has no chat to read");
    Uint32 start = SDL_GetTicks();
    for (;;) {
        // The text may be any part of the chat, and lines that were there before the step began
        // count too. The list is searched for anew each turn, as it may open or close meanwhile.
        if (s.what == op::waitRow ? rowOf(shownList(s.id), s.text) >= 0
                                  : o.chatText().find(s.text) != std::string::npos)
            return;
        if (SDL_GetTicks() - start > bound)
            throw playError(s.where +
                            (s.what == op::waitRow ? "no row \"" + s.text + "\" in list " + std::to_string(s.id)
                                                   : "no chat line with \"" + s.text + "\"") +
                            " after " + std::to_string(bound) + " ms");
        if (!settle(10))
            throw playError(s.where + "the program quit while waiting");
    }
}

Qor::mEnhEditCtl* pageViewOf(step const& s)
{
    auto* view = dynamic_cast<Qor::mEnhEditCtl*>(controlOf(s));
    if (!view)
        throw playError(s.where + "control " + std::to_string(s.id) + "/" + std::to_string(s.ctl) + " shows no pages");
    return view;
}

// A link is clicked where the view itself says it is: the first point of
// the shown view over a link to the entry.
void clickLink(step const& s)
{
    Qor::mEnhEditCtl* view = pageViewOf(s);
    Qor::mSize<short> size = view->getSize();
    // The view is probed on a grid, x at 1, 4, 7 and so on, y at 1, 3, 5, so a link area at least
    // 3 wide and 2 high inside the grid is hit. Wider steps could miss small links.
    for (short y = 1; y < size.height; y += 2)
        for (short x = 1; x < size.width; x += 3) {
            Qor::mPoint<short> p = onDisplay(view, x, y);
            // IsOverLink() is given the point in display coordinates, the same ones the click
            // uses.
            Qor::HTMLLinkRec const* link = view->IsOverLink(p);
            if (!link || link->entry != s.dx)
                continue;
            mouseMove(p.x, p.y);
            click(p.x, p.y);
            return;
        }
    throw playError(s.where + "no link to page " + std::to_string(s.dx) + " shown in " + std::to_string(s.id) + "/" +
                    std::to_string(s.ctl));
}

void waitPage(step const& s, std::uint32_t bound)
{
    Uint32 start = SDL_GetTicks();
    for (;;) {
        // The view is fetched each turn, since the dialog may be closed and made again while the
        // main loop runs. If it is missing at one of these looks, the step fails at once.
        Qor::mEnhEditCtl* view = pageViewOf(s);
        // The entry number counts only while the view holds an archive page; otherwise the same
        // number would not mean that the page is shown.
        if (view->isArchivePage() && view->getCurrentEntry() == s.dx)
            return;
        if (SDL_GetTicks() - start > bound)
            throw playError(s.where + "the view shows page " + std::to_string(view->getCurrentEntry()) + ", not " +
                            std::to_string(s.dx) + ", after " + std::to_string(bound) + " ms");
        if (!settle(10))
            throw playError(s.where + "the program quit while waiting");
    }
}

// Until the control's text is the step's.
void waitControlText(step const& s, std::uint32_t bound)
{
    Uint32 start = SDL_GetTicks();
    for (;;) {
        // getText() may give null, from which a std::string must not be made. It is read as empty,
        // so waiting for "" succeeds on a control without text.
        char const* text = controlOf(s)->getText();
        std::string got = text ? text : "";
        if (got == s.text)
            return;
        if (SDL_GetTicks() - start > bound)
            throw playError(s.where + "control " + std::to_string(s.id) + "/" + std::to_string(s.ctl) +
                            " still says \"" + got + "\", not \"" + s.text + "\", after " + std::to_string(bound) +
                            " ms");
        if (!settle(10))
            throw playError(s.where + "the program quit while waiting");
    }
}

std::string meetingFile(playOptions const& o, std::string const& name)
{
    // Both sides of a signal build the path here, so plays meet only if they are given the same
    // folder.
    std::string const dir = o.meetDir.empty() ? o.shotsDir : o.meetDir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir + "/" + name;
}

// A signal's file appears whole: made under another name, then renamed.
void giveSignal(step const& s, playOptions const& o)
{
    std::string const path = meetingFile(o, s.text);
    // A signal's name can hold no dot, so the ".part" file can never be taken for another signal.
    // Both names lie in one folder, which keeps the rename within one file system.
    std::string const part = path + ".part";
    std::FILE* f = std::fopen(part.c_str(), "w");
    // The order matters: the text may still be in the buffer after fputs, so only a successful
    // fclose shows that it was written, and the rename comes last.
    if (!f || std::fputs("signal\n", f) < 0 || std::fclose(f) != 0 || std::rename(part.c_str(), path.c_str()) != 0)
        throw playError(s.where + "cannot make the signal " + path);
}

// Until another play gave the signal; the program runs meanwhile.
void waitSignal(step const& s, playOptions const& o, std::uint32_t bound)
{
    // The file is only looked for, not removed. Several plays can wait for one signal, and a file
    // left in the folder from earlier ends the wait at once.
    std::string const path = meetingFile(o, s.text);
    Uint32 start = SDL_GetTicks();
    for (;;) {
        std::error_code ec;
        // With the error_code form a failing look counts as "not there yet" and the wait goes on
        // until its deadline.
        if (std::filesystem::exists(path, ec))
            return;
        if (SDL_GetTicks() - start > bound)
            throw playError(s.where + "no signal " + s.text + " after " + std::to_string(bound) + " ms");
        if (!settle(10))
            throw playError(s.where + "the program quit while waiting");
    }
}

// The window's frame on the screen, and the screen's bounds.
struct windowPlace {
    SDL_Rect frame{}, screen{};
};

windowPlace placeOfWindow(step const& s)
{
    SDL_Window* w = Qor::mApp::display ? Qor::sdlWindowOf(Qor::mApp::display) : nullptr;
    if (!w)
        throw playError(s.where + "the program has no window");
    windowPlace p;
    // The borders start at zero, so where SDL cannot tell them the frame is the window's inner
    // area alone.
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right);
    SDL_GetWindowPosition(w, &p.frame.x, &p.frame.y);
    SDL_GetWindowSize(w, &p.frame.w, &p.frame.h);
    // SDL gives place and size without the borders. An inner area of 640x480 at 100,80 with
    // borders of 4 and a top of 24 becomes a frame of 648x508 at 96,56.
    p.frame = {p.frame.x - left, p.frame.y - top, p.frame.w + left + right, p.frame.h + top + bottom};
    // A negative index means that SDL could not tell the window's screen; the first one is used
    // then.
    int index = SDL_GetWindowDisplayIndex(w);
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &p.screen) != 0)
        throw playError(s.where + "the screen's bounds are unknown");
    return p;
}

std::string describe(SDL_Rect const& r)
{
    return std::to_string(r.w) + "x" + std::to_string(r.h) + " at " + std::to_string(r.x) + "," + std::to_string(r.y);
}

// The mark outlives its step and also a call of runPlay(). A later mark replaces it, and `marked`
// tells a real place from the zeros it starts with.
SDL_Rect markedPlace{};
bool marked = false;

// Carries out one step. A failure leaves as a playError that starts with s.where; the helpers that
// fill `error` know nothing of the play file, so the line is put in front here.
void runStep(step const& s, playOptions const& o)
{
    std::string error;
    switch (s.what) {
    case op::waitLayer:
    case op::waitDialog:
        waitFor(s, o.waitMs);
        break;
    case op::clickCtl:
        clickAt(controlOf(s), s);
        break;
    case op::waitStill:
        waitStill(s, o.waitMs);
        break;
    case op::clickItem:
    case op::clickRow:
        clickItem(s);
        break;
    case op::waitRow:
    case op::waitChat:
        waitText(s, o, o.waitMs);
        break;
    case op::clickLayer: {
        // The first layer in the tree is taken, shown or not; a play that needs it shown waits
        // with `visible` first.
        Qor::mLayer* l = layerOf(s.id);
        if (!l)
            throw playError(s.where + "no layer " + std::to_string(s.id));
        clickAt(l, s);
        break;
    }
    case op::type:
        typeText(s.text);
        break;
    case op::key:
        if (!pressKey(s.text, error))
            throw playError(s.where + error);
        break;
    case op::sleep:
        settle(s.ms);
        break;
    case op::expectText: {
        // Compared once, without waiting; `wait text` is the step for a text that is still to
        // come.
        char const* text = controlOf(s)->getText();
        std::string got = text ? text : "";
        if (got != s.text)
            throw playError(s.where + "control " + std::to_string(s.id) + "/" + std::to_string(s.ctl) + " says \"" +
                            got + "\", not \"" + s.text + "\"");
        break;
    }
    case op::expectFits: {
        auto* text = dynamic_cast<Qor::mStaticCtl*>(controlOf(s));
        if (!text)
            throw playError(s.where + "control " + std::to_string(s.ctl) + " is no static text");
        Qor::mRect<short> const box = displayBox(text);
        // The lookup cannot fail here: controlOf() has just found the same dialog, and the main
        // loop has not run since.
        Qor::mRect<short> const dialog = displayBox(layerOf(s.id, Qor::mLayer::ltDialog));
        short const need = text->textHeight();
        if (need > box.height)
            throw playError(s.where + "the text of " + std::to_string(s.id) + "/" + std::to_string(s.ctl) + " takes " +
                            std::to_string(need) + " pixels; its field is " + std::to_string(box.height) + " high");
        // Touching an edge is allowed. In a dialog from y 50 with height 200, a field at y 230 may
        // be 20 high, ending at 250, but not 21.
        if (box.y < dialog.y || box.y + box.height > dialog.y + dialog.height || box.x < dialog.x ||
            box.x + box.width > dialog.x + dialog.width)
            throw playError(s.where + "the text of " + std::to_string(s.id) + "/" + std::to_string(s.ctl) +
                            " runs past its dialog");
        break;
    }
    case op::expectBox: {
        // The place is read at once. After a move or an opening animation a `wait still` has to
        // come before this step.
        Qor::mRect<short> const r = displayBox(firstShown(s));
        if (r.x != s.dx || r.y != s.dy || r.width != s.w || r.height != s.h)
            throw playError(s.where + "layer " + std::to_string(s.id) + " is " + std::to_string(r.width) + "x" +
                            std::to_string(r.height) + " at " + std::to_string(r.x) + "," + std::to_string(r.y) +
                            ", not " + std::to_string(s.w) + "x" + std::to_string(s.h) + " at " + std::to_string(s.dx) +
                            "," + std::to_string(s.dy));
        break;
    }
    case op::box: {
        Qor::mRect<short> const r = displayBox(firstShown(s));
        std::FILE* f = std::fopen(inShots(o, s.text).c_str(), "w");
        // fclose is part of the test, because a write error may show only when the buffer is
        // emptied.
        if (!f || std::fprintf(f, "%d %d %d %d\n", r.x, r.y, r.width, r.height) < 0 || std::fclose(f) != 0)
            throw playError(s.where + "cannot write " + s.text);
        break;
    }
    case op::shot:
        if (!shot(*Qor::mApp::display, inShots(o, s.text), error))
            throw playError(s.where + error);
        break;
    case op::shotLayer:
        if (!layerShot(*Qor::mApp::display, *firstShown(s), inShots(o, s.text), error))
            throw playError(s.where + error);
        break;
    case op::shotControl:
        if (!layerShot(*Qor::mApp::display, *controlOf(s), inShots(o, s.text), error))
            throw playError(s.where + error);
        break;
    case op::quit:
        // The request goes through the program's own event queue, and settle(0) gives the main
        // loop a turn to take it. runPlay() then sees it before the next step and leaves the rest
        // undone.
        Qor::mEvent::post(new Qor::mSysEvent(Qor::mSysEvent::seQuit, nullptr));
        settle(0);
        break;
    case op::clickLink:
        clickLink(s);
        break;
    case op::waitPage:
        waitPage(s, o.waitMs);
        break;
    case op::waitTextIs:
        waitControlText(s, o.waitMs);
        break;
    case op::signal:
        giveSignal(s, o);
        break;
    case op::waitSignal:
        waitSignal(s, o, o.waitMs);
        break;
    case op::markWindow:
        // Window changes still under way get a turn of the main loop before the place is read;
        // both window expectations do the same.
        settle(0);
        markedPlace = placeOfWindow(s).frame;
        marked = true;
        break;
    case op::expectWindowWhole: {
        settle(0);
        windowPlace p = placeOfWindow(s);
        // The screen's origin need not be 0,0 when there are several. On a screen from x 1920 that
        // is 1280 wide, a frame 640 wide may stand at 2560 at most, ending at 3200.
        if (p.frame.x < p.screen.x || p.frame.y < p.screen.y || p.frame.x + p.frame.w > p.screen.x + p.screen.w ||
            p.frame.y + p.frame.h > p.screen.y + p.screen.h)
            throw playError(s.where + "the window (" + describe(p.frame) + ") lies partly off the screen (" +
                            describe(p.screen) + ")");
        break;
    }
    case op::expectWindowMarked: {
        if (!marked)
            throw playError(s.where + "no window place was marked");
        settle(0);
        SDL_Rect now = placeOfWindow(s).frame;
        // Only the position is compared, so a window that changed its size but kept its corner
        // passes.
        if (now.x != markedPlace.x || now.y != markedPlace.y)
            throw playError(s.where + "the window is " + describe(now) + ", not where it was (" +
                            describe(markedPlace) + ")");
        break;
    }
    }
}

} // namespace

void runPlay(std::vector<step> const& steps, playOptions const& options)
{
    for (step const& s : steps) {
        // Looked at before each step, so a quit between steps ends the play without an error. A
        // quit during a wait is a failure, because the awaited event can no longer come.
        if (Qor::mApp::app->isQuitRequested())
            return;
        std::printf("qvplay: %s\n", s.where.substr(0, s.where.size() - 2).c_str());
        std::fflush(stdout);
        runStep(s, options);
    }
}

} // namespace qvplay
