// What the lobby dialog and window-event tests stand on: the program's own
// dialog archive (built into the test program's resources), a session on
// the recording library whose lobby connection keeps every record as the
// bytes the codec makes of it, and a display that notes the switches asked.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "MessageFactory.h"
#include "dlgBase.h"
#include "lobbyControls.h"
#include "lobbyKit.h"
#include "runState.h"

namespace dialogkit {

using namespace lobbyClientNS;

// One record sent: its id and its encoded frame.
struct sentRecord {
    unsigned long id;
    std::string bytes;
};

// A lobby connection that keeps the records as bytes.
class byteConnection final : public Connection3 {
public:
    // The test keeps it to read what was sent after the session let it go.
    void release() override { released = true; }
    int listen(char const*, ConnectionListener3*, int, MessageCodec*, MessageListener3*) override { return 0; }
    int connect(char const*, ConnectionListener3*, MessageCodec*, MessageListener3*, int, int) override { return 1; }
    void disconnect(unsigned long) override {}
    int sendMessage(std::string* text, unsigned long, bool) override
    {
        texts.push_back(*text);
        return 1;
    }
    int sendMessage(unsigned long id, void* record) override
    {
        std::unique_ptr<std::string> frame(MessageFactory().encodeMessage(record, id));
        sent.push_back({id, frame ? *frame : std::string()});
        return 1;
    }
    int sendMessage(unsigned long id, void* record, unsigned long) override { return sendMessage(id, record); }
    bool isTrusted() override { return false; }
    void setName(char const*) override {}
    void setKey(char const*) override {}

    std::vector<sentRecord> sent;
    std::vector<std::string> texts;
    bool released = false;
};

// A record sent, decoded again from its bytes; the block is released with
// the holder.
template <class R>
struct decoded {
    explicit decoded(sentRecord const& s)
    {
        std::string copy = s.bytes;
        unsigned long id = 0;
        block.reset(static_cast<char*>(MessageFactory().decodeMessage(&copy, &id)));
        EXPECT_EQ(id, s.id);
        EXPECT_EQ(id, qvIdOf<R>.wire);
    }
    R const* operator->() const { return reinterpret_cast<R const*>(block.get()); }
    bool ok() const { return block != nullptr; }
    std::unique_ptr<char[]> block;
};

// A display that notes the switches asked of it.
class recordingDisplay : public Qor::mDisplay {
public:
    void switchDisplay(std::int32_t toMode, std::int32_t toRez, bool force) override
    {
        switches.push_back({toMode, toRez, force ? 1 : 0});
    }
    void clear() { deleteChildren(); }
    std::vector<std::array<int, 3>> switches;
};

// The dialogs open on the recording display from the program's archive for
// a session whose lobby connection keeps bytes.
class DialogTest : public lobbykit::LobbyTest {
protected:
    void SetUp() override
    {
        LobbyTest::SetUp();
        seams().lobbyDlgSource = savedSource; // the program's own archive
        real = Qor::mApp::display;
        Qor::mApp::display = &shown;
        shown.setSize(Qor::mSize<short>(800, 600));
        shown.rez = Qor::mDisplay::rez800x600;
        shown.mode = Qor::mDisplay::modeWindow;
        shown.confirmer = &run().mrc;
    }
    void TearDown() override
    {
        sessionkit::endSession();
        shown.clear();
        Qor::mApp::display = real;
        LobbyTest::TearDown();
    }
    // An online session with its lobby connection keeping bytes.
    Client* session(bool online = true)
    {
        wires.push_back(std::make_unique<byteConnection>());
        wire = wires.back().get();
        sessionkit::recordingNet::handOut = wire;
        Client* c = startRecorded(online);
        EXPECT_EQ(c->connection(), wire);
        if (c->lobbyWindow())
            c->lobbyWindow()->setConnection(c, wire);
        return c;
    }
    // The dialog on the display of the type asked, or null.
    template <class D>
    D* showing()
    {
        for (Qor::mLayer* l = shown.getFirstChild(); l; l = l->getNext())
            if (auto* frame = dynamic_cast<Qor::mDlgFrame*>(l))
                if (auto* d = dynamic_cast<D*>(frame->dlg))
                    return d;
        return nullptr;
    }
    template <class D>
    int count()
    {
        int n = 0;
        for (Qor::mLayer* l = shown.getFirstChild(); l; l = l->getNext())
            if (auto* frame = dynamic_cast<Qor::mDlgFrame*>(l))
                n += dynamic_cast<D*>(frame->dlg) != nullptr;
        return n;
    }
    // A control event as the framework reports it; the dialog's own id
    // stands for Return and Escape.
    static void press(Qor::mDialog* d, std::uint32_t id, int code = dlgCode::clicked)
    {
        Qor::mLayer* from = id == d->getId() ? static_cast<Qor::mLayer*>(d) : d->getCtl(id);
        ASSERT_NE(from, nullptr) << id;
        d->handleCtlEvent(from, code);
    }
    static void type(Qor::mDialog* d, std::uint32_t id, char const* text)
    {
        d->getCtl(id)->setText(text);
        d->handleCtlEvent(d->getCtl(id), dlgCode::changed);
    }

    recordingDisplay shown;
    Qor::mDisplay* real = nullptr;
    std::vector<std::unique_ptr<byteConnection>> wires;
    byteConnection* wire = nullptr;
};

} // namespace dialogkit
