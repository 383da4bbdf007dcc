// The dialog demo's script: lines of input turned into SDL events (pushed
// by the play-file runner's input code).
#include "scriptRunner.h"

#include <fstream>
#include <sstream>

#include "mApp.h"
#include "sdlInput.h"

namespace demo {

namespace {

using qvplay::settle;

// Runs one script line; false leaves a bare message in error, which runScript prefixes with the
// path and line number.
bool line(std::string const& text, std::string& error)
{
    std::istringstream in(text);
    std::string cmd;
    // A blank line fails the extraction, so cmd[0] is read only when cmd holds at least one
    // character.
    if (!(in >> cmd) || cmd[0] == '#')
        return true;
    int x = 0, y = 0;
    if (cmd == "move" || cmd == "down" || cmd == "up" || cmd == "click") {
        if (!(in >> x >> y)) {
            error = "\"" + cmd + "\" needs X Y";
            return false;
        }
        if (cmd == "move")
            qvplay::mouseMove(x, y);
        // A click passes this test and the next, so its press comes before its release at the same
        // point.
        if (cmd == "down" || cmd == "click")
            qvplay::mouseDown(x, y);
        if (cmd == "up" || cmd == "click")
            qvplay::mouseUp(x, y);
        return true;
    }
    if (cmd == "key") {
        std::string name;
        if (!(in >> name)) {
            error = "\"key\" needs a key name";
            return false;
        }
        return qvplay::pressKey(name, error);
    }
    if (cmd == "type") {
        std::string rest;
        in.get(); // the one blank after the command; the rest is typed as it stands
        std::getline(in, rest);
        qvplay::typeText(rest);
        return true;
    }
    if (cmd == "close") {
        qvplay::closeWindow();
        return true;
    }
    if (cmd == "wait") {
        int ms = 0;
        // The range is checked while ms is signed; a negative value cast to unsigned would become
        // a huge wait.
        if (!(in >> ms) || ms < 0 || ms > 60000) {
            error = "\"wait\" needs 0 to 60000 ms";
            return false;
        }
        settle(static_cast<std::uint32_t>(ms));
        return true;
    }
    error = "unknown command \"" + cmd + "\"";
    return false;
}

} // namespace

bool runScript(std::string const& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string text;
    int number = 0;
    // Quit is tested before reading, so a script cut short by a quit still returns true.
    while (!Qor::mApp::app->isQuitRequested() && std::getline(in, text)) {
        ++number;
        // getline leaves the CR of a CRLF ending, which "type" would otherwise pass on as text.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        if (!line(text, error)) {
            error = path + ":" + std::to_string(number) + ": " + error;
            return false;
        }
    }
    if (!Qor::mApp::app->isQuitRequested())
        settle(50);
    return true;
}

} // namespace demo
