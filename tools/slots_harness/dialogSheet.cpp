// Draws each dialog of the slots client in the harness's window, alone on
// the display, after its streams have come to rest.
#include "dialogSheet.h"

#include <mAnimStream.h>
#include <mApp.h>
#include <mDisplay.h>
#include <mError.h>
#include <mList.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "aboutDialog.h"
#include "chatDialogs.h"
#include "clientFiles.h"
#include "demoApp.h"
#include "dialogSeams.h"
#include "floorDialog.h"
#include "machineDialog.h"
#include "messageDialogs.h"
#include "optionsDialog.h"
#include "slotSuitcase.h"
#include "machineLayout.h"
#include "scriptWords.h"
#include "slotsSession.h"
#include "slotsClient.h"
#include "tourRecords.h"

namespace slotsharness {

using namespace slotsClientNS;

namespace {

// Once parseSheet accepts them, either dir is set (every dialog) or both only and shot are (one
// dialog into one file), so later code tests only.empty() alone to tell the two apart.
struct sheetOptions {
    std::string dir, only, shot;
    bool window = false;
};

// The machine list the selection dialog and the floor show, with the
// machines' own titles: the previews draw the machines themselves.
struct sampleMachines {
    // The list points into nodes, and each node into classes, so this object is handed on by
    // reference: a copy's list would still point at the first one's vectors.
    std::vector<tag_SLOTS_SCINFO> classes;
    std::vector<tag_SLOTS_MCHLISTNODE> nodes;
    tag_SLOTS_MCHLIST list{};
    sampleMachines()
    {
        // Static, as the list keeps bare pointers to these strings.
        static char druv[] = "DRUVSlots", w1[] = "wubrik1";
        static char codes[4][16] = {"quendix", "melpo", "zobkin2", "grunvask"};
        static char titles[4][32] = {"Wivvel Hob Folk", "Melpo Kins", "Zobble Kins - 2 Coin", "Grundel Vasko"};
        int const ids[4] = {8117, 8101, 1001, 8102};
        // Both vectors get their full size before an address is taken; growing them later would
        // move the elements and leave the pointers stale.
        classes.resize(4);
        nodes.resize(4);
        for (int i = 0; i < 4; ++i) {
            classes[std::size_t(i)].classCode = codes[i];
            // Index 2, machine 1001, is the one in the other pack; the magnify entry relies on
            // that when it takes nodes[2] and sets the data folder to wubrik1.
            classes[std::size_t(i)].pack = i == 2 ? w1 : druv;
            tag_SLOTS_MCHLISTNODE& n = nodes[std::size_t(i)];
            n.machineId = uint32_t(ids[i]);
            n.code = codes[i];
            n.title = titles[i];
            n.flags = uint16_t(i == 1 ? 0x800F : 0x000F);
            n.classCount = 1;
            n.classes = &classes[std::size_t(i)];
        }
        list.count = 4;
        list.machines = nodes.data();
    }
};

// The name serves as the argument of --dialog, the picture's file name and its caption. What open
// creates is not handed back: drawSheet ends it through closeAllDialogs.
struct sheetEntry {
    char const* name;
    std::function<void()> open;
};

// Keeps the application's events running for at least ms milliseconds; the clock is read between
// events, so a slow one can overrun the time.
void settle(int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
        Qor::mApp::app->handleEvent();
}

// Searches the layer and everything below it, depth first, stopping at the first hit. A paused
// stream counts as running, since its picture is not final yet.
bool anyStreamRunning(Qor::mLayer* l)
{
    if (auto* s = dynamic_cast<Qor::mAnimStream*>(l)) {
        int st = s->getPlayState();
        if (st == Qor::mAnimStream::psPlaying || st == Qor::mAnimStream::psPaused)
            return true;
    }
    if (auto* c = dynamic_cast<Qor::mCompLayer*>(l))
        for (Qor::mLayer* k = c->getFirstChild(); k; k = k->getNext())
            if (anyStreamRunning(k))
                return true;
    return false;
}

// Runs the main loop until the dialog's timers have fired and its streams
// have come to rest, so that a busy machine draws the same picture.
void settleDialog(Qor::mDisplay& d)
{
    // The fixed wait comes first because a dialog whose timers have not fired may have no stream
    // playing yet and would look at rest.
    settle(250);
    // The cap lets a stream that never ends hold up the sheet for about 100 x 30 ms = 3 seconds,
    // after which the dialog is drawn as it stands.
    for (int i = 0; i < 100 && anyStreamRunning(&d); ++i)
        settle(30);
}

std::vector<sheetEntry> entries(SlotsSession& sheet, sampleMachines& machines)
{
    // Captured by value below, because the entries run after this function has returned and its
    // locals are gone.
    auto load = [](short id) { return CSlotSuitcase::Load(id); };
    // Being static, these outlive the call and can be used by the topten entry without a capture.
    static char bob[] = "bob", cy[] = "cy", dee[] = "dee";
    return {
        {"selection", [&sheet, &machines, load] { new CMachineDlg(sheet, load(54), &machines.list, false); }},
        {"floor", [&sheet, load] { new DRUVLobbyDlg(sheet, load(72)); }},
        {"options", [&sheet, load] { new CSlotOptionsDlg(sheet, load(77)); }},
        {"preferences", [&sheet, load] { new CSlotPrefDlg(sheet, load(58)); }},
        {"message",
         [] {
             MessageBox("Missing File", "The artwork for Zobble Kins - 2 Coin is missing.",
                        "Recover the following file and try again:", "zobkin28.sui", nullptr, nullptr);
         }},
        {"warning", [&sheet, load] { new CHighPayWarningDlg(sheet, load(57)); }},
        {"magnify",
         [&sheet, &machines, load] {
             // Offered at Zobble Kins (1001): its face, past its name plate
             // (the layout's last row, entry 11 of its own archive).
             static tag_SLOTS_SPRITEINFO plate{};
             plate.suitcase = 1;
             plate.entry = 11;
             tag_SLOTS_MACHINEINFO_LOC layout{};
             layout.sprites = &plate;
             layout.nSprites = 1;
             // The session's folder, list entry and layout are set aside here and put back below,
             // so the entries that follow see the session as it was. The folder is held as a
             // string of its own while SetDataDir changes the session's.
             const std::string dataDir = sheet.dataDir();
             tag_SLOTS_MCHLISTNODE* node = sheet.builtEntry();
             std::unique_ptr<tag_SLOTS_MACHINEINFO_LOC> info = sheet.takeMachineLayout();
             sheet.setBuiltEntry(&machines.nodes[2]);
             sheet.setMachineLayout(std::make_unique<tag_SLOTS_MACHINEINFO_LOC>(layout));
             SetDataDir(sheet, "wubrik1");
             CSlotSuitcase::Unload(1); // another machine's, from the previews
             new CMagnifyDlg(sheet, load(55), false);
             // Unloaded again before the old folder returns, so that a later load of suitcase 1
             // does not find this machine's.
             CSlotSuitcase::Unload(1);
             SetDataDir(sheet, dataDir.empty() ? nullptr : dataDir.c_str());
             sheet.setMachineLayout(std::move(info));
             sheet.setBuiltEntry(node);
         }},
        {"buttons",
         [] {
             ButtonDialog* d = ButtonDialog::create(320, 90, 32000);
             d->AddButton(1, "Collect", 16, 30, 90, 28);
             d->AddButton(2, "Gamble", 115, 30, 90, 28);
             d->AddButton(3, "Double", 214, 30, 90, 28);
         }},
        {"chat",
         [&sheet] {
             slotsChatDialog::show(sheet, true);
             // The lines and names go in only if show left an active dialog; otherwise the entry
             // adds nothing.
             if (slotsChatDialog* c = slotsChatDialog::activeDlg()) {
                 c->handleChat("ann: hello", true);
                 c->handleChat("bob: good luck", true);
                 c->addUser("ann");
                 c->addUser("bob");
                 c->addGroup("(Group) high rollers");
                 // With no room beside the machine it rests folded: opened from its tab.
                 if (c->isFolded() && !c->isOverMachine())
                     slotsChatDialog::toggleFromTab();
             }
         }},
        {"topten",
         [] {
             tag_SLOTS_TNMT_RECORDWPOS rows[3] = {};
             char* names[3] = {bob, cy, dee};
             for (int i = 0; i < 3; ++i) {
                 rows[i].playerName = names[i];
                 // The three rows get rounds 1, 1, 2 and credits 900, 600, 300, at positions 0, 1,
                 // 2.
                 rows[i].round = uint16_t(1 + i / 2);
                 rows[i].credit = 900 - 300 * i;
                 rows[i].position = uint32_t(i);
             }
             tag_SLOTS_TNMT_RECORDSWPOS list{};
             list.count = 3;
             list.records = rows;
             slotsTopTenDialog::UpdateTopTen(list);
         }},
        {"about", [] { showAboutDialog(true); }},
        {"credits",
         [] {
             showAboutDialog(true);
             if (aboutDialog::activeDlg())
                 aboutDialog::activeDlg()->handleCtlEvent(aboutDialog::activeDlg()->getCtl(3), 2);
             // The active dialog is asked for afresh, as the event may have changed it, and
             // deleting a null pointer does nothing. This takes the about dialog out of the
             // credits picture.
             delete aboutDialog::activeDlg();
         }},
    };
}

// An option that lacks its value falls through to the last branch and fails like an unknown one.
// When an option is repeated, the last value counts.
bool parseSheet(int argc, char** argv, sheetOptions& o)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--dialogs" && more)
            o.dir = argv[++i];
        else if (a == "--dialog" && more)
            o.only = argv[++i];
        else if (a == "--shot" && more)
            o.shot = argv[++i];
        else if (a == "--window")
            o.window = true;
        else
            return false;
    }
    // DIR alone gives false != true, and NAME with FILE gives true != false: both pass. Nothing at
    // all, or all three, makes the two sides equal and fails; the second test rejects DIR with
    // only one of NAME and FILE.
    return o.dir.empty() != (o.only.empty() || o.shot.empty()) && (o.only.empty() == o.shot.empty());
}

