// A player's program and the ways the tour works it (see player.h).
#include "player.h"

#include <signal.h>

#include <chrono>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "testWait.h"

namespace playertour {

namespace {

void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The login dialog and its controls: name, password, online OK, offline.
constexpr long long kLoginDialog = 93;
constexpr std::uint32_t kPasswordField = 108, kOnlineButton = 30, kOfflineButton = 29;
// The panel's buttons have consecutive ids from here on: pressPanel's index 2 is the sprite 706.
constexpr std::uint32_t kFirstPanelButton = 704;

} // namespace

// The order is fixed: the display server first, since its number is needed by the driver's
// connection and by the client's DISPLAY. When a later step fails, what already runs is left to
// stop(), which the destructor calls.
bool player::start(std::string const& who, std::string const& homeDir, int w, int h, std::string& why)
{
    name = who;
    home = homeDir;
    width = w;
    height = h;
    // The screen is the display size itself, as a player's screen of that size.
    std::string const display = startXvfb(xvfb, w, h, home + "/xvfb.txt");
    if (display.empty()) {
        why = "Xvfb did not start (" + readFile(home + "/xvfb.txt") + ")";
        return false;
    }
    if (!x.open(display, why))
        return false;
    dumpPath = home + "/layers.json";
    logPath = home + "/config/Tavrel/Foyerly.log";
    std::string const bin = exeDir();
    // QV_LAYER_DUMP names the same file that dump() reads back. The dummy audio driver lets SDL
    // run without a sound device.
    if (!lobby.start({bin + "/Foyerly"},
                     {"DISPLAY=" + display, "TAVREL_HOME=" + home, "QV_LAYER_DUMP=" + dumpPath, "SDL_AUDIODRIVER=dummy",
                      "SDL_VIDEODRIVER=x11"},
                     home + "/foyerly.txt")) {
        why = "Foyerly did not start";
        return false;
    }
    return true;
}

player::~player()
{
    stop();
}

void player::stop()
{
    // The connection and the client go before the display server they both use.
    x.close();
    lobby.stop();
    xvfb.stop();
}

bool player::dump(layerTree& out)
{
    // Until the display has set up the dump, the signal would end the program.
    if (!lobby.catches(SIGUSR1))
        return false;
    lobby.signal(SIGUSR1);
    return testwait::poll([&] {
        layerTree t;
        std::string why;
        // The file may still be the previous dump, or not parse yet; both mean another try. Only a
        // sequence number above lastSeq is taken, so no dump is handed out twice, and `out` stays
        // untouched until one comes.
        if (!parseTree(readFile(dumpPath), t, why) || t.seq <= lastSeq)
            return false;
        lastSeq = t.seq;
        out = std::move(t);
        // Called from here, so the dumps made inside waitFor, settle and pressPanel reach it too.
        if (watch)
            watch(out);
        return true;
    });
}

// Asks at least once, however short the deadline. dump() has a wait of its own, so the last round
// can end after the deadline.
bool player::waitFor(std::function<bool(layerTree const&)> const& want, layerTree& out)
{
    auto const end = testwait::deadline();
    do {
        if (dump(out) && want(out))
            return true;
        pause(150);
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

namespace {

// Only parent, id, visibility and box are compared, in the tree's order. A change of text alone
// does not count as movement.
std::vector<std::tuple<long long, std::uint32_t, bool, int, int, int, int>> placesOf(layerTree const& t)
{
    std::vector<std::tuple<long long, std::uint32_t, bool, int, int, int, int>> out;
    for (layer const& l : t.layers)
        out.emplace_back(l.parent, l.id, l.visible, l.r.x, l.r.y, l.r.w, l.r.h);
    return out;
}

} // namespace

bool player::settle(layerTree& out)
{
    if (!dump(out))
        return false;
    auto last = placesOf(out);
    return testwait::poll(
        [&] {
            pause(100);
            if (!dump(out))
                return false;
            auto now = placesOf(out);
            // exchange stores the new places and gives back the old ones. `now` has been moved
            // from by then, so the right side is worked out afresh from `out`.
            return std::exchange(last, std::move(now)) == placesOf(out);
        },
        0);
}

void player::clickLayer(layer const& l)
{
    x.click(l.r.x + l.r.w / 2, l.r.y + l.r.h / 2);
}

bool player::clickControl(layerTree const& tree, long long dialogId, std::uint32_t id)
{
    for (layer const* l : tree.inside(tree.dialog(dialogId)))
        if (l->id == id && l->visible) {
            clickLayer(*l);
            return true;
        }
    return false;
}

// True means that the last button was clicked, not that the login went through; the caller has to
// wait for what follows.
bool player::login(bool offline, std::string& why, bool nameKept)
{
    layerTree t;
    if (!waitFor([](layerTree const& d) { return d.dialog(kLoginDialog) != nullptr; }, t)) {
        why = name + ": the login dialog did not come";
        return false;
    }
    // No click comes before the name: the keys go to whatever has the focus when the dialog
    // appears.
    if (!nameKept)
        x.type(name);
    if (offline) {
        if (clickControl(t, kLoginDialog, kOfflineButton))
            return true;
        why = "no offline button";
        return false;
    }
    if (!clickControl(t, kLoginDialog, kPasswordField)) {
        why = "no password field";
        return false;
    }
    x.type("pw");
    if (!clickControl(t, kLoginDialog, kOnlineButton)) {
        why = "no login button";
        return false;
    }
    return true;
}

bool player::pressPanel(int index, std::string& why)
{
    layerTree t;
    if (dump(t) && !t.find("panel")) {
        // A player moves the pointer when the screen seems stuck.
        x.move(width / 2, height / 2);
        // The result is not needed: `t` holds the last dump either way, and the test below decides
        // for both paths.
        waitFor([](layerTree const& d) { return d.find("panel") != nullptr; }, t);
    }
    if (!t.find("panel")) {
        why = "no panel shown";
        return false;
    }
    // A copy, because the waitFor below overwrites `t` and with it the layer that find() points
    // to.
    layer const panel = *t.find("panel");
    std::uint32_t const id = kFirstPanelButton + std::uint32_t(index);
    // The panel unfolds under the pointer; its buttons show once it has. The
    // pointer comes from beside it, so that it moves onto it even when it
    // was left there.
    x.move(panel.r.right() - 60, panel.r.y + panel.r.h + 20);
    // For a panel with its right edge at 800, its top at 100 and a height of 400, the pointer goes
    // from (740,520), below the panel, to (797,300), on the strip that shows while it is folded.
    x.move(panel.r.right() - 3, panel.r.y + panel.r.h / 2);
    if (!waitFor([id](layerTree const& d) { return d.findId(id) != nullptr; }, t)) {
        why = "panel button " + std::to_string(index) + " did not show";
        return false;
    }
    // `t` is now the dump in which the button was found, so the click uses its place in the
    // unfolded panel.
    clickLayer(*t.findId(id));
    return true;
}

} // namespace playertour
