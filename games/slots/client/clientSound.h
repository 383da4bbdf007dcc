// The client's sound layer over the framework's sound manager: archive
// sounds played under the player's sound options, the ambient casino loop
// with random bumps over it, the three-part sound of the scripts and the
// sound track of animation streams.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include <mSoundMgr.h>

namespace Qor {
class mAnimStream2;
class mSequence;
class mSoundEffect;
class mSoundStream;
class mSuitCase;
} // namespace Qor

namespace slotsClientNS {

class CSlotSuitcase;
class LobbySoundTimer;
class LobbyBumpSoundTimer;
struct sessionParts;
struct SlotsSession;

// Sound option bits of the user information.
enum : uint16_t { soundEffectsOn = 0x4, soundLobbyOn = 0x8 };

// Plays an archive entry for a session when `allowed` and its player's
// sound options let any sound play; the sound (one reference for the
// caller) or null. The session keeps the id of the sound started.
Qor::mSoundEffect* playSound(SlotsSession& session, short archive, short entry, bool loop, bool allowed,
                             unsigned int* id, Qor::mSndPlayParms* parms);
// Plays an archive entry whatever the option bits say, for callers that ask
// switches of their own (the reels); the sound or null.
Qor::mSoundEffect* playSoundUnfiltered(SlotsSession& session, short archive, short entry, bool loop, unsigned int* id,
                                       Qor::mSndPlayParms* parms);

// The sounds of a session: the ids of those started, the ambient loop and
// its bumps (their state is the session's parts, sessionParts.h), under
// the session's player's sound options.
class ClientSoundMgr {
public:
    static void startLobbySound(SlotsSession& session);
    static void stopLobbySound(SlotsSession& session);
    static void DoNextAmbientSound(SlotsSession& session);
    static void DoNextAmbientBumpSound(SlotsSession& session);
    static void StopAllSoundsExceptAmbient(SlotsSession& session);
    static void AddSoundId(SlotsSession& session, unsigned int id);
    static void RemoveSoundId(SlotsSession& session, unsigned int id);
    static void SetBackgroundSoundId(SlotsSession& session, unsigned int id);
    // Sound is on in the manager and not muted.
    static bool available();
};

// Ends the ambient loop and its bumps of a session's sounds.
void stopLobbySound(sessionParts& p);

// A head, a body repeated until told to stop, and a tail.
class funkySound {
public:
    funkySound(Qor::mSoundEffect* head, Qor::mSoundEffect* body, Qor::mSoundEffect* tail);
    ~funkySound();
    funkySound(funkySound const&) = delete;
    funkySound& operator=(funkySound const&) = delete;

    void start();
    // Lets the body's current repetition finish and the tail follow.
    void endLoop();

    Qor::mSoundEffect* head;
    Qor::mSoundEffect* body;
    Qor::mSoundEffect* tail;
    Qor::mSequence* sequence = nullptr;
};

// The script's three-part sound built-ins (their handle is the funkySound):
// Init loads the archive and the entries that are not -1 (null when the
// archive cannot be loaded); EndLoop and Destroy accept null.
funkySound* VrekSoundInit(short archive, int head, int body, int tail);
void VrekSoundStartLoop(funkySound* sound);
void VrekSoundEndLoop(funkySound* sound);
void VrekSoundDestroy(funkySound* sound);

// The sound track of an animation stream: per Y frame, the (X frame, sound
// entry) pairs to play.
struct soundTrack {
    std::vector<std::vector<std::pair<int32_t, int32_t>>> frames; // slots grow 40, then by 20
};
// Reads the track's text (after its 4-byte head) into the tables.
void parseSoundTrack(std::string const& text, soundTrack& track);

struct tag_SoundSync {
    Qor::mAnimStream2* stream = nullptr;
    Qor::mSuitCase* archive = nullptr;
    soundTrack track;
    tag_SoundSync* next = nullptr;
};

tag_SoundSync* setupSoundSync(SlotsSession& session, Qor::mAnimStream2* stream, Qor::mSuitCase* archive);
void cleanupSoundSync(void* record);
void sndSyncCallback(Qor::mAnimStream2* stream, short x, short y, bool flag);
void freeSyncStruct(tag_SoundSync* record);

} // namespace slotsClientNS
