// A sound manager that records what it was asked to play and lets a test
// end sounds, and a silent sound of a given length: for tests of anything
// that plays sounds through the framework's sound manager.
#ifndef QV_TESTKITS_FAKESOUNDMGR_H
#define QV_TESTKITS_FAKESOUNDMGR_H

#include <algorithm>
#include <cstddef>
#include <set>
#include <utility>
#include <vector>

#include <mSoundMgr.h>
#include <mSoundObj.h>

namespace testkit {

class fakeSoundMgr : public Qor::mSoundMgr {
public:
    fakeSoundMgr()
    {
        flags = 15;
        silent = false;
    }
    bool isSoundPlaying(unsigned long id) override { return playing.count(id) && !paused.count(id); }
    void stop(unsigned long id) override
    {
        if (playing.erase(id))
            stopped.push_back(id);
    }
    void pause(unsigned long id, bool p) override
    {
        if (p)
            paused.insert(id);
        else
            paused.erase(id);
    }
    bool anySoundPlaying() override { return !playing.empty(); }
    void stopAllSounds() override
    {
        while (!playing.empty())
            stop(*playing.rbegin());
    }
    // Ends every sound of `sound` as its completion would.
    void finish(Qor::mSoundObj* sound)
    {
        for (auto& p : started)
            if (p.second == sound)
                playing.erase(p.first);
    }
    int timesPlayed(Qor::mSoundObj* sound) const
    {
        return static_cast<int>(
            std::count_if(started.begin(), started.end(), [&](auto const& p) { return p.second == sound; }));
    }

    std::vector<std::pair<unsigned long, Qor::mSoundObj*>> started;
    std::set<unsigned long> playing, paused;
    std::vector<unsigned long> stopped;
    std::vector<std::size_t> lengths; // of each sound started, in order

protected:
    bool play(Qor::mSoundObj* sound, bool, unsigned long id, Qor::mSndPlayParms&) override
    {
        started.emplace_back(id, sound);
        lengths.push_back(sound->getDataLength());
        playing.insert(id);
        return true;
    }
};

// 16-bit mono silence of the given length at 22,050 Hz.
inline Qor::mSoundEffect* silence(int ms)
{
    std::size_t bytes = static_cast<std::size_t>(ms) * 22050 / 1000 * 2;
    return new Qor::mSoundEffect(22050, 1, 16, new unsigned char[bytes](), bytes);
}

} // namespace testkit

#endif
