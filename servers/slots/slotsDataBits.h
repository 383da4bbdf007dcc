// The slots server's meanings of the framework user record's flag word.
#pragma once

#include <cstdint>

#include "srvNamespace.h"

namespace QV_SERVER_NS {

constexpr uint32_t pingPending = 0x1;
constexpr uint32_t awaitingLobbyInfo = 0x2;
constexpr uint32_t reservedBit = 0x4;
constexpr uint32_t awaitingDbData = 0x8;
constexpr uint32_t disconnectPending = 0x10;
constexpr uint32_t squelched = 0x20;
constexpr uint32_t sysopBit = 0x40;
constexpr uint32_t proxyRecord = 0x20000000;
constexpr uint32_t seatedBit = 0x80000000;
// A record with any of these is skipped by pings, seating, chat and lists.
constexpr uint32_t notReadyBits = 0x2000001e;

} // namespace QV_SERVER_NS
