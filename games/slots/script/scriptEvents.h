// The script events' kinds and fixed ids for the C++ that raises them.
#pragma once

#include <cstdint>

namespace slotsvm::scriptEvent {

#define EVENT(cppName, kind, scriptName) inline constexpr std::uint32_t cppName = kind;
#define EVENT_ID(cppName, id, scriptName) inline constexpr std::int32_t cppName = id;
#include "events.def"

} // namespace slotsvm::scriptEvent
