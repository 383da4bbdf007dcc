// The chat window and the tournament top-ten window.
#include "chatDialogs.h"

#include <mApp.h>
#include <mDisplay.h>
#include <mEnhEditCtl.h>
#include <mError.h>
#include <mFont.h>
#include <mList.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "chatEntryWords.h"
#include "clientFiles.h"
#include "navigation.h"
#include "slotGeometry.h"
#include "slotSprite.h"
#include "slotSuitcase.h"
#include "clientSend.h"
#include "slotsSession.h"
#include "textSprite.h"
#include "tourRecords.h"

namespace slotsClientNS {

namespace {

constexpr int kChatArchive = 46, kChatDefinition = 10, kTopTenDefinition = 12;
constexpr uint32_t kViewId = 11;
constexpr char kEmptyPage[] = "<HTML><BODY></BODY></HTML>";
constexpr int kMinChatWidth = 25, kMaxChatWidth = 300;
constexpr char kGroupPrefix[] = "(Group) ";
// The longest line the chat sends, and what the player reads of a longer one.
constexpr std::size_t kLongestLine = 255;
constexpr char kLineTooLong[] =
    "Your line was not sent: it is longer than 255 characters. Please shorten it or send it in parts.";

Qor::mList* listOf(Qor::mDialog* d, uint32_t id)
{
    return dynamic_cast<Qor::mList*>(d->getCtl(id));
}

Qor::mSize<short> displaySize()
{
    return Qor::mApp::display ? Qor::mApp::display->getPortSize() : Qor::mSize<short>(800, 600);
}

int findText(Qor::mList* list, char const* text)
{
    auto const& items = list->getItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        char const* t = list->getItemText(items[i]->id);
        if (t && std::strcmp(t, text) == 0)
            return int(i);
    }
    return -1;
}

// The chat's tab: a click opens the folded chat over the machine or folds it.
class chatTab : public Qor::mSprite {
public:
    chatTab() : Qor::mSprite(slotsChatDialog::kTabId, nullptr, nullptr) {}
    bool handleMouse(Qor::mMouseEvent const& e) override
    {
        if (e.type == Qor::mMouseEvent::meLeftUp && e.target == this)
            slotsChatDialog::toggleFromTab();
        return true;
    }
};

// The tab's word keeps this much of the tab clear at each side: at the
// screen's edge a word that runs to the tab's side reads as cut off.
constexpr int kTabWordMargin = 6;

// The application's font when the word fits it, else the largest size of
// the built-in face that does; one reference for the caller, null when
// there is no font.
Qor::mFont* tabFont(char const* word)
{
    int const room = slotsChatDialog::kTabWidth - 2 * kTabWordMargin;
    Qor::mFont* font = Qor::mApp::app ? Qor::mApp::app->getDefaultFont() : nullptr;
    if (font && font->getWidth(word, int(std::strlen(word)), 0) <= room) {
        font->addRef();
        return font;
    }
    for (short size = 13; size >= 8; --size)
        if (Qor::mFont* smaller = Qor::mFont2::create(0, size, 1000, 1000)) {
            if (size == 8 || smaller->getWidth(word, int(std::strlen(word)), 0) <= room)
                return smaller;
            smaller->release();
        }
    if (font)
        font->addRef();
    return font;
}

// The tab's picture: its word on the panel's blue, gold when lines wait,
// edged on every side so that it reads as a whole tab at the screen's edge.
Qor::mBitmap* tabPicture(char const* word, bool marked)
{
    Qor::mSize<short> const size(slotsChatDialog::kTabWidth, slotsChatDialog::kTabHeight);
    Qor::mBitmap* b =
        Qor::mBitmap::create(size, Qor::mColorSpec(marked ? 0xFFC9A449u : 0xFF1E2F52u), Qor::mBitmap::pf32Bit, nullptr);
    Qor::mColorSpec const light(marked ? 0xFF6E5424u : 0xFF3D5C94u), dark(0xFF05080Fu);
    b->fill(light, Qor::mRect<short>(0, 0, size.width, 2));
    b->fill(light, Qor::mRect<short>(0, 0, 1, size.height));
    b->fill(dark, Qor::mRect<short>(0, short(size.height - 2), size.width, 2));
    b->fill(dark, Qor::mRect<short>(short(size.width - 2), 0, 2, size.height));
    b->setTextColor(Qor::mColorSpec(marked ? 0xFF1A1206u : 0xFFF4E7B0u));
    Qor::mFont* font = tabFont(word);
    drawText(*b, word, Qor::mRect<short>(0, 0, size.width, size.height), 0x4 | 0x20, font);
    if (font)
        font->release();
    return b;
}

} // namespace

