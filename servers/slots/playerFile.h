// The per-player file "druvslots.db" of the data folder: the header 00 02
// "JTX" (version 2; older files carry 1), then records one after the other,
// each the player's key name ended by one carriage return and 17 signed
// 32-bit words, most significant byte first (16 in version-1 files). There
// is no count or index: a load scans to the player's record, a save reads
// every record and writes the file anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "money.h"
#include "srvNamespace.h"

namespace QV_SERVER_NS {

using qvMoney::Money;

constexpr int kPlayerWords = 17;

// Word numbers of a record.
enum playerWord {
    pwBankroll = 0,
    pwBillions = 1,
    pwCredits = 2,
    pwDenomination = 3,
    pwHighPay = 4,
    pwMachine = 5,
    pwArtLetter = 6,
    pwSpins = 7,
    pwSoundFlags = 8,
    pwSpinSpeed = 9,
    pwHighPayWarning = 10,
    pwNavCollapsed = 11,
    pwLines = 12,
    pwBetPerLine = 13,
    pwDisplayOffset = 14,
    pwMachineDisplayOffset = 15,
    pwMagnifyHint = 16,
};

struct PlayerRecord {
    std::string name;
    int32_t words[kPlayerWords] = {};
};

enum class playerFileState { ok, badHeader, shortRecord };

// The records of a file image. Empty name lines are skipped and counted.
// Version-1 records get word 16 = 1 and every record's words 4, 10 and 11
// are reduced to 0 or 1, as a rewrite stores them.
playerFileState parsePlayerFile(const std::string& bytes, int& version, std::vector<PlayerRecord>& records,
                                int& emptyNames);

// A version-2 image of the records in order.
std::string serializePlayerFile(const std::vector<PlayerRecord>& records);

// A key that can stand in the file: not empty, no byte below 0x20, no 0x7F.
bool isStorableKey(const std::string& key);

// The first record of the key in the file, with the file's version: false
// when the file or the record is absent (a damaged file is moved aside).
// unreadable, when given, tells a file that is there but could not be read.
bool loadPlayerRecord(const std::string& key, PlayerRecord& out, int& version, bool* unreadable = nullptr);

// Rewrites the file with every other record (in the reverse of their order,
// a name that occurs twice staying twice) and this one last. False, logged,
// with the old file intact, when it cannot be read or written.
bool savePlayerRecord(const PlayerRecord& own);
// Many players' records in one rewrite, in the given order after the rest.
bool savePlayerRecords(const std::vector<PlayerRecord>& owns);
// The rewrites of the file this run, for the statistics.
size_t playerFileRewrites();

// A record of the values a new player starts with.
PlayerRecord defaultPlayerRecord(const std::string& key);

// A player's money: what the journal records and the file's money words
// hold.
struct playerMoney {
    Money bankroll;
    int32_t credit = 0, denomination = 0;
    bool operator==(const playerMoney&) const = default;
};
// Sets the money words of each key's first record (a key without one gets
// a record of construction values, appended) in one safe rewrite that
// keeps every other record in its place. False (logged) when the file
// could not be read or written.
bool setPlayersMoney(const std::map<std::string, playerMoney>& money);

} // namespace QV_SERVER_NS
