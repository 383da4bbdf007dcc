/*
 * Works on the stream file as a whole: each operation parses the full image into one map, and a
 * save changes that map and writes a new image. Loading hands back a copy of one key's table. The
 * saving functions read first so that the other keys survive, and give up when the file is
 * unreadable, because writing then would drop those keys. An absent file counts as an empty map,
 * and so does a damaged one once it has been moved aside.
 */
#include "playerStreams.h"

#include "slotsFiles.h"
#include "srvEnv.h"

namespace QV_SERVER_NS {

namespace {

const char* const kStreamFile = "druvslots.seq";
const char kMagic[4] = {'S', 'E', 'Q', 1};

uint32_t be32At(const std::string& b, size_t at)
{
    // The casts to uint8_t keep a byte above 0x7F from being sign-extended where char is signed.
    // The caller must have checked that four bytes are left.
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint32_t(uint8_t(b[at + 3]));
}

void putBE32(std::string& b, uint32_t v)
{
    char w[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    b.append(w, 4);
}

enum class image { ok, absent, unreadable };

image readStreamFile(streamFile& out)
{
    std::string path = slotsDataPath(kStreamFile), bytes, why;
    fileRead r = readWholeFile(path, bytes, why);
    if (r == fileRead::missing)
        return image::absent;
    if (r == fileRead::failed) {
        srvLog("ERROR: could not read the result streams from %s: %s", path.c_str(), why.c_str());
        return image::unreadable;
    }
    if (parseStreamFile(bytes, out))
        return image::ok;
    // The parser fills the map as it goes, so a failure halfway leaves entries that must not pass
    // for the file's content.
    out.clear();
    std::string aside = moveAside(path);
    srvLog("ERROR: result stream file %s is damaged; moved to %s", path.c_str(),
           aside.empty() ? "(could not move it)" : aside.c_str());
    // A damaged file that could not be moved counts as unreadable, so that a save does not write
    // over it.
    return aside.empty() ? image::unreadable : image::absent;
}

bool writeStreamFile(const streamFile& all)
{
    std::string path = slotsDataPath(kStreamFile), why;
    if (replaceFile(path, serializeStreamFile(all), why))
        return true;
    srvLog("ERROR: could not save the result streams to %s: %s", path.c_str(), why.c_str());
    return false;
}

} // namespace

bool parseStreamFile(const std::string& b, streamFile& out)
{
    if (b.size() < 4 || b.compare(0, 4, kMagic, 4) != 0)
        return false;
    size_t at = 4;
    while (at < b.size()) {
        if (b.size() - at < 2)
            return false;
        size_t keyLen = size_t(uint8_t(b[at])) << 8 | uint8_t(b[at + 1]);
        at += 2;
        if (b.size() - at < keyLen + 4)
            return false;
        std::string key = b.substr(at, keyLen);
        at += keyLen;
        uint32_t count = be32At(b, at);
        at += 4;
        // Dividing avoids a product that could overflow. With 30 bytes left there is room for 2
        // entries, so a count of 3 is refused before the loop reads anything.
        if ((b.size() - at) / 12 < count)
            return false;
        // A key that occurs twice ends up in one table, where the later value of an entry wins.
        streamTable& t = out[key];
        for (uint32_t i = 0; i < count; ++i, at += 12)
            t[{be32At(b, at), be32At(b, at + 4)}] = be32At(b, at + 8);
    }
    return true;
}

std::string serializeStreamFile(const streamFile& players)
{
    std::string out(kMagic, 4);
    for (const auto& [key, streams] : players) {
        // A longer key does not fit the 16-bit length; a cut-off length would make the parser
        // misread all that follows.
        if (key.size() > 0xFFFF)
            continue;
        out.push_back(char(key.size() >> 8));
        out.push_back(char(key.size()));
        out += key;
        putBE32(out, uint32_t(streams.size()));
        for (const auto& [id, value] : streams) {
            putBE32(out, id.first);
            putBE32(out, id.second);
            putBE32(out, value);
        }
    }
    return out;
}

streamTable loadPlayerStreams(const std::string& key, bool* unreadable)
{
    streamFile all;
    image r = readStreamFile(all);
    if (unreadable)
        *unreadable = r == image::unreadable;
    auto it = all.find(key);
    return it == all.end() ? streamTable() : it->second;
}

bool savePlayerStreams(const std::string& key, const streamTable& streams)
{
    return savePlayersStreams(streamFile{{key, streams}});
}

bool savePlayersStreams(const streamFile& players)
{
    if (players.empty())
        return true;
    streamFile all;
    if (readStreamFile(all) == image::unreadable)
        return false;
    for (const auto& [key, streams] : players)
        all[key] = streams;
    return writeStreamFile(all);
}

bool mergePlayerStreams(const streamFile& changes)
{
    if (changes.empty())
        return true;
    streamFile all;
    if (readStreamFile(all) == image::unreadable)
        return false;
    // Entries not named in the changes keep their values, whereas savePlayersStreams puts a new
    // table in place of the old one.
    for (const auto& [key, streams] : changes)
        for (const auto& [id, value] : streams)
            all[key][id] = value;
    return writeStreamFile(all);
}

} // namespace QV_SERVER_NS
