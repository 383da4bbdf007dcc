// The tour's run (see tour.h): one server host, the player "ann" whose
// window is judged and, online, "bob" at a second display who speaks in the
// game's chat. Every step goes through the pointer and the keys.
#include "tour.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <tuple>
#include <cstdio>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "dialogCover.h"
#include "helpPages.h"
#include "layout.h"
#include "machineUse.h"
#include "player.h"
#include "pngio.h"
#include "programs.h"
#include "testWait.h"

namespace playertour {

namespace {

using clock = std::chrono::steady_clock;

void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Dialogs and panel buttons the tour presses (their roles in the module).
constexpr long long kMagnifyHint = 55, kMachineList = 54, kLoginDialog = 93;
constexpr std::uint32_t kPlayButton = 7, kCreditsField = 5, kFieldEdit = 0x80000001u;
// Below this the player puts coins into the next machine (kCoinsIn): a
// few spins at the bets the machines start with.
constexpr long long kLowCredit = 100, kCoinsIn = 300;
constexpr int kPanelAbout = 2, kPanelAllMachines = 4, kPanelOptions = 6, kPanelHelp = 9;
constexpr std::uint32_t kMapTop = 722, kMapReels = 723;
// The request group of the machines that owe respins (the scripts' shell).
constexpr int kRespinGroup = 9;

// The chat width a new player has (the game's "chatWidth" preference).
constexpr int kStoredChatWidth = 200;

// The sprite ids of a machine's buttons and meters by role, as its script
// has them (`slotmath scriptdata`): what the server plays is what the tour reads.
struct roles {
    int spin = -1, help = -1, lobby = -1, credit = -1, win = -1, bet = -1;
    // The machine owes the respins a spin wins and plays each on a later
    // press of SPIN, free (its script's request group).
    bool owesRespins = false;
    // The buttons a machine offers while it waits for the player: a pick's
    // or feature's choices and a bonus's buttons.
    std::vector<int> waits;
};

roles rolesOf(int machine, std::string const& scratch)
{
    roles r;
    child slotmath;
    std::string const out = scratch + "/scriptdata.txt";
    if (!slotmath.start({exeDir() + "/slotmath", "scriptdata", std::to_string(machine)}, {}, out) ||
        slotmath.finish() != 0)
        return r;
    std::istringstream in(readFile(out));
    std::string line;
    std::map<std::string, int*> const wanted{{"SPRITE_SPIN", &r.spin},   {"SPRITE_HELP", &r.help},
                                             {"SPRITE_LOBBY", &r.lobby}, {"NUMBER_CREDIT", &r.credit},
                                             {"NUMBER_WIN", &r.win},     {"NUMBER_BET", &r.bet}};
    while (std::getline(in, line)) {
        char name[64];
        int value = 0;
        if (std::sscanf(line.c_str(), "const int %63s = %d;", name, &value) != 2)
            continue;
        if (auto it = wanted.find(name); it != wanted.end())
            *it->second = value;
        else if (std::string(name) == "REQUEST_GROUP")
            r.owesRespins = value == kRespinGroup;
        else if (std::string const n = name;
                 (n.rfind("SPRITE_CHOICE", 0) == 0 || n.rfind("SPRITE_BONUS", 0) == 0) && value > 0)
            r.waits.push_back(value);
    }
    return r;
}

long long meter(layerTree const& t, int id)
{
    if (id <= 0)
        return -1;
    layer const* l = t.findId(std::uint32_t(id));
    if (!l || l->kind != "number sprite")
        return -1;
    // A meter whose machine leaves zero undrawn shows nothing for 0; the
    // player still sees the money on the panel, whose figure the money
    // check requires.
    return l->text.empty() ? 0 : meterValue(l->text);
}

long long bankroll(layerTree const& t)
{
    for (layer const* l : t.all("number sprite"))
        if (l->role == "bankroll")
            return meterValue(l->text);
    return -1;
}

// The bankroll as the panel shows it: where the panel rests folded (its
// figure hidden), a player points at it to read the figure and moves away.
long long shownBankroll(player& p, layerTree const& t)
{
    if (long long const shown = bankroll(t); shown >= 0)
        return shown;
    layer const* panel = t.find("panel");
    if (!panel)
        return -1;
    p.x.move(panel->r.right() - 60, panel->r.y + panel->r.h + 20);
    p.x.move(panel->r.right() - 3, panel->r.y + 20);
    layerTree over;
    p.waitFor([](layerTree const& d) { return bankroll(d) >= 0; }, over);
    p.x.move(4, p.height / 2);
    return bankroll(over);
}

// A digest of the screen over the reel windows (the whole screen when the
// machine has none): what changes while reels spin.
std::uint64_t reelDigest(picture const& shot, layerTree const& t)
{
    std::vector<rect> areas;
    for (layer const& l : t.layers)
        if (l.visible && l.reel)
            areas.push_back(l.r);
    if (areas.empty())
        areas.push_back({0, 0, shot.width, shot.height});
    std::uint64_t h = 1469598103934665603ULL;
    for (rect const& r : areas)
        for (int y = std::max(r.y, 0); y < std::min(r.bottom(), shot.height); ++y)
            for (int x = std::max(r.x, 0); x < std::min(r.right(), shot.width); ++x) {
                unsigned char const* p = &shot.rgba[(std::size_t(y) * std::size_t(shot.width) + std::size_t(x)) * 4];
                h = (h ^ (std::uint64_t(p[0]) << 16 | std::uint64_t(p[1]) << 8 | p[2])) * 1099511628211ULL;
            }
    return h;
}

// Waits until the machine takes the next spin (its SPIN button enabled:
// free spins, rounds and win shows are over) and the reel windows and the
// credit meter have kept still for half a second. A machine that waits
// for the player (a pick, a bonus, a feature's start) with its reels
// still is played as a player would: one of its waiting buttons is
// pressed, and the wait starts again. Reels that still move are not stuck:
// a reel stops on the pass of its target nearest its planned time and
// waits for its left neighbour, so on a long strip a spin may take a few
// turns of it; the wait runs on while they move, up to `capMs`. Empty
// when ready, else what was still wrong after `ms` without progress.
std::string waitRest(player& p, roles const& r, int ms, int capMs, layerTree& t)
{
    auto const cap = clock::now() + std::chrono::milliseconds(capMs);
    auto end = clock::now() + std::chrono::milliseconds(ms);
    std::uint64_t last = 0;
    std::string lastCredit;
    int still = 0, quiet = 0, pressed = 0;
    std::string wrong = "no layer dump came";
    while (clock::now() < end) {
        if (!p.dump(t))
            return "no layer dump came";
        layer const* c = r.credit > 0 ? t.findId(std::uint32_t(r.credit)) : nullptr;
        std::string const credit = c ? c->text : "";
        std::uint64_t const d = reelDigest(p.x.shot(), t);
        bool const ready = readyToSpin(t, r.spin), calm = d == last && credit == lastCredit;
        still = calm && ready ? still + 1 : 0;
        quiet = calm ? quiet + 1 : 0;
        if (still >= 3)
            return "";
        if (!calm)
            end = std::max(end, std::min(cap, clock::now() + std::chrono::milliseconds(ms)));
        wrong = !calm ? "the reels or the credit meter still moved"
                      : "SPIN (sprite " + std::to_string(r.spin) + ") stayed disabled with the reels still";
        // A wait the presses did not end says so: a bonus whose buttons a
        // press does not reach keeps the machine waiting for good.
        if (pressed > 0)
            wrong += ", after " + std::to_string(pressed) + " presses of its pick or bonus buttons";
        if (!ready && quiet >= 4 && pressed < 30) {
            std::vector<layer const*> const waiting = waitingButtons(t, r.waits);
            if (!waiting.empty()) {
                p.clickLayer(*waiting[std::size_t(pressed) % waiting.size()]);
                ++pressed;
                quiet = 0;
                end = std::max(end, std::min(cap, clock::now() + std::chrono::milliseconds(ms)));
            } else if (!r.waits.empty()) {
                wrong += ", and none of its pick or bonus buttons answers a click";
            }
        }
        last = d;
        lastCredit = credit;
        pause(170);
    }
    return wrong;
}

// Whether the two pictures are alike over the rectangle.
bool sameOver(picture const& a, picture const& b, rect const& r)
{
    if (a.width != b.width || a.height != b.height)
        return false;
    for (int y = std::max(r.y, 0); y < std::min(r.bottom(), a.height); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.right(), a.width); ++x) {
            std::size_t const at = (std::size_t(y) * std::size_t(a.width) + std::size_t(x)) * 4;
            if (a.rgba[at] != b.rgba[at] || a.rgba[at + 1] != b.rgba[at + 1] || a.rgba[at + 2] != b.rgba[at + 2])
                return false;
        }
    return true;
}

bool anyMachineSprite(layerTree const& t)
{
    return std::any_of(t.layers.begin(), t.layers.end(),
                       [](layer const& l) { return l.visible && l.kind == "machine sprite" && !l.r.empty(); });
}

// Whether the machine shows: its SPIN button (or, without one, any machine
// sprite) is the topmost layer at its middle and the screen is not one flat
// colour over it.
bool machineShows(player& p, int spinId)
{
    layerTree t;
    if (!p.dump(t))
        return false;
    rect const window{0, 0, t.width, t.height};
    layer const* spin = spinId > 0 ? t.findId(std::uint32_t(spinId)) : nullptr;
    if (spin && !spin->r.inside(window))
        spin = nullptr;
    for (layer const& l : t.layers)
        if (!spin && l.visible && l.kind == "machine sprite" && !l.r.empty() && l.r.inside(window))
            spin = &l;
    if (!spin)
        return false;
    int const cx = spin->r.x + spin->r.w / 2, cy = spin->r.y + spin->r.h / 2;
    layer const* top = t.topmostAt(cx, cy);
    if (!top || (top->kind != "machine sprite" && top->kind != "number sprite"))
        return false;
    return !flatOver(p.x.shot(), spin->r);
}

// A dialog shown now that was not in `before` (not the chat or help).
layer const* newDialog(layerTree const& before, layerTree const& now)
{
    for (layer const* d : now.all("dialog")) {
        bool known = false;
        for (layer const* b : before.all("dialog"))
            known = known || b->dialogId == d->dialogId;
        if (!known)
            return d;
    }
    return nullptr;
}

// Opens the machine list as a player does: the panel's "All machines",
// or on the casino floor (offline, before any machine) its list button.
bool openMachineList(player& p, layerTree& t, std::string& why)
{
    constexpr long long kFloor = 72;
    constexpr std::uint32_t kFloorList = 1;
    p.dump(t);
    // Offline the list may stay open: nothing lies behind it to go back to.
    if (t.find("machine list"))
        return true;
    bool const opened = t.dialog(kFloor) && !t.find("panel") ? p.clickControl(t, kFloor, kFloorList)
                                                             : p.pressPanel(kPanelAllMachines, why);
    return opened && p.waitFor([](layerTree const& d) { return d.find("machine list") != nullptr; }, t);
}

struct machineRun {
    player& ann;
    player* bob;
    tourOptions const& o;
    verdict& v;
    roles r;
    std::atomic<int>& chatLine;
    picture thumbShot;
    std::mutex* bobLock;
    // The credit the table's last machine left (-1: not known).
    long long& credit;
    bool coinsIn = false;
    // The idle shares measured, for the tour's line of the machine.
    std::string idleNote;

