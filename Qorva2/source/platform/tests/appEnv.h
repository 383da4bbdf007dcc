// One application object per test program, bound headless with the test
// double as its platform interface and its folders under a scratch root.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "mApp.h"
#include "mEvent.h"
#include "mModule.h"
#include "macIFace.h"

class headlessApp : public ::testing::Environment {
public:
    void SetUp() override
    {
        root = std::filesystem::temp_directory_path() / ("qv_mac_" + std::to_string(getpid()));
        std::filesystem::create_directories(root);
        setenv("TAVREL_HOME", root.c_str(), 1);
        Qor::mApp::internalInitQorva();
        iface = new Qor::testIFace(1000);
        Qor::mApp::sys = iface;
        self = new Qor::macModule(nullptr, nullptr, nullptr);
        Qor::mApp::app->internalSetAppModule(self, false);
    }
    void TearDown() override
    {
        Qor::mApp::app->internalTerminate();
        self->release();
        Qor::mApp::internalTermQorva();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    static inline std::filesystem::path root;
    static inline Qor::testIFace* iface = nullptr;
    static inline Qor::mModule* self = nullptr;
};

// Records the system events that reach the handler chain.
struct sysEventLog : Qor::mEvHandler {
    sysEventLog() { Qor::mEvent::addHandler(*this); }
    ~sysEventLog() override { Qor::mEvent::remHandler(*this); }
    bool onSysEvent(Qor::mSysEvent const& e) override
    {
        types.push_back(e.type);
        data.push_back(e.data);
        return true;
    }
    std::vector<int> types;
    std::vector<void*> data;
};
