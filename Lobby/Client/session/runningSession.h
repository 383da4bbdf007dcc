// The session the program runs, or null between sessions. Only the program's
// entries name it: the code no caller can hand a session (the event handler,
// the start and the login that makes the session, the services a game module
// calls through plain function pointers). Everything else is handed the
// session it serves. The files that include this header are listed in
// docs/writable-objects.md, and the CTest running_session_check holds the
// tree to that list.
#pragma once

namespace lobbyClientNS {

class Client;
extern Client* client;

} // namespace lobbyClientNS