int32_t clampedChatWidth(int32_t stored)
{
    return std::clamp(stored, int32_t(kMinChatWidth), int32_t(kMaxChatWidth));
}

slotsChatDialog::smileyPictures::smileyPictures()
{
    lobbyClientNS::loadSmileyPictures(pictures);
}

slotsChatDialog::smileyPictures::~smileyPictures()
{
    for (Qor::mBitmap* p : pictures)
        if (p)
            p->release();
}

bool slotsChatDialog::smileyPictures::LoadHTMLImage(char const* name, Qor::mBitmap*& bitmap, int&, int&)
{
    int const index = lobbyClientNS::smileyIndexOf(name);
    if (index < 0 || !pictures[index])
        return false;
    // The page holds its own reference and releases it with the page.
    pictures[index]->addRef();
    bitmap = pictures[index];
    return true;
}

Qor::html::MHTMLChatCtl* slotsChatDialog::lineView() const
{
    return dynamic_cast<Qor::html::MHTMLChatCtl*>(const_cast<slotsChatDialog*>(this)->getCtl(kViewId));
}

slotsChatDialog::slotsChatDialog(CSlotSuitcase* archive, SlotsSession& ownSession)
    : Qor::mDialog2(*archive, kChatDefinition, false), session(ownSession)
{
    recordOpenDialog(this);
    // The definition's view of the lines is a plain text field: a page
    // takes its place where it stood.
    if (Qor::mCtl* plain = getCtl(kViewId); plain && !dynamic_cast<Qor::html::MHTMLChatCtl*>(plain)) {
        auto* view = new Qor::html::MHTMLChatCtl(
            kViewId, nullptr, 0, plain->getBounds(), kEmptyPage, Qor::mColorSpec(0xFF000000u),
            Qor::mEnhEditCtl::eaMultiLine | Qor::mEnhEditCtl::eaReadOnly, plain->getTheme());
        view->plugIn(this);
        view->EnableHTMLContinue(true);
        view->AddHTMLCallback(&smileys);
    }
    Qor::mSize<short> content = getContentSize();
    Qor::mCtl* view = getCtl(11);
    Qor::mCtl* send = getCtl(15);
    Qor::mCtl* input = getCtl(10);
    if (view) {
        Qor::mRect<short> v = view->getBounds();
        bottomMargin = content.height - (v.y + v.height);
        viewMargin = content.width - v.width;
    }
    if (send) {
        Qor::mPoint<short> s = send->getPosition();
        sendOffsetY = content.height - s.y;
        sendOffsetX = content.width - s.x;
    }
    if (input)
        inputHeight = input->getSize().height;
    if (Qor::mCtl* users = getCtl(12))
        usersOffsetY = content.height - users->getPosition().y;
    reposition(true);
    setPriority(navIds::chatPriority);
}

slotsChatDialog::~slotsChatDialog()
{
    if (Qor::html::MHTMLChatCtl* view = lineView())
        view->RemoveHTMLCallback(&smileys);
    delete tab;
    tab = nullptr;
    slotsWriteProfileInt(GetSlotsClientName(), "chatWidth", wantedWidth);
    if (forgetOpenDialog(this))
        fitWindowToColumn();
}

void slotsChatDialog::show(SlotsSession& session, bool visible)
{
    if (session.services && !session.services->onlinePlay)
        return;
    bool changed = false;
    if (!visible) {
        if (activeDlg() && activeDlg()->folded)
            activeDlg()->showTab(false);
        if (activeDlg() && activeDlg()->isVisible()) {
            activeDlg()->setVisible(false);
            fitWindowToColumn();
            changed = true;
        }
    } else if (activeDlg()) {
        if (!activeDlg()->isVisible()) {
            activeDlg()->reposition(false); // or folds it to its tab where there is no room
            if (!activeDlg()->folded)
                activeDlg()->setVisible(true);
            changed = true;
        }
    } else {
        CSlotSuitcase* archive = nullptr;
        try {
            archive = CSlotSuitcase::Load(kChatArchive);
        } catch (Qor::mError const&) {
            throw Qor::mAppError("Client has been destroyed", 0, "dialogs", 4235, false);
        }
        auto* d = new slotsChatDialog(archive, session);
        Qor::mDialog::setActive(nullptr);
        d->setVisible(!d->folded);
        changed = true;
    }
    if (changed)
        hooks().reapplyOffset();
}

