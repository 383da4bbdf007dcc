// A machine built from the server's layout over a fixture art tree and a
// null script: the sprites it makes and where, the pictures loaded once,
// the messages and script events around it, the next machine, the storing
// of the received script, and the sprite built-ins through the client table.
#include "machineKit.h"

#include <mEvent.h>

#include <spawn.h>
#include <sys/wait.h>

#include "btnSprite.h"
#include "builtinNames.h"
#include "mcAssembler.h"
#include "numSprite.h"
#include "pngio.h"
#include "scriptOps.h"
#include "sessionScript.h"
#include "spriteBuiltins.h"
#include "textSprite.h"

namespace machine_unit {

using namespace machinekit;

class countingHandler : public Qor::mEvHandler {
public:
    bool onSysEvent(Qor::mSysEvent const& e) override
    {
        types.push_back(int(e.type));
        return false;
    }
    std::vector<int> types;
};

// Entries of archive 1: 0, 1 edges 100 x 600, 2 a top bar 800 x 50,
// 3-5 a button's normal, pressed and disabled pictures 60 x 30 (one size,
// as the machines' art draws them; told apart by their colours),
// 6-15 digits 10 x 20.
std::vector<std::pair<short, short>> machineArt()
{
    std::vector<std::pair<short, short>> s{{100, 600}, {100, 600}, {800, 50}, {60, 30}, {60, 30}, {60, 30}};
    for (int d = 0; d < 10; ++d)
        s.push_back({10, 20});
    return s;
}

// The button's pictures by colour (16-bit pictures keep these exactly).
constexpr uint32_t kNormalButton = 0x00FF00, kPressedButton = 0x0000FF, kDisabledButton = 0xFF0000;
std::vector<uint32_t> machineArtColours()
{
    return {0xFF00FF00u,
            0xFF00FF00u,
            0xFF00FF00u,
            0xFF000000u | kNormalButton,
            0xFF000000u | kPressedButton,
            0xFF000000u | kDisabledButton};
}

// The colour a sprite shows, 0 without a picture.
uint32_t shownColour(CSlotSprite* s)
{
    Qor::mBitmap* b = s ? s->getBitmap() : nullptr;
    return b ? uint32_t(b->getPixel(Qor::mPoint<short>(1, 1))) & 0xFFFFFFu : 0u;
}

// The layout's lists, owned by the test.
struct layoutParts {
    std::vector<tag_SLOTS_SPRITEINFO> sprites{
        spriteInfo(102, 1, 0, 0x2001, 0, 0),   spriteInfo(103, 1, 1, 0x4001, 700, 0),
        spriteInfo(108, 1, 2, 0x0101, 0, 10),  spriteInfo(110, 1, 2, 0x0001, 0, 300),
        spriteInfo(111, 1, 2, 0x0041, 0, 300), // no plain sprite: not made
    };
    std::vector<tag_SLOTS_BTNINFO> buttons;
    std::vector<tag_SLOTS_NUMSPRITEINFO> numbers;
    std::vector<tag_SLOTS_TEXTSPRITEINFO> texts;
    std::string script;

