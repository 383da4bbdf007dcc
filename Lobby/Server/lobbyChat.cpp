// Chat: lobby-wide and group lines, filtered per recipient, and host commands.
#include "lobbyServer.h"

#include <memory>

#include "lobbyServerParts.h"
#include "lobbyTexts.h"
#include "serverHelper.h"
#include "srvConnection.h"
#include "srvNames.h"
#include "srvText.h"

namespace lobbyServerNS {

void Server::chat(userDataQueue* sender, unsigned long id, const char* raw)
{
    // The bounds count the line as it would be relayed.
    const std::string line = srvCleanChatLine(str(raw));
    const char* text = line.c_str();
    if (line.size() > chatBounds.lineBytes) {
        longChatLines.note(now());
        if (sender->chatLimit.tooLong(now()))
            sendLine(sender, chatTooLongLine(chatBounds.lineBytes));
        return;
    }
    // Every line counts against the rate, whatever becomes of it: one
    // sender must not make the lobby relay (or answer) without bound.
    if (!sender->chatLimit.pass(now(), line.size(), chatBounds.windowBytes, chatFloodDrops,
                                [&] { sendLine(sender, lobbyText(txtChatTooFast)); }))
        return;
    if (sender->getNormGuidName().empty()) {
        sendLine(sender, lobbyText(txtGuestChat));
        return;
    }
    bool isCommand = false, log = false;
    std::unique_ptr<std::string> filtered(ctx.helper.processChatMsg(text, isCommand, log));
    if (isCommand) {
        if (sender->isHost)
            hostCommand(sender, text);
        return;
    }
    if (id == lobbyMsg::lobbyChat)
        forwardChat(sender, text, filtered.get());
    else
        forwardGroupChat(sender, text, filtered.get());
}

void Server::hostCommand(userDataQueue* sender, const char* text)
{
    srvLog("BAD SYSOP COMMAND received from user \"%s\", command \"%s\", error \"%s\"\n",
           srvOneLine(sender->getUserName()).c_str(), srvOneLine(text).c_str(), "Syntax error");
    std::string line = std::string(lobbyText(txtHostResultHead)) + "" + lobbyText(txtHostResultTail);
    serverProxy::sendMessage(sender, &line, false);
}

namespace {

// Whether the sender may chat now; answers a squelched sender once.
bool mayRelay(userDataQueue* sender)
{
    if (sender->isSquelched) {
        if (!sender->squelchNotified) {
            sender->squelchNotified = true;
            std::string line = lobbyText(txtSquelched);
            serverProxy::sendMessage(sender, &line, false);
        }
        return false;
    }
    return !sender->isWaiting() && !sender->isProxy();
}

// The text a recipient sees: level 0 none, 2 unfiltered, else filtered.
const char* chatFor(userDataQueue* u, const char* text, const std::string* filtered)
{
    if (u->chatLevel == 0)
        return nullptr;
    if (u->chatLevel == 2 || !filtered)
        return text;
    return filtered->c_str();
}

// One line to a crowd: a record for each form of the text (as written and
// filtered), each encoded at its first recipient only, so that a line to
// thousands costs one encoding and a copy of its bytes per recipient.
template <typename Chat>
class chatFanOut {
public:
    chatFanOut(MessageCodec* codec, userDataQueue* sender, const char* line, const std::string* filteredLine)
        : text(line),
          filtered(filteredLine),
          asWritten(make(sender, line)),
          asFiltered(make(sender, filteredLine ? filteredLine->c_str() : line)),
          sharedAsWritten(codec, &asWritten),
          sharedFiltered(codec, &asFiltered)
    {
    }
    void sendTo(userDataQueue* u)
    {
        const char* t = chatFor(u, text, filtered);
        if (!t)
            return;
        srvSharedRecord& r = t == text ? sharedAsWritten : sharedFiltered;
        r.sendTo(u->getConnection(), u->getRoutingID());
    }

private:
    static Chat make(userDataQueue* sender, const char* t)
    {
        Chat c;
        c.number = 0;
        c.userName = cstr(sender->getUserName());
        c.text = const_cast<char*>(t);
        return c;
    }
    const char* text;
    const std::string* filtered;
    Chat asWritten, asFiltered;
    srvSharedRecord sharedAsWritten, sharedFiltered;
};

} // namespace

void Server::forwardChat(userDataQueue* sender, const char* text, const std::string* filtered)
{
    if (!mayRelay(sender))
        return;
    chatFanOut<tag_lobbyChat> line(factory, sender, text, filtered);
    for (userQueue* q = ctx.users.getHead(); q; q = q->getNext()) {
        auto* u = asLobbyUser(q);
        if (u && !u->isWaiting() && !u->isProxy() && u->loggedIn)
            line.sendTo(u);
    }
}

void Server::forwardGroupChat(userDataQueue* sender, const char* text, const std::string* filtered)
{
    if (!mayRelay(sender))
        return;
    groupQueue* g = sender->getGroup();
    if (!g)
        return;
    chatFanOut<tag_lobbyGroupChat> line(factory, sender, text, filtered);
    for (userQueue* q = g->getFirstUser(); q; q = g->getNextUser(q))
        if (auto* u = asLobbyUser(q))
            line.sendTo(u);
}

} // namespace lobbyServerNS