bool slotsChatDialog::IsUIEnabled()
{
    return !hooks().reelsBusy();
}

void slotsChatDialog::reposition(bool fromPreferences)
{
    int32_t current = getContentSize().width - 20;
    if (fromPreferences)
        wantedWidth = clampedChatWidth(slotsGetProfileInt(GetSlotsClientName(), "chatWidth", 200));
    else if (current != shownWidth)
        wantedWidth = clampedChatWidth(current); // the player resized it
    // The frame's borders and the content's margin beside the chosen width.
    int32_t extra = getFrameSize(false).width - getContentSize().width + 20;
    // A window widens to hold the machine and the chat side by side. The
    // panel (pinned or folded) keeps the window's right edge and the chat
    // stands left of it, where the panel cannot cover its lines. Where the
    // window cannot hold all three (full screen, a small screen) the chat
    // folds to its tab rather than lie over the machine or narrow below the
    // width its lines were chosen for.
    int32_t panel = panelColumnWidth();
    int32_t const column = std::max(wantedWidth + extra + panel, pinnedPanelWidth());
    int32_t room = fitWindowBeside(column, false) - artSize(resolveArt(0)).width - extra - panel;
    bool const fold = room < wantedWidth;
    if (fold && !folded)
        overMachine = false;
    folded = fold;
    fitWindowBeside(folded ? pinnedPanelWidth() : column);
    // Opened over the machine the chat stands left of its tab as well.
    if (folded)
        panel = std::max(panel, int32_t(kTabWidth));
    // Opened where it has no room beside the machine, the chat takes the
    // machine's place whole, a page over the window: a column over the
    // machine's right part would hide some of its buttons, meters and reels
    // and leave the rest to be pressed half seen. Its frame reaches the
    // window's right edge under the panel's strip and the tab, and its
    // controls keep left of them; the machine shows again as it folds.
    bool const page = folded && overMachine;
    int32_t w = wantedWidth;
    Qor::mSize<short> d = displaySize();
    // The frame (its shadow too) stays in the window, clear of the panel
    // unless it is a page.
    int const reach = page ? 0 : panel;
    int32_t content = w + 20;
    if (page) {
        int32_t const borders = getFrameSize(false).width - getContentSize().width;
        content = std::max(content, d.width - borders);
        w = std::max(wantedWidth, content - 20 - panel);
    }
    shownWidth = page ? content - 20 : w;
    // The content is placed: the frame's title and borders lie outside it.
    int const x = d.width - reach - content;
    setContentPos(Qor::mPoint<short>(short(x), 0));
    setContentSize(Qor::mSize<short>(short(content), d.height));
    Qor::mRect<short> const whole = getFrameBounds(false); // its shadow too
    int const right = std::max(0, whole.x + whole.width - (d.width - reach));
    int const top = std::max(0, -int(whole.y));
    int const h = std::max(0, d.height - (whole.height - d.height)); // the content's height in a whole frame
    setContentPos(Qor::mPoint<short>(short(x - right), short(top)));
    setContentSize(Qor::mSize<short>(short(content), short(h)));
    Qor::mCtl* view = getCtl(11);
    Qor::mCtl* users = getCtl(12);
    Qor::mCtl* input = getCtl(10);
    Qor::mCtl* send = getCtl(15);
    if (view) {
        Qor::mRect<short> v = view->getBounds();
        view->setSize(
            Qor::mSize<short>(short(std::max(60, w - viewMargin)), short(std::max(0, h - bottomMargin - v.y))));
    }
    if (users) {
        users->setSize(Qor::mSize<short>(short(std::max(60, w - viewMargin)), users->getSize().height));
        users->setPosition(Qor::mPoint<short>(users->getPosition().x, short(h - usersOffsetY)));
    }
    if (input && view) {
        short left = view->getPosition().x;
        input->setPosition(Qor::mPoint<short>(left, short(h - sendOffsetY)));
        input->setSize(Qor::mSize<short>(short(std::max(60, w - sendOffsetX - left - 3)), short(inputHeight)));
    }
    if (send && input) {
        Qor::mRect<short> in = input->getBounds();
        send->setPosition(Qor::mPoint<short>(short(in.x + in.width + 3), short(h - sendOffsetY)));
    }
    showTab(folded);
    if (folded && isVisible() != overMachine)
        setVisible(overMachine);
}