    layoutParts()
    {
        tag_SLOTS_BTNINFO b{};
        b.sprite = spriteInfo(120, 1, 3, 0x20, 200, 500);
        b.pressedEntry = 4;
        b.disabledEntry = 5;
        buttons.push_back(b);
        b.sprite = spriteInfo(121, 1, 3, 0x60, 300, 500, 31001); // the navigation's menu button
        buttons.push_back(b);
        tag_SLOTS_NUMSPRITEINFO n{};
        n.sprite = spriteInfo(130, 1, 6, 0x4, 400, 500);
        for (int i = 0; i < 3; ++i) {
            n.layout[2 * i] = 80;
            n.layout[2 * i + 1] = 20;
        }
        n.layout[7] = 2;
        n.color = 0xFFFFFFFFu;
        numbers.push_back(n);
        tag_SLOTS_TEXTSPRITEINFO t{};
        t.sprite = spriteInfo(140, 0, -1, 0x2, 10, 10);
        texts.push_back(t);
        t.sprite = spriteInfo(141, 0, -1, 0x402, 10, 10); // not made with the machine
        texts.push_back(t);
    }
    tag_SLOTS_MACHINEINFO record(int16_t id)
    {
        tag_SLOTS_MACHINEINFO r{};
        r.MachineID = id;
        r.nSprites = int16_t(sprites.size());
        r.sprites = sprites.data();
        r.nButtons = int16_t(buttons.size());
        r.buttons = buttons.data();
        r.nNumbers = int16_t(numbers.size());
        r.numbers = numbers.data();
        r.nTexts = int16_t(texts.size());
        r.texts = texts.data();
        r.maxCoinsPerLine = 5;
        r.nLines = 9;
        r.scriptLength = int32_t(script.size());
        r.scriptData = reinterpret_cast<uint8_t*>(script.data());
        return r;
    }
};

class Machine : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        setSeams(&seams);
        machineListBuilder b;
        installMachineList(b.add(1001, "tm", "tpack", 0, "Test Machine")
                               .add(1002, "tm", "tpack")
                               .add(5000, "tm", "tpack")
                               .add(5999, "tm", "tpack")
                               .add(4999, "tm", "tpack")
                               .add(6000, "tm", "tpack")
                               .record());
        session().setBuiltEntry(nullptr);
        art("tm", machineArt(), '8', machineArtColours());
        parts.script = nullScript();
    }
    void build(int16_t id)
    {
        session().awaitOnly(wfLayout);
        tag_SLOTS_MACHINEINFO r = parts.record(id);
        deliver(r);
    }
    static std::vector<short> ids()
    {
        std::vector<short> v;
        for (auto& [id, s] : *CSlotSprite::spriteMap())
            v.push_back(id);
        return v;
    }
    size_t fatal() const
    {
        return seams.countOf("messageBox Fatal Error|Failed to load the scripts needed for the machine.");
    }
    void credit(int32_t value)
    {
        tag_SLOTS_USERINFO r = blankUserinfo(uiApply | 0x4);
        r.credit = value;
        deliver(r);
    }

    machineSeams seams;
    layoutParts parts;
};

TEST_F(Machine, TheLayoutBecomesExactlyItsSprites)
{
    credit(321);
    build(1001);
    ASSERT_NE(CSlotSprite::spriteMap(), nullptr);
    EXPECT_EQ(ids(), (std::vector<short>{102, 103, 108, 110, 120, 130, 140}));
    EXPECT_EQ(slotsClientNS::parts().spidLeftmost, 102);
    EXPECT_EQ(slotsClientNS::parts().spidRightmost, 103);
    EXPECT_EQ(slotsClientNS::parts().spidTopmost, 108);
    for (short id : {102, 103, 108, 110, 120, 130}) {
        CSlotSprite* s = CSlotSprite::Find(id);
        mpoint<short> o = s->GetOrigin('8', 2);
        mpoint<short> off = CSlotSprite::GetOffset();
        EXPECT_EQ(s->getPosition(), Qor::mPoint<short>(short(o.x + off.x), short(o.y + off.y))) << id;
    }
    // One picture for both sprites of entry 2; the button on the picture of
    // its state: disabled until the machine's script enables it.
    EXPECT_EQ(CSlotSprite::Find(108)->getBitmap(), CSlotSprite::Find(110)->getBitmap());
    EXPECT_EQ(CSlotSprite::Find(120)->getSize().width, 60);
    EXPECT_EQ(shownColour(CSlotSprite::Find(120)), kDisabledButton);
    EXPECT_NE(dynamic_cast<CNumSprite*>(CSlotSprite::Find(130)), nullptr);
    EXPECT_NE(dynamic_cast<CTextSprite*>(CSlotSprite::Find(140)), nullptr);

    EXPECT_EQ(lastUserinfo().flags, uiMachineId);
    EXPECT_EQ(lastUserinfo().machineId, 1001);
    EXPECT_EQ(fatal(), 0u);
    ASSERT_NE(g_client->script->vm.globals().span(slotsvm::wordAt::end), nullptr);
    int32_t* credit =
        reinterpret_cast<int32_t*>(g_client->script->vm.globals().span(slotsvm::wordAt::end) + slotsvm::wordAt::credit);
    EXPECT_EQ(session().userinfo.boundWords().credit, credit);
    EXPECT_EQ(*credit, 321);

    // The next machine: the old script hears it go, the map starts empty.
    CSlotSprite::Find(110)->m_shadowId = 0;
    parts.sprites.resize(1);
    parts.buttons.clear();
    parts.numbers.clear();
    parts.texts.clear();
    build(1002);
    EXPECT_EQ(seams.countOf("event 20 1001"), 1u);
    EXPECT_EQ(ids(), (std::vector<short>{102}));
    EXPECT_EQ(slotsClientNS::parts().spidTopmost, 0);
}

