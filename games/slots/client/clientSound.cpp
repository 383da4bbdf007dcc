// The client's sounds: played from its archives under the player's options,
// the ambient loop and its bumps, and the sound track of animations.
#include "clientSound.h"

#include <mAnimStream2.h>
#include <mApp.h>
#include <mError.h>
#include <mRandom.h>
#include <mSeqSteps.h>
#include <mSequence.h>
#include <mSoundObj.h>
#include <mStream.h>
#include <mTimer.h>

#include <memory>

#include "sessionParts.h"
#include "slotSuitcase.h"
#include "clientLog.h"
#include "slotsSession.h"

namespace slotsClientNS {

namespace {

constexpr short kBumpArchive = 79;
constexpr char kBumpArchiveName[] = "DRUVlobbyAudio";
constexpr char kAmbientFile[] = "DRUVSlots/DRUV_Lobby1.wav";
constexpr uint8_t kLobbyVolume = 64;
// kTrackEnd is the number that closes a list in a sound track. kFrameMax is the largest value of a
// 16-bit short, the type in which sndSyncCallback receives its positions.
constexpr int32_t kTrackEnd = 99999;
constexpr int32_t kFrameMax = 32767;

bool optionOn(SlotsSession const& session, uint16_t bit)
{
    return (uint16_t(session.userinfo.soundFlags) & bit) != 0;
}

// Draws from the session's own generator when it has one, otherwise from the framework's shared
// one.
unsigned int randomBelow(SlotsSession const& session, unsigned int n)
{
    return session.random ? session.random->rand(n) : Qor::mRandom::nextValue(n);
}

// The returned sound is still the caller's to release. Its play id joins the session's list,
// through which StopAllSoundsExceptAmbient can stop it. When nothing loads, *id is not touched, so
// callers set it to 0 beforehand.
Qor::mSoundEffect* playFrom(SlotsSession& session, CSlotSuitcase* archive, short entry, bool loop, unsigned int* id,
                            Qor::mSndPlayParms* parms)
{
    Qor::mSoundEffect* sound = archive ? archive->loadSound(entry, true) : nullptr;
    if (!sound)
        return nullptr;
    Qor::mSndPlayParms defaults;
    unsigned long played = Qor::mApp::sound->play(sound, loop, false, parms ? *parms : defaults);
    if (id)
        *id = unsigned(played);
    ClientSoundMgr::AddSoundId(session, unsigned(played));
    return sound;
}

} // namespace

// The session's timers of the ambient loop and its bumps; the session's end
// cancels them (stopLobbySound).
class LobbySoundTimer final : public Qor::mTimer {
public:
    LobbySoundTimer(SlotsSession& s, uint32_t ms) : Qor::mTimer(ms, false, nullptr), session(s) {}
    void timerPopped(uint32_t) override
    {
        // Cleared before the next round, which stores a new timer in the same field. Clearing
        // afterwards would lose that timer, and stopLobbySound could no longer cancel it.
        session.parts.lobbySoundTimer = nullptr;
        if (ClientSoundMgr::available() && optionOn(session, soundLobbyOn))
            ClientSoundMgr::DoNextAmbientSound(session);
    }
    SlotsSession& session;
};

class LobbyBumpSoundTimer final : public Qor::mTimer {
public:
    LobbyBumpSoundTimer(SlotsSession& s, uint32_t ms) : Qor::mTimer(ms, false, nullptr), session(s) {}
    void timerPopped(uint32_t) override
    {
        // Cleared first for the same reason as in LobbySoundTimer: the next bump stores its own
        // timer here.
        session.parts.lobbyBumpSoundTimer = nullptr;
        if (ClientSoundMgr::available() && optionOn(session, soundLobbyOn))
            ClientSoundMgr::DoNextAmbientBumpSound(session);
    }
    SlotsSession& session;
};

// Needs a sound manager that works and a user who has not switched sound off.
bool ClientSoundMgr::available()
{
    Qor::mSoundMgr* m = Qor::mApp::sound;
    return m && (m->flags & Qor::mSoundMgr::flagAvailable) && !(m->userSettings & Qor::mSoundMgr::userSoundOff);
}

Qor::mSoundEffect* playSound(SlotsSession& session, short archive, short entry, bool loop, bool allowed,
                             unsigned int* id, Qor::mSndPlayParms* parms)
{
    if (id)
        *id = 0;
    // Either option is enough, effects or lobby sounds; the caller's own condition comes in as
    // `allowed`.
    if (!allowed || !(optionOn(session, soundEffectsOn) || optionOn(session, soundLobbyOn)))
        return nullptr;
    return playSoundUnfiltered(session, archive, entry, loop, id, parms);
}

// Asks neither the player's options nor the manager's sound-off setting, which available() does
// check. It still needs a working manager and an archive that loads, and answers null otherwise.
Qor::mSoundEffect* playSoundUnfiltered(SlotsSession& session, short archive, short entry, bool loop, unsigned int* id,
                                       Qor::mSndPlayParms* parms)
{
    if (id)
        *id = 0;
    if (!Qor::mApp::sound || !(Qor::mApp::sound->flags & Qor::mSoundMgr::flagAvailable))
        return nullptr;
    CSlotSuitcase* sc = nullptr;
    try {
        sc = CSlotSuitcase::Load(archive, currentArtLetter());
    } catch (Qor::mError const&) {
        return nullptr;
    }
    return playFrom(session, sc, entry, loop, id, parms);
}

void ClientSoundMgr::AddSoundId(SlotsSession& session, unsigned int id)
{
    session.parts.sndIdList.push_back(id);
}

void ClientSoundMgr::RemoveSoundId(SlotsSession& session, unsigned int id)
{
    session.parts.sndIdList.remove(id);
}

void ClientSoundMgr::SetBackgroundSoundId(SlotsSession& session, unsigned int id)
{
    // An id of 0 means that nothing was played, so the previous background id is kept.
    if (id)
        session.parts.backgroundSndId = id;
}

void ClientSoundMgr::StopAllSoundsExceptAmbient(SlotsSession& session)
{
    sessionParts* p = &session.parts;
    // Stopped ids are set to 0 and removed together after the loop, because erasing inside it
    // would invalidate the iteration. With ids 4, 9 and 12 and background 9, sounds 4 and 12 stop
    // and the list keeps 9.
    for (uint32_t& id : p->sndIdList) {
        if (id == p->backgroundSndId)
            continue;
        if (Qor::mApp::sound)
            Qor::mApp::sound->stop(id);
        id = 0;
    }
    p->sndIdList.remove(0);
}

void ClientSoundMgr::startLobbySound(SlotsSession& session)
{
    // A second start would play the loop over itself and overwrite the pointer to the running
    // timer.
    if (session.parts.AmbientStarted)
        return;
    try {
        DoNextAmbientSound(session);
    } catch (Qor::mError const& e) {
        // Without the bump archive the ambient loop plays on its own.
        clientLog("The lobby sounds are not available: %s", e.getMessage());
    }
}

void ClientSoundMgr::stopLobbySound(SlotsSession& session)
{
    slotsClientNS::stopLobbySound(session.parts);
}

// The timers go first, so that none can start another round while the sound is being stopped. The
// stream is released only after its sound was told to stop.
void stopLobbySound(sessionParts& p)
{
    if (p.lobbySoundTimer) {
        p.lobbySoundTimer->cancel();
        p.lobbySoundTimer = nullptr;
    }
    if (p.lobbyBumpSoundTimer) {
        p.lobbyBumpSoundTimer->cancel();
        p.lobbyBumpSoundTimer = nullptr;
    }
    if (p.backgroundSndId && Qor::mApp::sound)
        Qor::mApp::sound->stop(p.backgroundSndId);
    if (p.mAmbientSoundStream) {
        p.mAmbientSoundStream->release();
        p.mAmbientSoundStream = nullptr;
    }
    p.AmbientStarted = false;
}

// Plays one round of the ambient loop and arms the timer for the next, so the loop lives from
// timer to timer. The options are read again each round; switching lobby sounds off ends it at the
// next one.
void ClientSoundMgr::DoNextAmbientSound(SlotsSession& session)
{
    sessionParts* p = &session.parts;
    if (!available() || !optionOn(session, soundLobbyOn))
        return;
    Qor::mSoundStream*& mAmbientSoundStream = p->mAmbientSoundStream;
    CSlotSuitcase*& lobbyAudioSC = p->lobbyAudioSC;
    LobbyBumpSoundTimer*& lobbyBumpSoundTimer = p->lobbyBumpSoundTimer;
    // The stream is created once and played again in later rounds, until stopLobbySound releases
    // it.
    if (!mAmbientSoundStream)
        mAmbientSoundStream = Qor::mSoundStream::create(kAmbientFile);
    if (!mAmbientSoundStream)
        return;
    // A failed load leaves the pointer null, so the next round tries again; the ambient stream
    // plays either way.
    if (!lobbyAudioSC) {
        try {
            lobbyAudioSC = CSlotSuitcase::Load(kBumpArchive, 0, kBumpArchiveName);
        } catch (Qor::mError const& e) {
            clientLog("The lobby bump sounds are not available: %s", e.getMessage());
        }
        // The first bump comes 10 to 15 seconds later.
        if (lobbyAudioSC && !lobbyBumpSoundTimer)
            lobbyBumpSoundTimer = new LobbyBumpSoundTimer(session, 10000 + randomBelow(session, 5000));
    }
    Qor::mSndPlayParms parms;
    parms.volume = kLobbyVolume;
    unsigned long id = Qor::mApp::sound->play(mAmbientSoundStream, false, false, parms);
    AddSoundId(session, unsigned(id));
    if (id) {
        p->backgroundSndId = uint32_t(id);
        int32_t duration = mAmbientSoundStream->getDuration();
        // The next round starts 200 ms before this one ends, so that no gap is heard: a duration
        // of 30000 arms the timer for 29800. A duration of 200 or less uses 1, which keeps the
        // unsigned delay from wrapping.
        p->lobbySoundTimer = new LobbySoundTimer(session, uint32_t(duration > 200 ? duration - 200 : 1));
        p->AmbientStarted = true;
    }
}

// Plays one short sound over the ambient loop and arms the timer for the next. Unlike the first
// wait, later ones last 30 to 90 seconds. A bump that does not play arms none, which ends the
// chain.
void ClientSoundMgr::DoNextAmbientBumpSound(SlotsSession& session)
{
    sessionParts* p = &session.parts;
    if (!available() || !optionOn(session, soundLobbyOn))
        return;
    CSlotSuitcase*& lobbyAudioSC = p->lobbyAudioSC;
    if (!lobbyAudioSC) {
        try {
            lobbyAudioSC = CSlotSuitcase::Load(kBumpArchive, 0, kBumpArchiveName);
        } catch (Qor::mError const&) {
            return;
        }
    }
    Qor::mSndPlayParms parms;
    parms.volume = kLobbyVolume;
    unsigned int id = 0;
    // Picks one of the entries 3, 4 and 5 at random.
    Qor::mSoundEffect* sound = playFrom(session, lobbyAudioSC, short(3 + randomBelow(session, 3)), false, &id, &parms);
    if (sound)
        sound->release();
    if (id)
        p->lobbyBumpSoundTimer = new LobbyBumpSoundTimer(session, 30000 + randomBelow(session, 60000));
}

namespace {

// The last step: the sound may be started again.
class funkyDone final : public Qor::mSeqStep {
public:
    explicit funkyDone(funkySound* s) : Qor::mSeqStep(nullptr), sound(s) {}
    bool startStep(Qor::mSequence* seq) override
    {
        // Cleared before the step reports itself complete, so the finished sequence is no longer
        // referred to and start() can build a new one.
        sound->sequence = nullptr;
        seq->stepComplete(this);
        return true;
    }
    funkySound* sound;
};

} // namespace

// Takes over the caller's reference to each sound, which the destructor releases. Any of the three
// may be null; start() leaves that part out.
funkySound::funkySound(Qor::mSoundEffect* h, Qor::mSoundEffect* b, Qor::mSoundEffect* t) : head(h), body(b), tail(t) {}

funkySound::~funkySound()
{
    // The sequence must stop before the sounds are released, because its steps were given these
    // same pointers.
    if (sequence) {
        Qor::mSequence* s = sequence;
        sequence = nullptr;
        s->stop();
    }
    for (Qor::mSoundEffect* s : {head, body, tail})
        if (s)
            s->release();
}

// Builds head, body loop and tail as one sequence in which each sound is followed by a wait for
// its end. A call while a sequence is running does nothing.
void funkySound::start()
{
    if (sequence)
        return;
    auto* seq = new Qor::mSequence;
    if (head) {
        seq->append(new Qor::mStepSoundEx(head, false, false, nullptr, "head"));
        seq->append(new Qor::mStepWait("head", nullptr));
    }
    if (body) {
        // The loop step sets the count again each pass: the body repeats
        // until endLoop() clears it.
        seq->append(new Qor::mStepSetVar("loopcount", reinterpret_cast<void*>(std::intptr_t(2)), "loopit"));
        seq->append(new Qor::mStepSoundEx(body, false, false, nullptr, "body"));
        seq->append(new Qor::mStepWait("body", nullptr));
        seq->append(new Qor::mStepBranchCount("loopit", "loopcount", nullptr));
    }
    if (tail) {
        seq->append(new Qor::mStepSoundEx(tail, false, false, nullptr, "tail"));
        seq->append(new Qor::mStepWait("tail", nullptr));
    }
    seq->append(new funkyDone(this));
    // Stored before run(): with no sounds at all the last step may run at once and clear the
    // field, and storing afterwards would put back a pointer to a finished sequence.
    sequence = seq;
    seq->run(nullptr);
}

// Does not cut the sound off: the count is only looked at after the wait for the body, so the
// current pass plays out and the tail follows.
void funkySound::endLoop()
{
    if (sequence)
        sequence->setVar("loopcount", std::intptr_t(0));
}

// Null only when the archive fails to load with an error. An entry of -1, or one that fails to
// load, just leaves its part out. The caller frees the result with VrekSoundDestroy.
funkySound* VrekSoundInit(short archive, int head, int body, int tail)
{
    CSlotSuitcase* sc = nullptr;
    try {
        sc = CSlotSuitcase::Load(archive);
    } catch (Qor::mError const&) {
        return nullptr;
    }
    auto part = [sc](int entry) -> Qor::mSoundEffect* {
        if (entry == -1)
            return nullptr;
        try {
            return sc->loadSound(entry, false);
        } catch (Qor::mError const&) {
            return nullptr;
        }
    };
    return new funkySound(part(head), part(body), part(tail));
}

void VrekSoundStartLoop(funkySound* sound)
{
    if (sound)
        sound->start();
}

void VrekSoundEndLoop(funkySound* sound)
{
    if (sound)
        sound->endLoop();
}

void VrekSoundDestroy(funkySound* sound)
{
    // Deleting also stops a sequence still running, and null is allowed.
    delete sound;
}

// Numbers come as a sound entry, then pairs of x and y, closed by 99999; a 99999 in place of a
// sound ends the track. "7 10 2 15 3 99999 99999" puts (10, 7) in frames[2] and (15, 7) in
// frames[3]. Anything but a digit only separates, so a minus sign is lost. Pairs read before a
// stop are kept.
void parseSoundTrack(std::string const& text, soundTrack& track)
{
    enum { soundState, xState, yState } state = soundState;
    int32_t sound = 0, x = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        int64_t v = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // Digits past the limit are skipped without being added, so a long number cannot
            // overflow. It is then capped at 100000, which keeps it distinct from the end mark:
            // 123456 becomes 100000.
            if (v <= kTrackEnd)
                v = v * 10 + (text[i] - '0');
            ++i;
        }
        int32_t value = v > kTrackEnd + 1 ? kTrackEnd + 1 : int32_t(v);
        if (state == soundState) {
            if (value == kTrackEnd)
                return;
            sound = value;
            state = xState;
        } else if (state == xState) {
            if (value == kTrackEnd) {
                state = soundState;
                continue;
            }
            // A larger x could never equal the short that the stream reports. The same limit on y
            // below also bounds how far the table grows.
            if (value > kFrameMax)
                return;
            x = value;
            state = yState;
        } else {
            if (value == kTrackEnd || value > kFrameMax)
                return;
            size_t y = size_t(value);
            if (track.frames.empty())
                track.frames.resize(40);
            // Grows in steps of 20 from the first 40 rows: y = 45 makes 60.
            while (y >= track.frames.size())
                track.frames.resize(track.frames.size() + 20);
            track.frames[y].emplace_back(x, sound);
            state = xState;
        }
    }
}

