// A fixture machine (sprites, a button, a number and a text display, a
// meter, five reels and their pay lines over the fixture art, a null script
// for script memory), then calls into the display built-ins of the client
// table (sprites, numbers, texts, meters, pay lines, wins, coins, grid
// helpers, layers, bitmaps, archives, the display, the session and its
// dialogs): each step names a built-in and gives its argument words, which
// are also laid into script memory so that the array and address forms find
// words there when the step points at them. Clock steps run the movers and
// the meter and the fader; a count of 64 or more reaches the names past the
// first 128 (the sound, animation, video and fader built-ins, over a stream,
// a sound and a clip the fixture writes). Nothing may crash, leak or hang.
#include <filesystem>
#include <fstream>
#include <vector>

#include <mFile.h>

#include "animwriters/stm2Writer.h"
#include "builtinNames.h"
#include "idleTimers.h"
#include "machineFuzzKit.h"
#include "mcAssembler.h"
#include "scriptOps.h"
#include "sessionScript.h"

using namespace machinefuzz;

namespace {

char const* const kNames[] = {
    "CreateSprite", "CreateButton", "DeleteSprite", "delete_sprites", "ShowSprite", "setVisible", "EnableSprite",
    "enable_sprites", "LoadSprite", "IsEnabled", "IsVisible", "IsSpriteThere", "SetDirty", "SetPriority",
    "SetSpriteShadow", "GetSpriteWidth", "GetSpriteHeight", "GetSpritePosX", "GetSpritePosY", "GetSpriteOriginX",
    "GetSpriteOriginY", "GetSpriteOrigins", "HitTest", "SetSpriteOrigins", "RestoreSpritePositions", "ChangeOrigins",
    "MoveSprite", "CenterSprite", "AlignSprite", "ScaleSprite", "RotateSprite", "ScaleRotateSprite", "AddSubImage",
    "AddSubImage2", "DeleteSubImages", "HideSubImages", "SetButtonImages",
    // Numbers, texts and meters.
    "CreateNumberSprite", "CreateNumberOnSymbol", "WxFont", "ShowNumber", "ShowNumberJustify", "SetNumSpriteText",
    "NumSpriteShowZero", "SetNumSpriteDigitCount", "SetNumSpriteSpacing", "SetNumSpriteSeparator", "SetCharmap",
    "SetCharmap2", "DisplayText", "SetTextBg", "GetProgressiveValue", "SetProgressiveValue", "StartProgressiveBar",
    "IsProgressiveBarRunning", "RestartProgressiveBar", "GetProgBar",
    // Pay lines, wins, coins and the grid helpers.
    "ShowWinLines", "ShowWinLineWithBox", "ClearWinLine", "ShowScatterBoxes", "ShowPaylines", "ShowPayline",
    "ClearPaylines", "ShowTags", "GetTotalLinesWon", "SetJackpotLine", "ReplacePaylineSprites",
    "Wubrik4RecreatePaylines", "SetLineInfo", "BeginCoinAnim", "StepCoinAnim", "EndCoinAnim", "Random_Shuffle",
    "PolyDetect",
    // Reels and spin results.
    "SpinReel", "StopSpinNow", "TrembleReels", "SetReelNotify", "SetReelSpinSound", "SetReelSpinSoundnVolume",
    "SetReelStopSound", "GetReelSymbolId", "PeekReelSymbolId", "GetReelSymbolIndex", "RandomPosition",
    "GetReelSymbolHeight", "GetReelSymbolBounds", "SetReelSymbolBitmap", "SetReelSymbolBitmap2",
    "SetReelSymbolBitmap3", "SetReelSymbolBitmap4", "ClearReelSymbolBitmap", "RestoreReelSymbol", "ShowReelSymbol",
    "SetReelSymbolPriority", "MoveReelSymbol", "SetReelSymbolUnderLay", "SetReelUnderLay", "SetReelBackingImage",
    "ScrollReelSymbol", "OffsetReelSymbol", "CloneReelSymbol", "MakeRedBoxOnReelSymbol", "ReloadReelStrips",
    "ReloadReelStrips2", "GetResultData", "PeekResultData", "FlushResultBuffer", "ReadyForNextSpin",
    // Sounds, animation streams and sprites, video and the fader.
    "PlaySound", "play_sound", "StopAllSounds", "killSound", "IsSoundPlaying", "ChangeSoundParam", "GetSoundLength",
    "IndicateBackgroundSound", "loaddisksound", "playdisksound", "freedisksound", "VrekSoundInit",
    "VrekSoundStartLoop", "VrekSoundEndLoop", "VrekSoundDestroy", "msaLoad", "FindMSA", "msaFree", "msaSyncInit",
    "msaStart", "msaRun", "msaStop", "msaAdvanceFrame", "msaSeekFrame", "msaGetFrameCount", "msaGetCurFrame",
    "msaSetCurSplit", "msaSetXYFrame", "msaGetXYFrame", "msaMoveAllObjects", "msaSetScaleFactor", "msaMove",
    "msaCenter", "ScalePosition", "AnimMakeSprites", "AnimFreeSprites", "AnimFrameObject",
    "AnimArrayGetStartingIndex", "AnimOnFrame", "isSmkSupported", "smkLoad", "smkFree", "smkPlay", "smkStop",
    "smkIsPlaying", "smkGetLoopMode", "smkSetLoopMode", "smkGetFrameCount", "smkGotoFrame", "smkGetCurFrame",
    "fadeSprite", "FadeSprite2", "CancelSpriteFader",
    // Layers, bitmaps and archives.
    "CreateCompLayer", "DeleteCompLayer", "SetCompLayerBgColor", "showLayer", "SetLayerPriority", "MoveLayer",
    "CenterLayer", "getLayerPos", "setSpriteParent", "FindChild", "CreateTranslucentLayer", "SetLayerAlpha",
    "DeleteLayer", "SetBitmap", "set_bitmap", "ChangeBitmap", "setbitmap", "getbitmap", "CreateBitmap",
    "CopyBitmap", "FreeBitmap", "FillBitmap", "CopyDisplay", "GetBitmapSize", "SetBitmapAlpha",
    "RestoreBitmapAlpha", "AdjustSpriteAlpha", "ChangeBitmapHSL", "LoadSuitcase", "LoadSuitcaseA", "CacheBitmap",
    "cache_bitmaps", "FreeCachedBitmap", "free_cached_bitmaps",
    // The display, input, session, credit and dialogs.
    "OffsetDisplay", "GetDisplayOffsetX", "GetDisplayOffsetY", "GetMismatchOffsetY", "GetLastOffsetDeltaX",
    "GetLastOffsetDeltaY", "TranslateY", "TranslatePos", "UnTranslatePos", "GetDisplayWidth", "GetDisplayHeight",
    "GetDisplayRez", "EnableUpdate", "UpdateDisplay", "GetMousePos", "getMousePos", "SetScriptEventHandled",
    "ClearMouseDownInfo", "GetCurrentTime", "ChooseMachine", "ChooseMachineLobby", "WhichLobbyOccurrence",
    "NextMachine", "IsTournamentMachine", "LaunchAboutDialog", "LaunchHelpDlg", "ChooseResolution", "ShowPrefDlg",
    "MagnifyArtwork", "PopupMenu", "CreateDialog", "AddDialogButton", "AdjustBet", "AlertAttendant", "CheckCredit",
    "ChangeDenom", "OffsetCheat", "IsDebug",
};
constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];
constexpr int kArrayAt = 512;   // global byte of the laid-out words
constexpr int kLaidWords = 24;  // the step's twelve, then a lay-out step's twelve

