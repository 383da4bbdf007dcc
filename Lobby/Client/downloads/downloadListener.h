// What both downloaders report to their owner, and where the files they
// fetch are kept: the folder "Downloads" of the preferences folder, under
// relative paths of plain names (a server never reaches another folder).
#pragma once

#include <string>

namespace lobbyClientNS {

class downloadListener {
public:
    // The file is complete and in its place.
    virtual void onDownloadComplete(const char* file) = 0;
    // The transfer ended in failure; message is a text for the player.
    virtual void onDownloadFailed(const char* file, const char* message) = 0;
    // The length is known (0 when the server gave none).
    virtual void onDownloadBegins(const char* file, unsigned long size) = 0;
    // Bytes received so far.
    virtual void onDownloadChunk(const char* file, unsigned long received) = 0;
    // Asks the owner for a download server name; no downloader calls it.
    virtual void getDownloadServer(char* buffer, int size) = 0;
    // A transfer is about to connect.
    virtual void onConnectionBegins(const char* file) = 0;
    // The transfer was cancelled by the program; nothing more comes for it.
    // An owner that waits for the file goes on without it here.
    virtual void onDownloadCancelled(const char* file) { (void)file; }

protected:
    ~downloadListener() = default;
};

// A download larger than this is refused: a server cannot make the lobby
// hold more.
constexpr unsigned long kMaxDownloadBytes = 64ul * 1024 * 1024;

// The folder downloads land in, with a trailing '/'; "" without an
// application.
std::string downloadFolder();
// A name such as "Lobby/Buttons.SUI": not empty, not absolute, every part
// a plain name (no "..", no empty part).
bool isRelativePlainPath(const char* name);
// Where a downloaded file of that name lies; "" for a name that is not a
// relative path of plain names.
std::string downloadPath(const char* name);
// Keeps a finished download under its name in the download folder (its
// folders made as needed; a temporary file, flushed and renamed); false
// with the reason in why.
bool storeDownload(const char* name, std::string const& bytes, std::string& why);

} // namespace lobbyClientNS
