// Replaying a layout frame into the session and drawing the display.
#include "machineShot.h"

#include <mApp.h>
#include <mDisplay.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "loopConnection.h"
#include "machineList.h"
#include "mcAssembler.h"
#include "pngio.h"
#include "sessionSeams.h"
#include "slotSprite.h"
#include "sessionFlags.h"
#include "clientSend.h"
#include "slotsClient.h"

using namespace slotsClientNS;

namespace {

namespace fs = std::filesystem;

std::string readAll(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A whole frame: the file as it is when it carries the frame head, else the head first.
std::string frameOf(std::string bytes)
{
    if (bytes.rfind("wKzR", 0) == 0)
        return bytes;
    return std::string("wKzR") + std::string{0, 0, char(0x1F), char(0x5E)} + bytes;
}

// The null script: function 0 binds the shared words and tells the client.
std::string nullScript()
{
    slotsvm::AsmResult r = slotsvm::assemble(
        ".func 0 init\n  repdata 200 u32 0\n  call client.InitGlobalMemory\n  call client.MachineLoaded\n  ret\n",
        "null.mas");
    return r.ok ? std::string(r.image.begin(), r.image.end()) : std::string();
}

// Links the files of the machine's pack in the art tree under the user
// folder, where the client looks for art, and writes the null script there
// (in place of the link to a script the build ships, which stays as it is),
// or keeps the shipped script.
bool prepareTree(std::string const& art, std::string const& pack, std::string const& code, bool shippedScript = false)
{
    Qor::mDir* support = Qor::mApp::app->getAppSupportDir();
    if (!support || !support->getPath())
        return false;
    fs::path root(support->getPath()), from = fs::path(art) / pack;
    std::error_code ec;
    fs::create_directories(root / pack, ec);
    for (auto const& e : fs::recursive_directory_iterator(from, ec)) {
        if (!e.is_regular_file(ec))
            continue;
        fs::path to = root / pack / fs::relative(e.path(), from, ec);
        fs::create_directories(to.parent_path(), ec);
        fs::create_symlink(fs::absolute(e.path()), to, ec);
    }
    fs::path script = root / pack / (code + ".mcb");
    if (shippedScript)
        return fs::exists(script, ec);
    fs::remove(script, ec);
    std::ofstream(script, std::ios::binary) << nullScript();
    return true;
}

std::unique_ptr<char[]> decode(std::string frame, unsigned long& id)
{
    return std::unique_ptr<char[]>(static_cast<char*>(qvDecodeMessage(&frame, &id)));
}

} // namespace

bool dumpDisplay(std::string const& path, std::string& error)
{
    Qor::mDisplay* d = Qor::mApp::display;
    Qor::mSize<short> size = displaySizeNow();
    if (!d || size.width <= 0 || size.height <= 0) {
        error = "no display";
        return false;
    }
    Qor::mBitmap* target = Qor::mBitmap::create(size, Qor::mColorSpec(0xFF000000u), Qor::mBitmap::pf32Bit, nullptr);
    Qor::mRect<short> all(size);
    // A display without a window has no size of its own: its children are
    // drawn over the window's area directly.
    target->pushClip(all);
    d->internalUpdateChildren(*target, Qor::mPoint<short>(), all);
    target->popClip();
    std::string px;
    px.reserve(size_t(size.width) * size_t(size.height) * 4);
    for (short y = 0; y < size.height; ++y)
        for (short x = 0; x < size.width; ++x) {
            uint32_t c = target->getPixel(Qor::mPoint<short>(x, y)).value;
            px += char((c >> 16) & 0xFF);
            px += char((c >> 8) & 0xFF);
            px += char(c & 0xFF);
            px += char(0xFF);
        }
    target->release();
    return pngio::writeRGBA(path, size.width, size.height, reinterpret_cast<unsigned char const*>(px.data()), error);
}

namespace {

struct machineNames {
    std::string code, pack, classCode, title;
};

// The list entry gives the code the client names files by, the class the pack.
bool namesOf(int machineId, machineNames& n)
{
    auto const* cls = slotsServerNS::findMachineClass(uint32_t(machineId));
    size_t count = 0;
    auto const* all = slotsServerNS::allMachines(count);
    auto const* entry = all;
    while (entry < all + count && entry->id != uint32_t(machineId))
        ++entry;
    if (!cls || entry == all + count)
        return false;
    n = {entry->code, cls->pack, cls->classCode, entry->title};
    // The client keeps codes in lower case, and so names the files.
    for (char& c : n.code)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return true;
}

} // namespace

bool prepareMachine(int machineId, std::string const& art, bool shippedScript)
{
    machineNames n;
    return namesOf(machineId, n) && prepareTree(art, n.pack, n.code, shippedScript);
}

int runLayoutDump(machineShotOptions const& o)
{
    std::string frame = frameOf(readAll(o.layout));
    unsigned long id = 0;
    std::unique_ptr<char[]> block = decode(frame, id);
    if (!block || id != qvIdOf<tag_SLOTS_MACHINEINFO>.wire) {
        std::printf("# %s holds no layout\n", o.layout.c_str());
        return 1;
    }
    int machineId = reinterpret_cast<tag_SLOTS_MACHINEINFO*>(block.get())->MachineID;
    machineNames names;
    if (!namesOf(machineId, names)) {
        std::printf("# machine %d is not listed\n", machineId);
        return 1;
    }
    std::string code = names.code, pack = names.pack, title = names.title;
    if (!prepareTree(o.art, pack, code, !o.win.empty()))
        return 1;
    if (Qor::mApp::display && Qor::mApp::display->getSize().width <= 0)
        Qor::mApp::display->setSize(Qor::mSize<short>(800, 600));

    loopnet::LoopConnection3 conn;
    loopnet::LoopNetModule net;
    loopnet::LoopNetModule::connection = &conn;
    loopnet::LoopNetModule self("slots_client");
    lobbyServices s{};
    s.netModule = &net;
    s.userName = o.user.c_str();
    s.netKey = "pw";
    s.gameServiceName = "Spindrel";
    s.gameModule = &self;
    if (!slotsGameEntry(&s, nullptr))
        return 1;
    conn.succeed();
    // A new player's bankroll, as the server's record brings it to a live
    // run: the navigation panel shows it.
    // The stake a new player's record brings too (a dollar), which the
    // machine's coin plate shows, as in a live run.
    tag_SLOTS_USERINFO fresh = blankUserinfo(uiApply | slotsUserInfoFlag::bankroll | slotsUserInfoFlag::denomination);
    fresh.bankroll = 2500000;
    fresh.denomination = 100;
    if (!o.win.empty()) {
        // The credits a new player bets with, and the panel folded so that
        // it leaves the win meter in sight.
        fresh.flags |= 0x4 | 0x200;
        fresh.credit = 400;
        fresh.navCollapsed = true;
    }
    conn.deliver(qvIdOf<tag_SLOTS_USERINFO>.wire, &fresh);

    // The machine list of this one machine, then the server's choice.
    tag_SLOTS_SCINFO info{};
    info.classCode = names.classCode.data();
    info.pack = pack.data();
    tag_SLOTS_MCHLISTNODE node{};
    node.machineId = uint32_t(machineId);
    node.code = code.data();
    node.title = title.data();
    node.classCount = 1;
    node.classes = &info;
    tag_SLOTS_MCHLIST list{};
    list.count = 1;
    list.machines = &node;
    conn.deliver(qvIdOf<tag_SLOTS_MCHLIST>.wire, &list);
    session().await(wfLayout);
    conn.deliver(frame);

    int rc = 0;
    if (!CSlotSprite::spriteMap() || CSlotSprite::spriteMap()->empty()) {
        std::printf("# machine %d built no sprite\n", machineId);
        rc = 1;
    } else {
        std::printf("# machine %d: %zu sprites\n", machineId, CSlotSprite::spriteMap()->size());
        std::string error;
        restReelsForPicture();
        if (!o.dump.empty() && !dumpDisplay(o.dump, error)) {
            std::printf("# %s: %s\n", o.dump.c_str(), error.c_str());
            rc = 1;
        }
        if (rc == 0 && o.spin.spins > 0)
            rc = runSpins(o.spin, resultsFileOf(o.layout), conn);
        if (rc == 0 && !o.win.empty())
            rc = runWinSpin(machineId, o.win, resultsFileOf(o.layout), conn);
    }
    if (g_client)
        delete g_client;
    slotsGameCleanup();
    loopnet::LoopNetModule::connection = nullptr;
    return rc;
}