std::string nullScript()
{
    slotsvm::AsmResult r = slotsvm::assemble(
        ".func 0 init\n  repdata 200 u32 0\n  call client.InitGlobalMemory\n  ret\n", "null.mas");
    if (!r.ok)
        abort();
    return std::string(r.image.begin(), r.image.end());
}

tag_SLOTS_SPRITEINFO info(short id, short entry, uint16_t flags, short x, short y)
{
    tag_SLOTS_SPRITEINFO r{};
    r.suitcase = 1;
    r.entry = entry;
    r.spriteId = id;
    r.priority = 10;
    for (int i = 0; i < 3; ++i) {
        r.origin[2 * i] = x;
        r.origin[2 * i + 1] = y;
    }
    r.flags = flags;
    return r;
}

void buildFixture(session& s, std::string& script)
{
    tag_SLOTS_SPRITEINFO sprites[] = {info(102, 0, 0x2001, 0, 0), info(103, 1, 0x4001, 700, 0),
                                      info(108, 2, 0x0101, 0, 10), info(110, 2, 0x0001, 0, 300)};
    tag_SLOTS_BTNINFO button{};
    button.sprite = info(120, 3, 0x20, 200, 500);
    button.pressedEntry = 4;
    button.disabledEntry = 5;
    tag_SLOTS_NUMSPRITEINFO number{};
    number.sprite = info(130, 6, 0x4, 400, 500);
    for (int i = 0; i < 3; ++i) {
        number.layout[2 * i] = 80;
        number.layout[2 * i + 1] = 20;
    }
    number.layout[7] = 2;
    number.color = 0xFFFFFFFFu;
    char format[] = "A%d\x1A%5d of %d";
    tag_SLOTS_TEXTSPRITEINFO text{};
    text.sprite = info(140, -1, 0x2, 10, 10);
    text.sprite.suitcase = 0;
    text.layout[1] = 100;
    text.format = format;
    tag_SLOTS_PROGRESSIVEBARINFO bar{};
    bar.sprite = info(150, -1, 0x8, 300, 20);
    bar.sprite.suitcase = 6;
    for (int i = 0; i < 3; ++i) {
        bar.layout[i] = 200;
        bar.layout[3 + i] = 20;
    }
    bar.startAmount = 123456;
    // Five reels: 6 entries of 100 px; a strip of zero height (3 entries of
    // 0 px, which take no room and must never divide or loop for ever); 5
    // entries from a start outside the strip; and two more of 6 entries.
    tag_SLOTS_REELSYM syms[6]{};
    for (int i = 0; i < 6; ++i) {
        syms[i].height[0] = syms[i].height[1] = syms[i].height[2] = 100;
        syms[i].image = short(i % 3);
        syms[i].mask = 100 + i;
    }
    tag_SLOTS_REELSYM flat[3]{};
    short const stopCounts[5] = {6, 3, 5, 6, 6};
    tag_SLOTS_REELINFO reels[5]{};
    for (int i = 0; i < 5; ++i) {
        reels[i].sprite = info(short(160 + i), -1, 0, short(100 + 120 * i), 100);
        reels[i].startStop = short(i == 2 ? 9 : i);
        for (int a = 0; a < 3; ++a) {
            reels[i].window[2 * a] = 100;
            reels[i].window[2 * a + 1] = 300;
        }
        reels[i].nStops = stopCounts[i];
        reels[i].stops = i == 1 ? flat : syms;
    }
    tag_SLOTS_MACHINEINFO r{};
    r.MachineID = 1001;
    r.nTexts = 1;
    r.texts = &text;
    r.nBars = 1;
    r.bars = &bar;
    r.nReels = 5;
    r.reels = reels;
    r.stopSoundSuitcase = 9;
    r.spinSoundSuitcase = 9;
    r.nLines = 15;
    r.payLineLayerId = 3000;
    r.payLineLayerPriority = 200;
    r.nSprites = 4;
    r.sprites = sprites;
    r.nButtons = 1;
    r.buttons = &button;
    r.nNumbers = 1;
    r.numbers = &number;
    r.scriptLength = int32_t(script.size());
    r.scriptData = reinterpret_cast<uint8_t*>(script.data());
    g_waitflags |= wfLayout;
    s.conn.deliver(qvIdOf<tag_SLOTS_MACHINEINFO>.wire, &r);
}

