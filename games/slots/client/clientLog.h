// The client's log line: the application's log when one exists.
#pragma once

namespace slotsClientNS {

// Logs a line to the application's log when one exists.
void clientLog(char const* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace slotsClientNS
