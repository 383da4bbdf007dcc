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
#include "fakeSoundMgr.h"
#include "testApp.h"

namespace animkit {

using testkit::fakeSoundMgr;
using testkit::silence;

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
