/*
 * Keeps one fixed-layout record per player in a single data file and turns its image into records
 * and back. Reading walks the image with one scanner, which both the lookup of a single player and
 * the full parse use. There is no update in place: a change reads the whole file, edits the
 * records in memory and replaces the file. A file that is there but cannot be read stops such a
 * change, while a damaged one is first moved aside and then counts as absent.
 */
#include "playerFile.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "slotsFiles.h"
#include "srvEnv.h"

namespace QV_SERVER_NS {

namespace {

const char* const kPlayerFile = "druvslots.db";

// The casts to uint8_t keep a byte of 0x80 or more from being sign-extended over the higher ones.
// The bytes 00 26 25 A0 give 2500000.
int32_t readBE32(const char* p)
{
    return int32_t(uint32_t(uint8_t(p[0])) << 24 | uint32_t(uint8_t(p[1])) << 16 | uint32_t(uint8_t(p[2])) << 8 |
                   uint32_t(uint8_t(p[3])));
}

// Shifts an unsigned copy, so negative values keep their bit pattern and readBE32 returns the same
// number; 400 is written as 00 00 01 90.
void appendBE32(std::string& b, int32_t value)
{
    uint32_t v = uint32_t(value);
    char w[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    b.append(w, 4);
}

// Walks the records of an image; visit(name, wordBytes) returns false to
// stop. The name ends at exactly one CR or LF byte, so words that begin
// with 0x0A or 0x0D are read as words.
template <class Visit>
playerFileState scanPlayerFile(const std::string& bytes, int& version, Visit visit)
{
    // The length test comes first so that the header bytes may be indexed. The version is read as
    // a signed byte, so 1 to 127 pass and 0 or 0x80 and above are a bad header.
    if (bytes.size() < 5 || bytes[0] != 0 || bytes.compare(2, 3, "JTX") != 0 || int8_t(bytes[1]) < 1)
        return playerFileState::badHeader;
    version = int8_t(bytes[1]);
    // Version 1 records are one word shorter; every later version is read with the full layout. A
    // wrong size here would put the start of each following name inside the words.
    const size_t recordBytes = (version == 1 ? kPlayerWords - 1 : kPlayerWords) * 4;
    const char* data = bytes.data();
    const size_t size = bytes.size();
    size_t pos = 5;
    while (pos < size) {
        size_t end = pos;
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        // The test for a missing terminator must stay first: with end below size, end + 1 is at
        // most size and the unsigned subtraction cannot wrap.
        if (end == size || size - (end + 1) < recordBytes)
            return playerFileState::shortRecord;
        // The view points into the image, so a visitor that keeps the name must copy it.
        std::string_view name(data + pos, end - pos);
        const char* wordBytes = data + end + 1;
        // With the name "ab" at offset 5, its terminator is at 7, the words start at 8 and the
        // next name at 8 + recordBytes.
        pos = end + 1 + recordBytes;
        if (!visit(name, wordBytes))
            break;
    }
    return playerFileState::ok;
}

// For version 1 the last element of words is not written and keeps what the caller had there.
void readWords(const char* wordBytes, int version, int32_t* words)
{
    for (int i = 0; i < (version == 1 ? kPlayerWords - 1 : kPlayerWords); ++i)
        words[i] = readBE32(wordBytes + 4 * i);
}

// Brings a parsed record to what version 2 stores: the three flags become 0 or 1, and a version 1
// record gets the same magnify hint as a new player. Needed because serializePlayerFile writes
// version 2 whatever was read.
void toStoredForm(PlayerRecord& rec, int version)
{
    for (int w : {pwHighPay, pwHighPayWarning, pwNavCollapsed})
        rec.words[w] = rec.words[w] != 0;
    if (version < 2)
        rec.words[pwMagnifyHint] = 1;
}

enum class fileImage { ok, absent, unreadable };

// The file's image. absent: no file, or a damaged one now moved aside;
// unreadable (logged): a file that is there but could not be read, or a
// damaged one that could not be moved aside, which must not be written over.
fileImage readPlayerFile(const std::string& key, std::string& bytes, int& version, bool scanWhole,
                         const std::string& path)
{
    std::string why;
    fileRead r = readWholeFile(path, bytes, why);
    if (r == fileRead::missing)
        return fileImage::absent;
    if (r == fileRead::failed) {
        srvLog("ERROR: could not read player \"%s\" from %s: %s", key.c_str(), path.c_str(), why.c_str());
        return fileImage::unreadable;
    }
    // Without the whole scan, version is not set and damage is not looked for; the caller scans
    // the image itself.
    if (!scanWhole)
        return fileImage::ok;
    playerFileState s = scanPlayerFile(bytes, version, [](std::string_view, const char*) { return true; });
    if (s == playerFileState::ok)
        return fileImage::ok;
    std::string aside = moveAside(path);
    srvLog("ERROR: player file %s is damaged (%s) while handling player \"%s\"; moved to %s", path.c_str(),
           s == playerFileState::badHeader ? "bad header" : "last record cut short", key.c_str(),
           aside.empty() ? "(could not move it)" : aside.c_str());
    // Once the damaged file is out of the way a new one may be written in its place. If it could
    // not be moved, writing would destroy what can still be recovered from it.
    return aside.empty() ? fileImage::unreadable : fileImage::absent;
}

} // namespace

// Appends to records without clearing it. On a short last record the whole ones before it are
// already in records, and the returned state tells of the damage.
playerFileState parsePlayerFile(const std::string& bytes, int& version, std::vector<PlayerRecord>& records,
                                int& emptyNames)
{
    emptyNames = 0;
    int ver = 0;
    playerFileState s = scanPlayerFile(bytes, ver, [&](std::string_view name, const char* wordBytes) {
        if (name.empty()) {
            ++emptyNames;
            return true;
        }
        PlayerRecord rec;
        rec.name.assign(name);
        readWords(wordBytes, ver, rec.words);
        toStoredForm(rec, ver);
        records.push_back(std::move(rec));
        return true;
    });
    version = ver;
    return s;
}

std::string serializePlayerFile(const std::vector<PlayerRecord>& records)
{
    // The explicit length is needed because the header starts with a zero byte, at which a plain C
    // string would end.
    std::string out("\x00\x02JTX", 5);
    out.reserve(5 + records.size() * 80);
    for (const PlayerRecord& rec : records) {
        out += rec.name;
        out += '\r';
        for (int32_t w : rec.words)
            appendBE32(out, w);
    }
    return out;
}

// Control bytes are refused because a CR or LF in a name would end it early and shift the words
// after it. Bytes from 0x80 up pass, so UTF-8 names can be stored; the cast keeps them from
// comparing as negative.
bool isStorableKey(const std::string& key)
{
    if (key.empty())
        return false;
    for (char c : key)
        if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F)
            return false;
    return true;
}

// Returns the first record of that name with its words as stored, not passed through toStoredForm,
// and hands out the version so the caller can tell a shorter version 1 record. False with
// unreadable unset means the player has no record and may be treated as new.
bool loadPlayerRecord(const std::string& key, PlayerRecord& out, int& version, bool* unreadable)
{
    if (unreadable)
        *unreadable = false;
    if (!isStorableKey(key))
        return false;
    std::string path = slotsDataPath(kPlayerFile), bytes;
    fileImage image = readPlayerFile(key, bytes, version, false, path);
    if (image != fileImage::ok) {
        if (unreadable)
            *unreadable = image == fileImage::unreadable;
        return false;
    }
    bool found = false;
    int ver = 0;
    // The visitor stops at the match, so damage further on does not keep this player from loading.
    playerFileState s = scanPlayerFile(bytes, ver, [&](std::string_view name, const char* wordBytes) {
        if (name != key)
            return true;
        out.name = key;
        readWords(wordBytes, ver, out.words);
        found = true;
        return false;
    });
    if (!found && s != playerFileState::ok) {
        // Only a damage before the record is noticed here; moves it aside.
        if (readPlayerFile(key, bytes, version, true, path) == fileImage::unreadable && unreadable)
            *unreadable = true;
        return false;
    }
    version = ver;
    return found;
}

bool savePlayerRecord(const PlayerRecord& own)
{
    return savePlayerRecords({own});
}

namespace {

// Counts attempts to replace the file, failed ones included, from both functions that write it.
size_t rewrites = 0;

std::string namesOf(const std::vector<PlayerRecord>& saves)
{
    std::string names;
    for (const PlayerRecord& r : saves)
        names += (names.empty() ? "\"" : ", \"") + r.name + "\"";
    return saves.size() == 1 ? "player " + names : "players " + names;
}

} // namespace

size_t playerFileRewrites()
{
    return rewrites;
}

// Replaces the records of the given players and carries the others over, in one rewrite however
// many are saved. With no storable name it returns false and leaves the file untouched.
bool savePlayerRecords(const std::vector<PlayerRecord>& owns)
{
    std::vector<PlayerRecord> saves;
    std::set<std::string> saved;
    for (const PlayerRecord& own : owns) {
        if (isStorableKey(own.name))
            saves.push_back(own), saved.insert(own.name);
        else if (!own.name.empty())
            srvLog("WARNING: player name \"%s\" cannot be stored; not saved", own.name.c_str());
    }
    if (saves.empty())
        return false;
    std::string path = slotsDataPath(kPlayerFile), bytes;
    std::vector<PlayerRecord> records;
    int version = 2, emptyNames = 0;
    fileImage image = readPlayerFile(saves.front().name, bytes, version, true, path);
    if (image == fileImage::unreadable) {
        // Writing now would keep these records alone and lose every other one.
        srvLog("ERROR: %s not saved: %s could not be read, so it is left as it is", namesOf(saves).c_str(),
               path.c_str());
        return false;
    }
    if (image == fileImage::ok) {
        parsePlayerFile(bytes, version, records, emptyNames);
        if (emptyNames)
            srvLog("WARNING: player file %s held %d record(s) without a name; dropped", path.c_str(), emptyNames);
    }
    std::vector<PlayerRecord> out;
    out.reserve(records.size() + saves.size());
    // Every old record of a saved name is dropped, duplicates too. The rest are carried over last
    // to first and the saved ones follow: a file of A, B, C in which B is saved becomes C, A, B.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (!saved.count(it->name))
            out.push_back(std::move(*it));
    out.insert(out.end(), saves.begin(), saves.end());
    std::string why;
    ++rewrites;
    if (!replaceFile(path, serializePlayerFile(out), why)) {
        srvLog("ERROR: could not save %s to %s: %s", namesOf(saves).c_str(), path.c_str(), why.c_str());
        return false;
    }
    // False also when a name was skipped as unstorable, although the other records have been
    // written by then.
    return owns.size() == saves.size();
}

// The words not set here keep what PlayerRecord starts with.
PlayerRecord defaultPlayerRecord(const std::string& key)
{
    PlayerRecord rec;
    rec.name = key;
    int32_t* w = rec.words;
    w[pwBankroll] = 2500000;
    w[pwCredits] = 400;
    w[pwDenomination] = 100;
    w[pwSpins] = 1;
    w[pwSoundFlags] = 15;
    w[pwSpinSpeed] = 1;
    w[pwHighPayWarning] = 1;
    w[pwLines] = 1;
    w[pwBetPerLine] = 1;
    w[pwMagnifyHint] = 1;
    return rec;
}

// Changes the four money words alone, so the player's other settings survive, and keeps the order
// of the records. An empty map succeeds without touching the file; keys that cannot be stored are
// skipped and do not make it fail.
bool setPlayersMoney(const std::map<std::string, playerMoney>& money)
{
    if (money.empty())
        return true;
    std::string path = slotsDataPath(kPlayerFile), bytes;
    std::vector<PlayerRecord> records;
    int version = 2, emptyNames = 0;
    const std::string& firstKey = money.begin()->first;
    fileImage image = readPlayerFile(firstKey, bytes, version, true, path);
    if (image == fileImage::unreadable) {
        srvLog("ERROR: the money journal could not be applied: %s could not be read", path.c_str());
        return false;
    }
    if (image == fileImage::ok)
        parsePlayerFile(bytes, version, records, emptyNames);
    for (const auto& entry : money) {
        const std::string& key = entry.first;
        const playerMoney& m = entry.second;
        if (!isStorableKey(key))
            continue;
        // Takes the first record of the name, the same one loadPlayerRecord finds.
        auto it = std::find_if(records.begin(), records.end(), [&](const PlayerRecord& r) { return r.name == key; });
        if (it == records.end())
            it = records.insert(records.end(), defaultPlayerRecord(key));
        // The bankroll spans two words, which must be written together, or the stored amount would
        // mix old and new.
        Money::words bankroll = m.bankroll.toWords();
        it->words[pwBankroll] = bankroll.units;
        it->words[pwBillions] = bankroll.billions;
        it->words[pwCredits] = m.credit;
        it->words[pwDenomination] = m.denomination;
    }
    std::string why;
    ++rewrites;
    if (!replaceFile(path, serializePlayerFile(records), why)) {
        srvLog("ERROR: the money journal could not be applied to %s: %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

} // namespace QV_SERVER_NS
