// Chat within a table group, the player's chat level, and the commands the
// lobby server sends about players (squelch, kick, broadcast, private lines
// and the results of operator commands), honoured from the lobby only.
#include "serverHelper.h"
#include "slotsDataBits.h"
#include "slotsServer.h"
#include "srvEnv.h"
#include "srvNames.h"
#include "srvText.h"

namespace QV_SERVER_NS {

namespace {

// A null pointer becomes an empty string. Building a std::string straight from null is undefined,
// and the record fields read here are plain char pointers.
std::string textOf(const char* t)
{
    return t ? t : "";
}

const char* const kChatTooFast =
    "You are sending chat too quickly, so some of your lines were not sent. Please wait a few seconds.";

std::string chatTooLong(size_t bound)
{
    return "Your line was not sent because it is longer than " + std::to_string(bound) +
           " bytes. Please send it in shorter lines.";
}

// A line from a player in no group has nobody to go to; he is told so instead
// of typing on to no one.
const char* const kChatNoGroup = "Your line was not sent because you are not in a chat group, so nobody would hear it.";

} // namespace

// Sends bare text rather than a chat record. A null user or one without a connection is skipped
// quietly, so a caller such as sysopResult may pass on a lookup result untested.
void Server::sendRaw(userQueue* u, const std::string& text)
{
    if (!u || !u->getConnection())
        return;
    std::string copy = text;
    u->getConnection()->sendMessage(&copy, u->getRoutingID(), false);
}

// Decides whether a line may go any further and tells the sender when it may not. The counters
// live in SlotsPlayer, so a sender of another type, or null, is refused.
bool Server::chatPasses(userQueue* sender, const std::string& line)
{
    auto* p = dynamic_cast<SlotsPlayer*>(sender);
    if (!p)
        return false;
    const uint32_t now = srvEnv().curTime();
    // A line of exactly lineBytes still passes this test. A longer one is noted and ends here,
    // before the window count below.
    if (line.size() > settings.chat.lineBytes) {
        longChatLines.note(now);
        // The limiter's answer decides whether this over-long line gets a notice; the line is
        // dropped either way.
        if (p->chatLimit.tooLong(now))
            sendRaw(p, chatTooLong(settings.chat.lineBytes));
        return false;
    }
    // Every line counts, whatever becomes of it: one sender must not make the
    // server relay, log or forward commands without bound.
    return p->chatLimit.pass(now, line.size(), settings.chat.windowBytes, chatFloodDrops,
                             [&] { sendRaw(p, kChatTooFast); });
}

// Takes a line through cleaning, the chat limit and processChatMsg, which sorts chat from
// commands. Chat goes to forwardChat; a command goes to the lobby, and only for a sysop.
void Server::onChat(const tag_SlotsChat& r, Connection3* conn, unsigned long rid)
{
    userQueue* sender = ctx.users.find(conn, uint32_t(rid));
    // The bounds count the line as it is relayed.
    std::string line = srvCleanChatLine(textOf(r.text));
    if (!sender || !chatPasses(sender, line))
        return;
    bool isCommand = false, logIt = false;
    // Only isCommand steers what follows. What is relayed or forwarded is line, the cleaned text;
    // the unique_ptr frees the returned string.
    std::unique_ptr<std::string> filtered(ctx.helper.processChatMsg(line.c_str(), isCommand, logIt));
    if (!isCommand) {
        // A squelched player's chat is dropped without a word, after it has counted against his
        // limit. Commands do not pass this test.
        if (!(sender->dataBits & squelched)) {
            // The copy's text points into line, so line must outlive the forwardChat call.
            tag_SlotsChat clean = r;
            clean.text = line.data();
            forwardChat(clean, sender);
        }
        return;
    }
    // Without the sysop bit, or before a lobby connection is known, the command ends here with no
    // reply.
    if (!(sender->dataBits & sysopBit) || !lobbyConnection)
        return;
    // The stored pointer is used only if the connection is still listed. A vanished link and a
    // failed send both fall through to the notice below.
    if (ctx.connections.find(lobbyConnection)) {
        std::string guid = sender->getNormGuidName(), command = line;
        tag_lobbySysOpCommand cmd{guid.data(), command.data(), 0};
        if (lobbyConnection->sendMessage(gameServerMsg::lobbySysOpCommand.wire, &cmd, 0))
            return;
    }
    sendRaw(sender,
            "The server was unable to forward your system command for processing. Please return to the "
            "lobby and try the command again.");
}

// Works in two ways. With a sender, the line goes to his group under the name the server holds for
// him, not the one in the record. With null, as broadcast calls it, the line goes to every ready
// user with the record's own name and kind.
void Server::forwardChat(const tag_SlotsChat& r, userQueue* sender)
{
    std::string name = sender ? sender->getUserName() : textOf(r.sender), text = textOf(r.text);
    // A player cannot choose the kind: a record that arrives with kind 3 goes out with 0. Only a
    // line without a sender keeps its kind.
    tag_SlotsChat out{mUByte(sender ? 0 : r.kind), 0, name.data(), text.data()};
    if (sender) {
        // Chat reaches the log only when the operator asks, and cut short.
        if (settings.logChat)
            srvLog("CHAT: user %s: %s", srvOneLine(name).c_str(), srvOneLine(text.substr(0, kLoggedChatBytes)).c_str());
        groupQueue* g = sender->getGroup();
        if (!g) {
            sendRaw(sender, kChatNoGroup);
            return;
        }
        // The sender is a member too, so his own line comes back to him.
        for (userQueue* m = g->getFirstUser(); m; m = g->getNextUser(m))
            if (m->getConnection() && m->getConnection() != listenConnection)
                m->getConnection()->sendMessage(slotsMsg::SlotsChat.wire, &out, m->getRoutingID());
        return;
    }
    for (userQueue* m = ctx.users.getHead(); m; m = m->getNext())
        if (isReady(m) && m->getConnection() && m->getConnection() != listenConnection)
            m->getConnection()->sendMessage(slotsMsg::SlotsChat.wire, &out, m->getRoutingID());
}

// Like onChat it cleans and limits the line first, but it has no command handling and sends its
// own record type. Squelched and not yet ready senders are dropped silently, after the line has
// counted.
void Server::forwardGroupChat(const tag_SlotsGroupChat& r, Connection3* conn, unsigned long rid)
{
    userQueue* sender = ctx.users.find(conn, uint32_t(rid));
    std::string text = srvCleanChatLine(textOf(r.text));
    if (!sender || !chatPasses(sender, text))
        return;
    if (sender->dataBits & (squelched | notReadyBits))
        return;
    if (!sender->getGroup()) {
        sendRaw(sender, kChatNoGroup);
        return;
    }
    std::string name = sender->getUserName();
    tag_SlotsGroupChat out{0, name.data(), text.data()};
    groupQueue* g = sender->getGroup();
    for (userQueue* m = g->getFirstUser(); m; m = g->getNextUser(m))
        if (m->getConnection())
            m->getConnection()->sendMessage(slotsMsg::SlotsGroupChat.wire, &out, m->getRoutingID());
}

// The name in the record must match the sender's own, so a player can set only his own level. The
// level is kept on the player and, when there is a database link, passed to it as well.
void Server::onChatLevel(const tag_SlotsChatLevel& r, Connection3* conn, unsigned long rid)
{
    auto* sender = dynamic_cast<SlotsPlayer*>(ctx.users.find(conn, uint32_t(rid)));
    if (!sender || !srvIequal(textOf(r.playerName), sender->getUserName()))
        return;
    sender->chatLevel = r.chatLevel;
    if (dbLink)
        dbLink->updateChatLevel(sender->getUserName().c_str(), r.chatLevel);
}

// Changes the one bit that onChat and forwardGroupChat test and leaves the user's other bits
// alone. An unknown guid name is ignored.
void Server::squelchUser(const tag_lobbySquelchUser& r)
{
    userQueue* u = ctx.users.findAnyByGuidName(textOf(r.guidName));
    if (!u)
        return;
    if (r.squelch) {
        u->dataBits |= squelched;
        sendRaw(u,
                "You have been squelched, which means that you will no longer be able to chat.\nIf you think "
                "this is incorrect, please send a message to " +
                    settings.supportAddress + ".");
    } else {
        u->dataBits &= ~squelched;
        sendRaw(u, "You have been un-squelched, which means that you will again be able to chat.");
    }
}

// Does not disconnect at once: the notice goes out first, and the timeout leaves the five seconds
// it promises.
void Server::kickUser(const tag_lobbyKickUser& r)
{
    userQueue* u = ctx.users.findAnyByGuidName(textOf(r.guidName));
    if (!u)
        return;
    sendRaw(u,
            "You have been kicked off of this system.\nYou will be disconnected in five seconds.\nIf you think "
            "this is incorrect, please send a message to " +
                settings.supportAddress + ".");
    // A plain assignment, so every other bit, sysopBit and squelched included, is cleared.
    // userConnects stops at this bit.
    u->dataBits = disconnectPending;
    u->setTimeoutAt(srvEnv().curTime() + 5000);
}

// The null sender makes forwardChat take the name SYSTEM and kind 3 from this record. Both texts
// are local arrays or strings because the record needs writable pointers, and they live until the
// call returns.
void Server::broadcast(const tag_lobbyBroadcastMsg& r)
{
    char system[] = "SYSTEM";
    std::string text = textOf(r.text);
    tag_SlotsChat line{3, 0, system, text.data()};
    forwardChat(line, nullptr);
}

// Goes to one user as kind 2, with the mark added to the sender's name, so "Guest~12" is shown as
// "Guest~12 (private)".
void Server::privateLine(const tag_lobbySendPrivateMsg& r)
{
    userQueue* u = ctx.users.findAnyByGuidName(textOf(r.recipientGuid));
    if (!u || !u->getConnection())
        return;
    std::string from = textOf(r.senderName) + " (private)", text = textOf(r.text);
    tag_SlotsChat line{2, 0, from.data(), text.data()};
    u->getConnection()->sendMessage(slotsMsg::SlotsChat.wire, &line, u->getRoutingID());
}

void Server::sysopResult(const tag_lobbySysopResult& r)
{
    userQueue* u = ctx.users.findAnyByGuidName(textOf(r.hostGuid));
    sendRaw(u, "The server has processed your SYSOP command. The result was \"" + textOf(r.resultText) + "\".");
}

} // namespace QV_SERVER_NS
