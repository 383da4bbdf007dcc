// A lobby session with its window on the test display, connected over the
// recording connection, and records delivered to it the way the connection
// does: encoded, decoded by the session's own codec, freed unless kept.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "chatKit.h"
#include "lobbyControls.h"
#include "runningSession.h"
#include "mList.h"

namespace messagekit {

using namespace lobbyClientNS;
using namespace sessionkit;

// Lets a test drive one logged-in lobby session by hand and read back what it did. SetUp puts the
// picture files in place before session() starts the client and answers its connect; after that
// deliver() feeds records in, and sent() picks the outgoing ones from the shared calls log. The
// free helpers turn lists and chat queues into plain strings that a test can compare whole.
// session() has to come before deliver(), which works through the client it starts.
class MessageTest : public lobbykit::LobbyTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before the writes below, which take their paths from app.
        LobbyTest::SetUp();
        chatkit::writePartsWithSmileys(app.prefsPath(""));
        // The background tiles with the reconnecting indicator (entry 1).
        lobbykit::writeArchive(app.prefsPath("Lobby/BgTiles.sui"), lobbykit::pictures({{1, 40, 20},
                                                                                       {5, 8, 6},
                                                                                       {6, 4, 8},
                                                                                       {7, 4, 4},
                                                                                       {8, 8, 4},
                                                                                       {9, 4, 4},
                                                                                       {10, 4, 8},
                                                                                       {11, 16, 16},
                                                                                       {12, 60, 30},
                                                                                       {13, 16, 12},
                                                                                       {14, 200, 40},
                                                                                       {15, 30, 40},
                                                                                       {16, 8, 40},
                                                                                       {17, 4, 6}}));
        fonts = std::make_unique<chatkit::countedFonts>();
    }
    void TearDown() override
    {
        // The session ends while the counted fonts are still there, and the base tears down last.
        sessionkit::endSession();
        fonts.reset();
        LobbyTest::TearDown();
    }
    // A session with its window, logged in on connection id 5.
    lobbyControls* session(bool online = true)
    {
        startRecorded(online);
        client->onConnectionSucceeded(client->connection(), 5, nullptr);
        // Drops what starting and logging in recorded, so that a test sees only what follows.
        calls.clear();
        texts.clear();
        return client->lobbyWindow();
    }
    template <class R>
    int deliver(R& r)
    {
        // The encoded string is the caller's to free, hence the unique_ptr.
        std::unique_ptr<std::string> bytes(client->codec()->encodeMessage(&r, qvIdOf<R>.wire));
        unsigned long id = 0;
        void* block = client->codec()->decodeMessage(bytes.get(), &id);
        EXPECT_NE(block, nullptr);
        int const result = client->onMessageReceived(id, block, client->connection(), 5);
        // A result of 1 hands the block back, so it is freed here as a char array; with any other
        // result it stays with the session.
        if (result == 1)
            delete[] static_cast<char*>(block);
        return result;
    }
    std::unique_ptr<chatkit::countedFonts> fonts;
    std::vector<std::string> sent() const
    {
        std::vector<std::string> out;
        for (auto const& c : calls)
            if (c.rfind("send ", 0) == 0)
                out.push_back(c);
        return out;
    }
};

// "id:text" of every item of a list.
inline std::vector<std::string> items(Qor::mListCtl* list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list->getCount(); ++i)
        out.push_back(std::to_string(list->getItem(i)->id) + ":" + list->getItem(i)->text);
    return out;
}

// "name|text|RRGGBB" of every line a queue keeps.
inline std::vector<std::string> lines(cChatQueue const* queue)
{
    std::vector<std::string> out;
    for (cChatQueueItem const* p = queue->oldest(); p; p = p->next) {
        char colour[8];
        // Six hex digits and the terminator fit the buffer; a color of 0xFF gives 0000FF.
        std::snprintf(colour, sizeof colour, "%06lX", p->color);
        out.push_back(p->name + "|" + p->text + "|" + colour);
    }
    return out;
}

// Lets a literal fill a record's char* field; the text is not copied, so nothing may write through
// the result.
inline char* s(char const* text)
{
    return const_cast<char*>(text);
}

} // namespace messagekit
