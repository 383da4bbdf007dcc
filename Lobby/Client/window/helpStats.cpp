#include "helpStats.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "client.h"
#include "dlgGroup.h"
#include "dlgLife.h"
#include "gameModules.h"
#include "httpDownloader.h"
#include "lobbyControls.h"
#include "lobbyDialogs.h"
#include "mBuiltinDlgs.h"
#include "mApp.h"
#include "mDisplay.h"
#include "mEnhEditCtl.h"
#include "mError.h"
#include "mLayerDump.h"
#include "mSuitCase.h"
#include "runState.h"
#include "updateFlow.h"

namespace lobbyClientNS {

char const* const kStatsUnavailable =
    "<html>\n<body>\n<p>Statistics are not available right now.</p>\n</body>\n</html>";

namespace {

char const* const kPending = "<html>\n<body>\n<p>Loading statistics, please wait.</p>\n</body>\n</html>";
// The pending text's last wait beyond the download's own time limit.
constexpr std::uint32_t kGiveUpMarginMs = 1000;
constexpr std::uint32_t kReadOnlyMultiLine = 0x60;
constexpr short kGameHelpPriority = 32200;
// Events: a control clicked, the window's Escape or close box, a resize
// (from the window) or a page opened (from the view).
constexpr int kClicked = 2, kClosed = 2, kResized = 5, kPageOpened = 5;

std::string missingPage(char const* archive)
{
    return std::string("<html>\n<body>\n<p>Error - help file \"") + (archive ? archive : "") +
           "\" couldn't be found.</p>\n</body>\n</html>";
}

// The four profile keys of a window, "<prefix>Left" and so on.
struct boundsKeys {
    char const* prefix;
    std::string key(char const* what) const { return std::string(prefix) + what; }
    Qor::mRect<int> read() const
    {
        Qor::mApp* app = Qor::mApp::app;
        return {app->getProfileInt("Lobby", key("Left").c_str(), 0), app->getProfileInt("Lobby", key("Top").c_str(), 0),
                app->getProfileInt("Lobby", key("Width").c_str(), 0),
                app->getProfileInt("Lobby", key("Height").c_str(), 0)};
    }
    void write(Qor::mRect<short> const& r) const
    {
        Qor::mApp* app = Qor::mApp::app;
        app->setProfileInt("Lobby", key("Left").c_str(), r.x);
        app->setProfileInt("Lobby", key("Top").c_str(), r.y);
        app->setProfileInt("Lobby", key("Width").c_str(), r.width);
        app->setProfileInt("Lobby", key("Height").c_str(), r.height);
    }
};
boundsKeys const kHelpKeys{"Help"}, kStatsKeys{"Stats"};

// While a game runs, the lobby's port is not set and the game's whole
// display is the port.
void place(Qor::mDialog2& dlg, boundsKeys const& keys)
{
    Qor::mRect<short> port = Qor::mApp::display ? Qor::mApp::display->getPortRect() : Qor::mDisplay::portRect;
    dlg.setFrameBounds(placeWindow(keys.read(), port, dlg.getFrameSize(true)), true);
}

// A window that never got a size keeps the saved bounds it had.
void keep(Qor::mDialog2& dlg, boundsKeys const& keys)
{
    Qor::mRect<short> r = dlg.getFrameBounds(true);
    if (r.width > 0 && r.height > 0)
        keys.write(r);
}

Qor::mEnhEditCtl* viewOf(Qor::mDialog& dlg, std::uint32_t id)
{
    return dynamic_cast<Qor::mEnhEditCtl*>(dlg.getCtl(id));
}

void enable(Qor::mDialog& dlg, std::uint32_t id, bool on)
{
    if (Qor::mCtl* c = dlg.getCtl(id))
        c->setEnabled(on);
}

Qor::mRect<short> boundsOf(Qor::mDialog& dlg, std::uint32_t id)
{
    Qor::mCtl* c = dlg.getCtl(id);
    return c ? c->getBounds() : Qor::mRect<short>();
}

// The help window in the layer-tree dump, so that a checker finds it among
// the dialogs of whichever game opened it.
bool describeHelp(Qor::mLayer* layer, Qor::layerDump::description& d)
{
    auto* frame = dynamic_cast<Qor::mDlgFrame*>(layer);
    auto* help = frame ? dynamic_cast<helpDialog*>(frame->dlg) : nullptr;
    if (!help)
        return false;
    d.kind = "help window";
    char const* title = help->getText();
    d.extra =
        "\"dialogId\":" + std::to_string(help->getId()) + ",\"title\":" + Qor::layerDump::quoted(title ? title : "");
    return true;
}

} // namespace

Qor::mRect<short> placeWindow(Qor::mRect<int> saved, Qor::mRect<short> const& port, Qor::mSize<short> frame)
{
    int const x = port.x, y = port.y, w = port.width, h = port.height;
    if (saved.width == 0 || saved.height == 0)
        return {short((w - frame.width) / 2), short((h - frame.height) / 2), frame.width, frame.height};
    int W = std::min(saved.width, x + w), H = std::min(saved.height, y + h);
    int L = std::max(saved.x, 0), T = std::max(saved.y, 0);
    if (L + W > x + w)
        L = x + w - W;
    if (T + H > y + h)
        T = y + h - H;
    return {short(L), short(T), short(W), short(H)};
}

std::string statsURL(std::string const& host, char const* name, char const* page)
{
    char encodedName[256], encodedPage[256];
    hdownloader::fixURL(name ? name : "", encodedName, sizeof encodedName);
    hdownloader::fixURL(page && *page ? page : "Overall", encodedPage, sizeof encodedPage);
    return host + "/stats/" + encodedPage + ".php?UserName=" + encodedName;
}

helpDialog::helpDialog(runState& run, bool noLobby, Qor::mSuitCase* dialogArchive, Client* s, char const* archive,
                       int page)
    : mDialog2(*dialogArchive, dlgEntry::help, false), owner(run), session(s), view(viewOf(*this, kViewId))
{
    // A game's help stands above the game's own windows (its dialogs go up
    // to 32100), or the player could not read it.
    if (noLobby)
        setPriority(kGameHelpPriority);
    place(*this, kHelpKeys);
    lobbyTitle = getText() ? getText() : "";
    retitle(noLobby);
    owner.helpDlg = this;
    Qor::layerDump::addDescriber(describeHelp);
    handleResize();
    bool opened = openPage(archive, page);
    enable(*this, kBackId, false);
    enable(*this, kForwardId, false);
    enable(*this, kFindId, opened);
    setVisible(true);
}

helpDialog::~helpDialog()
{
    keep(*this, kHelpKeys);
    if (owner.helpDlg == this)
        owner.helpDlg = nullptr;
}

bool helpDialog::openPage(char const* archive, int page)
{
    if (!view)
        return false;
    try {
        // The view keeps quiet about an archive or page it cannot open: only
        // a page it opened counts as an archive page.
        std::string target = archive ? archive : kLobbyHelpArchive;
        view->setText("");
        view->OpenHTMLPage(target, page, true);
        if (view->isArchivePage())
            return true;
    } catch (Qor::mError const& e) {
        Qor::mApp::app->writeLog("Help page %d of %s not opened: %s", page, archive ? archive : "", e.getMessage());
    }
    view->setAttrib(kReadOnlyMultiLine);
    view->setText(missingPage(archive).c_str());
    return false;
}

void helpDialog::retitle(bool noLobby)
{
    // A game's help is the game's: its title names the game, not the lobby.
    if (noLobby && session && !session->game().title.empty())
        setText((session->game().title + " Help").c_str());
    else
        setText(lobbyTitle.c_str());
}

void helpDialog::readFile(char const* archive, int page)
{
    if (view)
        view->DisposeHTML();
    enable(*this, kFindId, openPage(archive, page));
    userActive(session);
}

bool helpDialog::validateResize(Qor::mSize<short> const& proposed)
{
    Qor::mRect<short> back = boundsOf(*this, kBackId), close = boundsOf(*this, kCloseId);
    return proposed.height >= back.y + back.height + 2 * back.x + 20 &&
           proposed.width >= close.x + close.width + back.x;
}

// The button row on top, the page below it, a margin of the back button's
// left edge all round.
void helpDialog::handleResize()
{
    if (!view)
        return;
    Qor::mRect<short> back = boundsOf(*this, kBackId);
    Qor::mSize<short> s = getContentSize();
    short const m = back.x, top = short(back.y + back.height);
    view->setBounds({m, short(top + m), short(s.width - 2 * m), short(s.height - top - 2 * m)});
}

bool helpDialog::handleCtlEvent(Qor::mLayer* ctl, int code)
{
    userActive(session);
    std::uint32_t const from = ctlId(ctl);
    if (ctl == this) {
        if (code == kResized)
            handleResize();
        else if (code == kClosed)
            close();
    } else if (from == kCloseId && code == kClicked) {
        close();
    } else if (from == kBackId && view) {
        view->GoBack();
    } else if (from == kForwardId && view) {
        view->GoForward();
    } else if (from == kViewId && code == kPageOpened && view) {
        enable(*this, kBackId, view->CanGoBack());
        enable(*this, kForwardId, view->CanGoForward());
    } else if (from == kFindId && code == kClicked && view) {
        view->HandleFind();
        // A game's help stands above the game's windows: its Find dialog
        // stands above the help, or the player types into a hidden box.
        if (Qor::MFindDlg* find = view->getFindDialog(); find && find->getBasePriority() <= getBasePriority())
            find->setPriority(short(getBasePriority() + 1));
    }
    return true;
}

void helpDialog::close()
{
    owner.helpDlg = nullptr;
    delete this;
}

// The pending text's end: a page that did not come within the download
// time limit (a queue behind other downloads, a host that never answers)
// will not come.
class statsDialog::giveUpTimer : public Qor::mTimer {
public:
    explicit giveUpTimer(statsDialog* d) : mTimer(d->owner.http.getTransferLimit() + kGiveUpMarginMs, false, d) {}
    void timerPopped(std::uint32_t) override
    {
        auto* d = static_cast<statsDialog*>(getData());
        d->waiting = nullptr; // a one-shot timer goes after its call
        d->setStatsText(kStatsUnavailable);
    }
};

statsDialog::statsDialog(runState& run, bool, Qor::mSuitCase* dialogArchive, Client* s, char const* initial)
    : mDialog2(*dialogArchive, dlgEntry::stats, false), owner(run), session(s), view(viewOf(*this, kViewId))
{
    place(*this, kStatsKeys);
    owner.statsDlg = this;
    handleResize();
    setStatsText(initial);
    setVisible(true);
}

statsDialog::~statsDialog()
{
    stopWaiting();
    keep(*this, kStatsKeys);
    if (owner.statsDlg == this)
        owner.statsDlg = nullptr;
}

// The page is text given to the view, not a page of an archive: the
// archive pictures it may name are not shown.
void statsDialog::setStatsText(char const* page)
{
    stopWaiting();
    if (!page)
        waiting = new giveUpTimer(this);
    if (view) {
        view->DisposeHTML();
        view->setAttrib(kReadOnlyMultiLine);
        view->setText(page ? page : kPending);
    }
    userActive(session);
}

void statsDialog::showUnavailable()
{
    setStatsText(kStatsUnavailable);
}

void statsDialog::stopWaiting()
{
    if (waiting)
        waiting->cancel();
    waiting = nullptr;
}

bool statsDialog::validateResize(Qor::mSize<short> const& proposed)
{
    return proposed.height >= 200 && proposed.width >= 100;
}

void statsDialog::handleResize()
{
    Qor::mSize<short> s = getContentSize();
    Qor::mCtl* closeButton = getCtl(kCloseId);
    Qor::mRect<short> k = closeButton ? closeButton->getBounds() : Qor::mRect<short>();
    if (view)
        view->setBounds({10, 10, short(s.width - 20), short(s.height - k.height - 35)});
    if (closeButton)
        closeButton->setBounds({short(s.width - k.width - 10), short(s.height - k.height - 10), k.width, k.height});
}

bool statsDialog::handleCtlEvent(Qor::mLayer* ctl, int code)
{
    userActive(session);
    if (ctl == this) {
        if (code == kResized)
            handleResize();
        else if (code == kClosed)
            close();
    } else if (ctlId(ctl) == kCloseId && code == kClicked) {
        close();
    }
    return true;
}

void statsDialog::close()
{
    owner.statsDlg = nullptr;
    delete this;
}

void doHelp(Client& session, bool noLobby, char const* archive, int page)
{
    char const* name = archive ? archive : kLobbyHelpArchive;
    if (helpDialog* shown = session.run().helpDlg) {
        shown->retitle(noLobby);
        shown->readFile(name, page);
        return;
    }
    Qor::mSuitCase* dialogs = openLobbyDlgSuitcase();
    if (!dialogs)
        return;
    try {
        new helpDialog(session.run(), noLobby, dialogs, &session, name, page);
    } catch (Qor::mError const& e) {
        Qor::mApp::app->writeLog("The help window could not be shown: %s", e.getMessage());
    }
    delete dialogs;
}

void killHelpDlg(runState& run)
{
    delete std::exchange(run.helpDlg, nullptr);
}

void killStatsDlg(runState& run)
{
    delete std::exchange(run.statsDlg, nullptr);
}

void getPlayerStats(Client& session, bool noLobby, char const* name, char const* page)
{
    if (!name) {
        // The player names whose page to show; the request follows from there.
        openLobbyDialog<statsGetNameDlg>(&session, page);
        return;
    }
    if (session.run().statsDlg) {
        session.run().statsDlg->setStatsText(nullptr);
    } else if (Qor::mSuitCase* dialogs = openLobbyDlgSuitcase()) {
        try {
            new statsDialog(session.run(), noLobby, dialogs, &session, nullptr);
        } catch (Qor::mError const& e) {
            Qor::mApp::app->writeLog("The statistics window could not be shown: %s", e.getMessage());
        }
        delete dialogs;
    }
    // Offline play has no statistics page; without a host there is none to
    // ask, and the window says so at once.
    if (!session.isOnline() || statsHost(session.run()).empty()) {
        if (session.run().statsDlg)
            session.run().statsDlg->showUnavailable();
        return;
    }
    session.awaitStatsPage();
    std::string url = "http://" + statsURL(statsHost(session.run()), name, page);
    session.run().http.append("LastStats.htm", &session, true, url.c_str());
}

} // namespace lobbyClientNS