int32_t le32At(uint8_t const* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }

// Files the media built-ins open by name: an animation stream, a sound and
// a video clip under "media/" of a search folder, and the standard sound
// archive (9) of the machine's pack.
void writeMediaOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    std::string home = getenv("TAVREL_HOME");
    std::filesystem::create_directories(home + "/media");
    auto write = [](std::string const& path, std::vector<unsigned char> const& bytes) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
    };
    write(home + "/media/m.msa", stm2::numbered(3).write());
    write(home + "/media/m.wav", stm2::wav(2205));
    write(home + "/media/clip.txt", {'4', ' ', '4', ' ', 'f', 'f', '\n'});
    Qor::mApp::app->addSearchDirectory(Qor::mDir((home).c_str()));
    Qor::mSuitCasePacker p((home + "/data/Tavrel/tpack/stdsnda.sui").c_str());
    for (int frames : {1102, 220}) {
        stm2::bytes w = stm2::wav(frames);
        p.add(w.data(), w.size(), Qor::tocEntry::sound);
    }
    p.finish();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUpOnce();
    writeMediaOnce();
    static std::string script = nullScript();
    session s;
    buildFixture(s, script);
    if (!g_client || !g_client->script)
        return 0;
    slotsvm::ScriptVM& vm = g_client->script->vm;
    uint8_t* memory = vm.globals().span(kArrayAt + 4 * kLaidWords);
    // Two spin results, the second with stops outside the strips.
    for (int32_t n = 0; n < 2; ++n) {
        tag_SLOTS_RESULT result{};
        result.number = n;
        for (int i = 0; i < 5; ++i)
            result.stops[i] = short(n ? 300 - 7 * i : i);
        s.conn.deliver(qvIdOf<tag_SLOTS_RESULT>.wire, &result);
    }
    size_t pos = 0;
    int steps = 0;
    while (pos + 2 <= size && g_client && steps++ < 256) {
        uint8_t op = data[pos], count = data[pos + 1];
        pos += 2;
        if (op >= 250) {
            for (int i = 0; i <= count % 64; ++i) {
                g_clock->advance(20);
                Qor::mApp::app->handleEvent();
                if (CIdleDisp::TheIdle && CIdleDisp::running)
                    CIdleDisp::TheIdle->onIdle();
            }
            continue;
        }
        int32_t words[12] = {};
        for (int i = 0; i < 12 && pos + 4 <= size; ++i, pos += 4)
            words[i] = le32At(data + pos);
        if (op >= 240) {   // lay-out: the words go after the step's
            if (memory)
                for (int i = 0; i < 12; ++i)
                    slotsvm::putLe32(memory + kArrayAt + 48 + 4 * i, uint32_t(words[i]));
            continue;
        }
        for (int i = 0; i < 12; ++i)
            vm.setReg(i + 1, words[i]);
        if (memory)
            for (int i = 0; i < 12; ++i)
                slotsvm::putLe32(memory + kArrayAt + 4 * i, uint32_t(words[i]));
        if (op & 0x80) {   // the array form over the laid-out words
            vm.setReg(1, count % 13);
            vm.setReg(2, int32_t(slotsvm::kRegisterBytes + kArrayAt));
        }
        vm.setReg(slotsvm::kResultRegister, count % 64);
        // A count of 64 or more reaches the names past the first 128.
        int n = slotsvm::findClientBuiltin(kNames[((op & 0x7Fu) + 128u * (count >> 6)) % kNameCount]);
        if (n >= 0)
            g_client->script->client.call(vm, uint32_t(n));
    }
    return 0;
}
