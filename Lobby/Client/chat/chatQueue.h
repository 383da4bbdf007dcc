// What feeds a chat view: the last lines of a chat, each turned into HTML
// (the sender in colour, the message cleaned so that only bold, italic,
// font and link tags survive, smiley codes as pictures) and appended to the
// view, which is rebuilt from the kept lines now and then so that its page
// stays small.
#pragma once

#include <cstddef>
#include <string>

#include "MHTMLChatCtl.h"
#include "chatSmileys.h"
#include "smileys.h"

namespace lobbyClientNS {

// Told about link clicks in a chat view.
class cChatQueueLinkHandler {
public:
    virtual ~cChatQueueLinkHandler() = default;
    virtual bool openChatLink(char const* target) = 0;
};

// One kept line; the queue owns the chain from its oldest line.
class cChatQueueItem {
public:
    cChatQueueItem(char const* name, char const* text, bool redName, unsigned long color);
    ~cChatQueueItem(); // with every newer line chained after it
    cChatQueueItem(cChatQueueItem const&) = delete;
    cChatQueueItem& operator=(cChatQueueItem const&) = delete;
    // Links item after the newest line of the chain.
    void append(cChatQueueItem* item);

    std::string name; // empty for a line without a sender
    std::string text; // already cleaned
    bool redName;
    unsigned long color; // 0xRRGGBB; 0 = the view's own colour
    cChatQueueItem* next = nullptr;
};

class cChatQueue : public Qor::html::MHTMLCallback {
public:
    // The view must outlive the queue: the queue leaves its callbacks when
    // it goes. The queue uses the pictures while it lives.
    cChatQueue(smileyPictures& pictures, Qor::html::MHTMLChatCtl* view, int maxItems,
               cChatQueueLinkHandler* linkHandler);
    ~cChatQueue() override;
    cChatQueue(cChatQueue const&) = delete;
    cChatQueue& operator=(cChatQueue const&) = delete;

    bool appendChat(char const* name, char const* text, bool redName, unsigned long color);
    void clearMessages();
    void updateEditCtl(cChatQueueItem* item);

    bool LoadHTMLImage(char const* name, Qor::mBitmap*& bitmap, int& width, int& height) override;
    bool OpenLink(char const* target) override;

    int count() const { return itemCount; }
    cChatQueueItem const* oldest() const { return firstItem; }

private:
    void render(cChatQueueItem const& item, char const* endMarker);

    smileyPictures& pictures;
    cChatQueueItem* firstItem = nullptr;
    int itemCount = 0;
    int maxItems;
    Qor::html::MHTMLChatCtl* view;
    int appendsSinceRebuild = 0;
    cChatQueueLinkHandler* linkHandler;
};

// An empty chat page.
inline constexpr char const* kEmptyChatPage = "<HTML><BODY></BODY></HTML>";

// The most text a chat line keeps, in bytes after cleaning (an entity
// counts as the one character it shows), whatever the server relayed; the
// tags kept may add as many bytes again. The lobby server refuses longer
// lines; this bound keeps a hostile or older server from costing the client
// more than a real line costs.
inline constexpr std::size_t kMaxChatText = 512;
// A font or link tag longer than this is not kept (it shows as text).
inline constexpr std::size_t kMaxChatTag = 256;

// Cleans a chat message: page tags go, bold, italic, font and link tags
// stay (each closed at the end when left open; a font or link tag only when
// whole), every other '<' and '>' is written as an entity except the '>' of
// the ">:o" smiley. The message ends after maxText bytes of text, or after
// the tag that passes maxText bytes of tags.
void fixChat(std::string& out, char const* in, std::size_t maxText = kMaxChatText);
// Removes the tags fixChat keeps; everything else stays as written.
void stripHTML(std::string& out, char const* in);
// Appends text to the view with each smiley code as its picture, in one
// insertion: the view parses and lays the line out once.
void insertMessage(Qor::html::MHTMLChatCtl* view, char const* text);

} // namespace lobbyClientNS