void slotsChatDialog::showTab(bool on)
{
    if (!on) {
        delete tab;
        tab = nullptr;
        return;
    }
    Qor::mDisplay* d = Qor::mApp::display;
    if (!d)
        return;
    if (!tab) {
        tab = new chatTab;
        tab->setParent(d);
        tab->setPriority(navIds::chatTabPriority);
        tab->setVisible(true);
    }
    if (overMachine)
        unread = false;
    Qor::mBitmap* picture = tabPicture(overMachine ? "Hide" : "Chat", unread);
    tab->setBitmap(picture, nullptr);
    picture->release();
    clientNavigation* nav = sessionNavigation(session);
    short const panelTop = nav && nav->panel.layer ? nav->panel.layer->getPosition().y : 0;
    tab->setPosition(Qor::mPoint<short>(short(displaySize().width - kTabWidth), short(panelTop + kTabTop)));
}

void slotsChatDialog::followPanel()
{
    if (activeDlg() && activeDlg()->tab)
        activeDlg()->showTab(true);
}

void slotsChatDialog::toggleFromTab()
{
    slotsChatDialog* chat = activeDlg();
    if (!chat || !chat->folded)
        return;
    chat->overMachine = !chat->overMachine;
    chat->reposition(false); // a page over the machine, or folded again
    chat->setVisible(chat->overMachine);
    chat->showTab(true);
    if (chat->overMachine)
        Qor::mDialog::setActive(chat);
}

bool slotsChatDialog::validateResize(Qor::mSize<short> const& wanted)
{
    if (!IsUIEnabled() || wanted.height != getContentSize().height || wanted.width <= 24)
        return false;
    if (wanted.width <= kMaxChatWidth)
        return true;
    reposition(false);
    return false;
}

void slotsChatDialog::handleResize(bool moveSprites)
{
    reposition(false);
    if (moveSprites)
        hooks().reapplyOffset();
}

void slotsChatDialog::sendChat()
{
    Qor::mCtl* input = getChatEdit();
    if (!input || !input->getText())
        return;
    std::size_t n = std::strlen(input->getText());
    if (n < 1)
        return;
    if (n > kLongestLine) {
        // Kept in the entry for the player to shorten.
        handleChat(kLineTooLong, true);
        return;
    }
    slotsClientNS::sendChat(session, input->getText());
    input->setText("");
    refusalSaid = false;
}

void slotsChatDialog::handleChat(char const* line, bool newLine)
{
    Qor::html::MHTMLChatCtl* view = lineView();
    if (!view)
        return;
    // A player's line is text: what looks like mark-up shows as typed.
    std::string html = lobbyClientNS::smileyHTML(line, true);
    if (newLine)
        html += "\n";
    if (!html.empty())
        view->insertText(html.c_str(), -1, 0, nullptr, nullptr, false);
    if (folded && !overMachine && !unread) {
        unread = true;
        showTab(true);
    }
}

void slotsChatDialog::addUser(char const* name)
{
    Qor::mList* list = listOf(this, 12);
    if (!list)
        return;
    if (!name) {
        auto const& items = list->getItems();
        for (int i = int(items.size()) - 1; i >= 0; --i) {
            char const* t = list->getItemText(items[std::size_t(i)]->id);
            if (!t || std::strncmp(t, kGroupPrefix, sizeof kGroupPrefix - 1) != 0)
                list->removeItem(i);
        }
        return;
    }
    if (findText(list, name) < 0)
        list->insert(uint32_t(nextUserId++), name, nullptr, -1);
}

void slotsChatDialog::addGroup(char const* name)
{
    if (name)
        addUser(name);
}

void slotsChatDialog::removeUser(char const* name)
{
    Qor::mList* list = listOf(this, 12);
    int at = list && name ? findText(list, name) : -1;
    if (at >= 0)
        list->removeItem(at);
}

void slotsChatDialog::fixButtons()
{
    if (Qor::mList* list = listOf(this, 12))
        (void)list->getItemText(list->getSelected());
}

