// What the dialog tests share: the session test kit, a headless display of
// a chosen size in the application's place, the shipped archives found on
// the search path, and helpers that press buttons and keys the way the
// framework's input does.
#pragma once

#include <mBitmap.h>
#include <mDialog2.h>
#include <mDisplay.h>
#include <mEvent.h>

#include <memory>
#include <string>

#include "clientTestKit.h"
#include "dialogCommon.h"
#include "dialogSeams.h"
#include "headlessDisplay.h"

namespace dialogkit {

using namespace clientkit;

using testkit::headlessDisplay;

// Seams that log like the session kit's and open real dialogs.
class loggingDialogSeams : public dialogSeams {
public:
    void scriptEvent(int event, int arg) override
    {
        log.push_back("event " + std::to_string(event) + " " + std::to_string(arg));
    }
    void showControlBar() override { log.push_back("controlBar"); }
    std::vector<std::string> log;
    size_t countOf(std::string const& line) const
    {
        size_t n = 0;
        for (auto const& l : log)
            n += l == line;
        return n;
    }
};

class DialogTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        saved = Qor::mApp::display;
        Qor::mApp::display = &display;
        setSeams(&dseams);
    }
    void TearDown() override
    {
        closeAllDialogs();
        ClientTest::TearDown();
        setSeams(nullptr);
        while (Qor::mLayer* c = display.getFirstChild())
            delete c;
        Qor::mApp::display = saved;
    }
    // Enters the game without logging the records sent so far.
    void start(bool online = false)
    {
        services.onlinePlay = online;
        ASSERT_TRUE(enter());
        conn.sent.clear();
        dseams.log.clear();
    }
    // The records sent since the last clear, as "id" lines.
    std::vector<uint32_t> sentIds() const
    {
        std::vector<uint32_t> ids;
        for (auto const& s : conn.sent)
            ids.push_back(s.id);
        return ids;
    }
    // The last record of a kind sent, decoded; false when none was sent. Its
    // strings stay valid until the test ends.
    template <typename Record>
    bool lastSent(Record& out)
    {
        for (auto it = conn.sent.rbegin(); it != conn.sent.rend(); ++it) {
            if (it->id != qvIdOf<Record>.wire)
                continue;
            unsigned long id = 0;
            std::string bytes = it->bytes;
            char* block = static_cast<char*>(qvDecodeMessage(&bytes, &id));
            if (!block)
                return false;
            out = *reinterpret_cast<Record*>(block);
            decoded.emplace_back(block);
            return true;
        }
        return false;
    }
    // A fresh player's record: 100 cents, 400 credits, $25,000, no machine.
    static void freshRecord()
    {
        BindUserinfoToHolding();
        session().userinfo.setDenomination(100);
        session().userinfo.setCredit(400);
        session().userinfo.setBankroll(qvMoney::Money::cents(2500000));
        session().userinfo.machineId = 0;
    }
    static std::string textOf(Qor::mDialog* d, uint32_t id)
    {
        Qor::mCtl* c = d ? d->getCtl(id) : nullptr;
        return c && c->getText() ? c->getText() : "";
    }
    static void press(Qor::mDialog* d, uint32_t id, int code = 2)
    {
        Qor::mCtl* c = d->getCtl(id);
        ASSERT_NE(c, nullptr) << "control " << id;
        d->handleCtlEvent(c, code);
    }
    static bool key(Qor::mLayer* target, Qor::mKbdEvent::mVirtkey k, bool down = true)
    {
        Qor::mKbdEvent e(down, false, k, Qor::mEvent::kqNone, 0, nullptr);
        e.action = down ? Qor::mKbdEvent::kaDown : Qor::mKbdEvent::kaUp;
        return target->handleKbd(e);
    }

    headlessDisplay display;
    Qor::mDisplay* saved = nullptr;
    std::vector<std::unique_ptr<char[]>> decoded;
    loggingDialogSeams dseams;
};

} // namespace dialogkit