// A button shows the picture of its state, the same before and after the
// art is loaded again (a display switch): a button the machine never
// enables is grey from the start, not only after the switch.
TEST_F(Machine, AButtonShowsThePictureOfItsStateBeforeAndAfterAReload)
{
    struct stateCase {
        char const* name;
        std::vector<bool> enables; // Enable calls in order
        uint32_t colour;
    };
    stateCase const cases[] = {
        {"never enabled", {}, kDisabledButton},
        {"enabled", {true}, kNormalButton},
        {"enabled, then disabled", {true, false}, kDisabledButton},
        {"disabled, then enabled", {false, true}, kNormalButton},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        build(1001);
        CSlotSprite* b = CSlotSprite::Find(120);
        ASSERT_NE(b, nullptr);
        for (bool on : c.enables)
            b->Enable(on);
        EXPECT_EQ(shownColour(b), c.colour) << "before";
        CSlotSprite::ReloadAll('8', 2);
        EXPECT_EQ(shownColour(CSlotSprite::Find(120)), c.colour) << "after the reload";
        // The script's new pictures for it keep to its state as well.
        CSlotSprite::Find(120)->Enable(false);
        dynamic_cast<CBtnSprite*>(CSlotSprite::Find(120))->SetImages(1, 3, 4, 5);
        EXPECT_EQ(shownColour(CSlotSprite::Find(120)), kDisabledButton) << "new pictures";
    }
}

TEST_F(Machine, ALayoutRepeatingAnIdLeavesOneSpriteOfIt)
{
    // Button, number and text all reuse the plain sprite's id 110.
    parts.buttons.resize(1);
    parts.buttons[0].sprite.spriteId = 110;
    parts.numbers[0].sprite.spriteId = 110;
    parts.texts[0].sprite.spriteId = 110;
    build(1001);
    EXPECT_EQ(ids(), (std::vector<short>{102, 103, 108, 110}));
    EXPECT_NE(dynamic_cast<CTextSprite*>(CSlotSprite::Find(110)), nullptr);
    int drawn = 0;
    for (Qor::mLayer* l = Qor::mApp::display->getFirstChild(); l; l = l->getNext())
        drawn += dynamic_cast<CSlotSprite*>(l) && l->getId() == 110u;
    EXPECT_EQ(drawn, 1);
}

TEST_F(Machine, SystemEventForTheFifthLineOnly)
{
    struct idCase {
        int16_t id;
        size_t events;
    };
    idCase const cases[] = {{5000, 1}, {5999, 1}, {4999, 0}, {6000, 0}};
    for (auto const& c : cases) {
        countingHandler h;
        Qor::mEvHandler* saved = g_client->state.replaceInputHandler(&h);
        build(c.id);
        g_client->state.replaceInputHandler(saved);
        EXPECT_EQ(h.types.size(), c.events) << c.id;
    }
}

// The hint names the machine's magnifier: a machine without one (its
// script names none) offers nothing; one with it, once a session, never in
// edition 32 or the editions from 256.
TEST_F(Machine, MagnifyIsOfferedOnceForAMachineWithAMagnifier)
{
    struct editionCase {
        int32_t edition;
        size_t offers;
    };
    editionCase const cases[] = {{0, 1}, {32, 0}, {300, 0}};
    for (auto const& c : cases) {
        seams.log.clear();
        session().setFlag(sfMagnifyOffered, false);
        session().version_info.edition = c.edition;
        session().userinfo.magnifyHint = 1;
        build(1001);
        build(1002);
        EXPECT_EQ(seams.countOf("magnify 0") + seams.countOf("magnify 1"), 0u) << "no magnifier, no hint";
        OfferMagnifyHint(session());
        OfferMagnifyHint(session());
        EXPECT_EQ(seams.countOf("magnify 0"), c.offers) << c.edition;
    }
    // Turned off by the player: never.
    seams.log.clear();
    session().setFlag(sfMagnifyOffered, false);
    session().version_info.edition = 0;
    session().userinfo.magnifyHint = 0;
    OfferMagnifyHint(session());
    EXPECT_EQ(seams.countOf("magnify 0"), 0u);
}

