/*
 * Keeps one player's money, settings, machine and queued results from arrival to leaving. The
 * constructor lays the stored record over defaults, and the destructor saves. Money changes touch
 * only the wallet in memory; commitJournal compares it with the last journalled copy and writes
 * what is new. Results are made ahead into a queue, each with its origin noted, and notePlayed
 * uses that origin to move the player's place in the stream, so that unplayed results can be made
 * again.
 */
#include "slotsPlayer.h"

#include <Connection3.h>

#include <cstring>
#include <limits>

#include "machineFactory.h"
#include "leaverSaves.h"
#include "moneyJournal.h"
#include "playerFile.h"
#include "resultStreams.h"
#include "srvEnv.h"
#include "srvNames.h"
#include "srvText.h"

namespace QV_SERVER_NS {

const char* const kJournalDownText =
    "The server cannot record money right now, so spins and changes to your credits are paused. Your balance is "
    "safe; play goes on by itself as soon as the server can record again.";

namespace {

// Keeps a null pointer apart from an empty text: null becomes no value, "" an empty string.
std::optional<std::string> ownedCopy(const char* text)
{
    return text ? std::optional<std::string>(text) : std::nullopt;
}

bool fits32(int64_t v)
{
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// A name of its own for the streams of a player without a kept record, so
// that no two such players ever see the same results.
std::string transientOwner()
{
    // The name is one byte 0x01 and 32 hex digits, two for each random byte.
    uint8_t b[16] = {};
    systemRandomBytes(b, sizeof b);
    static const char hex[] = "0123456789abcdef";
    std::string s = "\x01";
    for (uint8_t c : b) {
        s.push_back(hex[c >> 4]);
        s.push_back(hex[c & 15]);
    }
    return s;
}

} // namespace

SlotsPlayer::SlotsPlayer(userList& users, const char* name, const char* guidName, Connection3* conn, uint32_t routingId,
                         userMessageListener* userListener, const char* requestedGroupName,
                         const char* requestedReservationId, bool, const char* owner, int uniqueId)
    : userQueue(users, name ? name : "", guidName ? guidName : "", conn, routingId, userListener, uint32_t(uniqueId)),
      resultCounter(0),
      chatLevel(0),
      ownerName(ownedCopy(owner)),
      requestedGroup(ownedCopy(requestedGroupName)),
      requestedReservation(ownedCopy(requestedReservationId))
{
    // Defaults go first because applyRecord replaces only those fields for which the record holds
    // an acceptable value.
    forceDefaultInfo();
    getInfofromDB();
    // This must follow the load, which may set recordUnread: keepsRecord then turns false, and the
    // player gets a passing name instead of the kept one.
    streamOwner = keepsRecord() ? getNormGuidName() : transientOwner();
    streams.journalAll();
    // The wallet as loaded counts as journalled, so the first commit writes money only if it has
    // changed since.
    journalledMoney = wallet;
    moneyJournalled = true;
}

SlotsPlayer::~SlotsPlayer()
{
    // The body runs while the members still exist; the save reads the wallet, the machine and the
    // streams.
    saveInfotoDB();
}

bool SlotsPlayer::isGuestName(const std::string& key)
{
    return srvIsGuestName(key);
}

bool SlotsPlayer::keepsRecord() const
{
    const std::string& key = getNormGuidName();
    return isStorableKey(key) && !isGuestName(key) && !recordUnread;
}

bool SlotsPlayer::commitJournal(bool syncNow)
{
    // True here means only that nothing stands in the way: guests, players whose record could not
    // be read and a closed journal write nothing.
    if (!keepsRecord() || !journalIsOpen())
        return true;
    journalMoney m;
    const playerMoney now = wallet;
    bool moneyChanged = journalBehind || !moneyJournalled || now != journalledMoney;
    // After a record that did not reach the journal, the next one carries
    // every stream: which of them it lacked is not known.
    m.streams = journalBehind ? streams.kept() : streams.takeUnjournalled();
    // With nothing new to write, a caller that wants a sync still passes the request on through an
    // empty append.
    if (!moneyChanged && m.streams.empty())
        return !syncNow || journalAppend(std::string(), true);
    m.key = getNormGuidName();
    m.bankroll = wallet.bankroll;
    m.credit = wallet.credit;
    m.denomination = wallet.denomination;
    if (!journalAppend(encodeJournalMoney(m), syncNow)) {
        // Stays set until a later commit succeeds, and makes that commit write the money even if
        // the wallet has returned to its last journalled value.
        journalBehind = true;
        return false;
    }
    if (journalBehind)
        streams.journalAll();
    journalBehind = false;
    journalledMoney = now;
    moneyJournalled = true;
    return true;
}

bool SlotsPlayer::moneyMayChange()
{
    if (journalAccepts())
        return true;
    // Once an outage: a client that keeps asking is not flooded.
    if (toldOutage != journalOutages()) {
        // Holds the number of the outage the player was told about, so a later outage, with
        // another number, is announced again.
        toldOutage = journalOutages();
        if (Connection3* conn = getConnection()) {
            std::string text = kJournalDownText;
            conn->sendMessage(&text, getRoutingID(), false);
        }
    }
    return false;
}

bool SlotsPlayer::journalEveryPlayer(userList& users)
{
    bool ok = true;
    for (userQueue* u = users.getHead(); u; u = u->getNext())
        if (auto* p = dynamic_cast<SlotsPlayer*>(u); p && p->keepsRecord()) {
            // Forces a full record, money and every kept stream, even for a player with no
            // changes.
            p->journalBehind = true;
            // The commit stands before ok, so one player's failure does not keep the rest from
            // being written. The closing append below comes first for the same reason.
            ok = p->commitJournal() && ok;
        }
    return journalAppend(std::string(), true) && ok && !journalDown();
}

void SlotsPlayer::forceDefaultInfo()
{
    // 2500000 cents is 25,000.00. The 400 credits of 100 cents, worth 400.00, are part of that
    // amount and not added to it.
    wallet = playerMoney{Money::cents(2500000), 400, 100};
    bonusCounters[0] = bonusCounters[1] = bonusCounters[2] = 0;
    spinCount = 1;
    machineChoice = 0;
    artLetter = 0;
    soundFlags = 15;
    spinSpeed = 1;
    bHighPay = 0;
    bMagnifyHint = 1;
    bHighPayWarning = 1;
    bNavCollapsed = 0;
    lastLines = 1;
    lastBetPerLine = 1;
    displayOffset = 0;
    machineDisplayOffset = 0;
}

bool SlotsPlayer::isValidDenomination(int32_t d)
{
    // Denominations are in cents: each value from 1 to 10, then only those listed below.
    if (d >= 1 && d <= 10)
        return true;
    for (int32_t v : {25, 50, 100, 500, 1000, 2000, 5000, 10000})
        if (d == v)
            return true;
    return false;
}

void SlotsPlayer::applyRecord(const PlayerRecord& rec, int version)
{
    const int32_t* w = rec.words;
    // Each of the two words replaces the one it stands for only when it is
    // positive; a pair no normal pair holds (more than 2^31 - 1 billions of
    // cents once the words are added) keeps the bankroll.
    Money::words stored = wallet.bankroll.toWords();
    if (w[pwBankroll] > 0)
        stored.units = w[pwBankroll];
    if (w[pwBillions] > 0)
        stored.billions = w[pwBillions];
    // If both words are zero or negative, stored is still the present bankroll, so a new player
    // keeps the default.
    if (Money read = Money::fromWords(stored.units, stored.billions); read.fitsWords())
        wallet.bankroll = read;
    if (w[pwCredits] >= 1 && w[pwCredits] <= 99999)
        wallet.credit = w[pwCredits];
    if (isValidDenomination(w[pwDenomination]))
        wallet.denomination = w[pwDenomination];
    // Credits are a share of the bankroll and cannot exceed it: 500 credits of 100 cents need
    // 50000 cents, so a bankroll of 40000 clears them. The test needs the bankroll and
    // denomination already taken over above.
    if (Money::cents(int64_t(wallet.credit) * wallet.denomination) > wallet.bankroll)
        wallet.credit = 0;
    bHighPay = w[pwHighPay] != 0;
    if (w[pwMachine] > 0) {
        // Only the wish is noted here; setMachine makes the machine object.
        machineChoice = w[pwMachine];
        machineWasAt = uint32_t(w[pwMachine]);
    }
    if (w[pwArtLetter] == 0 || w[pwArtLetter] == 0x31 || w[pwArtLetter] == 0x36 || w[pwArtLetter] == 0x38)
        artLetter = w[pwArtLetter];
    spinCount = w[pwSpins];
    // The unsigned cast makes a negative word huge, so one comparison refuses both ends: -1
    // becomes 4294967295.
    if (uint32_t(w[pwSoundFlags]) <= 15)
        soundFlags = uint16_t(w[pwSoundFlags]);
    if (uint32_t(w[pwSpinSpeed]) <= 2)
        spinSpeed = uint16_t(w[pwSpinSpeed]);
    bHighPayWarning = w[pwHighPayWarning] != 0;
    bNavCollapsed = w[pwNavCollapsed] != 0;
    if (w[pwLines] > 0)
        lastLines = w[pwLines];
    if (w[pwBetPerLine] > 0)
        lastBetPerLine = w[pwBetPerLine];
    if (w[pwDisplayOffset] != 0)
        displayOffset = w[pwDisplayOffset];
    if (w[pwMachineDisplayOffset] != 0)
        machineDisplayOffset = w[pwMachineDisplayOffset];
    // Records of an earlier version leave the hint at its default, which is on.
    if (version >= 2)
        bMagnifyHint = w[pwMagnifyHint] != 0;
}

PlayerRecord SlotsPlayer::toRecord() const
{
    PlayerRecord rec;
    rec.name = getNormGuidName();
    int32_t* w = rec.words;
    Money::words bankrollWords = wallet.bankroll.toWords();
    w[pwBankroll] = bankrollWords.units;
    w[pwBillions] = bankrollWords.billions;
    w[pwCredits] = wallet.credit;
    w[pwDenomination] = wallet.denomination;
    w[pwHighPay] = bHighPay != 0;
    // The machine in play is stored, not machineChoice. Without one the word is 0, which
    // applyRecord passes over.
    w[pwMachine] = machine ? int32_t(machine->machineId) : 0;
    w[pwArtLetter] = artLetter;
    w[pwSpins] = spinCount;
    w[pwSoundFlags] = int16_t(soundFlags);
    w[pwSpinSpeed] = int16_t(spinSpeed);
    w[pwHighPayWarning] = bHighPayWarning != 0;
    w[pwNavCollapsed] = bNavCollapsed != 0;
    w[pwLines] = lastLines;
    w[pwBetPerLine] = lastBetPerLine;
    w[pwDisplayOffset] = displayOffset;
    w[pwMachineDisplayOffset] = machineDisplayOffset;
    w[pwMagnifyHint] = bMagnifyHint != 0;
    return rec;
}

bool SlotsPlayer::getInfofromDB()
{
    if (getNormGuidName().empty() || isGuestName(getNormGuidName()))
        return false;
    // A save held back from an earlier leave of this name goes first.
    if (leaverSavesHeld())
        flushLeaverSaves();
    bool streamsUnread = false;
    streams.load(loadPlayerStreams(getNormGuidName(), &streamsUnread));
    if (streamsUnread) {
        // Playing on would hand out results already played.
        recordUnread = true;
        return false;
    }
    PlayerRecord rec;
    int version = 0;
    // A file that cannot be read is reported through recordUnread, which makes keepsRecord false
    // and stops saveInfotoDB from writing.
    if (!loadPlayerRecord(getNormGuidName(), rec, version, &recordUnread))
        return false;
    applyRecord(rec, version);
    return true;
}

bool SlotsPlayer::saveInfotoDB()
{
    if (getNormGuidName().empty() || isGuestName(getNormGuidName()))
        return false;
    // Played on defaults because the file could not be read on arrival:
    // writing them would replace the record the file still holds.
    if (recordUnread) {
        srvLog("ERROR: player \"%s\" not saved: the record could not be read when the player arrived",
               getNormGuidName().c_str());
        return false;
    }
    // Once the journal has the money and streams, the rewrite of the files
    // waits for the others who leave in the same pass; a journal that cannot
    // take them leaves the files to be written now.
    if (keepsRecord() && journalIsOpen() && commitJournal()) {
        queueLeaverSave(toRecord(), streams.kept());
        return true;
    }
    bool saved = savePlayerRecord(toRecord());
    // The streams are saved before saved is looked at, so a failed record does not keep them from
    // being written.
    return savePlayerStreams(getNormGuidName(), streams.kept()) && saved;
}

// Sets the credits alone and leaves the bankroll as it is, unlike incCredit.
bool SlotsPlayer::setCredit(int32_t n)
{
    if (n < 0)
        return false;
    wallet.credit = n;
    return true;
}

bool SlotsPlayer::incCredit(int32_t n)
{
    // Both sums are worked out and checked before either field changes, so a refusal leaves the
    // wallet whole. Ten credits at a denomination of 25 add 250 cents to the bankroll; a negative
    // n takes away from both. The sum is 64 bits wide so that it cannot overflow before the check.
    int64_t newCredit = int64_t(wallet.credit) + n;
    std::optional<Money> newAmount = wallet.bankroll.plusWithinWords(Money::cents(int64_t(n) * wallet.denomination));
    if (!fits32(newCredit) || !newAmount)
        return false;
    wallet.credit = int32_t(newCredit);
    wallet.bankroll = *newAmount;
    return true;
}

bool SlotsPlayer::incBankroll(Money amount)
{
    std::optional<Money> newAmount = wallet.bankroll.plusWithinWords(amount);
    if (!newAmount)
        return false;
    wallet.bankroll = *newAmount;
    return true;
}

bool SlotsPlayer::setCreditAt(int32_t credits, int32_t denomination)
{
    if (credits < 0 || !isValidDenomination(denomination))
        return false;
    wallet.credit = credits;
    wallet.denomination = denomination;
    return true;
}

bool SlotsPlayer::setMoney(const playerMoney& to)
{
    // Checked as a whole before the assignment, so the wallet never takes over part of a refused
    // set.
    if (to.credit < 0 || !isValidDenomination(to.denomination) || !to.bankroll.fitsWords())
        return false;
    wallet = to;
    return true;
}

void SlotsPlayer::setMachine(uint32_t machineIdWanted)
{
    // Queued results, their origins and the ledger belong to the old machine, so they go with it.
    // Restarting the made counts lets results that were never played be made again later.
    machine.reset();
    ledger = featureLedger();
    resultQueue.clear();
    origins.clear();
    streams.restartMade();
    machine = machineFactory::create(machineIdWanted);
    // The new machine starts where the oldest unplayed result was made.
    bool stateKept = false;
    // The factory may return no machine. stateKept tells a kept state of 0 from none at all;
    // without a kept state the machine stays as it was created.
    if (machine)
        if (uint32_t state = streams.playedOf(machine->machineId, kStateMode, &stateKept); stateKept)
            machine->setResultState(int32_t(state));
}

void SlotsPlayer::restartStreams()
{
    // The front's origin must be read before the queue and origins are cleared: it holds the
    // machine state from which the oldest unplayed result was made.
    if (machine && !resultQueue.empty())
        if (const resultOrigin* o = origins.find(resultQueue.front().number))
            machine->setResultState(o->stateBefore);
    resultQueue.clear();
    origins.clear();
    streams.restartMade();
}

std::unique_ptr<tag_SLOTS_RESULT> SlotsPlayer::MakeResultItem()
{
    if (!machine)
        return nullptr;
    const uint32_t id = machine->machineId;
    // Bit 0 is high pay and the bits above it are the machine's own mode, so mode 1 with high pay
    // gives 3. Each combination counts its results separately.
    const uint32_t mode = (bHighPay != 0 ? 1u : 0u) | machine->resultMode() << 1;
    // Taken before the result is made, because making it may change the machine's state.
    const resultOrigin origin{id, mode, streams.nextToMake(id, mode), machine->resultState()};
    std::optional<keyedRandom> stream;
    // The generator is built from the key, owner, machine, mode and sequence number, none of which
    // depends on when the result is made. Without a key the draws come from the server's shared
    // generator.
    if (const hmacKey* key = currentResultKey())
        stream.emplace(*key, streamOwner, id, mode, origin.seq);
    std::unique_ptr<tag_SLOTS_RESULT> result =
        machine->MakeResultItem(stream ? static_cast<slotsRandom&>(*stream) : serverRandom(), bHighPay != 0,
                                bonusCounters[0], bonusCounters[1], bonusCounters[2], spinCount);
    // Nothing has been counted yet, so the next attempt uses the same sequence number.
    if (!result)
        return nullptr;
    streams.countMade(id, mode);
    result->number = resultCounter;
    // Adding as unsigned wraps from 2147483647 to -2147483648, where a signed addition would be
    // undefined.
    resultCounter = int32_t(uint32_t(resultCounter) + 1);
    origins.add(result->number, origin);
    // The queue gets its own copy; the returned object belongs to the caller.
    resultQueue.push_back(*result);
    return result;
}

void SlotsPlayer::prefetchSpin() const
{
    // The player's own lines first (the connection and names of the user
    // entry, then what a spin works on): the rest are found through them.
    const char* self = reinterpret_cast<const char*>(this);
    // The range runs from machine to the end of streamOwner, so it covers whatever is declared
    // between them. Moving either member in the class changes what is fetched.
    const char* from = reinterpret_cast<const char*>(&machine);
    const char* to = reinterpret_cast<const char*>(&streamOwner + 1);
    prefetchLines(self, sizeof(userQueue));
    prefetchLines<true>(from, size_t(to - from));
    if (const SlotsMachine* m = machine.get())
        prefetchLines<true>(m, sizeof(SlotsMachine));
    resultQueue.prefetchEnds();
    origins.prefetchEnds();
    streams.prefetch();
    prefetchLines<true>(outbox.data(), sizeof(heldSend));
    prefetchLines(streamOwner.data(), streamOwner.size());
    prefetchLines(getNormGuidName().data(), getNormGuidName().size());
    prefetchLines(getConnection(), kLineBytes);
}

void SlotsPlayer::notePlayed(int32_t number)
{
    // An unknown number is ignored, and since the origin is erased below, reporting a result twice
    // has no further effect.
    const resultOrigin* found = origins.find(number);
    if (!found)
        return;
    // Copied because found points at the entry that erase removes.
    const resultOrigin o = *found;
    origins.erase(number);
    streams.notePlayed(o.machine, o.mode, o.seq);
    // The state a refill starts from is the one the new oldest was made in.
    int32_t state = machine ? machine->resultState() : 0;
    // Expects the played result to be off the queue already: after 6 is played with 7 and 8
    // waiting, the state from before 7 is kept. With an empty queue the machine's present state
    // serves.
    if (!resultQueue.empty())
        if (const resultOrigin* head = origins.find(resultQueue.front().number))
            state = head->stateBefore;
    // Stored under kStateMode beside the machine's other counts; setMachine reads it back when the
    // player returns to this machine.
    streams.keep(o.machine, kStateMode, uint32_t(state));
}

} // namespace QV_SERVER_NS
