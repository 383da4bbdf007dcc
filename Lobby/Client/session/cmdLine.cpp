#include "cmdLine.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lobbyDialogs.h"
#include "mApp.h"
#include "mFile.h"
#include "mLatin1.h"
#include "mDisplay.h"
#include "mError.h"
#include "mStream.h"
#include "runState.h"

namespace lobbyClientNS {

cmdLineLogin::~cmdLineLogin()
{
    std::fill(password.begin(), password.end(), '\0');
}

cmdLineOptions& cmdLine()
{
    return run().cmdLine;
}

namespace {

// The substitute for a character without a byte (cmdLineText) is part of
// the word it stands in, so that a name holding one is refused whole.
bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32 && c != Qor::kNoLatin1Char;
}

// Case-blind prefix test of the switch name after the '/'.
bool switchIs(char const* p, char const* name)
{
    for (; *name; ++p, ++name)
        if (std::tolower(static_cast<unsigned char>(*p)) != *name)
            return false;
    return true;
}

// The value of a switch into a buffer of `size`, with its cut; returns the
// position after it.
char const* takeValue(char const* p, char* dst, int size)
{
    return getNextArg(p, dst, size);
}

char const* takeValue(char const* p, std::string& dst, int size)
{
    std::unique_ptr<char[]> buf(new char[static_cast<size_t>(size)]);
    p = getNextArg(p, buf.get(), size);
    dst = buf.get();
    return p;
}

void logNote(char const* text)
{
    if (Qor::mApp::app)
        Qor::mApp::app->writeLog("%s", text);
}

// The folders a command-line file is looked for in, in order: the search
// list (preferences, application support), the program's folder, and the
// working folder the player started the program from.
std::vector<std::string> cmdLineFileFolders()
{
    std::vector<std::string> folders;
    if (Qor::mApp::app) {
        if (auto* list = Qor::mApp::app->getSearchList())
            for (Qor::mDir* dir : *list)
                if (dir && dir->getPath())
                    folders.emplace_back(dir->getPath());
        try {
            if (Qor::mDir* dir = Qor::mApp::app->getAppDir(); dir && dir->getPath())
                folders.emplace_back(dir->getPath());
        } catch (Qor::mError const&) {
            // No program folder: the search folders alone are looked in.
        }
    }
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (!ec)
        folders.push_back(cwd.string());
    return folders;
}

// The named file from the first folder that holds it; a name that is found
// nowhere is reported on stderr and in the log with the folders searched, so
// that a mistyped or misplaced file does not pass in silence.
std::unique_ptr<Qor::mInputFile> openCmdLineFile(std::string const& name)
{
    std::vector<std::string> folders = cmdLineFileFolders();
    for (std::string const& folder : folders) {
        std::filesystem::path path = std::filesystem::path(folder) / name;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            continue;
        try {
            return std::make_unique<Qor::mInputFile>(path.string().c_str(), false);
        } catch (Qor::mError const&) {
            // A file that does not open: the next folder is looked in.
        }
    }
    std::string searched;
    for (std::string const& folder : folders)
        searched += (searched.empty() ? "" : ", ") + folder;
    std::string text = "Command-line file \"" + name + "\" was not found; looked in: " + searched;
    std::fprintf(stderr, "%s\n", text.c_str());
    logNote(text.c_str());
    return nullptr;
}

} // namespace

void moveDisplayWindow(int x, int y)
{
    if (Qor::mApp::display)
        Qor::mApp::display->setPosition(Qor::mPoint<short>(static_cast<short>(x), static_cast<short>(y)));
}

char const* getNextArg(char const* src, char* dst, int size)
{
    if (dst && size > 0)
        *dst = 0;
    if (!src)
        return src;
    if (*src && !isBlank(*src)) {
        bool quoted = false;
        int kept = 0;
        for (; *src && (quoted || !isBlank(*src)); ++src) {
            if (*src == '"') {
                quoted = !quoted;
                continue;
            }
            if (dst && kept < size - 1)
                dst[kept++] = *src;
        }
        if (dst && size > 0)
            dst[kept] = 0;
    }
    while (*src && isBlank(*src))
        ++src;
    return src;
}

std::string* isCmdLineFile(char const* arg)
{
    if (!arg)
        return nullptr;
    while (*arg && isBlank(*arg))
        ++arg;
    if (*arg == '/' || !*arg)
        return nullptr;
    std::string name;
    if (*arg == '"') {
        char const* end = std::strrchr(arg + 1, '"');
        name = end ? std::string(arg + 1, end) : std::string(arg + 1);
    } else {
        name = arg;
    }
    std::unique_ptr<Qor::mInputFile> in = openCmdLineFile(name);
    if (!in)
        return nullptr;
    std::string* text = nullptr;
    for (;;) {
        std::string line = in->readLine();
        if (line.empty() && in->atEOF())
            break;
        if (!text)
            text = new std::string(line);
        else
            *text += " " + line;
    }
    if (text)
        *text = cmdLineText(*text);
    return text;
}

// Files and arguments people write are UTF-8 nowadays; the program's text
// is ISO 8859-1. Text that is not UTF-8 is taken as ISO 8859-1 already. A
// character without a byte stays visible to the checks (as the substitute
// character), so that a name holding it is refused in words, not shortened.
std::string cmdLineText(std::string const& text)
{
    std::string_view body = text;
    if (body.substr(0, 3) == "\xEF\xBB\xBF")
        body.remove_prefix(3);
    if (!Qor::isUtf8(body))
        return std::string(body);
    return Qor::utf8ToLatin1(std::string(body).c_str(), Qor::kNoLatin1Char);
}