// A window of 768 lines holds the 800 x 600 art where its layout puts it
// there (84 lines down: the middle), whether the machine was built at that
// height or the window grew to it; a dialog's opening (the offset applied
// again) leaves it there, and the player's kept offset is not changed by it.
TEST_F(Machine, AWindowOf768LinesHoldsTheArtInItsMiddle)
{
    for (bool grown : {false, true}) {
        SCOPED_TRACE(grown ? "grown to 768" : "built at 768");
        Qor::mApp::display->setSize(Qor::mSize<short>(800, grown ? 600 : 768));
        session().userinfo.displayOffset = 0;
        session().userinfo.machineDisplayOffset = 0;
        session().awaitOnly(wfLayout);
        tag_SLOTS_MACHINEINFO r = parts.record(1001);
        r.mismatchOffsetY[0] = 84;
        deliver(r);
        if (grown) {
            EXPECT_EQ(CSlotSprite::GetOffset().y, 0);
            Qor::mApp::display->setSize(Qor::mSize<short>(1024, 768));
            followDisplaySize();
        }
        EXPECT_EQ(CSlotSprite::GetOffset().y, 84);
        conn.sent.clear();
        CSlotSprite::SetOffset(CSlotSprite::GetOffset(), 0, 0, true);
        EXPECT_EQ(CSlotSprite::GetOffset().y, 84);
        EXPECT_EQ(storedOffsetPreference(), 0);
        EXPECT_EQ(conn.count(qvIdOf<tag_SLOTS_USERINFO>.wire), 0u);
    }
    Qor::mApp::display->setSize(Qor::mSize<short>(800, 600));
}

TEST_F(Machine, OnlyLargeArtSwitchesTheDisplayFirst)
{
    std::error_code ec;
    std::filesystem::remove(environment->app.appSupportPath("tpack/tm8.sui"), ec);
    art("tm", machineArt(), '1');
    session().setFlag(sfLoggedIn);
    temp_artrez = '8';
    build(1001);
    EXPECT_EQ(currentArtWord(), '1');
    CSlotSprite* s = CSlotSprite::Find(110);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getBitmap()->getSize().width, 800); // the '1' archive's picture
}

// The selection dialog makes the chosen pack's folder current before the
// layout comes; an archive id of the old pack must still be let go.
TEST_F(Machine, AMachineOfAnotherPackDrawsFromItsOwnArchives)
{
    machineListBuilder b;
    installMachineList(b.add(1001, "tm", "tpack").add(1003, "tm", "upack").record());
    art("common", {{100, 600}});
    writePictures(environment->app.appSupportPath("upack/tm8.sui"), machineArt());
    writePictures(environment->app.appSupportPath("upack/common8.sui"), {{200, 600}});
    parts = layoutParts();
    parts.sprites = {spriteInfo(104, 3, 0, 0x0001, 0, 0)};
    parts.buttons.clear();
    parts.numbers.clear();
    parts.texts.clear();
    build(1001);
    ASSERT_NE(CSlotSprite::Find(104), nullptr);
    EXPECT_EQ(CSlotSprite::Find(104)->getSize().width, 100);
    SetDataDir(session(), "upack");
    build(1003);
    ASSERT_NE(CSlotSprite::Find(104), nullptr);
    EXPECT_EQ(CSlotSprite::Find(104)->getSize().width, 200);
    std::error_code ec;
    std::filesystem::remove_all(environment->app.appSupportPath("upack"), ec);
}

TEST_F(Machine, ThePlayersArtLetterReloadsTheSprites)
{
    std::vector<std::pair<short, short>> large = machineArt();
    large[2] = {1000, 60};
    art("tm", large, '1');
    build(1001);
    ASSERT_EQ(CSlotSprite::Find(110)->getSize().width, 800);
    seams.log.clear();
    tag_SLOTS_USERINFO r = blankUserinfo((slotsUserInfoFlag::setForm | slotsUserInfoFlag::artLetter));
    r.artLetter = '1';
    deliver(r);
    EXPECT_EQ(currentArtWord(), '1');
    EXPECT_EQ(session().userinfo.artLetter, '1');
    EXPECT_EQ(CSlotSprite::Find(110)->getSize().width, 1000);
    EXPECT_EQ(seams.countOf("event 23 0"), 1u);
    // A letter without art changes nothing.
    r.artLetter = '6';
    deliver(r);
    EXPECT_EQ(currentArtWord(), '1');
}

