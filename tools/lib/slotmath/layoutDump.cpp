/*
 * Builds machines from the factory and turns what they describe into JSON, a face record, symbol
 * roles, a pay sheet or encoded frames. Each public function that takes an id puts a seeded
 * generator in place, calls make() for the machine and its info, and works from those two. The
 * JSON goes through jsonOut, whose write overloads are generated from the record lists, with roles
 * and pays added after the layout. listedMachineIds needs the machine list alone.
 */
#include "layoutDump.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "layoutRows.h"
#include "machineFactory.h"
#include "machineList.h"
#include "paySheet.h"
#include "progressiveJackpot.h"
#include "scriptDataLinePay.h"
#include "slotsRandom.h"
#include "symbolRoles.h"
#include "symbolRolesRulebook.h"
#include "wizzbokMeters.h"

namespace slotmath {

namespace {

namespace srv = QV_SERVER_NS;
namespace rec = slotsServerNS;

// The JSON writer of the layout records, made from the record lists
// themselves so that every key is the field's name on the wire.
class jsonOut {
public:
    std::string text;

    // Opening sets first, so the object's first key gets no comma; close() clears it, so the next
    // key of the enclosing object does. One flag is enough for nested records this way.
    void open()
    {
        text += '{';
        first = true;
    }
    void close()
    {
        text += '}';
        first = false;
    }
    void key(const char* name)
    {
        if (!first)
            text += ", ";
        first = false;
        text += '"';
        text += name;
        text += "\": ";
    }
    void value(long long v) { text += std::to_string(v); }
    void value(const char* s)
    {
        if (!s) {
            text += "null";
            return;
        }
        text += '"';
        for (const char* p = s; *p; ++p) {
            unsigned char c = static_cast<unsigned char>(*p);
            if (c == '"' || c == '\\') {
                text += '\\';
                text += char(c);
            } else if (c < 0x20 || c >= 0x7F) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", c);
                text += esc;
            } else
                text += char(c);
        }
        text += '"';
    }
    template <typename T>
    void values(const T* v, long long n)
    {
        text += '[';
        // A null array gives [] whatever its count says.
        for (long long i = 0; v && i < n; ++i) {
            if (i)
                text += ", ";
            value(v[i]);
        }
        text += ']';
    }
    template <typename R>
    void records(const R* v, long long n)
    {
        text += '[';
        for (long long i = 0; v && i < n; ++i) {
            if (i)
                text += ", ";
            write(*this, v[i]);
            first = false;
        }
        text += ']';
    }
    void strings(const srv::layoutRoles& v)
    {
        text += '[';
        for (size_t i = 0; i < v.size(); ++i) {
            if (i)
                text += ", ";
            value(v[i]);
        }
        text += ']';
    }

private:
    bool first = true;
};

// Declared for the whole list before any is defined, so a record may hold another that comes later
// in the list. records() above finds these overloads when it is instantiated, through the
// namespace of its jsonOut argument.
#define QV_JSON_DECLARE(name) void write(jsonOut& o, const rec::tag_##name& r);
QV_RECORDS_SLOTSLAYOUT(QV_JSON_DECLARE)
QV_JSON_DECLARE(SLOTS_MACHINEINFO)
#undef QV_JSON_DECLARE

#define QV_F(t, n) o.key(#n), o.value(r.n);
#define QV_A(t, n, k) o.key(#n), o.values(r.n, k);
#define QV_R(recName, n) o.key(#n), write(o, r.n);
#define QV_RA(recName, n, k) o.key(#n), o.records(r.n, k);
#define QV_V(ct, t, cn, n) o.key(#cn), o.value(r.cn), o.key(#n), o.values(r.n, r.cn);
#define QV_VR(ct, recName, cn, n) o.key(#cn), o.value(r.cn), o.key(#n), o.records(r.n, r.cn);
#define QV_JSON_DEFINE(name)                         \
    void write(jsonOut& o, const rec::tag_##name& r) \
    {                                                \
        o.open();                                    \
        QV_REC_##name o.close();                     \
    }
QV_RECORDS_SLOTSLAYOUT(QV_JSON_DEFINE)
QV_JSON_DEFINE(SLOTS_MACHINEINFO)
#undef QV_JSON_DEFINE
#include "codecFieldFormsEnd.inc"

struct infoDeleter {
    void operator()(rec::tag_SLOTS_MACHINEINFO* i) const { srv::SlotsMachine::DeleteMachineInfo(i); }
};
using infoPtr = std::unique_ptr<rec::tag_SLOTS_MACHINEINFO, infoDeleter>;

// The server's generator, seeded for one machine, while it lives.
class seededDraws {
public:
    // saved takes the old generator in the initializer list, before the body replaces it. The
    // destructor puts it back on every return path, so the object must outlive the draws made for
    // the machine.
    explicit seededDraws(uint32_t seed) : gen(seed), saved(srv::g_random) { srv::g_random = &gen; }
    ~seededDraws() { srv::g_random = saved; }
    seededDraws(const seededDraws&) = delete;
    seededDraws& operator=(const seededDraws&) = delete;

private:
    srv::frameworkRandom gen;
    srv::slotsRandom* saved;
};

// Meters show their start values, not the time of the run.
void startMeters(rec::tag_SLOTS_MACHINEINFO& info)
{
    const uint32_t id = uint32_t(info.MachineID);
    for (int i = 0; info.bars && i < info.nBars; ++i) {
        rec::tag_SLOTS_PROGRESSIVEBARINFO& b = info.bars[i];
        // The order of the cases matters: a bar of kWizzbokMeterFileId below kWizzbokMeters takes
        // its own default, other bars take the machine's progressive start value if it has one,
        // and the rest keep the amount getMachineInfo gave.
        if (id == srv::kWizzbokMeterFileId && i < srv::kWizzbokMeters)
            b.startAmount = srv::jackpotField(srv::kWizzbokMeterDefaults[size_t(i)]);
        else if (srv::findProgressive(id))
            b.startAmount = srv::jackpotField(srv::jackpotStartValue(id));
        b.startTime = 0;
    }
}

// info is declared last and so is freed before the machine it came from.
struct machineMade {
    std::unique_ptr<srv::SlotsMachine> machine;
    infoPtr info;
};

// On true, m.machine and m.info are both set and findMachineClass(id) has answered, which lets
// callers use all three without a null test. On false, why holds the reason.
bool make(uint32_t id, machineMade& m, std::string& why)
{
    if (!srv::findMachineClass(id) || !srv::machineFactory::find(id)) {
        why = "no machine " + std::to_string(id);
        return false;
    }
    m.machine = srv::machineFactory::create(id);
    // A failed create leaves info null, so both failures end in the same message below.
    if (m.machine)
        m.info.reset(m.machine->getMachineInfo(0));
    if (!m.info) {
        why = "machine " + std::to_string(id) + " gives no layout";
        return false;
    }
    startMeters(*m.info);
    return true;
}

std::vector<symbolRole> rolesOf(uint32_t id, const char* title, const srv::SlotsMachine& machine,
                                const rec::tag_SLOTS_MACHINEINFO& info)
{
    std::vector<payRowView> table;
    for (int i = 0; machine.payTable && i < machine.payEntries; ++i) {
        const srv::PayEntry& e = machine.payTable[i];
        table.push_back({{e.masks[0], e.masks[1], e.masks[2], e.masks[3], e.masks[4]}, e.kind == 1, e.payout});
    }
    // The machine's own rows go in first; video2PayRows then gets the same table for this id
    // before the roles are worked out.
    video2PayRows(id, table);
    std::vector<uint32_t> bits;
    for (int r = 0; info.reels && r < info.nReels; ++r)
        for (int k = 0; info.reels[r].stops && k < info.reels[r].nStops; ++k)
            bits.push_back(uint32_t(info.reels[r].stops[k].mask));
    return symbolRoles(id, title ? title : "", bits, table);
}

bool sheetOf(uint32_t id, const rec::tag_SLOTS_MACHINEINFO& info, paySheet& sheet, std::string& why)
{
    std::vector<uint32_t> bits;
    for (int r = 0; info.reels && r < info.nReels; ++r)
        for (int k = 0; info.reels[r].stops && k < info.reels[r].nStops; ++k)
            bits.push_back(uint32_t(info.reels[r].stops[k].mask));
    return machinePaySheet(id, bits, info.maxCoinsPerLine, sheet, why);
}

// The machine's pays as its pay table shows them; null where its rules
// cannot be read as pays.
std::string paysJson(uint32_t id, const rec::tag_SLOTS_MACHINEINFO& info)
{
    paySheet sheet;
    std::string why;
    // The reason is dropped here: the key stays in the JSON with a bare null.
    return sheetOf(id, info, sheet, why) ? paySheetJson(sheet) : "null";
}

// Each symbol the reels show, with its role in the machine's rules.
void symbolsJson(jsonOut& o, const std::vector<symbolRole>& roles)
{
    o.text += '[';
    bool first = true;
    for (const symbolRole& s : roles) {
        // The array keeps its commas with a flag of its own, since open() resets the writer's flag
        // for every symbol.
        o.text += first ? "" : ", ";
        first = false;
        o.open();
        o.key("mask"), o.value(static_cast<long long>(s.mask));
        o.key("role"), o.value(s.role.c_str());
        o.key("times"), o.value(s.times);
        o.key("bars"), o.value(s.bars);
        o.key("rank"), o.value(s.rank);
        // A zero reach leaves the key out; 2 gives "up" and -1 gives "down".
        if (s.reach)
            o.key("reach"), o.value(s.reach > 0 ? "up" : "down");
        o.close();
    }
    o.text += ']';
}

// Null when the list lacks the machine, even if the factory can make it; callers then fall back to
// the class code and an empty title.
const srv::machineListEntry* listEntry(uint32_t id)
{
    size_t n = 0;
    const srv::machineListEntry* all = srv::allMachines(n);
    for (size_t i = 0; i < n; ++i)
        if (all[i].id == id)
            return &all[i];
    return nullptr;
}

} // namespace

std::vector<uint32_t> listedMachineIds()
{
    size_t n = 0;
    const srv::machineListEntry* all = srv::allMachines(n);
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < n; ++i)
        ids.push_back(all[i].id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool machineLayoutJson(uint32_t id, uint32_t seed, std::string& json, std::string& why)
{
    // Declared before m, so the seeded generator is in place while the machine is made and still
    // there when it is destroyed.
    seededDraws draws(seed);
    machineMade m;
    if (!make(id, m, why))
        return false;
    const srv::machineClassInfo* c = srv::findMachineClass(id);
    const srv::machineListEntry* e = listEntry(id);
    jsonOut o;
    o.open();
    o.key("machineId"), o.value(id);
    o.key("listed"), o.text += e ? "true" : "false";
    o.key("code"), o.value(e ? e->code : c->classCode);
    o.key("title"), o.value(e ? e->title : "");
    o.key("flags"), o.value(e ? e->flags : 0);
    o.key("classCode"), o.value(c->classCode);
    o.key("pack"), o.value(c->pack);
    o.key("SLOTS_MACHINEINFO"), write(o, *m.info);
    o.key("buttonRoles"), o.strings(srv::layoutButtonRoles(id));
    o.key("numberRoles"), o.strings(srv::layoutNumberRoles(id));
    // How many buttons a client bonus is played with: the first "none"
    // buttons with a sprite (scriptMachine.cpp's SPRITE_BONUS0-4).
    o.key("bonusButtons"), o.value(linePayBonusButtons(id));
    o.key("symbols"), symbolsJson(o, rolesOf(id, e ? e->title : "", *m.machine, *m.info));
    o.key("pays"), o.text += paysJson(id, *m.info);
    o.close();
    // Assigned at the end, so a failure leaves the caller's string as it was.
    json = o.text;
    return true;
}

bool machineFaceOf(uint32_t id, machineFace& face, std::string& why)
{
    seededDraws draws(0);
    machineMade m;
    if (!make(id, m, why))
        return false;
    const srv::machineClassInfo* c = srv::findMachineClass(id);
    const srv::machineListEntry* e = listEntry(id);
    face.pack = c->pack ? c->pack : "";
    // The list's code comes first, then the class's, then an empty string, because a std::string
    // cannot be assigned from null.
    face.code = e ? e->code : c->classCode ? c->classCode : "";
    srv::layoutRoles buttons = srv::layoutButtonRoles(id), numbers = srv::layoutNumberRoles(id);
    face.buttons.clear();
    face.numbers.clear();
    // Paired by index up to the shorter of the two: 5 buttons with 3 roles give 3 pairs.
    for (int i = 0; i < m.info->nButtons && size_t(i) < buttons.size(); ++i)
        face.buttons.emplace_back(buttons[size_t(i)], m.info->buttons[i].sprite.spriteId);
    for (int i = 0; i < m.info->nNumbers && size_t(i) < numbers.size(); ++i)
        face.numbers.emplace_back(numbers[size_t(i)], m.info->numbers[i].sprite.spriteId);
    face.meters.clear();
    for (int i = 0; m.info->bars && i < m.info->nBars; ++i)
        face.meters.emplace_back(m.info->bars[i].sprite.spriteId, std::uint32_t(m.info->bars[i].startAmount));
    return true;
}

bool machineSymbolRoles(uint32_t id, std::vector<symbolRole>& roles, std::string& why)
{
    seededDraws draws(0);
    machineMade m;
    if (!make(id, m, why))
        return false;
    const srv::machineListEntry* e = listEntry(id);
    roles = rolesOf(id, e ? e->title : "", *m.machine, *m.info);
    return true;
}

bool machineLayoutPays(uint32_t id, paySheet& sheet, std::string& why)
{
    seededDraws draws(0);
    machineMade m;
    return make(id, m, why) && sheetOf(id, *m.info, sheet, why);
}

bool machineLayoutFrames(uint32_t id, uint32_t seed, layoutFrames& frames, std::string& why)
{
    seededDraws draws(seed);
    machineMade m;
    if (!make(id, m, why))
        return false;
    std::unique_ptr<std::string> layout(rec::qvEncode(*m.info));
    if (!layout) {
        why = "the layout of machine " + std::to_string(id) + " does not encode";
        return false;
    }
    // Filled before the results are made, so a later failure leaves a layout with partial results;
    // frames is complete only on true.
    frames.layout = *layout;
    frames.results.clear();
    // Kept outside the loop so that the results share one set of counters from first to last.
    int counters[3] = {0, 0, 0}, spins = 0;
    for (int i = 0; i < kFrameResults; ++i) {
        std::unique_ptr<rec::tag_SLOTS_RESULT> r =
            m.machine->MakeResultItem(srv::serverRandom(), false, counters[0], counters[1], counters[2], spins);
        // The comma numbers the result before it is encoded, and a null result gives a null frame,
        // so both failures meet in the test below.
        std::unique_ptr<std::string> frame(r ? (r->number = i, rec::qvEncode(*r)) : nullptr);
        if (!frame) {
            why = "machine " + std::to_string(id) + " makes no result " + std::to_string(i);
            return false;
        }
        // Frames are joined end to end, with no separator added here.
        frames.results += *frame;
    }
    return true;
}

} // namespace slotmath
