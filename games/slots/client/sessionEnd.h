// The end of the session from every path, and the callbacks' guard that
// defers an end asked for while the session is on the stack.
#pragma once

#include <exception>

#include <mError.h>

namespace slotsClientNS {

// Ends the session. Inside a networking callback, a timer or an event
// handler the session is on the stack: the end is marked and a one-shot
// timer deletes the session on the next main-loop step.
void ClientShutdown(char const* reason, ...) __attribute__((format(printf, 1, 2)));
// Shows the error in the fatal-error dialog and leaves the program through
// the lobby; without a session it ends the session instead.
void ProgramShutdown(Qor::mError* error);
// Whether a session end is pending.
bool clientEndPending();

// Marks a callback on the stack for the duration of a scope, so that an end
// of the session asked inside it is deferred.
class callbackScope {
public:
    callbackScope();
    ~callbackScope();
    callbackScope(callbackScope const&) = delete;
    callbackScope& operator=(callbackScope const&) = delete;
};

// Runs a callback body: a framework error ends the program through
// ProgramShutdown, any other exception is logged with "ERROR:" first.
template <typename Body>
void guardedCallback(char const* where, Body&& body);
void reportCallbackError(char const* where, Qor::mError* error, char const* what);

template <typename Body>
void guardedCallback(char const* where, Body&& body)
{
    callbackScope scope;
    try {
        body();
    } catch (Qor::mError& e) {
        reportCallbackError(where, &e, nullptr);
    } catch (std::exception& e) {
        reportCallbackError(where, nullptr, e.what());
    } catch (...) {
        reportCallbackError(where, nullptr, "unknown exception");
    }
}

} // namespace slotsClientNS