TEST_F(Machine, TheReceivedScriptReplacesOnlyThePlayersCopy)
{
    std::string stored = environment->app.prefsPath("tpack/tm.mcb");
    std::string shipped = environment->app.appSupportPath("tpack/tm.mcb");
    touch(shipped, "SHIPPED");
    build(1001);
    EXPECT_EQ(testkit::readFile(stored), parts.script);
    EXPECT_EQ(testkit::readFile(shipped), "SHIPPED");
    EXPECT_FALSE(std::filesystem::exists(stored + ".tmp"));
    parts.script.clear();
    build(1001); // no script in the layout: the stored one stays
    EXPECT_EQ(testkit::readFile(stored).size(), nullScript().size());

    struct nameCase {
        char const* code;
        char const* pack;
    };
    nameCase const bad[] = {{"tm", ""}, {"tm", "/x"}, {"tm", ".."}, {"..", "tpack"}, {"a/b", "tpack"}};
    parts.script = "X";
    for (auto const& c : bad) {
        SCOPED_TRACE(std::string(c.code) + "|" + c.pack);
        machineListBuilder b;
        installMachineList(b.add(1001, c.code, c.pack).record());
        build(1001);
        EXPECT_EQ(testkit::readFile(stored).size(), nullScript().size());
    }
}

// ---- Sprite built-ins through the client table.

class Builtins : public Machine {
protected:
    void SetUp() override
    {
        Machine::SetUp();
        build(1001);
        ASSERT_EQ(fatal(), 0u);
    }
    slotsvm::ScriptVM& vm() { return g_client->script->vm; }
    // Calls built-in `name` with the argument words; returns word 63.
    int32_t call(char const* name, std::vector<int32_t> const& args, int32_t count = -1)
    {
        for (size_t i = 0; i < args.size(); ++i)
            vm().setReg(int(i) + 1, args[i]);
        vm().setReg(slotsvm::kResultRegister, count);
        int n = slotsvm::findClientBuiltin(name);
        EXPECT_GE(n, 0) << name;
        g_client->script->client.call(vm(), uint32_t(n));
        return vm().reg(slotsvm::kResultRegister);
    }
    // Writes words at global byte 512 and calls an array built-in over them.
    void callArray(char const* name, std::vector<int32_t> const& words)
    {
        uint8_t* p = vm().globals().span(512 + 4 * words.size());
        ASSERT_NE(p, nullptr);
        for (size_t i = 0; i < words.size(); ++i)
            slotsvm::putLe32(p + 512 + 4 * i, uint32_t(words[i]));
        call(name, {int32_t(words.size()), int32_t(slotsvm::kRegisterBytes + 512)});
    }
    Qor::mPoint<short> at(short id) { return CSlotSprite::Find(id)->getPosition(); }
    void place(short id, short x, short y) { CSlotSprite::Find(id)->setPosition(Qor::mPoint<short>(x, y)); }
};

TEST_F(Builtins, AlignSpriteModes)
{
    // A = button 120 (60 x 30), B = top bar 108 (800 x 50) at (0, 100).
    struct alignCase {
        int32_t mode;
        int32_t extra;
        short wantX, wantY;
    };
    alignCase const cases[] = {
        {1, 0, -60, 110},     {2, 0, 800, 110},    {4, 0, 370, 110},
        {8192, 0, 740, 110},  {256, -1, 772, 110}, // B from (800 - 860 - 4) / 2 = -32, A after it and 4 more
        {256, 102, 822, 110},                      // with T (100 wide): B from -82, then T, then A
        {3, 0, 5, 5},                              // any other mode: nothing
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.mode);
        place(108, 0, 100);
        place(120, 5, 5);
        call("AlignSprite", {c.mode, 120, 108, c.extra});
        EXPECT_EQ(at(120), Qor::mPoint<short>(c.wantX, c.wantY));
    }
    // Mode 512 without reels and with a missing sprite does nothing.
    place(120, 5, 5);
    call("AlignSprite", {512, 120, 0, 0});
    call("AlignSprite", {1, 999, 108, 0});
    EXPECT_EQ(at(120), Qor::mPoint<short>(5, 5));
}