// Keeps one record per stream: an earlier one for the same stream is removed before the new one is
// linked in. The archive is only borrowed, and must stay loaded while the stream can call back.
tag_SoundSync* setupSoundSync(SlotsSession& session, Qor::mAnimStream2* stream, Qor::mSuitCase* archive)
{
    sessionParts& p = session.parts;
    for (tag_SoundSync* r = p.syncHead; r; r = r->next)
        if (r->stream == stream) {
            cleanupSoundSync(r);
            // The record was just freed, so the loop must not go on to its next pointer.
            break;
        }
    auto* rec = new tag_SoundSync;
    rec->stream = stream;
    rec->archive = archive;
    if (archive && archive->getCount() > 0) {
        std::unique_ptr<Qor::mIMemFile> blob;
        try {
            blob.reset(archive->loadBlob(archive->getCount() - 1, false));
        } catch (Qor::mError const&) {
            // Without its track the stream plays unsynchronised.
        }
        // The track is the archive's last entry. Its first 4 bytes are skipped, and the rest is
        // parsed as text; a blob of 4 bytes or fewer leaves the track empty.
        if (blob && blob->getLength() > 4)
            parseSoundTrack(std::string(reinterpret_cast<char const*>(blob->getData()) + 4, blob->getLength() - 4),
                            rec->track);
    }
    // Must come after the old record's cleanup, which takes the callback off this same stream.
    if (stream)
        stream->setUpdateCallback(&sndSyncCallback);
    tag_SoundSync** tail = &p.syncHead;
    while (*tail)
        tail = &(*tail)->next;
    *tail = rec;
    return rec;
}

