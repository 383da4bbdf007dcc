// The byte code of lobby_client_messages_fuzz, shared with its seed writer:
// each step is an operation byte, a 16-bit big-endian length and that many
// bytes.
#pragma once

namespace clientfuzz {

enum Step {
    frame = 0,  // a whole frame, decoded by the session's codec object
    body = 1,   // a table index (2 bytes) and the body of a frame of that id
    line = 2,   // a raw text line
    clock = 3,  // the first byte times 100 ms on the clock
    login = 4,  // the connection succeeds (the login record goes out)
    drop = 5,   // the connection drops
    answer = 6, // the player answers a confirmation with the bytes as code
};

} // namespace clientfuzz
