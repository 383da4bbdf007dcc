// The steps of the built-ins fuzz target's input, read the same way by the
// target and by the test that checks its committed seeds. Each step is an
// op byte and a count byte: an op of 250 or more runs the clock (count % 64
// + 1 ticks); 240-249 lays twelve words into script memory after the
// step's own; any other op calls the built-in it names with up to twelve
// argument words (bit 7: the array form over the laid-out words). The low
// seven bits of the op pick a name, and a count of 64 or more moves the
// pick on by 128 x (count >> 6), which reaches the names past the first 128.
#pragma once

#include <cstddef>
#include <cstdint>

// The name table keeps its hand layout, several names to a line.
// clang-format off

namespace builtinsfuzz {

inline constexpr char const* kNames[] = {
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
    "ChangeDenom", "OffsetCheat", "IsDebug", "DiscardAllowed",
};
inline constexpr std::size_t kNameCount = sizeof kNames / sizeof kNames[0];

struct step {
    enum kindOf { call, layout, clock } kind = call;
    std::uint8_t op = 0, count = 0;
    std::int32_t words[12] = {};
    // The built-in a call names.
    char const* name() const { return kNames[((op & 0x7Fu) + 128u * (count >> 6)) % kNameCount]; }
    bool arrayForm() const { return (op & 0x80) != 0; }
};

// Reads the step at `pos` and moves past it; false at the end of the input.
inline bool nextStep(std::uint8_t const* data, std::size_t size, std::size_t& pos, step& out)
{
    if (pos + 2 > size)
        return false;
    out = step{};
    out.op = data[pos];
    out.count = data[pos + 1];
    pos += 2;
    if (out.op >= 250) {
        out.kind = step::clock;
        return true;
    }
    for (int i = 0; i < 12 && pos + 4 <= size; ++i, pos += 4)
        out.words[i] = std::int32_t(std::uint32_t(data[pos]) | std::uint32_t(data[pos + 1]) << 8 |
                                    std::uint32_t(data[pos + 2]) << 16 | std::uint32_t(data[pos + 3]) << 24);
    out.kind = out.op >= 240 ? step::layout : step::call;
    return true;
}

} // namespace builtinsfuzz
// clang-format on
