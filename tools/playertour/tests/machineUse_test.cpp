// The tour's judgement of a machine's buttons over its run and of a message
// it must show, on dumps and pictures made here: a button drawn and never
// enabled is named, one the machine enables at some look or never draws is
// not; a message passes only where its letters show on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machineUse.h"

namespace playertour {
namespace {

layer machineButton(std::uint32_t id, rect r, bool visible, bool enabled)
{
    layer l;
    l.kind = "machine sprite";
    l.id = id;
    l.spriteId = id;
    l.r = r;
    l.visible = visible;
    l.enabled = enabled;
    l.button = true;
    return l;
}

layerTree screen(std::vector<layer> layers)
{
    layerTree t;
    t.width = 800;
    t.height = 600;
    t.layers = std::move(layers);
    return t;
}

TEST(ButtonUse, NamesAButtonDrawnButNeverEnabledOverTheRun)
{
    struct look {
        bool visible, enabled;
        rect r;
    };
    struct row {
        char const* what;
        std::vector<look> looks; // button 150's state at each dump
        bool named;
    };
    rect const place{100, 540, 60, 30};
    row const rows[] = {
        {"drawn greyed at every look", {{true, false, place}, {true, false, place}}, true},
        {"enabled once, greyed while the reels spin", {{true, false, place}, {true, true, place}}, false},
        {"hidden at every look", {{false, false, place}, {false, false, place}}, false},
        {"shown and enabled only while it acts", {{false, false, place}, {true, true, place}}, false},
        {"no picture while disabled", {{true, false, {100, 540, 0, 0}}}, false},
        {"beside the window", {{true, false, {900, 540, 60, 30}}}, false},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        buttonUse use;
        for (look const& l : r.looks)
            // SPIN beside it acts, as on every machine.
            use.look(screen(
                {machineButton(140, {20, 540, 60, 30}, true, true), machineButton(150, l.r, l.visible, l.enabled)}));
        std::vector<std::string> const problems = use.problems();
        if (r.named) {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].find("button 150"), std::string::npos) << problems[0];
        } else {
            EXPECT_TRUE(problems.empty()) << problems.front();
        }
    }
    // A picture that is no button (a plate, a reel) is not a control.
    buttonUse plates;
    layer plate = machineButton(120, {0, 0, 200, 100}, true, false);
    plate.button = false;
    plates.look(screen({plate}));
    EXPECT_TRUE(plates.problems().empty());
}

picture filled(int w, int h, unsigned char r, unsigned char g, unsigned char b)
{
    picture p;
    p.width = w;
    p.height = h;
    p.rgba.resize(std::size_t(w) * std::size_t(h) * 4);
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
        p.rgba[i] = r;
        p.rgba[i + 1] = g;
        p.rgba[i + 2] = b;
        p.rgba[i + 3] = 255;
    }
    return p;
}

void paintBox(picture& p, rect const& r, unsigned char grey)
{
    for (int y = r.y; y < r.bottom(); ++y)
        for (int x = r.x; x < r.right(); ++x)
            for (int c = 0; c < 3; ++c)
                p.rgba[(std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 4 + std::size_t(c)] = grey;
}

TEST(MessageShown, PassesOnlyWhereTheWordsShowAsLettersOnTop)
{
    rect const box{200, 300, 300, 60};
    std::string const words = "Not enough credits";
    picture const before = filled(800, 600, 120, 30, 30);
    // Letters: a dark plate with light strokes on it.
    picture letters = before;
    paintBox(letters, box, 38);
    for (int x = box.x + 10; x < box.right() - 10; x += 6)
        paintBox(letters, {x, box.y + 15, 2, 30}, 240);
    picture plate = before;
    paintBox(plate, box, 38);
    layer message;
    message.kind = "machine sprite";
    message.id = 158;
    message.spriteId = 158;
    message.r = box;
    message.visible = true;
    message.text = "Not enough credits:\r\nadd coins or lower the bet.";
    layer other = message;
    other.text = "Waiting for Attendant";
    layer reel = machineButton(110, {250, 250, 120, 200}, true, false);
    reel.button = false;
    layer offScreen = message;
    offScreen.r = {700, 300, 300, 60};
    struct row {
        char const* what;
        std::vector<layer> layers;
        picture const* after;
        char const* named; // in the problem; null when it passes
    };
    row const rows[] = {
        {"shown in letters", {message}, &letters, nullptr},
        {"no such sprite", {}, &letters, "no such sprite"},
        {"other words", {other}, &letters, "Waiting for Attendant"},
        {"nothing changed on the screen", {message}, &before, "no letters"},
        {"one flat box", {message}, &plate, "no letters"},
        {"under a reel drawn after it", {message, reel}, &letters, "lies under"},
        {"past the window's edge", {offScreen}, &letters, "not stand whole"},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<std::string> const problems =
            checkMessageShown(screen(r.layers), before, *r.after, 158, words, "SPIN with 0 credits");
        if (!r.named) {
            EXPECT_TRUE(problems.empty()) << problems.front();
            continue;
        }
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(r.named), std::string::npos) << problems[0];
    }
}

