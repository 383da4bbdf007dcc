// A machine's whole script: its generated data and engine, the sprite ids
// of its buttons and number displays by role, its family's judging routines
// for the shell, and the shell.
#include <algorithm>
#include <cctype>
#include <iterator>

#include "layoutDump.h"
#include "machineFactory.h"
#include "scriptData.h"
#include "scriptDataLinePay.h"
#include "spinGroups.h"
#include "videoMath.h"

namespace slotmath {

namespace {

struct roleWord {
    char const* role;
    char const* name;
};

constexpr roleWord kButtonWords[] = {
    {"spin", "SPRITE_SPIN"},     {"stop", "SPRITE_STOP"},   {"betone", "SPRITE_BETONE"},
    {"betmax", "SPRITE_BETMAX"}, {"lines", "SPRITE_LINES"}, {"betperline", "SPRITE_BETPERLINE"},
    {"choose", "SPRITE_CHOOSE"}, {"lobby", "SPRITE_LOBBY"}, {"help", "SPRITE_HELP"},
};
// The spin-control, pick and strip-set buttons of the video machines.
constexpr roleWord kChoiceWords[] = {{"choice0", "SPRITE_CHOICE0"},
                                     {"choice1", "SPRITE_CHOICE1"},
                                     {"choice2", "SPRITE_CHOICE2"},
                                     {"choice3", "SPRITE_CHOICE3"},
                                     {"choice4", "SPRITE_CHOICE4"}};
constexpr roleWord kNumberWords[] = {{"credit", "NUMBER_CREDIT"}, {"win", "NUMBER_WIN"}, {"bet", "NUMBER_BET"}};

// The first row of the role names the sprite; a role the machine lacks gets
// a negative id of its own, which no sprite has and no event carries.
template <size_t N>
std::string roleConstants(roleWord const (&words)[N], std::vector<std::pair<std::string, int>> const& rows,
                          int& missing)
{
    std::string s;
    for (roleWord const& w : words) {
        int id = --missing;
        for (auto const& row : rows)
            if (row.first == w.role && row.second > 0) {
                id = row.second;
                break;
            }
        s += "const int " + std::string(w.name) + " = " + std::to_string(id) + ";\n";
    }
    return s;
}

// The most the request's bet word (word 2) and lines word (word 3) may
// hold, as the server reads a spin request of the machine's group.
std::string requestLimits(uint32_t id, std::string& why)
{
    namespace srv = QV_SERVER_NS;
    std::unique_ptr<srv::SlotsMachine> m = srv::machineFactory::create(id);
    if (!m) {
        why = "machine " + std::to_string(id) + " is not made by the factory";
        return {};
    }
    srv::spinGroup g = srv::spinGroupOf(id);
    long long bet = m->maxCoins;
    if (g == srv::spinGroup::multiLine)
        bet = m->payLines;
    else if (g >= srv::spinGroup::video)
        bet = m->coinsPerLine > 0 ? m->coinsPerLine : m->maxCoins;
    return "// The most the spin request's bet word and lines word may hold.\nconst int BET_WORD_MAX = " +
           std::to_string(bet) + ";\nconst int LINES_WORD_MAX = " + std::to_string(m->payLines) + ";\n";
}

// SPRITE_BONUS0-4 (missing ones as above): the first `acting`, those the
// machine's client bonus is played with; the shell shows no other.
std::string bonusButtons(std::vector<std::pair<std::string, int>> const& rows, int acting, int& missing)
{
    std::vector<int> ids = bonusButtonSprites(rows);
    std::string s;
    for (size_t i = 0; i < 5; ++i)
        s += "const int SPRITE_BONUS" + std::to_string(i) + " = " +
             std::to_string(i < ids.size() && int(i) < acting ? ids[i] : --missing) + ";\n";
    return s;
}

// The layout's buttons the shell never enables, which it hides when it
// starts: those without a role that no bonus of the machine is played with
// (a pack draws them with the faces of its other machines' bonus buttons),
// the placeholder's menu, which no role of the shell opens, and the choice
// buttons past the `choices` the machine offers (a pick machine's shell
// shows its picks itself while it deals more than one).
std::string idleButtons(std::vector<std::pair<std::string, int>> const& rows, int acting, int choices)
{
    std::vector<int> bonus = bonusButtonSprites(rows);
    bonus.resize(std::min<size_t>(bonus.size(), size_t(std::max(acting, 0))));
    auto idle = [&](std::string const& role, int sprite) {
        if (role == "none")
            return std::find(bonus.begin(), bonus.end(), sprite) == bonus.end();
        if (role == "menu")
            return true;
        for (size_t k = 0; k < std::size(kChoiceWords); ++k)
            if (role == kChoiceWords[k].role)
                return int(k) >= choices;
        return false;
    };
    std::string ids;
    size_t count = 0;
    for (auto const& row : rows)
        if (row.second > 0 && idle(row.first, row.second))
            ids += (count++ ? ", " : "") + std::to_string(row.second);
    return "const int IDLE_BUTTON_COUNT = " + std::to_string(count) + ";\nconst int IDLE_BUTTONS[" +
           std::to_string(std::max<size_t>(count, 1)) + "] = {" + (count ? ids : "0") + "};\n";
}

} // namespace

std::vector<int> bonusButtonSprites(std::vector<std::pair<std::string, int>> const& buttons)
{
    std::vector<int> ids;
    for (auto const& row : buttons)
        if (row.first == "none" && row.second > 0 && ids.size() < 5)
            ids.push_back(row.second);
    return ids;
}

static std::string lowerCase(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool machineScript(uint32_t machineId, std::string& source, std::string& where, std::string& why)
{
    std::string data;
    if (!scriptData(machineId, data, why))
        return false;
    machineFace face;
    if (!machineFaceOf(machineId, face, why))
        return false;
    if (face.pack.empty() || face.code.empty()) {
        why = "machine " + std::to_string(machineId) + " has no pack folder or code";
        return false;
    }
    std::string limits = requestLimits(machineId, why);
    if (limits.empty())
        return false;
    int missing = 0;
    std::string family = scriptFamily(machineId);
    std::string choices;
    // The classic and shared-pay shells take no choice: their choice
    // buttons never act.
    std::vector<int> values;
    if (family != "classic" && family != "sharedpay") {
        // The word 4 value (or strip set) each choice button stands for.
        values = videoChoices(machineId);
        choices = roleConstants(kChoiceWords, face.buttons, missing) +
                  "const int CHOICE_COUNT = " + std::to_string(values.size()) + ";\nconst int CHOICE_VALUES[5] = {";
        for (size_t i = 0; i < 5; ++i)
            choices += (i ? ", " : "") + std::to_string(i < values.size() ? values[i] : 0);
        choices += "};\n";
        // The meters the script runs (7001's five): sprite and start amount.
        std::string sprites, starts;
        for (size_t i = 0; i < 5; ++i) {
            bool has = i < face.meters.size();
            sprites += (i ? ", " : "") + std::to_string(has ? face.meters[i].first : 0);
            starts += (i ? ", " : "") + std::to_string(has ? face.meters[i].second : 0);
        }
        choices += "const int METER_COUNT = " + std::to_string(std::min<size_t>(face.meters.size(), 5)) +
                   ";\nconst int METER_SPRITES[5] = {" + sprites + "};\nconst int METER_STARTS[5] = {" + starts +
                   "};\n";
    }
    // One statement each: the ids of the missing roles follow the order the
    // constants are written in, not the order a compiler happens to
    // evaluate the operands of one long sum in (the same script whatever
    // compiler built the tool).
    std::string roles = roleConstants(kButtonWords, face.buttons, missing);
    roles += roleConstants(kNumberWords, face.numbers, missing);
    roles += choices;
    const int acting = family == "linepay" || family == "twoway" ? linePayBonusButtons(machineId) : 0;
    if (family == "linepay" || family == "twoway")
        roles += bonusButtons(face.buttons, acting, missing);
    roles += idleButtons(face.buttons, acting, int(values.size()));
    source = data + "\n" + limits + "\n// The machine's buttons and number displays by role, from its layout.\n" +
             roles + "\ninclude \"shell/" + family + ".mcs\";\ninclude \"shell.mcs\";\n";
    where = face.pack + "/" + lowerCase(face.code) + ".mcb";
    return true;
}

} // namespace slotmath