void fixReservation(char* s)
{
    size_t n = s ? std::strlen(s) : 0;
    if (n == 0 || std::isalnum(static_cast<unsigned char>(s[n - 1])))
        return;
    char sep = s[n - 1];
    for (size_t i = 0; i < n; ++i)
        if (s[i] == sep)
            s[i] = '\t';
}

namespace {

// The whole raw token at p (quotes kept), for copying a bare argument.
char const* tokenEnd(char const* p)
{
    bool quoted = false;
    for (; *p && (quoted || !isBlank(*p)); ++p)
        if (*p == '"')
            quoted = !quoted;
    return p;
}

// A bare argument without its password switches.
std::string withoutPasswords(char const* arg)
{
    std::string kept;
    char const* p = arg;
    while (*p && isBlank(*p))
        ++p;
    while (*p) {
        char const* end = tokenEnd(p);
        if (p[0] == '/' && (p[1] == 'p' || p[1] == 'P') && p[2] == '=') {
            logNote("The /p= switch is taken from a command-line file only; ignored");
        } else {
            if (!kept.empty())
                kept += ' ';
            kept.append(p, end);
        }
        p = end;
        while (*p && isBlank(*p))
            ++p;
    }
    return kept;
}

} // namespace

void collectCmdLineArg(char const* arg)
{
    cmdLineOptions& o = cmdLine();
    if (o.noMoreCmdLineArgs || !arg)
        return;
    if (!o.g_cmdLine)
        o.g_cmdLine = std::make_unique<std::string>();
    else
        *o.g_cmdLine += ' ';
    if (std::unique_ptr<std::string> file{isCmdLineFile(arg)})
        *o.g_cmdLine += *file;
    else
        *o.g_cmdLine += withoutPasswords(cmdLineText(arg).c_str());
}

namespace {

struct parsed {
    std::string user, password, game;
    int x = -10000, y = -10000;
    int mode = 0; // 0 none, 1 online, 2 offline
};

// A window coordinate of the command line: a whole number the display can
// place a window at; anything else leaves the switch unset.
void windowCoordinate(char const* text, int& at)
{
    int v = 0;
    char const* end = text + std::strlen(text);
    auto const [stop, ec] = std::from_chars(text, end, v);
    if (ec == std::errc() && stop == end && v >= -32768 && v <= 32767)
        at = v;
}

// One switch at p (the '/'); returns where parsing goes on.
char const* parseSwitch(char const* p, parsed& out, cmdLineOptions& o)
{
    char const* s = p + 1;
    char letter = *s;
    bool eq = s[0] && s[1] == '=';
    char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    char num[64];
    switch (lower) {
    case 'u':
        if (eq)
            return takeValue(s + 2, out.user, 128);
        break;
    case 'p':
        if (eq)
            return takeValue(s + 2, out.password, 64);
        break;
    case 'g':
        if (eq)
            return takeValue(s + 2, out.game, 64);
        break;
    case 'x':
    case 'y':
        if (eq) {
            s = takeValue(s + 2, num, 64);
            windowCoordinate(num, lower == 'x' ? out.x : out.y);
            return s;
        }
        break;
    case 'r':
        if (eq) {
            s = takeValue(s + 2, o.g_reservationID, 256);
            fixReservation(o.g_reservationID);
            return s;
        }
        break;
    case 'v':
        if (eq) {
            o.setServer = true;
            return takeValue(s + 2, o.serverURL, 64);
        }
        break;
    case 't':
        if (eq) {
            o.setPort = true;
            return takeValue(s + 2, o.serverPort, 64);
        }
        if (switchIs(s, "tulkd")) {
            o.doTULK = !o.doKIVO;
            o.noPICO = true;
        } else if (switchIs(s, "tulk")) {
            o.doTULK = !o.doKIVO;
        }
        break;
    case 'k':
        if (eq)
            return takeValue(s + 2, o.gAuthTicket, 300);
        if (switchIs(s, "kivo")) {
            o.doKIVO = true;
            o.doTULK = false;
        }
        break;
    case 'm':
        if (eq)
            return takeValue(s + 2, o.gOwningLobby, 128);
        if (switchIs(s, "mce")) {
            o.gWinMediaCenter = true;
            if (Qor::mApp::display)
                new mediaCenterTimer;
        }
        break;
    default:
        break;
    }
    // The lower-case-only switches, and the rest of any other token.
    if (letter == 'o')
        out.mode = 1;
    else if (letter == 's')
        out.mode = 2;
    else if (letter == 'q')
        o.g_Quiet = true;
    return getNextArg(s, nullptr, 0);
}

} // namespace

bool processCmdLineArg(std::string const* text)
{
    cmdLineOptions& o = cmdLine();
    parsed in;
    o.g_reservationID[0] = 0;
    o.gWinMediaCenter = false;
    char const* p = text ? std::strchr(text->c_str(), '/') : nullptr;
    while (p && *p == '/')
        p = parseSwitch(p, in, o);
    if (o.doKIVO) {
        o.gUserName = in.user;
        o.gPassword = in.password;
    }
    if (!in.user.empty() && in.mode != 0)
        o.clP.reset(new cmdLineLogin{in.user, in.password, in.mode == 1});
    if (in.x >= -100 && in.y >= -100 && seams().moveWindow)
        seams().moveWindow(in.x, in.y);
    if (!in.game.empty() && !o.g_gameName)
        o.g_gameName = std::make_unique<std::string>(in.game);
    // The password was only passing through.
    std::fill(in.password.begin(), in.password.end(), '\0');
    return true;
}

} // namespace lobbyClientNS
