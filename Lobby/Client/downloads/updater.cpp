/*
 * Starts the outside updater, finishes at start-up what it left to do, and derives names from
 * package names. A fresh updater replaces the old one by removal and rename; a rename list moves
 * one file to a new place after any existing target is backed up. handleRename checks the list,
 * then the source, then makes the backup, and deletes the list only after the move, so a failed
 * list is still there for the next run. Its failures come back as false with a text for the
 * player.
 */
#include "updater.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <strings.h>
#include <unistd.h>

#include "mApp.h"
#include "mError.h"
#include "mFile.h"
#include "mLaunch.h"

namespace lobbyClientNS {

namespace fs = std::filesystem;

namespace {

// An error while finding the folder becomes an empty string, which the callers take as having no
// folder to work in.
std::string folderPath(Qor::mDir* (Qor::mApp::*which)() const)
{
    try {
        return std::string((Qor::mApp::app->*which)()->getPath());
    } catch (Qor::mError const&) {
        return {};
    }
}

bool exists(std::string const& path)
{
    // The link itself is examined, not what it points to, so a dangling link counts as existing.
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// A path a rename list may name: relative, no empty or ".." parts.
bool isSafeRelativePath(std::string const& p)
{
    if (p.empty() || p.size() > 254 || p[0] == '/')
        return false;
    std::size_t start = 0;
    while (true) {
        // Checks the path part by part. "a//b" and "a/" are refused for an empty part, "a/../b"
        // for climbing up.
        std::size_t slash = p.find('/', start);
        std::string part = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        // The unsigned type matters: as signed chars, bytes from 0x80 up would be negative and
        // UTF-8 names would be refused as control characters.
        for (unsigned char c : part)
            if (c < 0x20)
                return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

// The first line, ended by CR, LF or CRLF.
bool readFirstLine(std::string const& path, std::string& line)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    line.clear();
    for (char c; in.get(c) && c != '\r' && c != '\n';) {
        // Stops at 1025 characters. A line cut here is still refused later, since two paths of at
        // most 254 characters and the "=" make 509. An empty file succeeds with an empty line.
        if (line.size() > 1024)
            break;
        line += c;
    }
    return true;
}

std::string installerError(std::string const& what, char const* advice)
{
    return "Installer Error: the file " + what + advice;
}

// Moves an existing target aside; false only when no backup name up to 200
// characters could be used.
bool backUp(std::string const& targetPath, std::string const& target, std::string& error)
{
    std::string bak = targetPath + ".bak";
    if (::rename(targetPath.c_str(), bak.c_str()) == 0 || !exists(bak))
        return true;
    std::error_code ec;
    fs::remove(bak, ec);
    // Reached when the old backup could not be replaced, for instance because it is a directory.
    // Each failure adds another ".bak": a target path of 190 characters tries lengths 194 and 198,
    // then gives up at 202.
    while (::rename(targetPath.c_str(), bak.c_str()) != 0) {
        bak += ".bak";
        if (bak.size() > 200) {
            error = installerError(target,
                                   " could not be backed up. Please free some space on your hard drive "
                                   "and run the updater again.");
            return false;
        }
    }
    return true;
}

} // namespace

bool isLobbyUpdate(char const* file)
{
    return file && (strncmp(file, "LobbyClient", 11) == 0 || strncmp(file, "KivoLobbyClient", 15) == 0);
}

bool wasUpdater(char const* file, std::string& full)
{
    if (!file || !*file || *file == '.')
        return false;
    std::string name = file;
    // Only the first dot counts, and it must be at index 9 or later to leave a character before
    // the eight digits. In "slots00000012.SUI" it is at 13, so indexes 5 to 12 are tested and full
    // becomes "slots.SUI".
    std::size_t dot = name.find('.');
    if (dot == std::string::npos || dot < 9)
        return false;
    for (std::size_t i = dot - 8; i < dot; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    full = name.substr(0, dot - 8) + name.substr(dot);
    return true;
}

std::string installMarker(std::string const& packagePath)
{
    std::string marker = packagePath;
    // The ending is compared without regard to case; any other name keeps its ending, so
    // "slots.zip" gives "slots.zip.txt".
    if (marker.size() >= 4 && strcasecmp(marker.c_str() + marker.size() - 4, ".SUI") == 0)
        marker.replace(marker.size() - 4, 4, ".txt");
    else
        marker += ".txt";
    return marker;
}

bool launchUpdater(std::vector<std::string> const& args)
{
    std::string folder = folderPath(&Qor::mApp::getAppDir);
    // An empty folder would turn the program path into "/Updater" at the root of the disk.
    if (folder.empty())
        return false;
    std::vector<std::string> argv{folder + "/Updater"};
    argv.insert(argv.end(), args.begin(), args.end());
    return Qor::spawnProgram(argv) > 0;
}

void checkUpdaterUpdate(std::string const& appFolder)
{
    std::string fresh = appFolder + "/newUpd", updater = appFolder + "/Updater";
    // Must come before the removal below, or the updater would be deleted with nothing to take its
    // place.
    if (!exists(fresh))
        return;
    std::error_code ec;
    fs::remove(updater, ec);
    ::rename(fresh.c_str(), updater.c_str());
}

void checkUpdaterUpdate()
{
    std::string folder = folderPath(&Qor::mApp::getAppDir);
    if (!folder.empty())
        checkUpdaterUpdate(folder);
}

bool isRenameList(char const* name)
{
    std::size_t n = name ? std::strlen(name) : 0;
    // The length test comes first because name + n - 4 would otherwise point before the string; a
    // null name has length 0 and stops there too.
    return n > 4 && strncasecmp(name, "ren", 3) == 0 && strcasecmp(name + n - 4, ".ren") == 0;
}

bool handleRename(std::string const& base, char const* name, std::string& error)
{
    std::string listPath = base + "/Lobby/" + name, line;
    if (!readFirstLine(listPath, line)) {
        error = installerError(name, " could not be opened. Please restart your system and run the updater again.");
        return false;
    }
    std::size_t eq = line.find('=');
    // Splits at the first "=", so a target may contain further ones. Without any, the target is
    // empty and the list is refused.
    std::string source = line.substr(0, eq), target = eq == std::string::npos ? "" : line.substr(eq + 1);
    if (eq == std::string::npos || !isSafeRelativePath(source) || !isSafeRelativePath(target)) {
        error = installerError(name,
                               " contains invalid information. Please restart your system and run the "
                               "updater again.");
        return false;
    }
    std::string sourcePath = base + "/" + source, targetPath = base + "/" + target;
    if (!exists(sourcePath)) {
        error = installerError(source, " could not be found. Please restart your system and run the updater again.");
        return false;
    }
    // Remembered before the backup moves the target away, because the advice in the error text
    // below depends on it.
    bool hadTarget = exists(targetPath);
    if (hadTarget && !backUp(targetPath, target, error))
        return false;
    if (::rename(sourcePath.c_str(), targetPath.c_str()) != 0) {
        error = installerError(source, (" could not be renamed to " + target).c_str());
        error += hadTarget ? ". Please delete the file " + targetPath + " and restart the game."
                           : ". Please make sure the file " + sourcePath +
                                 " is not write protected and restart the "
                                 "game.";
        return false;
    }
    ::unlink(listPath.c_str());
    return true;
}

} // namespace lobbyClientNS
