// What the animation tests share: the application on the manual clock, a
// sound manager that records what it was asked to play and lets the test
// end sounds, and a step that records when it started.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "mApp.h"
#include "mEvent.h"
#include "mSequence.h"
#include "mSoundMgr.h"
#include "mSoundObj.h"
#include "testApp.h"

namespace animkit {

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
        return static_cast<int>(std::count_if(started.begin(), started.end(),
                                              [&](auto const& p) { return p.second == sound; }));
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

// Appends its name to `log` when started.
class recordStep : public Qor::mSeqStep {
public:
    recordStep(std::vector<std::string>& l, const char* n, const char* label = nullptr)
        : mSeqStep(label), log(l), name(n)
    {
    }
    bool startStep(Qor::mSequence* seq) override
    {
        log.push_back(name);
        seq->stepComplete(this);
        return true;
    }
    std::vector<std::string>& log;
    std::string name;
};

// The application on the manual clock with the fake sound manager.
class AnimTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { app.start("animtest", "animtest", true); }
    static void TearDownTestSuite() { app.stop(); }
    void SetUp() override
    {
        saved = Qor::mApp::sound;
        Qor::mApp::sound = &sound;
    }
    void TearDown() override
    {
        Qor::mSequence::stopAll();
        Qor::mApp::sound = saved;
        while (Qor::mEvent::evQueue && !Qor::mEvent::evQueue->empty())
            delete Qor::mEvent::evQueue->front();
    }
    static void advance(std::uint32_t ms) { static_cast<Qor::testIFace*>(Qor::mApp::sys)->advance(ms); }
    static std::uint32_t now() { return Qor::mApp::sys ? static_cast<Qor::testIFace*>(Qor::mApp::sys)->now() : 0; }
    static void tick(int n = 1) { testkit::pump(n); }

    static inline testkit::TestApp app;
    fakeSoundMgr sound;
    Qor::mSoundMgr* saved = nullptr;
};

} // namespace animkit