void slotsChatDialog::enableGroupButtons(bool, char const* groupName)
{
    fixButtons();
    if (groupName) {
        char title[256];
        std::snprintf(title, sizeof title, "Chat - %s", groupName);
        setText(title);
    }
}

bool slotsChatDialog::handleCtlEvent(Qor::mLayer* ctl, int code)
{
    uint32_t which = ctl ? ctl->getId() : 0;
    // A character the entry refused is said, once a line, as the lobby's
    // chat says it: the player learns why the key did nothing.
    if (which == 10 && code == Qor::mEnhEditCtl::evRefused) {
        if (auto* entry = dynamic_cast<Qor::mEnhEditCtl*>(ctl); entry && !refusalSaid) {
            refusalSaid = true;
            handleChat(lobbyClientNS::chatRefusalLine(*entry).c_str(), true);
        }
        return true;
    }
    // Sending a line (Send, or Return in the entry) is chat, not play: it
    // works while the reels spin and the machine takes no input.
    bool isSend = ctl != this ? which == 15 : code == 1;
    if (!IsUIEnabled() && !isSend)
        return true;
    if (ctl == this) {
        if (code == 1)
            sendChat();
        else if (code == 5 || code == 6)
            handleResize(code == 6);
    } else if (which == 12 && code == 1) {
        fixButtons();
    } else if (isSend && code == 2) {
        sendChat();
    }
    return true;
}

bool slotsChatDialog::handleKbd(Qor::mKbdEvent const& e)
{
    if (e.key == Qor::mKbdEvent::vkX && (e.qualifiers & Qor::mEvent::kqShortcut))
        return false;
    return Qor::mDialog2::handleKbd(e);
}

slotsTopTenDialog::slotsTopTenDialog(CSlotSuitcase* archive)
    : Qor::mDialog2(*archive, kTopTenDefinition, false), registration((closeTopTenForDialog(), this), true)
{
    closeHelpAndAbout();
    setFramePos(Qor::mPoint<short>(0, 0), true);
}

slotsTopTenDialog::~slotsTopTenDialog()
{
    registration.release();
}

bool slotsTopTenDialog::handleCtlEvent(Qor::mLayer*, int)
{
    return false;
}

bool slotsTopTenDialog::handleKbd(Qor::mKbdEvent const& e)
{
    if (e.key == Qor::mKbdEvent::vkEscape) {
        delete this;
        return true;
    }
    return false;
}

void slotsTopTenDialog::UpdateTopTen(tag_SLOTS_TNMT_RECORDSWPOS const& record)
{
    // The selection is remembered by record, so that it follows its line.
    bool ownSelected = false;
    TourRecord remembered;
    if (activeDlg()) {
        if (Qor::mList* list = listOf(activeDlg(), 16)) {
            uint32_t sel = list->getSelected();
            if (sel == 100)
                ownSelected = true;
            else if (sel >= 101 && sel <= 110 && list->getItemData(sel))
                remembered = *static_cast<TourRecord*>(list->getItemData(sel));
        }
    }
    TourRecord::UpdateTopTen(&record);
    if (!activeDlg()) {
        if (parts().dialogCount != 0)
            return;
        try {
            CSlotSuitcase* archive = CSlotSuitcase::Load(kChatArchive);
            (new slotsTopTenDialog(archive))->setVisible(true);
        } catch (Qor::mError const&) {
            return;
        }
    }
    Qor::mList* list = listOf(activeDlg(), 16);
    tourStandings const* standings = currentStandings();
    if (!list || !standings)
        return;
    while (!list->getItems().empty())
        list->removeItem(0);
    uint32_t next = 100, select = 0;
    char text[512];
    if (TourRecord* mine = TourRecord::GetMyRecord()) {
        std::snprintf(text, sizeof text, "User %s current position is %d", mine->name.c_str(), int(mine->position));
        list->insert(100, text, nullptr, -1);
        if (ownSelected)
            select = 100;
        next = 101;
    }
    for (auto const& position : standings->byPosition) {
        for (TourRecord* r : position) {
            if (!select && r->Compare(remembered) == 0)
                select = next;
            if (r->name.empty())
                continue;
            std::snprintf(text, sizeof text, "%2d (Round %2d) credit = %4d %s", int(r->position), int(r->round),
                          int(r->credit), r->name.c_str());
            list->insert(next++, text, r, -1);
        }
    }
    if (select >= 100 && select <= 110)
        list->selectItem(select);
}

} // namespace slotsClientNS
