/*
 * Answers the clients' messages about machines: the list, the choice of one, scripts and user
 * info. onMessage sends each record to its handler, and those that need a player do nothing when
 * the connection has none. List requests and refused choices are counted per connection and
 * connection id in listRates, which decides whether a client gets an answer, a short refusal or
 * silence. refusalFlood reads the same counts, and forgetConnection removes them.
 */
#include "gameManager.h"

#include <Connection3.h>

#include <algorithm>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "machineList.h"
#include "slotsDropLogs.h"
#include "srvEnv.h"
#include "userQueue.h"

namespace QV_SERVER_NS {

// Short enough for one line of the client's message box.
const char kMachineListRefused[] = "Machine list busy; asking again in a moment.";

namespace {

const char kChoosingRefused[] = "Machines have been chosen too often in the last minute. Please try again in a minute.";

void sendRefusal(Connection3* conn, unsigned long connId, const char* text)
{
    if (!conn)
        return;
    // The error record takes a writable character pointer, so the text is copied; the copy lives
    // until the send returns.
    std::string copy = text;
    tag_SLOTS_ERROR err{copy.data(), false};
    conn->sendMessage(slotsMsg::SLOTS_ERROR.wire, &err, connId);
}

SlotsPlayer* playerOn(userList& users, Connection3* conn, unsigned long connId)
{
    // The cast also gives null for a record that is not a SlotsPlayer, so callers need only one
    // test.
    return dynamic_cast<SlotsPlayer*>(users.find(conn, uint32_t(connId)));
}

} // namespace

srvDropLog& machineListDrops()
{
    static srvDropLog log("machine-list requests over a connection's rate refused");
    return log;
}

void GameManager::forgetConnection(Connection3* conn, unsigned long connId)
{
    // A connection id of 0 stands for the whole connection: all its entries go, whatever their
    // ids. Any other id removes just its own entry.
    if (connId != 0) {
        listRates.erase({conn, connId});
        return;
    }
    // Keys are ordered by connection first, so the entries of one connection lie side by side,
    // starting at id 0 or the first above it.
    auto first = listRates.lower_bound({conn, 0}), last = first;
    while (last != listRates.end() && last->first.first == conn)
        ++last;
    listRates.erase(first, last);
}

GameManager::listRate& GameManager::rateOf(Connection3* conn, unsigned long connId, uint32_t now)
{
    // Entries of connections gone are swept once the map has doubled: a
    // sweep costs one pass, and the map stays within twice the connections
    // that asked or chose in the last window.
    if (listRates.size() >= sweepListRatesAt) {
        auto passed = [now](const listRate& r) {
            // An entry holds both the list count and the refused choices, so both windows must
            // have passed; otherwise the sweep would reset a count still in use.
            return uint32_t(now - r.windowStart) >= kListWindowMs && uint32_t(now - r.choiceStart) >= kListWindowMs;
        };
        for (auto it = listRates.begin(); it != listRates.end();)
            it = passed(it->second) ? listRates.erase(it) : std::next(it);
        sweepListRatesAt = std::max<size_t>(1024, listRates.size() * 2);
    }
    return listRates[{conn, connId}];
}

GameManager::listAnswer GameManager::listRateAnswer(Connection3* conn, unsigned long connId, uint32_t now)
{
    listRate& r = rateOf(conn, connId, now);
    // The window starts at the first request counted and does not slide. Once it has passed, the
    // refusals are cleared with the count.
    if (r.count == 0 || uint32_t(now - r.windowStart) >= kListWindowMs) {
        r.windowStart = now;
        r.count = 0;
        r.refused = 0;
    }
    if (r.count >= kListsPerWindow) {
        machineListDrops().note(now);
        // The old value is tested, so only the first refusal of a window is told; the later ones
        // still add to refused, which refusalFlood reads.
        return r.refused++ == 0 ? listAnswer::tell : listAnswer::ignore;
    }
    ++r.count;
    return listAnswer::send;
}

bool GameManager::choosingRefusalAnswered(Connection3* conn, unsigned long connId, uint32_t now)
{
    listRate& r = rateOf(conn, connId, now);
    // This window is separate from that of the lists and starts at the first refused choice.
    // Choices that were allowed never come here.
    if (r.choicesRefused == 0 || uint32_t(now - r.choiceStart) >= kListWindowMs) {
        r.choiceStart = now;
        r.choicesRefused = 0;
    }
    return ++r.choicesRefused <= kChoosingRefusalsAnswered;
}

bool GameManager::refusalFlood(Connection3* conn, unsigned long connId) const
{
    // find, not operator[], so that asking creates no entry. The age of the windows is not looked
    // at: a count stands until the next request or refusal after its window resets it, or the
    // entry is erased.
    auto it = listRates.find({conn, connId});
    return it != listRates.end() &&
           (it->second.refused > kListRefusalsBeforeClose || it->second.choicesRefused > kChoosingRefusalsAnswered);
}

int GameManager::refillCount(uint32_t machineId)
{
    return machineId == 2014 ? 20 : machineId == 7002 ? 60 : 10;
}

int GameManager::onMessage(unsigned long id, void* record, Connection3* conn, unsigned long connId)
{
    try {
        slotsServerNS::qvDispatch(id, record,
                                  qvOverload{
                                      [&](tag_SLOTS_REQMCHLIST&) {
                                          // A small request with a large reply: rated. The
                                          // first over the rate gets a short refusal, after
                                          // which the client asks again now and then.
                                          switch (listRateAnswer(conn, connId, srvEnv().curTime())) {
                                          case listAnswer::send:
                                              return SendMachineList(conn, connId);
                                          case listAnswer::tell:
                                              return sendRefusal(conn, connId, kMachineListRefused);
                                          case listAnswer::ignore:
                                              return;
                                          }
                                      },
                                      [&](tag_SLOTS_REQMCHARTWORK& r) {
                                          if (SlotsPlayer* p = playerOn(users, conn, connId))
                                              chooseMachine(*p, r, conn, connId);
                                      },
                                      [&](tag_SLOTS_SCRIPTMSG& r) {
                                          if (SlotsPlayer* p = playerOn(users, conn, connId)) {
                                              // prefetchSpin comes before the script and
                                              // commitJournal after it. If onScript throws,
                                              // commitJournal is skipped and the catch below logs
                                              // the message.
                                              p->prefetchSpin();
                                              onScript(*p, r.words, r.count);
                                              p->commitJournal();
                                          }
                                      },
                                      [&](tag_SLOTS_USERINFO& r) {
                                          if (SlotsPlayer* p = playerOn(users, conn, connId)) {
                                              userInfo(*p, r, conn, connId);
                                              p->commitJournal();
                                          }
                                      },
                                      [&](qvUnhandled) {},
                                  });
    } catch (const std::bad_alloc&) {
        srvLog("ERROR: out of memory while handling message %lu; the message was dropped", id);
    } catch (const std::exception& e) {
        // The exception ends here, so one failed message does not reach the caller as an error;
        // the return value is 1 as for a handled one.
        srvLog("ERROR: message %lu failed: %s", id, e.what());
    }
    return 1;
}

void GameManager::SendMachineList(Connection3* conn, unsigned long connId)
{
    if (!conn)
        return;
    size_t n = 0;
    const machineListEntry* list = allMachines(n);
    // Both vectors get their full size at once because each node points into classes, and growth
    // would move the elements. They die with this function, so the send must be done with them
    // when it returns.
    std::vector<tag_SLOTS_SCINFO> classes(n);
    std::vector<tag_SLOTS_MCHLISTNODE> nodes(n);
    for (size_t i = 0; i < n; ++i) {
        const machineClassInfo* c = findMachineClass(list[i].id);
        classes[i] = tag_SLOTS_SCINFO{
            const_cast<char*>(c ? c->classCode : list[i].code), const_cast<char*>(c ? c->pack : ""), {0, 0}};
        nodes[i] = tag_SLOTS_MCHLISTNODE{
            list[i].id, const_cast<char*>(list[i].code), const_cast<char*>(list[i].title), list[i].flags, 1,
            &classes[i]};
    }
    tag_SLOTS_MCHLIST msg{mUShort(n), nodes.data()};
    conn->sendMessage(slotsMsg::SLOTS_MCHLIST.wire, &msg, connId);
}

void GameManager::chooseMachine(SlotsPlayer& p, const tag_SLOTS_REQMCHARTWORK& req, Connection3* conn,
                                unsigned long connId)
{
    // A new machine discards the queued results, so it counts as a discard.
    // Coming back to the machine one is at, or (before another in this
    // login) to the one one was at when one left, is not: its results are
    // made again from where its streams stand, the same ones. A refusal is
    // said (not fatal): a client that waits for the layout stays where it
    // was; an older client ignores the record.
    const bool returning =
        p.machine ? p.machine->machineId == req.machineId : req.machineId != 0 && p.machineWasAt == req.machineId;
    // allowDiscard is asked only when the player is not returning. At machine 1001, asking for
    // 1001 again skips it, while asking for 7002 does not. A refusal leaves the player's machine
    // as it was.
    if (!returning && !p.allowDiscard()) {
        if (choosingRefusalAnswered(conn, connId, srvEnv().curTime()))
            sendRefusal(conn, connId, kChoosingRefused);
        return;
    }
    // This has to run before setMachine, while the player is still at the old machine.
    keepOfferedHighPay(p);
    p.setMachine(req.machineId);
    // setMachine can leave the player with no machine; nothing is then sent or refilled.
    if (!p.machine)
        return;
    tag_SLOTS_MACHINEINFO* info = p.machine->getMachineInfo(req.layoutArg);
    if (!info)
        return;
    if (conn)
        conn->sendMessage(slotsMsg::SLOTS_MACHINEINFO.wire, info, connId);
    // The info belongs to this function and is freed even when there was no connection to send it
    // to.
    SlotsMachine::DeleteMachineInfo(info);
    // The results are made after the layout is sent, so the client does not wait for them: 20 for
    // machine 2014, 60 for 7002, 10 for others.
    p.refillResults(refillCount(req.machineId));
}

} // namespace QV_SERVER_NS