    void problem(std::string const& p) { v.add(p); }
    // The screen's layout as the player meets it (layout.h).
    void layoutChecks(layerTree const& t)
    {
        v.add(checkPressable(t));
        v.add(checkChatWidth(t, kStoredChatWidth));
        v.add(checkOnScreen(ann.x.windowOnScreen(), ann.x.screen()));
    }
    // The picture of a step, kept for people to look at: DIR/shots/SIZE/ID-STEP.png.
    void keep(picture const& shot, char const* step)
    {
        if (shot.empty())
            return;
        std::string why;
        std::string const dir = o.out + "/shots/" + v.size;
        writeFile(dir + "/.keep", "");
        pngio::writeRGBA(dir + "/" + std::to_string(v.machine) + "-" + step + ".png", shot.width, shot.height,
                         shot.rgba.data(), why);
    }

    // The layer dump behind a problem, kept beside the pictures.
    void keepTree(layerTree const&, char const* step)
    {
        std::string const dir = o.out + "/shots/" + v.size;
        writeFile(dir + "/" + std::to_string(v.machine) + "-" + step + ".json", readFile(ann.dumpPath));
    }

    bool select(std::map<int, std::string> const& names, long long coins = -1);
    void putCoinsIn(layerTree const& t, long long coins = kCoinsIn);
    bool firstFrame();
    void spins();
    void tooFewCredits();
    void mapSteps();
    void helpSteps();
    void dialogStep(int panelIndex, char const* what, std::vector<std::string> const& closeWith);
    void chatStep();
    void idleStep();
    void leaveSteps();
    bool leftBy(std::string const& how, picture const& before, char const* step);
    void readHelpPage(layerTree const& t, std::string const& from);
    void restingReels(layerTree& t);
};

// The reels at rest after a spin: every cell shows a symbol and the reels
// rest in line (the judge's reel checks over a fresh dump and the picture
// taken with it).
void machineRun::restingReels(layerTree& t)
{
    if (!ann.dump(t))
        return;
    picture const shot = ann.x.shot();
    std::vector<std::string> const empty = checkReelCells(t, shot);
    if (!empty.empty())
        keep(shot, "empty-cell");
    v.add(empty);
    std::vector<std::string> const askew = checkReelsInLine(t);
    if (!askew.empty())
        keep(shot, "out-of-line");
    v.add(askew);
    std::vector<std::string> const under = checkCutStops(t);
    if (!under.empty())
        keep(shot, "under-plate");
    v.add(under);
}

// Walks to the machine in the machine list and presses PLAY; with `coins`
// (0 or more) those coins go into it first.
bool machineRun::select(std::map<int, std::string> const& names, long long coins)
{
    std::string why;
    layerTree t;
    if (!openMachineList(ann, t, why)) {
        problem("the machine list did not open" + (why.empty() ? "" : ": " + why));
        return false;
    }
    layer const* list = t.find("machine list");
    int target = -1;
    for (std::size_t i = 0; i < list->rows.size(); ++i)
        if (list->rows[i].first == v.machine)
            target = int(i);
    if (target < 0) {
        problem("the machine list does not offer " + std::to_string(v.machine));
        ann.x.key("Escape");
        return false;
    }
    if (auto n = names.find(v.machine); n != names.end())
        v.name = n->second;
    // The list's own keys walk to the row: Home, then Down.
    ann.clickLayer(*list);
    ann.x.key("Home");
    for (int i = 0; i < target; ++i)
        ann.x.key("Down");
    if (!ann.waitFor(
            [target](layerTree const& d) {
                layer const* l = d.find("machine list");
                return l && l->selected == target;
            },
            t)) {
        problem("the machine list's keys did not reach row " + std::to_string(target));
        return false;
    }
    if (coins >= 0)
        putCoinsIn(t, coins);
    else if (credit >= 0 && credit < kLowCredit)
        putCoinsIn(t);
    if (!ann.clickControl(t, kMachineList, kPlayButton)) {
        problem("the machine list has no PLAY button");
        return false;
    }
    return true;
}

// A player low on credits types the coins to put into the machine into the
// list's credits field before PLAY; they come from the bankroll.
void machineRun::putCoinsIn(layerTree const& t, long long coins)
{
    layer const* field = nullptr;
    for (layer const* l : t.inside(t.dialog(kMachineList)))
        if (l->visible && l->id == kCreditsField)
            field = l;
    for (layer const* l : t.inside(field))
        if (l->visible && l->id == kFieldEdit)
            field = l;
    if (!field) {
        problem("the machine list shows no credits field to put coins in with");
        return;
    }
    ann.clickLayer(*field);
    ann.x.key("End");
    for (int i = 0; i < 8; ++i)
        ann.x.key("BackSpace");
    ann.x.type(std::to_string(coins));
    coinsIn = coins == kCoinsIn;
}

bool machineRun::firstFrame()
{
    layerTree t;
    int const spin = r.spin;
    auto loaded = [spin](layerTree const& d) {
        return !d.dialog(kMachineList) && anyMachineSprite(d) && (spin <= 0 || d.findId(std::uint32_t(spin)));
    };
    if (!ann.waitFor(loaded, t)) {
        problem("the machine did not load within " + testwait::budgetText());
        return false;
    }
    // The first frame must come without the pointer moving: the SPIN button
    // on top at its place and drawn there.
    auto const shows = [this] {
        if (machineShows(ann, r.spin))
            return true;
        pause(200);
        return false;
    };
    if (!testwait::until(shows, [] {})) {
        keep(ann.x.shot(), "blank");
        problem("the machine did not show within " + testwait::budgetText() + " of loading without a pointer move");
        ann.x.move(4, ann.height / 2);
        if (!testwait::until(shows, [] {})) {
            // A player clicks next; the machine's shell also starts on a click.
            ann.x.click(4, ann.height / 2);
            if (!testwait::until(shows, [] {})) {
                problem("the machine does not show after a pointer move and a click either");
                return false;
            }
            problem("the machine showed only after a click");
        }
    }
    waitRest(ann, r, testwait::budgetMs(), testwait::budgetMs(), t);
    if (coinsIn && meter(t, r.credit) != kCoinsIn)
        problem("the " + std::to_string(kCoinsIn) + " credits typed into the machine list's credits field show as " +
                std::to_string(meter(t, r.credit)) + " on the credit meter");
    picture const shot = ann.x.shot();
    v.add(checkCover(t));
    v.add(checkNumbers(t, shot));
    v.add(checkStrayNumbers(t, {r.credit, r.bet, r.win}));
    v.add(checkJackpotMeters(t));
    v.add(checkChatTab(t, shot));
    v.add(checkCoinPlate(t, shot));
    v.add(checkOutsideFrame(t, shot));
    v.add(checkFrameBands(t, shot));
    v.add(checkCutStops(t));
    layoutChecks(t);
    thumbShot = shot;
    keep(shot, "loaded");
    return true;
}

void machineRun::spins()
{
    layerTree t;
    ann.dump(t);
    layer const* spin = r.spin > 0 ? t.findId(std::uint32_t(r.spin)) : nullptr;
    if (!spin) {
        problem("no SPIN button shown (sprite " + std::to_string(r.spin) + ")");
        return;
    }
    rect const window{0, 0, t.width, t.height};
    if (!spin->r.overlaps(window)) {
        problem("the SPIN button (sprite " + std::to_string(r.spin) + ") lies outside the window, at (" +
                std::to_string(spin->r.x) + "," + std::to_string(spin->r.y) + ")");
        return;
    }
    std::vector<spinMoney> money;
    for (int i = 0; i < 3; ++i) {
        spinMoney m;
        ann.dump(t);
        m.creditBefore = meter(t, r.credit);
        m.bet = meter(t, r.bet);
        m.bankrollBefore = shownBankroll(ann, t);
        m.mayBeFree = r.owesRespins && i > 0;
        std::uint64_t const before = reelDigest(ann.x.shot(), t);
        layer const* button = t.findId(std::uint32_t(r.spin));
        if (!button) {
            problem("spin " + std::to_string(i + 1) + ": the SPIN button is gone");
            break;
        }
        ann.clickLayer(*button);
        bool const moved = testwait::poll([&] { return reelDigest(ann.x.shot(), t) != before; }, 150);
        if (!moved) {
            problem("spin " + std::to_string(i + 1) + ": a click on SPIN did not move the reels");
            break;
        }
        if (std::string const wrong = waitRest(ann, r, testwait::budgetMs(), 2 * testwait::budgetMs(), t);
            !wrong.empty()) {
            keepTree(t, "not-ready");
            problem("spin " + std::to_string(i + 1) + ": the machine was not ready for the next spin, " +
                    testwait::budgetText() + " without progress or twice that in all: " + wrong);
            break;
        }
        restingReels(t);
        m.creditAfter = meter(t, r.credit);
        m.win = meter(t, r.win);
        m.bankrollAfter = shownBankroll(ann, t);
        money.push_back(m);
        credit = m.creditAfter;
    }
    v.add(checkMoney(money));
    ann.dump(t);
    if (long long const left = meter(t, r.credit); left >= 0)
        credit = left;
    picture const after = ann.x.shot();
    v.add(checkNumbers(t, after));
    v.add(checkStrayNumbers(t, {r.credit, r.bet, r.win}));
    v.add(checkJackpotMeters(t));
    keep(after, "spun");
}

// The machine's message for SPIN with the credits below the bet: the
// shell's text sprite and the words it must show there.
constexpr std::uint32_t kMessageText = 158;
char const* const kShortWords = "Not enough credits";
// Spins at one coin until the credits fall below the bet; a machine whose
// wins keep them up this long is not judged.
constexpr int kShortSpins = 8;

// A player with fewer credits than the bet presses SPIN: he puts one coin
// into the machine he plays (the machine list's credits field, which the
// machine shown takes at once), spins until the credits no longer cover
// the bet, and presses SPIN again. The machine must say why nothing spins,
// in letters on the screen where its message stands.
void machineRun::tooFewCredits()
{
    if (r.credit <= 0 || r.bet <= 0 || r.spin <= 0)
        return;
    layerTree t;
    int const creditId = r.credit;
    for (int i = 0;; ++i) {
        // One coin in: a spin at a bet of one then leaves none, or wins and
        // the coin goes in again.
        if (i == 0 || credit > 1) {
            if (!select({}, 1))
                return;
            if (!ann.waitFor(
                    [creditId](layerTree const& d) { return !d.dialog(kMachineList) && meter(d, creditId) == 1; }, t)) {
                problem(
                    "one coin put into the machine through the machine list does not show as 1 on its credit "
                    "meter");
                return;
            }
        }
        waitRest(ann, r, testwait::budgetMs(), 2 * testwait::budgetMs(), t);
        credit = meter(t, r.credit);
        if (credit < meter(t, r.bet))
            break;
        layer const* button = t.findId(std::uint32_t(r.spin));
        if (i == kShortSpins || !button)
            return;
        ann.clickLayer(*button);
        testwait::poll([&] { return ann.dump(t) && !readyToSpin(t, r.spin); }, 50);
    }
    picture const before = ann.x.shot();
    layer const* button = t.findId(std::uint32_t(r.spin));
    if (!button)
        return;
    ann.clickLayer(*button);
    std::string const what =
        "SPIN with " + std::to_string(credit) + " credits and the bet " + std::to_string(meter(t, r.bet));
    ann.waitFor(
        [](layerTree const& d) {
            layer const* l = d.findId(kMessageText);
            return l && l->text.find(kShortWords) != std::string::npos;
        },
        t);
    // The words set, the next frame shows them.
    picture after;
    testwait::poll(
        [&] {
            after = ann.x.shot();
            return checkMessageShown(t, before, after, kMessageText, kShortWords, what).empty();
        },
        100);
    std::vector<std::string> const wrong = checkMessageShown(t, before, after, kMessageText, kShortWords, what);
    keep(after, "too-few-credits");
    if (!wrong.empty())
        keepTree(t, "too-few-credits");
    v.add(wrong);
}

void machineRun::mapSteps()
{
    for (auto [id, place, label] : {std::tuple{kMapTop, mapPlace::top, "Top"}, {kMapReels, mapPlace::reels, "Reels"}}) {
        layerTree t;
        ann.dump(t);
        layer const* button = t.findId(id);
        if (!button) {
            problem(std::string("no Map \"") + label + "\" button shown");
            continue;
        }
        ann.clickLayer(*button);
        ann.settle(t);
        picture const shot = ann.x.shot();
        keep(shot, place == mapPlace::top ? "top" : "reels");
        v.add(checkPlacement(t, place));
        v.add(checkOutsideFrame(t, shot));
        v.add(checkFrameBands(t, shot));
        v.add(checkCover(t));
        layoutChecks(t);
    }
    thumbShot = ann.x.shot();
}

// Escape or the dialog's own button closes what opened; a dialog that stays
// is a problem of its own.
void closeDialog(player& p, layerTree const& t, layer const& d, std::vector<std::string> const& buttons)
{
    for (std::string const& text : buttons)
        if (layer const* b = t.button(&d, text)) {
            p.clickLayer(*b);
            return;
        }
    p.x.key("Escape");
}

// The machine's page of pays read to its end as a player reads it: a
// picture of each screenful, paged on by clicks on the scroll bar's track
// below its thumb; once the track moves nothing more (the thumb may stand
// over the track's foot), its down arrow line by line; then the End key
// tells whether the end was reached. A page still moving after
// kMostPresses presses has no end a reader finds.
constexpr std::uint32_t kHelpView = 64, kHelpBar = 0x80000001u;
// A press moves the page within kPageMoveMs or not at all (a page redraws
// at once; the wait covers a loaded machine).
constexpr int kMostPresses = 150, kPageMoveMs = 2000;

void machineRun::readHelpPage(layerTree const& t, std::string const& from)
{
    layer const* view = nullptr;
    layer const* bar = nullptr;
    for (layer const* l : t.inside(t.find("help window")))
        if (l->visible && l->id == kHelpView && !view)
            view = l;
    for (layer const* l : t.inside(view))
        if (l->visible && l->id == kHelpBar)
            bar = l;
    if (!view) {
        problem("help from " + from + ": the help window shows no page");
        return;
    }
    // The page itself, left of its bar: the pointer drawn on the bar, and
    // the bar's own look under it, are no move of the page.
    rect area = view->r;
    if (bar && bar->r.x > area.x)
        area.w = bar->r.x - area.x;
    picture shown = ann.x.shot();
    // Whether the page moved from the picture `shown` within a moment; the
    // picture after the move in `shown`.
    auto const moves = [&] {
        for (int waited = 0; waited < kPageMoveMs; waited += 100) {
            pause(100);
            if (!sameOver(shown, ann.x.shot(), area)) {
                pause(150);
                shown = ann.x.shot();
                return true;
            }
        }
        return false;
    };
    pageReading reading;
    reading.bar = bar != nullptr;
    int screenful = 1;
    if (bar) {
        int const x = bar->r.x + bar->r.w / 2;
        int const track = bar->r.bottom() - bar->r.w - 3, arrow = bar->r.bottom() - bar->r.w / 2;
        int presses = 0;
        while (presses < kMostPresses) {
            ann.x.click(x, track);
            ++presses;
            bool moved = moves();
            if (!moved) {
                // The thumb may stand over the track's foot (or the page took
                // the click late): the down arrow goes on, line by line.
                int lines = 0;
                for (; presses < kMostPresses; ++lines, ++presses) {
                    ann.x.click(x, arrow);
                    if (!moves())
                        break;
                }
                moved = lines > 0;
            }
            reading.moved.push_back(moved);
            if (!moved)
                break;
            keep(shown, ("help-page-" + std::to_string(++screenful)).c_str());
        }
    }
    ann.x.key("End");
    reading.endMoved = moves();
    if (reading.endMoved)
        keep(shown, "help-page-end");
    ann.x.key("Home");
    v.add(checkPageReading(reading, from));
}

void machineRun::helpSteps()
{
    std::string helpCover;
    bool pageRead = false;
    struct way {
        std::string from;
        std::function<bool()> open;
    };
    std::vector<way> ways{{"the panel", [this] {
                               std::string why;
                               return ann.pressPanel(kPanelHelp, why);
                           }}};
    if (r.help > 0)
        ways.push_back({"the machine's HELP button", [this, &helpCover] {
                            layerTree t;
                            ann.dump(t);
                            layer const* b = t.findId(std::uint32_t(r.help));
                            if (b && !b->r.inside({0, 0, t.width, t.height}))
                                return false;
                            // A click there would reach what covers it, not HELP.
                            if (b && !(helpCover = coveredAt(t, *b)).empty())
                                return true;
                            if (b)
                                ann.clickLayer(*b);
                            return b != nullptr;
                        }});
    for (way const& w : ways) {
        if (!w.open()) {
            problem("help from " + w.from + ": its button is not shown whole in the window");
            continue;
        }
        if (!helpCover.empty()) {
            problem("help from " + w.from + ": its button lies under the " + helpCover);
            helpCover.clear();
            continue;
        }
        layerTree t;
        ann.waitFor([](layerTree const& d) { return d.find("help window") != nullptr; }, t);
        ann.settle(t);
        keep(ann.x.shot(), w.from == "the panel" ? "help-panel" : "help-button");
        v.add(checkHelp(t, w.from));
        if (layer const* help = t.find("help window")) {
            // One way's page read to its end is enough: both open the same.
            if (!pageRead) {
                readHelpPage(t, w.from);
                pageRead = true;
            }
            layer const h = *help;
            closeDialog(ann, t, h, {"Close", "Done", "OK"});
            if (!ann.waitFor([](layerTree const& d) { return !d.find("help window"); }, t))
                problem("help from " + w.from + ": the help window did not close");
        }
    }
}

void machineRun::dialogStep(int panelIndex, char const* what, std::vector<std::string> const& closeWith)
{
    layerTree before, t;
    ann.dump(before);
    picture const under = ann.x.shot();
    keep(under, (std::string(what) + "-under").c_str());
    std::string why;
    if (!ann.pressPanel(panelIndex, why)) {
        problem(std::string(what) + ": " + why);
        return;
    }
    // The pointer stays on the panel's button; the picture is taken as it is.
    if (!ann.waitFor([&before](layerTree const& d) { return newDialog(before, d) != nullptr; }, t)) {
        problem(std::string(what) + " did not open from the panel");
        return;
    }
    ann.settle(t);
    picture const over = ann.x.shot();
    keep(over, what);
    layer const* d = newDialog(before, t);
    if (!d)
        return;
    layerTree only = t;
    only.layers.erase(std::remove_if(only.layers.begin(), only.layers.end(),
                                     [d](layer const& l) { return l.kind == "dialog" && l.dialogId != d->dialogId; }),
                      only.layers.end());
    for (std::string const& p : checkDialogs(only, under, over))
        problem(std::string(what) + ": " + p);
    long long const id = d->dialogId;
    closeDialog(ann, t, *d, closeWith);
    if (!ann.waitFor([id](layerTree const& n) { return !n.dialog(id); }, t))
        problem(std::string(what) + " did not close");
}

// Where the window cannot hold the chat beside the machine it rests folded
// to its tab; a player opens it with a click (and folds it again after).
bool openChat(player& p, layerTree& t)
{
    p.dump(t);
    if (t.find("chat column"))
        return false;
    layer const* tab = t.find("chat tab");
    if (!tab)
        return false;
    p.clickLayer(*tab);
    p.waitFor([](layerTree const& d) { return d.find("chat column") != nullptr; }, t);
    return true;
}

// Folding waits for the chat to go: a dump may be answered before the
// program has taken the click, and a next step that still saw the chat open
// would click where its entry was, on the machine.
void foldChat(player& p)
{
    layerTree t;
    p.dump(t);
    if (layer const* tab = t.find("chat tab")) {
        p.clickLayer(*tab);
        p.waitFor([](layerTree const& d) { return d.find("chat column") == nullptr; }, t);
    }
}
// The chat entry of the dump's chat column, or null.
layer const* chatEntry(layerTree const& t)
{
    for (layer const* l : t.inside(t.find("chat column")))
        if (l->visible && l->id == 10)
            return l;
    return nullptr;
}

// Whether a dump's chat column holds the line.
bool chatHolds(layerTree const& d, std::string const& line)
{
    layer const* c = d.find("chat column");
    return c && c->text.find(line) != std::string::npos;
}

// How much slower than the floor Ann's line may be: the server sends the
// line to Bob and Ann alike, so hers comes about when his own comes back.
constexpr double kChatRatio = 4;

void machineRun::chatStep()
{
    if (!bob)
        return;
    std::lock_guard<std::mutex> speaking(*bobLock);
    layerTree bt;
    bool const bobOpened = openChat(*bob, bt);
    layerTree at;
    bool const annOpened = openChat(ann, at);
    struct refold {
        player& p;
        bool on;
        ~refold()
        {
            if (on)
                foldChat(p);
        }
    } const bobFolds{*bob, bobOpened}, annFolds{ann, annOpened};
    v.add(checkChatWidth(at, kStoredChatWidth));
    // Opened over the machine, the chat shows whole and its tab's word too
    // (judged with the pointer off the tab, as a player reads it).
    if (annOpened) {
        ann.x.move(4, ann.height / 2);
        ann.settle(at);
        picture const opened = ann.x.shot();
        keep(opened, "chat-open");
        v.add(checkOverChat(at));
        v.add(checkChatTab(at, opened));
    }
    // Docked or opened, the chat leaves nothing of the machine half covered.
    v.add(checkUnderChat(at));
    layer const* edit = chatEntry(bt);
    if (!edit) {
        problem("chat: the second player has no chat line to type in");
        return;
    }
    // The line ends in a smiley, which the view shows as its picture.
    std::string const line = "tour line " + std::to_string(++chatLine) + " from bob";
    std::string const typed = line + " :-)";
    layerTree t;
    ann.dump(t);
    picture const before = ann.x.shot();
    // Keys go where the keyboard is when the program takes them: Bob types
    // once his entry has it, and sends once it holds the whole line (a busy
    // machine may take the click late), as a player who looks does.
    auto const entryOf = [](layerTree const& d) -> layer const* { return d.find("chat column"); };
    rect const clicked = edit->r;
    bob->clickLayer(*edit);
    if (!bob->waitFor([&](layerTree const& d) { return entryOf(d) && entryOf(d)->entryFocused; }, bt)) {
        // Where the click went and what stands there now, to tell a click
        // that missed a moving entry from one the entry ignored.
        int const cx = clicked.x + clicked.w / 2, cy = clicked.y + clicked.h / 2;
        layer const* there = bt.topmostAt(cx, cy);
        std::string now = "gone";
        for (layer const* l : bt.inside(entryOf(bt)))
            if (l->visible && l->id == 10)
                now = std::to_string(l->r.x) + "," + std::to_string(l->r.y) + " " + std::to_string(l->r.w) + "x" +
                      std::to_string(l->r.h);
        problem("chat: Bob's chat entry did not take the keyboard when he clicked it at " + std::to_string(cx) + "," +
                std::to_string(cy) + " (the entry now at " + now + "; there now: " +
                (there ? there->kind + " " + std::to_string(there->id) : std::string("nothing")) + ")");
        return;
    }
    bob->x.type(typed);
    if (!bob->waitFor([&](layerTree const& d) { return entryOf(d) && entryOf(d)->entry == typed; }, bt)) {
        problem("chat: Bob typed \"" + typed + "\" but his entry holds \"" +
                (entryOf(bt) ? entryOf(bt)->entry : std::string("(no chat)")) + "\"");
        return;
    }
    bob->x.key("Return");
    // The floor, measured on this machine as it is now: the time Bob's own
    // line takes to come back to his idle client through the server, looked
    // for in the same rounds as Ann's (a round: a dump of each, and a
    // picture of Ann's screen once her view holds the line). Ann's line
    // must be in her chat view, and drawn there, within kChatRatio times
    // the floor (at least one round: the rounds are how it is seen).
    using ms = std::chrono::duration<double, std::milli>;
    auto const sent = clock::now();
    auto const end = sent + testwait::budget();
    std::optional<double> bobAt, heldAt, drawnAt;
    double round = 0;
    layer const* view = nullptr;
    while ((!bobAt || !heldAt || (view && !drawnAt)) && clock::now() < end) {
        auto const roundStart = clock::now();
        layerTree d;
        if (!bobAt && bob->dump(d)) {
            if (chatHolds(d, line))
                bobAt = ms(clock::now() - sent).count();
            bt = std::move(d);
        }
        if (!heldAt && ann.dump(t) && chatHolds(t, line)) {
            heldAt = ms(clock::now() - sent).count();
            for (layer const* l : t.inside(t.find("chat column")))
                if (l->visible && l->id == 11)
                    view = l;
        }
        if (heldAt && view && !drawnAt && !sameOver(before, ann.x.shot(), view->r))
            drawnAt = ms(clock::now() - sent).count();
        round = std::max(round, ms(clock::now() - roundStart).count());
        if (!bobAt || !heldAt)
            pause(20);
    }
    keep(ann.x.shot(), "chat");
    auto const secs = [](double m) {
        char b[32];
        std::snprintf(b, sizeof b, "%.2f s", m / 1000);
        return std::string(b);
    };
    if (!bobAt) {
        // Whether his client kept the line (Return sent nothing) or let it go.
        layer const* c = entryOf(bt);
        bool const kept = c && c->entry.find(line) != std::string::npos;
        problem("chat: \"" + line + "\" did not come back to Bob within " + testwait::budgetText() +
                (kept ? " (it is still in his entry: Return did not send it)" : " (his entry let it go)"));
    }
    if (!heldAt) {
        problem("chat: \"" + line + "\" did not show within " + testwait::budgetText() +
                (t.find("chat column") ? "" : " (no chat column is shown)"));
        return;
    }
    if (view && !drawnAt) {
        problem("chat: \"" + line + "\" reached the chat view but does not show on screen within " +
                testwait::budgetText());
        return;
    }
    if (!chatHolds(t, line + " <img src=\"smiley0\">"))
        problem("chat: the smiley of \"" + typed + "\" does not show as its picture");
    if (!bobAt)
        return;
    double const floor = std::max(*bobAt, round), allowed = kChatRatio * floor;
    double const shown = std::max(*heldAt, drawnAt.value_or(0));
    if (shown > allowed)
        problem("chat: \"" + line + "\" showed after " + secs(shown) + ", over " + std::to_string(int(kChatRatio)) +
                " times the " + secs(floor) + " Bob's own line took to come back");
}

// A machine at rest costs next to nothing: after the player has left it
// alone for kRestMs, the client's processor time is read over two windows,
// then again with the chat entry holding the keyboard (its caret blinks).
// (The entry's first redraw and caret are over within kFocusMs.)
constexpr int kRestMs = 10000, kIdleWindowMs = 2000, kFocusMs = 1000;

void machineRun::idleStep()
{
    auto const windows = [this] {
        std::vector<cpuWindow> out;
        for (int i = 0; i < 2; ++i) {
            double const cpu = ann.cpuSeconds();
            auto const from = clock::now();
            pause(kIdleWindowMs);
            double const used = ann.cpuSeconds();
            out.push_back(
                {cpu < 0 || used < 0 ? -1 : used - cpu, std::chrono::duration<double>(clock::now() - from).count()});
        }
        return out;
    };
    auto const judge = [this](std::vector<cpuWindow> const& measured, char const* what) {
        v.add(checkIdleCpu(measured, what));
        char note[80];
        cpuWindow const* least = leastBusy(measured);
        std::snprintf(note, sizeof note, "%s%.1f %% %s", idleNote.empty() ? "idle " : ", ",
                      least ? least->cpu / least->wall * 100 : -1.0, what);
        idleNote += note;
    };
    pause(kRestMs);
    judge(windows(), "at rest");
    layerTree t;
    bool const opened = openChat(ann, t);
    if (layer const* edit = chatEntry(t)) {
        ann.clickLayer(*edit);
        pause(kFocusMs);
        judge(windows(), "with the chat entry focused");
    }
    if (opened)
        foldChat(ann);
}

// Leaving the machine as a player does, once a table, at its last machine:
// Ctrl+X with the chat shown and its entry holding the keyboard; then, back
// in (logged in again, the machine last played shown), the machine's LOBBY
// button. Each time the lobby must come back (leftBy).
void machineRun::leaveSteps()
{
    if (o.offline)
        return;
    layerTree t;
    openChat(ann, t);
    layer const* edit = chatEntry(t);
    if (!edit) {
        problem("leaving by Ctrl+X: no chat entry shown to give the keyboard to");
        return;
    }
    ann.clickLayer(*edit);
    if (!ann.waitFor([](layerTree const& d) { return d.find("chat column") && d.find("chat column")->entryFocused; },
                     t)) {
        problem("leaving by Ctrl+X: the chat entry did not take the keyboard when clicked");
        return;
    }
    picture const chatting = ann.x.shot();
    keep(chatting, "leave-chat");
    ann.x.key("x", true);
    if (!leftBy("Ctrl+X with the chat entry focused", chatting, "leave-ctrlx"))
        return;
    std::string why;
    if (!ann.login(false, why, true)) {
        problem("after leaving by Ctrl+X the player could not log in again: " + why);
        return;
    }
    // The magnify hint may come again with the new session; the machine
    // last played comes back with its LOBBY button.
    int const lobby = r.lobby;
    auto const back = [lobby](layerTree const& d) {
        return d.dialog(kMagnifyHint) || (anyMachineSprite(d) && (lobby <= 0 || d.findId(std::uint32_t(lobby))));
    };
    if (ann.waitFor(back, t) && t.dialog(kMagnifyHint)) {
        layer const hint = *t.dialog(kMagnifyHint);
        closeDialog(ann, t, hint, {"OK"});
        ann.waitFor([back](layerTree const& d) { return !d.dialog(kMagnifyHint) && back(d); }, t);
    }
    layer const* button = lobby > 0 ? t.findId(std::uint32_t(lobby)) : nullptr;
    if (!button || t.dialog(kMagnifyHint)) {
        keep(ann.x.shot(), "leave-back");
        problem(lobby <= 0 ? "leaving by LOBBY: the machine has no LOBBY button"
                           : "leaving by LOBBY: logged in again, the player never saw the machine's LOBBY button "
                             "(sprite " +
                                 std::to_string(lobby) + ")");
        return;
    }
    waitRest(ann, r, testwait::budgetMs(), testwait::budgetMs(), t);
    button = t.findId(std::uint32_t(lobby));
    if (!button)
        return problem("leaving by LOBBY: the LOBBY button went while the machine came to rest");
    if (std::string const cover = coveredAt(t, *button); !cover.empty())
        return problem("leaving by LOBBY: its button lies under the " + cover);
    picture const playing = ann.x.shot();
    ann.clickLayer(*button);
    leftBy("the machine's LOBBY button", playing, "leave-lobby");
}

// The lobby back after the player left by `how`: judged from Ann's dump and
// picture once her dump shows the lobby (or the wait's end), her program,
// and Bob's dump.
bool machineRun::leftBy(std::string const& how, picture const& before, char const* step)
{
    layerTree after;
    ann.waitFor([](layerTree const& d) { return d.dialog(kLoginDialog) && !anyMachineSprite(d); }, after);
    ann.settle(after);
    picture const shot = ann.x.shot();
    keep(shot, step);
    layerTree other;
    bool seen = false;
    if (bob) {
        std::lock_guard<std::mutex> hold(*bobLock);
        seen = bob->dump(other);
    }
    std::vector<std::string> const found = checkLeave(after, before, shot, ann.running(), seen ? &other : nullptr, how);
    if (!found.empty())
        keepTree(after, step);
    if (bob && !seen)
        problem("leaving by " + how + ": no layer dump came from the other player");
    v.add(found);
    return found.empty();
}

// The lines a log gained since `from` (its size then).
std::string logSince(std::string const& path, std::size_t& from)
{
    std::string const all = readFile(path);
    std::string fresh = from < all.size() ? all.substr(from) : std::string();
    from = all.size();
    return fresh;
}

struct servers {
    child host;
    std::string log;
};

bool startServers(servers& s, std::string const& home, int port, std::string& why)
{
    s.log = home + "/config/Tavrel/serverhost.log";
    if (!s.host.start({exeDir() + "/serverhost", "--port", std::to_string(port), "Hallmoot3", "Spindrel"},
                      {"TAVREL_HOME=" + home}, home + "/host.txt")) {
        why = "serverhost did not start";
        return false;
    }
    auto const end = testwait::deadline();
    for (int i = 0; clock::now() < end; ++i) {
        std::string const said = readFile(home + "/host.txt");
        // Another program that took the port would answer too: only our
        // host, alive and not saying it failed, counts.
        if (said.find("not listening") != std::string::npos)
            break;
        if (said.find("listening") != std::string::npos || i > 20) {
            int const fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(static_cast<std::uint16_t>(port));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bool const up = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            ::close(fd);
            if (up && s.host.running())
                return true;
        }
        if (!s.host.running())
            break;
        pause(100);
    }
    why = "the server host did not listen on " + std::to_string(port) + ": " + readFile(home + "/host.txt");
    return false;
}

// Past the login: the new player's hint closed, the first machine shown.
// The magnify hint, the first dialog a new player sees, is judged too:
// its problems go to `notes`.
bool enterGame(player& p, bool offline, std::string& why, std::vector<std::string>* notes = nullptr)
{
    if (!p.login(offline, why))
        return false;
    layerTree t;
    if (offline) {
        if (p.waitFor([](layerTree const& d) { return d.dialog(72) || anyMachineSprite(d); }, t))
            return true;
        why = p.name + " saw neither the casino floor nor a machine after the login";
        return false;
    }
    // The hint comes only for a machine with a magnifier: the machine itself
    // may come first.
    if (p.waitFor([](layerTree const& d) { return d.dialog(kMagnifyHint) || anyMachineSprite(d); }, t) &&
        t.dialog(kMagnifyHint)) {
        layer const hint = *t.dialog(kMagnifyHint);
        if (notes)
            for (std::string const& n : checkDialogs(t, picture(), picture()))
                notes->push_back("at the first machine's start: " + n);
        closeDialog(p, t, hint, {"OK"});
        p.waitFor([](layerTree const& d) { return !d.dialog(kMagnifyHint); }, t);
    }
    if (!p.waitFor(anyMachineSprite, t)) {
        why = p.name + " never saw a machine after the login";
        return false;
    }
    return true;
}

// The machine list's rows ([id, title]), read once from the list itself.
std::vector<std::pair<int, std::string>> listedMachines(player& p)
{
    layerTree t;
    std::string why;
    if (!openMachineList(p, t, why))
        return {};
    std::vector<std::pair<int, std::string>> rows = t.find("machine list")->rows;
    layer const list = *t.dialog(kMachineList);
    closeDialog(p, t, list, {"Cancel"});
    p.waitFor([](layerTree const& d) { return !d.dialog(kMachineList); }, t);
    return rows;
}

} // namespace