void writeContactSheet(std::string const& dir, std::vector<std::string> const& names)
{
    // Pictures are named relative to the page, so the folder can be moved as a whole. The names go
    // in unescaped because they are the plain words from entries.
    std::ofstream html(dir + "/contact.html", std::ios::binary);
    html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Slots client dialogs</title></head><body>\n";
    for (auto const& n : names)
        html << "<figure><img src=\"" << n << ".png\" alt=\"" << n << "\"><figcaption>" << n
             << "</figcaption></figure>\n";
    html << "</body></html>\n";
}

// Returns 0 when each picture was drawn, 1 when a dialog or its picture failed, and 2 when
// --dialog names no entry.
int drawSheet(sheetOptions const& o)
{
    // Where no dialog is drawn the window shows its black ground, as the
    // drawn frame does: one window serves every dialog in turn.
    Qor::mDisplay& d = demoapp::openWindow("Slots client dialogs");
    demoapp::waitShown(d);
    // The dialogs are shown without a connection: the sheet holds the
    // session they read.
    SlotsSession sheet;
    // Declared after the session, so it is destroyed before it.
    heldSession held(sheet);
    static lobbyServices services{};
    services.gameServiceName = "Spindrel";
    services.userName = "ann";
    sheet.version_info = MakeVersionInfo(&services);
    BindUserinfoToHolding(sheet);
    sheet.userinfo.setDenomination(100);
    sheet.userinfo.setCredit(400);
    sheet.userinfo.setBankroll(qvMoney::Money::cents(2500000));
    static dialogSeams seams;
    setSeams(&seams);
    sampleMachines machines;
    {
        // Kept as a received list is: a block of the codec's own.
        std::unique_ptr<std::string> bytes(qvEncode(machines.list));
        unsigned long id = 0;
        sheet.replaceMachineList(static_cast<tag_SLOTS_MCHLIST*>(qvDecodeMessage(bytes.get(), &id)));
    }
    std::vector<std::string> written;
    int rc = 0;
    for (sheetEntry const& e : entries(sheet, machines)) {
        // With --dialog the other entries are never opened, so nothing they set up can be counted
        // on.
        if (!o.only.empty() && o.only != e.name)
            continue;
        try {
            e.open();
        } catch (Qor::mError const& err) {
            // A dialog that fails to open does not end the run: the display is still drawn under
            // its name, the rest follow, and the failure shows in the return value.
            std::fprintf(stderr, "slots_harness: %s: %s\n", e.name, err.getMessage());
            rc = 1;
        }
        settleDialog(d);
        // Marked dirty after settling, so the picture comes from a fresh drawing.
        d.setDirty();
        std::string path = o.only.empty() ? o.dir + "/" + e.name + ".png" : o.shot;
        bool ok =
            o.window ? demoapp::screenshot(d, path, "slots_harness") : demoapp::drawnFrame(d, path, "slots_harness");
        rc = ok ? rc : 1;
        written.push_back(e.name);
        // Closed before the next entry opens, so that each dialog stands alone; the short settle
        // below lets pending events run first.
        closeAllDialogs();
        TourRecord::FreeAllRecords();
        settle(20);
    }
    setSeams(nullptr);
    CSlotSuitcase::DeleteAll();
    // Only an unmatched --dialog gets here, since a full run adds each entry's name, failed or
    // not.
    if (written.empty()) {
        std::fprintf(stderr, "slots_harness: no dialog named %s\n", o.only.c_str());
        return 2;
    }
    if (o.only.empty())
        writeContactSheet(o.dir, written);
    return rc;
}

} // namespace

// Looks only for the two options that choose this mode. A --dialogs without its folder still
// counts, and runDialogSheet then answers with the usage text.
bool wantsDialogSheet(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--dialogs") || !std::strcmp(argv[i], "--dialog"))
            return true;
    return false;
}

int runDialogSheet(int argc, char** argv)
{
    sheetOptions o;
    if (!parseSheet(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: slots_harness --dialogs DIR [--window]\n"
                     "       slots_harness --dialog NAME --shot FILE [--window]\n");
        return 64;
    }
    if (!o.dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.dir, ec);
    }
    // mkdtemp writes the folder's real name over the X's, so this must be a writable array. The
    // name goes into the environment before runApp starts, giving each run an empty home, and the
    // folder is removed once runApp has returned.
    char tmpl[] = "/tmp/slotsDialogsXXXXXX";
    if (!::mkdtemp(tmpl))
        return 1;
    ::setenv("TAVREL_HOME", tmpl, 1);
    int rc = demoapp::runApp("slots_harness", [&o] { return drawSheet(o); });
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
    return rc;
}

} // namespace slotsharness
