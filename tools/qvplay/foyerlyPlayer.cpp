// foyerly_player: the lobby client, whole, driven by a play file - for tests
// and screenshots of the real window.
//
//   foyerly_player PLAYFILE [--shots DIR] [--meet DIR] [-- PROGRAM ARGUMENTS]
//
// What follows "--" reaches the program as its own command line (its
// switches, such as the media-centre start "/mce").
// Plays that run at the same time meet in the --meet folder: one play's
// `signal NAME` makes a file there that another's `wait signal NAME` sees.
// The program runs as it always does (framework, window, login, session);
// the play file's steps run between its main-loop steps. A fault in the
// play file is reported with its line and gives status 1; once the steps
// are done the program is asked to quit.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "MHTMLChatCtl.h"
#include "chatQueue.h"
#include "client.h"
#include "runningSession.h"
#include "demoApp.h"
#include "lobbyControls.h"
#include "mApp.h"
#include "mLayer.h"
#include "mEvent.h"
#include "playFile.h"
#include "program.h"

namespace {

constexpr char const* kUsage = "usage: foyerly_player PLAYFILE [--shots DIR] [--meet DIR] [-- PROGRAM ARGUMENTS]\n";

// The lines of a game's shown chat views (the lobby window is gone while a
// game runs): each page's text, a line break a new line, tags left out.
void gameChatText(Qor::mLayer* from, std::string& out)
{
    if (auto* view = dynamic_cast<Qor::html::MHTMLChatCtl*>(from); view && view->isVisible()) {
        std::string const& page = view->chatView().source();
        for (std::size_t at = 0; at < page.size();) {
            if (page[at] == '<') {
                std::size_t const close = page.find('>', at);
                if (close == std::string::npos)
                    break;
                if (page.compare(at, 4, "<br>") == 0 || page.compare(at, 4, "<BR>") == 0)
                    out += "\n";
                at = close + 1;
                continue;
            }
            bool entity = false;
            for (auto [code, c] : {std::pair{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}})
                if (!entity && page.compare(at, std::strlen(code), code) == 0) {
                    out += c;
                    at += std::strlen(code);
                    entity = true;
                }
            if (!entity)
                out += page[at++];
        }
        out += "\n";
    }
    if (!Qor::mLayer::hasChildren(from->getType()))
        return;
    for (Qor::mLayer* l = static_cast<Qor::mCompLayer*>(from)->getFirstChild(); l; l = l->getNext())
        gameChatText(l, out);
}

// The lobby chat and the group chat as the play file's "wait chat" reads
// them: one line "NAME: TEXT" (a notice has no name) each; while a game
// runs, the lines of its chat.
std::string lobbyChatText()
{
    std::string out;
    lobbyClientNS::Client const* c = lobbyClientNS::client;
    if (!c || !c->lobbyWindow()) {
        if (Qor::mApp::display)
            gameChatText(Qor::mApp::display, out);
        return out;
    }
    for (lobbyClientNS::cChatQueue const* q : {c->lobbyWindow()->chatQueue, c->lobbyWindow()->groupChatQueue})
        for (lobbyClientNS::cChatQueueItem const* p = q ? q->oldest() : nullptr; p; p = p->next)
            out += (p->name.empty() ? p->text : p->name + ": " + p->text) + "\n";
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    std::string playPath;
    qvplay::playOptions options;
    options.chatText = lobbyChatText;
    std::vector<char const*> program{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--")) {
            program.insert(program.end(), argv + i + 1, argv + argc);
            break;
        }
        if (!std::strcmp(argv[i], "--shots") && i + 1 < argc)
            options.shotsDir = argv[++i];
        else if (!std::strcmp(argv[i], "--meet") && i + 1 < argc)
            options.meetDir = argv[++i];
        else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h"))
            return std::fputs(kUsage, stdout) < 0;
        else if (argv[i][0] != '-' && playPath.empty())
            playPath = argv[i];
        else
            return std::fputs(kUsage, stderr), 2;
    }
    if (playPath.empty())
        return std::fputs(kUsage, stderr), 2;
    std::vector<qvplay::step> steps;
    try {
        std::ifstream in(playPath, std::ios::binary);
        if (!in)
            throw qvplay::playError(playPath + ": cannot read the play file");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        steps = qvplay::parsePlay(text, playPath);
    } catch (qvplay::playError const& e) {
        std::fprintf(stderr, "foyerly_player: %s\n", e.what());
        return 2;
    }
    bool failed = false;
    int result = lobbyClientNS::runFoyerly(int(program.size()), program.data(), [&] {
        demoapp::waitShown(*Qor::mApp::display);
        try {
            qvplay::runPlay(steps, options);
        } catch (qvplay::playError const& e) {
            std::fprintf(stderr, "foyerly_player: %s\n", e.what());
            failed = true;
        }
        if (!Qor::mApp::app->isQuitRequested())
            Qor::mEvent::post(new Qor::mSysEvent(Qor::mSysEvent::seQuit, nullptr));
    });
    return failed ? 1 : result;
}
