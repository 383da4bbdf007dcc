/*
 * Keeps user names and their passwords in a text file, one line per user with both parts written
 * in hex. Nothing is held in memory between calls: a lookup, a save or a removal first reads the
 * whole file into a map keyed by the lower-cased name. A change then goes back by rewriting the
 * whole file from that map. Lines that do not decode are left out of the map, so the next rewrite
 * drops them.
 */
#include "savedPasswords.h"
#include "hexDigit.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>

#include "mApp.h"
#include "mError.h"
#include "mFile.h"
#include "mSafeSave.h"

namespace lobbyClientNS {

namespace {

char const* const kHeader = "[passwords]";

std::string lowered(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Hex keeps an equals sign or a line break inside a name from being taken for the file's own
// separators. The unsigned char matters: byte 0xE9 gives indexes 14 and 9, so "e9", where a
// negative char would index before the table.
std::string toHex(std::string_view bytes)
{
    static char const digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Gives nothing for an odd length or a non-hex digit; empty input gives an empty string, which is
// how an empty password comes back.
std::optional<std::string> fromHex(std::string_view hex)
{
    if (hex.size() % 2)
        return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int const hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out += char(hi << 4 | lo);
    }
    return out;
}

// "" without an application: there is no preferences folder to use.
std::string nativePath()
{
    if (!Qor::mApp::app || !Qor::mApp::fileSystem)
        return {};
    Qor::mFile f(kSavedPasswordsFile);
    return Qor::mApp::fileSystem->nativePath(f.getPath());
}

using entryMap = std::map<std::string, std::pair<std::string, std::string>>;

entryMap readAll()
{
    entryMap entries;
    std::string const path = nativePath();
    if (path.empty())
        return entries;
    std::ifstream in(path, std::ios::binary);
    std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Names that differ only in case share one key, so the later line wins.
    for (auto& e : decodePasswordFile(text))
        entries[lowered(e.first)] = std::move(e);
    return entries;
}

bool writeAll(entryMap const& entries)
{
    std::string text = std::string(kHeader) + "\n";
    for (auto const& e : entries)
        text += encodePasswordEntry(e.second.first, e.second.second) + "\n";
    // This text is what gets logged when the path is empty and no write is tried.
    std::string why = "no preferences folder";
    try {
        std::string const path = nativePath();
        if (!path.empty() && Qor::replaceFile(path, text, why, 0600))
            return true;
    } catch (Qor::mError const& e) {
        why = e.getMessage();
    }
    if (Qor::mApp::app)
        Qor::mApp::app->writeLog("The saved passwords could not be written: %s", why.c_str());
    return false;
}

} // namespace

std::string encodePasswordEntry(std::string_view user, std::string_view password)
{
    return toHex(user) + "=" + toHex(password);
}

std::optional<std::pair<std::string, std::string>> decodePasswordEntry(std::string_view line)
{
    std::size_t const eq = line.find('=');
    // The header has no equals sign and is refused here. An empty name is refused too, but
    // "616e6e=" passes as "ann" with an empty password.
    if (eq == std::string_view::npos || eq == 0)
        return std::nullopt;
    auto user = fromHex(line.substr(0, eq));
    auto password = fromHex(line.substr(eq + 1));
    if (!user || !password)
        return std::nullopt;
    return std::make_pair(*user, *password);
}

std::vector<std::pair<std::string, std::string>> decodePasswordFile(std::string_view text)
{
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = text.size();
        if (auto e = decodePasswordEntry(text.substr(at, end - at)))
            out.push_back(std::move(*e));
        // A CR LF pair leaves an empty piece between its two bytes, which decodes to nothing.
        at = end + 1;
    }
    return out;
}

std::optional<std::string> savedPassword(std::string_view user)
{
    entryMap const entries = readAll();
    auto it = entries.find(lowered(user));
    if (it == entries.end())
        return std::nullopt;
    return it->second.second;
}

bool savePassword(std::string_view user, std::string_view password)
{
    entryMap entries = readAll();
    // Saving "Ann" after "ann" replaces the entry and keeps the newer spelling.
    entries[lowered(user)] = {std::string(user), std::string(password)};
    return writeAll(entries);
}

bool forgetPassword(std::string_view user)
{
    entryMap entries = readAll();
    // A name that was not stored counts as success, and the file is not rewritten.
    if (entries.erase(lowered(user)) == 0)
        return true;
    return writeAll(entries);
}

} // namespace lobbyClientNS
