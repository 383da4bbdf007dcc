// What the session tests share: a framework application on a manual clock,
// the recording connection and library, and the texts and records the
// session passes on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client.h"
#include "cmdLine.h"
#include "login.h"
#include "mModule.h"
#include "program.h"
#include "recordingNet.h"
#include "runningSession.h"
#include "runState.h"
#include "clientApp.h"

namespace sessionkit {

using namespace lobbyClientNS;

// Texts the session hands on, as "kind:text".
inline std::vector<std::string> texts;
inline void keepText(Client*, textKind, char const* text)
{
    texts.push_back(std::string("message:") + text);
}
inline std::vector<unsigned long> records;
inline void keepRecord(unsigned long id)
{
    records.push_back(id);
}
inline int asks = 0;
inline bool countAsk()
{
    ++asks;
    return false;
}

// The hooks that keep what the session passes on, emptied.
inline void watchSession()
{
    seams().text = keepText;
    seams().recordSeen = keepRecord;
    seams().askOnline = countAsk;
    texts.clear();
    records.clear();
    asks = 0;
}

// Ends the running session, if any, as a restart does: the program stays.
inline void replaceSession()
{
    if (Client* c = client) {
        setRestarting();
        delete c;
        program().restartDone();
    }
}

// Ends a session left over without ending the program; the next test starts
// a fresh run.
inline void endSession()
{
    replaceSession();
    startFreshRun();
}

// The application on a manual clock, the hooks installed, and a fresh
// process-wide state for each test.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.start("qvclient", "client_tests", true);
        seams() = productSeams();
        watchSession();
        recordingNet::log = &calls;
        recordingNet::handOut = nullptr;
        recordingNet::loads.clear();
    }
    void TearDown() override
    {
        endSession();
        app.stop();
    }
    // A session on the recording library, connected as far as the session
    // is concerned (the login record is sent), in place of the running one.
    Client* startRecorded(bool online, char const* name = "Ann", char const* password = "pw")
    {
        replaceSession();
        recordingNet::recordNext();
        client = new Client(program(), seams(), name, password, online, nullptr, cmdLine().gAuthTicket);
        return client;
    }
    recordingConnection* connection() { return static_cast<recordingConnection*>(client->connection()); }

    clientkit::TestApp app;
    std::vector<std::string> calls;
};

} // namespace sessionkit