namespace {

// What the tables of one size share: the server host's log, the second
// player (one speaker at a time) and the chat lines' numbers.
struct sharedRun {
    std::mutex hostLogLock, bobLock;
    std::size_t hostLog = 0;
    std::atomic<int> chatLines{0};
    player* bob = nullptr;
    std::string hostLogPath;
};

// One table: a player of its own who plays its share of the machines.
void playTable(tourOptions const& o, player& ann, std::string const& home, std::vector<int> const& machines,
               std::map<int, std::string> const& names, sharedRun& shared, std::vector<verdict>& verdicts,
               std::vector<thumb>& thumbs)
{
    std::string const size = std::to_string(o.width) + "x" + std::to_string(o.height);
    std::size_t annLog = 0;
    long long credit = -1;
    for (int id : machines) {
        verdict v;
        v.machine = id;
        v.size = size;
        v.name = names.count(id) ? names.at(id) : "";
        machineRun run{ann,    shared.bob, o, v, rolesOf(id, home), shared.chatLines, {}, &shared.bobLock,
                       credit, false,      {}};
        auto const started = clock::now();
        if (run.select(names) && run.firstFrame()) {
            // Every button the machine draws acts at some point of the run.
            buttonUse buttons;
            ann.watch = [&buttons](layerTree const& t) { buttons.look(t); };
            run.spins();
            run.tooFewCredits();
            run.idleStep();
            run.mapSteps();
            run.helpSteps();
            run.dialogStep(kPanelOptions, "options", {"Cancel", "OK"});
            run.dialogStep(kPanelAbout, "about", {"OK", "Close"});
            v.add(dialogCoverSteps(ann,
                                   [&run](picture const& s, std::string const& step) { run.keep(s, step.c_str()); }));
            run.chatStep();
            ann.watch = nullptr;
            v.add(buttons.problems());
            if (id == machines.back())
                run.leaveSteps();
        }
        v.add(checkLog(logSince(ann.logPath, annLog), "Foyerly.log"));
        if (!o.offline) {
            std::lock_guard<std::mutex> hold(shared.hostLogLock);
            v.add(checkLog(logSince(shared.hostLogPath, shared.hostLog), "serverhost.log"));
        }
        std::fprintf(stderr, "playertour: %d at %s: %s (%.0f s%s%s)\n", id, size.c_str(), v.ok() ? "ok" : "FAILED",
                     std::chrono::duration<double>(clock::now() - started).count(), run.idleNote.empty() ? "" : "; ",
                     run.idleNote.c_str());
        // A long run is read while it plays: each failing machine's problems
        // show at once, not only in the report at its end.
        for (std::string const& p : v.problems)
            std::fprintf(stderr, "playertour:   %d at %s: %s\n", id, size.c_str(), p.c_str());
        thumbs.push_back({id, v.name, size, v.ok(), run.thumbShot});
        verdicts.push_back(std::move(v));
    }
}

} // namespace