TEST_F(Builtins, QueriesAndArraysAnswerForMissingSpritesAndBadAddresses)
{
    auto* n = dynamic_cast<CNumSprite*>(CSlotSprite::Find(130));
    n->setText("12345", false, 0);
    EXPECT_EQ(call("GetSpriteWidth", {130}), 50); // the text, not the 80-pixel canvas
    EXPECT_EQ(call("GetSpriteWidth", {120}), 60);
    EXPECT_EQ(call("IsSpriteThere", {999}), 0);
    EXPECT_EQ(call("GetSpritePosX", {999}), 0);
    EXPECT_EQ(call("IsVisible", {120}), 1);

    callArray("ShowSprite", {0}); // only the flag: nothing changes
    EXPECT_EQ(call("IsVisible", {120}), 1);
    callArray("ShowSprite", {0, 999, 120});
    EXPECT_EQ(call("IsVisible", {120}), 0);

    // A 3-word array changes the '6' origin only and places at the '8' one.
    callArray("SetSpriteOrigins", {110, 7, 8});
    CSlotSprite* s = CSlotSprite::Find(110);
    EXPECT_EQ(s->m_origin[0], mpoint<short>(7, 8));
    EXPECT_EQ(at(110), Qor::mPoint<short>(0, 300));

    // Array and address forms with an address outside script memory do nothing.
    call("ShowSprite", {3, 0x7FFF0000});
    call("GetSpriteOrigins", {110, 0x12345678});
    call("AddSubImage2", {110, 1, 2, 0x7FFF0000, 18});
    EXPECT_EQ(s->m_pSubImages, nullptr);
}

TEST_F(Builtins, CreateDeleteAndMoveThroughTheTable)
{
    call("CreateSprite", {1, 3, 150, 5, 0, 0, 20, 30, 0, 0});
    ASSERT_NE(CSlotSprite::Find(150), nullptr);
    EXPECT_EQ(at(150), Qor::mPoint<short>(20, 30));
    call("CreateButton", {1, 3, 151, 5, 0, 0, 40, 50, 0, 0, 4, -1});
    ASSERT_NE(dynamic_cast<CBtnSprite*>(CSlotSprite::Find(151)), nullptr);
    callArray("MoveSprite", {1, 5, -5, 0, 150, 999});
    EXPECT_EQ(at(150), Qor::mPoint<short>(25, 25));
    call("SetSpriteShadow", {150, 151});
    call("SetSpriteShadow", {151, 150}); // a loop: each visited once
    call("setVisible", {0, 150}, 2);
    EXPECT_EQ(call("IsVisible", {151}), 0);
    call("delete_sprites", {150, 151, 999}, 3);
    EXPECT_EQ(CSlotSprite::Find(150), nullptr);
    EXPECT_EQ(CSlotSprite::Find(151), nullptr);
}

} // namespace machine_unit

// ---- The harness's layout replay and picture.

namespace machine_unit {

TEST(HarnessLayout, ALayoutOverFixtureArtIsDrawnIntoAPicture)
{
    std::string dir = testkit::makeTempDir("slotsshot");
    ASSERT_FALSE(dir.empty());
    // Machine 1001 is listed as ZobKin2, of pack wubrik1.
    writePictures(dir + "/art/wubrik1/zobkin28.sui", machineArt());
    layoutParts parts;
    parts.script.clear();
    tag_SLOTS_MACHINEINFO r = parts.record(1001);
    std::unique_ptr<std::string> frame(qvEncode(r));
    ASSERT_TRUE(frame);
    testkit::writeFile(dir + "/1001.8030", *frame);
    std::string art = dir + "/art", layout = dir + "/1001.8030", png = dir + "/1001.png";
    char const* argv[] = {SLOTS_HARNESS, "--layout", layout.c_str(), "--art",
                          art.c_str(),   "--dump",   png.c_str(),    nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, SLOTS_HARNESS, nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    pngio::rgba picture;
    std::string error;
    ASSERT_TRUE(pngio::readRGBA(png, picture, error)) << error;
    // The window holds the 800-pixel machine and the pinned panel beside it.
    EXPECT_GT(picture.width, 800);
    EXPECT_LE(picture.width, 1000);
    EXPECT_EQ(picture.height, 600);
    // The top bar (entry 2, 800 x 50 at y 10) is drawn in the fixture colour.
    size_t at = (size_t(20) * size_t(picture.width) + 400) * 4;
    EXPECT_EQ(uint8_t(picture.px[at + 1]), 0xFF); // green
    EXPECT_EQ(uint8_t(picture.px[at]), 0x00);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace machine_unit