void freeSyncStruct(tag_SoundSync* record)
{
    delete record;
}

// Takes the callback off first, so that the stream no longer looks for the record. The record is
// deleted once it is found in the running session's list and unlinked.
void cleanupSoundSync(void* record)
{
    auto* rec = static_cast<tag_SoundSync*>(record);
    if (!rec)
        return;
    if (rec->stream)
        rec->stream->setUpdateCallback(nullptr);
    sessionParts* owner = currentParts();
    if (!owner)
        return;
    // Walks the links rather than the records, so the head of the list is unlinked like any other.
    for (tag_SoundSync** p = &owner->syncHead; *p; p = &(*p)->next) {
        if (*p == rec) {
            *p = rec->next;
            freeSyncStruct(rec);
            return;
        }
    }
}

void sndSyncCallback(Qor::mAnimStream2* stream, short x, short y, bool)
{
    // The stream calls back without saying whose it is: the running
    // session's records are the ones a playing stream can have.
    SlotsSession const* session = currentSession();
    tag_SoundSync* rec = session ? session->parts.syncHead : nullptr;
    while (rec && rec->stream != stream)
        rec = rec->next;
    // A negative y must be refused before the cast, which would turn it into a huge index. Rows
    // past the table simply have no sounds.
    if (!rec || !optionOn(*session, soundEffectsOn) || y < 0 || size_t(y) >= rec->track.frames.size() ||
        !rec->archive || !Qor::mApp::sound)
        return;
    // Several sounds may share one position, and all of them play. One that does not load is
    // passed over without holding back the rest.
    for (auto const& [frame, entry] : rec->track.frames[size_t(y)]) {
        if (frame != x)
            continue;
        Qor::mSoundEffect* sound = nullptr;
        try {
            sound = rec->archive->loadSound(entry, false);
        } catch (Qor::mError const&) {
            // A sound that does not load is skipped below, as a missing one.
        }
        if (!sound)
            continue;
        // The play id is not put on the session's list, so StopAllSoundsExceptAmbient does not
        // reach these sounds.
        Qor::mApp::sound->play(sound, false, false);
        sound->release();
    }
}

} // namespace slotsClientNS