bool runTour(tourOptions const& o, std::vector<verdict>& verdicts, std::vector<thumb>& thumbs, std::string& why)
{
    std::string const size = std::to_string(o.width) + "x" + std::to_string(o.height);
    std::string const runDir = o.out + "/run-" + size;
    // A free port can be taken by another program before the host listens
    // on it: the host then starts again on another one.
    int port = 0;
    std::string home;
    servers srv;
    for (int attempt = 1;; ++attempt) {
        port = freePort();
        home = makeHome(runDir, o.sourceDir, port, o.width, o.offline);
        if (home.empty()) {
            why = "no home folder under " + o.out;
            return false;
        }
        if (o.offline || startServers(srv, home, port, why))
            break;
        if (attempt == 4)
            return false;
        std::fprintf(stderr, "playertour: %s; trying another port\n", why.c_str());
        srv.host.stop();
        why.clear();
    }
    std::size_t const tables = std::size_t(std::max(1, o.tables));
    std::vector<std::unique_ptr<player>> anns;
    std::vector<std::string> homes{home};
    anns.push_back(std::make_unique<player>());
    std::vector<std::string> startNotes;
    if (!anns[0]->start("Ann", home, o.width, o.height, why) || !enterGame(*anns[0], o.offline, why, &startNotes))
        return false;
    sharedRun shared;
    shared.hostLogPath = srv.log;
    player bobPlayer;
    if (!o.offline) {
        std::string const bobHome = makeHome(runDir, o.sourceDir, port, o.width, false);
        if (bobPlayer.start("Bob", bobHome, o.width, o.height, why) && enterGame(bobPlayer, false, why))
            shared.bob = &bobPlayer;
        else
            std::fprintf(stderr, "playertour: the second player could not join: %s\n", why.c_str());
        why.clear();
    }
    std::map<int, std::string> names;
    std::vector<int> machines = o.machines;
    for (auto const& [id, title] : listedMachines(*anns[0])) {
        names[id] = title;
        if (o.all)
            machines.push_back(id);
    }
    // The other tables' players join side by side, each in its own thread,
    // then play their share; a table whose player cannot log in names that
    // on each of its machines.
    std::vector<std::vector<int>> shares(tables);
    for (std::size_t i = 0; i < machines.size(); ++i)
        shares[i % tables].push_back(machines[i]);
    for (std::size_t k = 1; k < tables; ++k) {
        homes.push_back(makeHome(runDir, o.sourceDir, port, o.width, o.offline));
        anns.push_back(std::make_unique<player>());
    }
    std::vector<std::vector<verdict>> tableVerdicts(tables);
    std::vector<std::vector<thumb>> tableThumbs(tables);
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < tables; ++k)
        threads.emplace_back([&, k] {
            std::string joinWhy;
            if (k > 0 && (!anns[k]->start("Ann" + std::to_string(k + 1), homes[k], o.width, o.height, joinWhy) ||
                          !enterGame(*anns[k], o.offline, joinWhy))) {
                for (int id : shares[k]) {
                    verdict v;
                    v.machine = id;
                    v.size = size;
                    v.add("its table's player could not join: " + joinWhy);
                    tableVerdicts[k].push_back(v);
                    tableThumbs[k].push_back({id, names.count(id) ? names.at(id) : "", size, false, {}});
                }
                return;
            }
            playTable(o, *anns[k], homes[k], shares[k], names, shared, tableVerdicts[k], tableThumbs[k]);
        });
    for (auto& t : threads)
        t.join();
    // The report keeps the order of the machines asked for.
    for (int id : machines)
        for (std::size_t k = 0; k < tables; ++k)
            for (std::size_t i = 0; i < tableVerdicts[k].size(); ++i)
                if (tableVerdicts[k][i].machine == id && !tableVerdicts[k][i].size.empty()) {
                    verdicts.push_back(tableVerdicts[k][i]);
                    thumbs.push_back(tableThumbs[k][i]);
                    tableVerdicts[k][i].size.clear();
                }
    if (!verdicts.empty()) {
        verdicts.front().add(startNotes);
        thumbs.front().ok = verdicts.front().ok();
    }
    bobPlayer.stop();
    for (auto& a : anns)
        a->stop();
    srv.host.stop();
    return true;
}

} // namespace playertour