// The coin's value on the machine: a plate with the stake's words, whole,
// on top, clear of the machine's buttons, reels and displays, in letters.
TEST(CoinPlate, PassesOnlyWhereTheStakeShowsOnItsOwnPlate)
{
    rect const box{520, 190, 80, 34};
    picture const backdrop = filled(800, 600, 120, 30, 30);
    picture letters = backdrop;
    paintBox(letters, box, 38);
    for (int x = box.x + 10; x < box.right() - 10; x += 6)
        paintBox(letters, {x, box.y + 10, 2, 14}, 240);
    picture plainPlate = backdrop;
    paintBox(plainPlate, box, 38);
    layer plate;
    plate.kind = "machine sprite";
    plate.id = 161;
    plate.spriteId = 161;
    plate.r = box;
    plate.visible = true;
    plate.text = "COIN 5c";
    layer dollar = plate;
    dollar.text = "COIN $1";
    layer unknown = plate;
    unknown.text = "COIN 7c";
    layer offScreen = plate;
    offScreen.r = {760, 190, 80, 34};
    layer spin = machineButton(142, {560, 200, 70, 36}, true, true);
    layer reel = machineButton(110, {500, 100, 120, 300}, true, false);
    reel.button = false;
    reel.reel = true;
    layer under = reel; // a reel drawn after the plate, elsewhere
    under.r = {100, 100, 120, 300};
    layer panel; // unfolded under the pointer, over the machine's right side
    panel.kind = "panel";
    panel.id = 703;
    panel.r = {560, 0, 240, 600};
    panel.visible = true;
    layer pinned = panel;
    pinned.pinned = true;
    struct row {
        char const* what;
        std::vector<layer> layers;
        picture const* shot;
        char const* stake;
        char const* named; // in the problem; null when it passes
    };
    row const rows[] = {
        {"the stake in letters", {plate, under}, &letters, "5c", nullptr},
        {"any stake where the tour knows none", {dollar}, &letters, "", nullptr},
        {"no plate", {}, &letters, "", "no coin plate"},
        {"another stake", {dollar}, &letters, "5c", "does not say"},
        {"no stake of the list", {unknown}, &letters, "", "does not say"},
        {"past the window's edge", {offScreen}, &letters, "", "whole in the window"},
        {"under the panel unfolded under the pointer", {plate, panel}, &letters, "", nullptr},
        {"under the pinned panel", {plate, pinned}, &letters, "", "lies under"},
        {"over a button", {plate, spin}, &letters, "", "lies under"},
        {"over a reel drawn before it", {reel, plate}, &letters, "", "covers"},
        {"a plate without letters", {plate}, &plainPlate, "", "no letters"},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<std::string> const problems = checkCoinPlate(screen(r.layers), *r.shot, r.stake);
        if (!r.named) {
            EXPECT_TRUE(problems.empty()) << problems.front();
            continue;
        }
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(r.named), std::string::npos) << problems[0];
    }
}

} // namespace
} // namespace playertour
