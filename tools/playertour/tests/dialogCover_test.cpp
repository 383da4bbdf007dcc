// The large dialogs' cover and the machine's stillness judged on dumps and
// pictures made here: a backdrop narrower than a widened window leaves the
// machine and the panel showing, a floor without one leaves a margin, a
// framed dialog over the machine is whole; a machine moved by a dialog is
// named with how far it moved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogCover.h"

namespace playertour {
namespace coverTest {

layer coverLayer(std::string kind, std::uint32_t id, rect r, int depth, long long dialogId = -1, bool framed = true)
{
    layer l;
    l.kind = std::move(kind);
    l.id = id;
    l.r = r;
    l.depth = depth;
    l.visible = true;
    l.dialogId = dialogId;
    l.framed = framed;
    return l;
}

// A machine (two sprites) and the pinned panel in a window widened for the
// panel, then whatever `over` lays on them, in drawing order.
layerTree screen(std::vector<layer> const& over)
{
    layerTree t;
    t.width = 970;
    t.height = 600;
    layer a = coverLayer("machine sprite", 10, {0, 0, 800, 600}, 1),
          b = coverLayer("machine sprite", 11, {50, 500, 80, 40}, 1);
    a.spriteId = 10;
    b.spriteId = 11;
    t.layers = {a, b, coverLayer("panel", 703, {800, 0, 170, 310}, 1)};
    t.layers.insert(t.layers.end(), over.begin(), over.end());
    return t;
}

picture plainShot(int w, int h, unsigned char grey)
{
    picture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(std::size_t(w) * std::size_t(h) * 4, grey);
    return p;
}

TEST(DialogCover, WhatTheDialogAndItsBackdropLeaveOfTheWindow)
{
    struct coverCase {
        char const* what;
        std::vector<layer> over;
        char const* found; // "" for none
    };
    layer const list = coverLayer("dialog", 900, {205, 100, 560, 400}, 1, 54);
    layer const button = coverLayer("button", 901, {215, 450, 90, 28}, 2);
    coverCase const cases[] = {
        {"a backdrop as wide as the art in the widened window",
         {coverLayer("sprite", kBackdropId, {85, 0, 800, 600}, 1), list, button},
         "dialog 54 leaves"},
        {"a backdrop over the whole window",
         {coverLayer("sprite", kBackdropId, {0, 0, 970, 600}, 1), list, button},
         ""},
        {"a framed dialog over the machine, no backdrop", {list, button}, ""},
        {"the floor unframed, as large as the art, no backdrop",
         {coverLayer("dialog", 902, {85, 0, 800, 600}, 1, 72, false)},
         "dialog 72 leaves"},
        {"the backdrop under the panel",
         {list, coverLayer("sprite", kBackdropId, {0, 0, 970, 600}, 1),
          coverLayer("panel", 703, {800, 0, 170, 310}, 1)},
         "panel 703"},
    };
    for (coverCase const& c : cases) {
        SCOPED_TRACE(c.what);
        layerTree const t = screen(c.over);
        long long const id = c.over.front().kind == "dialog" ? c.over.front().dialogId : c.over[1].dialogId;
        std::vector<std::string> const found = checkDialogCovers(t, id, picture(), picture());
        if (!*c.found) {
            EXPECT_TRUE(found.empty()) << found.front();
        } else {
            ASSERT_EQ(found.size(), 1u);
            EXPECT_NE(found.front().find(c.found), std::string::npos) << found.front();
        }
    }
}

TEST(DialogCover, AroundTheDialogThePicturesMustDiffer)
{
    layerTree const t = screen({coverLayer("sprite", kBackdropId, {0, 0, 970, 600}, 1),
                                coverLayer("dialog", 900, {205, 100, 560, 400}, 1, 54)});
    // The dump says covered, but the window around the dialog is as it was.
    std::vector<std::string> const same = checkDialogCovers(t, 54, plainShot(970, 600, 40), plainShot(970, 600, 40));
    ASSERT_EQ(same.size(), 1u);
    EXPECT_NE(same.front().find("shows what it showed before"), std::string::npos) << same.front();
    EXPECT_TRUE(checkDialogCovers(t, 54, plainShot(970, 600, 40), plainShot(970, 600, 16)).empty());
}

TEST(DialogCover, AMachineThatMovesIsNamedWithHowFar)
{
    layerTree const before = screen({});
    layerTree moved = before;
    for (layer& l : moved.layers)
        if (l.kind == "machine sprite")
            l.r.y += 168;
    std::vector<std::string> const found = checkMachineStill(before, moved, "when the dialog opened");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found.front().find("moved when the dialog opened: 2 of its sprites, most by (0, 168)"), std::string::npos)
        << found.front();
    EXPECT_TRUE(checkMachineStill(before, before, "when the dialog opened").empty());
}

TEST(DialogCover, NamesTheListShowsOnMoreThanOneMachine)
{
    layerTree t = screen({});
    layer list = coverLayer("machine list", 6, {20, 40, 224, 300}, 2);
    list.rows = {{8102, "Grundel Vasko"}, {8101, "Aurel"}, {9003, "Grundel Vasko"}, {1014, "Grundel Vasko"}};
    t.layers.push_back(list);
    std::vector<std::string> const found = checkListNames(t);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found.front().find("1 names on more than one machine: \"Grundel Vasko\" (8102, 9003, 1014)"),
              std::string::npos)
        << found.front();
    t.layers.back().rows = {{8102, "Grundel Vasko (machine 8102)"}, {9003, "Grundel Vasko (machine 9003)"}};
    EXPECT_TRUE(checkListNames(t).empty());
}

} // namespace coverTest
} // namespace playertour
