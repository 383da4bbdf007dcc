// The sequence numbers of each player's result streams, kept beside the
// per-player file in "druvslots.seq" (the per-player file keeps its own
// layout). The file: "SEQ" and a version byte 1, then per player a 16-bit
// key length, the key's bytes, a 32-bit count and that many entries of
// three 32-bit words (machine, mode, value), all most significant byte
// first. One entry per machine with the mode kStateMode holds the
// machine's result state at the oldest unplayed result.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "srvNamespace.h"

namespace QV_SERVER_NS {

constexpr uint32_t kStateMode = 0xFFFFFFFFu;

// (machine, mode) -> the next sequence number to play (or, for kStateMode,
// the machine's state).
using streamTable = std::map<std::pair<uint32_t, uint32_t>, uint32_t>;
using streamFile = std::map<std::string, streamTable>;

// False for anything cut short or not of this layout.
bool parseStreamFile(const std::string& bytes, streamFile& out);
std::string serializeStreamFile(const streamFile& players);

// The key's streams from the data folder's file (empty when there are none;
// a damaged file is moved aside). unreadable: the file is there but could
// not be read.
streamTable loadPlayerStreams(const std::string& key, bool* unreadable = nullptr);
// Replaces the key's streams in the file; false (logged) when it cannot.
bool savePlayerStreams(const std::string& key, const streamTable& streams);
// Replaces many players' streams in one rewrite.
bool savePlayersStreams(const streamFile& players);
// Merges many players' streams in one rewrite.
bool mergePlayerStreams(const streamFile& changes);

} // namespace QV_SERVER_NS
