// The lobby window's game list: one button per game-list entry, games
// indented under the one open group, flowing into 175-pixel columns and
// paged with two scroll buttons.
#include <algorithm>
#include <cstring>

#include "chatQueue.h"
#include "client.h"
#include "lobbyControls.h"
#include "mApp.h"
#include "mBitmap.h"
#include "mButton.h"
#include "mDisplay.h"
#include "mList.h"
#include "mSprite.h"
#include "panelLayers.h"

namespace lobbyClientNS {

namespace {

constexpr int kColumnWidth = 175;
// Titles count as equal when their first 127 bytes agree. poppedGroup is filled to the same limit
// and ended at index 127, so a longer title still matches its own shortened copy.
constexpr std::size_t kTitleCompare = 127;

bool sameGroup(char const* a, char const* b)
{
    return std::strncmp(a ? a : "", b ? b : "", kTitleCompare) == 0;
}

void show(Qor::mLayer* l, bool on)
{
    if (l)
        l->setVisible(on);
}

void moveTo(Qor::mLayer* l, int x, int y)
{
    if (l)
        l->setPosition(Qor::mPoint<short>(short(x), short(y)));
}

} // namespace

bool lobbyControls::isHeader(int record) const
{
    tag_lobbyGameRecord2 const* e = client ? client->gameEntry(gameButtons[std::size_t(record)].entry) : nullptr;
    return e && e->isGroup;
}

// An entry that is neither a group nor has a game name is no child either: it is laid out like a
// top-level button, even below a header.
bool lobbyControls::isChild(int record) const
{
    tag_lobbyGameRecord2 const* e = client ? client->gameEntry(gameButtons[std::size_t(record)].entry) : nullptr;
    if (!e || e->isGroup || !e->gameName || !*e->gameName)
        return false;
    // A game belongs to the nearest header above it; before every header
    // (a list without headers) it is in no group and always shown.
    return gameButtons[std::size_t(record)].afterHeader;
}

char const* lobbyControls::titleOf(int record) const
{
    tag_lobbyGameRecord2 const* e = client ? client->gameEntry(gameButtons[std::size_t(record)].entry) : nullptr;
    return e && e->title ? e->title : "";
}

// A null button marks the end of the list and starts the layout. With a negative entry the
// record's own position becomes its entry number: the fourth record added gets 3.
void lobbyControls::addGameButton(Qor::mPushButton* button, unsigned long gameId, char const* gameName, int entry)
{
    if (!button) {
        endGameList();
        return;
    }
    gameButtonRecord r;
    r.button = button;
    r.gameId = std::uint32_t(gameId);
    r.gameName = gameName ? gameName : "";
    r.entry = entry >= 0 ? entry : recordCount();
    // Known as each record comes, so that laying out the list never looks
    // back through it.
    if (!gameButtons.empty())
        r.afterHeader = gameButtons.back().afterHeader || isHeader(recordCount() - 1);
    gameButtons.push_back(std::move(r));
}

// Opens the first header whose title matches poppedGroup, else the first one whose name begins
// with a byte from 1 to 127. With neither, poppedGroup keeps its text. The layout has to run
// before makeGameListItemVisible(), which compares against the page bounds.
void lobbyControls::endGameList()
{
    if (!client)
        return;
    int open = -1, firstNamed = -1;
    for (int i = 0; i < recordCount(); ++i) {
        if (!isHeader(i))
            continue;
        if (sameGroup(titleOf(i), poppedGroup)) {
            open = i;
            break;
        }
        tag_lobbyGameRecord2 const* e = client->gameEntry(gameButtons[std::size_t(i)].entry);
        unsigned char const first = e && e->gameName ? static_cast<unsigned char>(e->gameName[0]) : 0;
        if (firstNamed < 0 && first >= 1 && first <= 127)
            firstNamed = i;
    }
    if (open < 0 && firstNamed >= 0) {
        std::strncpy(poppedGroup, titleOf(firstNamed), kTitleCompare);
        poppedGroup[kTitleCompare] = 0;
        open = firstNamed;
    }
    // A shorter list than the last one would otherwise start past its end.
    if (firstGameShown >= recordCount())
        firstGameShown = 0;
    reposition();
    if (open >= 0)
        makeGameListItemVisible(open);
}

// The records own their buttons and cap sprites, so both are deleted before the records go.
// firstGameShown keeps its value here; endGameList() checks it against the next list.
void lobbyControls::removeGameButtons()
{
    if (!gameButtons.empty() && chatView) {
        if (chatQueue)
            chatQueue->clearMessages();
        for (Qor::mListCtl* list : {userList, groupList})
            while (list && list->getCount() > 0)
                list->removeItem(0);
        userGames.clear();
    }
    for (gameButtonRecord& r : gameButtons) {
        delete r.button;
        delete r.capSprite;
    }
    gameButtons.clear();
    show(gameListUpButton, false);
    show(gameListDownButton, false);
}

// A cap is made at the header's first layout and then kept, so laying out the list again adds no
// second sprite.
void lobbyControls::makeCap(int record)
{
    gameButtonRecord& r = gameButtons[std::size_t(record)];
    if (r.capSprite || !groupCap)
        return;
    r.capSprite = new Qor::mSprite(listBaseID + std::uint32_t(record), groupCap, nullptr);
    r.capSprite->setParent(Qor::mApp::display);
    r.capSprite->setPriority(short(listBaseID + record));
}

// Fills one page from firstGameShown, column by column, and leaves the page's end in endGameShown
// for the paging methods. A width of 360 gives two columns, one of 349 a single column. A button
// is shown and moved before its fit is tested, so the last loop, which hides what lies outside the
// page, must stay after the placing.
void lobbyControls::positionGameButtons(int x, int y, int width, int height)
{
    int const columns = std::max(1, width / kColumnWidth);
    int col = 0, dy = 0, indent = -1, lastTop = -1, end = recordCount();
    bool childSeen = false, expanded = false;
    auto capOf = [&](int i) { return i >= 0 ? gameButtons[std::size_t(i)].capSprite : nullptr; };
    auto placeCap = [&](int i, int capY) {
        if (Qor::mSprite* cap = capOf(i)) {
            show(cap, true);
            moveTo(cap, x + indent + 3, capY);
        }
    };
    for (int i = firstGameShown; i < end; ++i) {
        if (i == firstGameShown) {
            if (i == 0) {
                show(gameListUpButton, false);
            } else {
                moveTo(gameListUpButton, x + 2, y - 4);
                show(gameListUpButton, true);
                dy += 11;
            }
        }
        gameButtonRecord& r = gameButtons[std::size_t(i)];
        if (!r.button)
            continue;
        Qor::mRect<short> const size = r.button->getBounds();
        int const h = size.height;
        if (indent < 0)
            indent = (kColumnWidth - size.width) / 2;
        int xOffset = 0;
        if (isChild(i)) {
            if (!expanded) {
                show(r.button, false);
                continue;
            }
            if (!childSeen) {
                dy -= 18;
                childSeen = true;
            }
            xOffset = 7;
        } else {
            if (expanded) {
                if (Qor::mSprite* cap = capOf(lastTop)) {
                    placeCap(lastTop, y + dy);
                    dy += cap->getBounds().height + 2;
                }
                expanded = false;
            } else if (capOf(lastTop)) {
                // The cap of a closed header is tucked 24 pixels above the running position and so
                // adds just 2 pixels to the column.
                placeCap(lastTop, y + dy - 24);
                dy += 2;
            }
            if (isHeader(i)) {
                if (!singleGame)
                    makeCap(i);
                expanded = sameGroup(titleOf(i), poppedGroup);
            }
            lastTop = i;
        }
        show(r.button, true);
        moveTo(r.button, x + indent + xOffset, y + dy);
        endGameShown = i + 1;
        // With height 300 and a 30-pixel button, a closed entry in an earlier column fits while dy
        // is below 280. Inside the open group in the last column the step is 30 + 8 + 13 = 51, so
        // dy must be below 259.
        int const step = h + (expanded ? 8 : 0) + (col == columns - 1 ? 13 : 0);
        if (dy + step < height + 10) {
            dy += h;
        } else if (col + 1 < columns) {
            // The last header or top-level game starts the next column again.
            x += kColumnWidth;
            ++col;
            childSeen = false;
            expanded = false;
            dy = 0;
            // One less than the wanted record, because the loop adds one before it goes on. If a
            // game of the open group overflowed, its header is placed again in the new column and
            // the games follow it, which is why childSeen and expanded were reset.
            i = (lastTop >= 0 ? lastTop : i + 1) - 1;
        } else {
            moveTo(gameListDownButton, x + 2, y + height - 1);
            show(gameListDownButton, true);
            // An open group that runs out of room leaves the page whole: with its header at 5 and
            // no room for record 8, the page ends at 5.
            endGameShown = expanded ? lastTop : i;
            expanded = false;
            end = endGameShown;
            break;
        }
    }
    if (expanded)
        placeCap(lastTop, y + dy);
    else if (capOf(lastTop))
        placeCap(lastTop, y + dy - 24);
    if (end == recordCount())
        show(gameListDownButton, false);
    for (int i = 0; i < recordCount(); ++i) {
        if (i >= firstGameShown && i < end)
            continue;
        show(gameButtons[std::size_t(i)].button, false);
        show(gameButtons[std::size_t(i)].capSprite, false);
    }
}

// Paging works by trial: a start is laid out for real, and the callers then read from endGameShown
// how far that page reached.
void lobbyControls::relayoutFrom(int first)
{
    firstGameShown = first;
    reposition();
}

// Tries earlier top-level starts in turn and keeps the earliest whose page still reaches the old
// start. From 12, if start 9 ends at 14, 6 at 12 and 3 at 9, the list returns to 6. If even the
// nearest start falls short, the list stays on that one.
void lobbyControls::moveGameListUp()
{
    if (!client || firstGameShown == 0)
        return;
    int const previous = firstGameShown;
    int reaching = -1; // the earliest start whose page still reaches the previous one
    for (int i = previous - 1; i >= 0; --i) {
        if (!isTopLevel(i))
            continue;
        relayoutFrom(i);
        if (endGameShown < previous)
            break;
        reaching = i;
    }
    if (reaching >= 0 && firstGameShown != reaching)
        relayoutFrom(reaching);
}

void lobbyControls::moveGameListDown()
{
    if (!client)
        return;
    // Saved first, because each trial layout overwrites endGameShown. With an old end of 8 the
    // list stops at start 8, or already at 5 if the page from 5 runs to the last record.
    int const previousEnd = endGameShown;
    for (int i = firstGameShown + 1; i < recordCount(); ++i) {
        if (!isTopLevel(i))
            continue;
        relayoutFrom(i);
        if (firstGameShown >= previousEnd || endGameShown == recordCount())
            break;
    }
}

// Both loops test the page bounds again after each layout, since the layout changes them, and so
// stop at the first start that brings the index into range.
void lobbyControls::makeGameListItemVisible(int index)
{
    if (!client || index < 0 || index >= recordCount())
        return;
    if (index < firstGameShown) {
        for (int i = firstGameShown - 1; i >= 0 && index < firstGameShown; --i)
            if (isTopLevel(i))
                relayoutFrom(i);
    } else if (index >= endGameShown) {
        for (int i = firstGameShown + 1; i < recordCount() && index >= endGameShown; ++i)
            if (isTopLevel(i))
                relayoutFrom(i);
    }
}

void lobbyControls::hideGameMenu(bool hide)
{
    if (hide == gameMenuHidden)
        return;
    gameMenuHidden = hide;
    for (gameButtonRecord& r : gameButtons) {
        show(r.button, !hide);
        show(r.capSprite, !hide);
    }
    bool const list = !hide && recordCount() > 0;
    show(gameListTab, list);
    show(gameArea, list);
    for (Qor::mPushButton* b : {gameMenuButton, playerMenuButton, optionsMenuButton, helpMenuButton})
        show(b, !hide);
    // Has to come after the loop above, which on the menu's return turns on every button, even
    // those of closed groups and other pages; the layout hides these again.
    reposition();
}

void lobbyControls::gameButtonClicked(int k)
{
    if (!client || k < 0 || k >= recordCount())
        return;
    gameButtonRecord const& r = gameButtons[std::size_t(k)];
    if (client->setRequestedGame(r.entry, r.gameName.c_str())) {
        Client::freeReservationString(client->playerName(), true, client->connectFailed());
        return;
    }
    // A group header: it opens and every other group closes.
    std::strncpy(poppedGroup, titleOf(k), kTitleCompare);
    poppedGroup[kTitleCompare] = 0;
    reposition();
    makeGameListItemVisible(k);
}

} // namespace lobbyClientNS
