// A client host that keeps its figures in holding variables and writes
// every action into one log, with the script's own trace lines, so that a
// test can compare the whole sequence.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "clientTable.h"
#include "scriptHost.h"
#include "scriptKit.h"

namespace scriptkit {

// Stands in for the client behind the script host interface. Queries answer from public fields
// that a test sets beforehand, and most actions become one line of text passed through note to a
// log the test supplies. Nothing here acts on a real session, so the wording of the lines is what
// the tests compare, and changing it breaks their expected sequences.
class RecordingHost : public ScriptHost {
public:
    // The test owns the log and must keep it alive while actions can arrive. While this is null,
    // actions are dropped silently.
    std::vector<std::string>* log = nullptr;
    std::uint32_t flags = 0;
    bool services = true;
    HoldingVariables hold;
    SharedFigures figs;
    std::map<std::int32_t, SpriteState> sprites;
    bool spinning = false;
    bool archiveLoads = true;
    // Zero means that no popup menu is up.
    std::uint32_t menu = 0;
    int selected = 0;

    // From the start the shared figures refer to this host's own holding variables, so figures()
    // and holding() give access to the same values.
    RecordingHost() { figs.pointAt(hold); }
    void note(std::string const& s)
    {
        if (log)
            log->push_back(s);
    }

    std::uint32_t sessionFlags() const override { return flags; }
    // Bits are only added: setting 1 and then 4 leaves 5. A test clears or replaces them by
    // assigning flags directly.
    void setSessionFlags(std::uint32_t bits) override { flags |= bits; }
    bool hasLobbyServices() const override { return services; }
    void goAway() override { note("goAway"); }
    void clientShutdown() override { note("shutdown"); }
    SharedFigures& figures() override { return figs; }
    HoldingVariables& holding() override { return hold; }
    void sendUserInfo(std::uint32_t w) override { note("8032 " + std::to_string(w)); }
    // The words 5 and 7 give "8031 5 7", and an empty list gives just "8031".
    void sendScriptMessage(std::vector<std::int32_t> const& words) override
    {
        std::string line = "8031";
        for (auto w : words)
            line += " " + std::to_string(w);
        note(line);
    }
    void showControlBar() override { note("controlbar"); }
    void machineLoaded() override { note("machineloaded"); }
    void chooseMachine(int how) override { note("choose " + std::to_string(how)); }
    void nextMachine(bool f) override { note(std::string("next ") + (f ? "1" : "0")); }
    void setMachineLocation(int where, int arg) override
    {
        note("location " + std::to_string(where) + " " + std::to_string(arg));
    }
    // The bool is printed as a number, so false, 0 and 25 give "offset 0 0 25".
    void offsetDisplay(bool a, int x, int y) override
    {
        note("offset " + std::to_string(a) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    void stepVerticalOffset(int dy) override { note("offsetY " + std::to_string(dy)); }
    void showAbout() override { note("about"); }
    void requestOptions() override { note("options"); }
    void openHelp(int page) override { note("help " + std::to_string(page)); }
    // An id the test has not set up gives a default SpriteState and is not added to the map.
    SpriteState sprite(std::int32_t id) const override
    {
        auto it = sprites.find(id);
        return it == sprites.end() ? SpriteState{} : it->second;
    }
    // Loading writes no line; a test can make it fail through archiveLoads.
    bool loadButtonImages(std::int32_t) override { return archiveLoads; }
    void showButtonImage(std::int32_t id, bool pressed) override
    {
        note(std::string(pressed ? "pressed " : "normal ") + std::to_string(id));
    }
    void releaseButtonImages() override {}
    bool reelsSpinning() const override { return spinning; }
    std::uint32_t popupMenuId() const override { return menu; }
    int popupSelected() const override { return selected; }
    // Clearing the id makes popupMenuId report no menu from here on, while selected keeps its
    // value.
    void deletePopupMenu() override
    {
        note("menu deleted");
        menu = 0;
    }
    void fallBackArtIfMissing() override { note("art"); }
    void reloadAllSprites() override { note("reload"); }
    void updateMagnify() override { note("magnify"); }
    void followDisplaySize() override { note("follow"); }
    void layoutChanged() override { note("layout"); }
    void chatAfterDisplayChange() override { note("chat"); }
    void resumeDisplayUpdate() override { note("update"); }
};

} // namespace scriptkit
