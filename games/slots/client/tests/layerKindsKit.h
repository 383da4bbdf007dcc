// The layer built-ins on every kind of layer a script holds a handle to: a
// composite layer of its own, an animation stream and a video. Shared by
// the program without the video plug-in (where a video cannot be loaded,
// so its handle is 0 and every built-in does nothing) and the program that
// runs beside the stand-in plug-in.
#pragma once

#include <mAnimStream2.h>
#include <mApp.h>
#include <mSmk.h>

#include <fstream>
#include <functional>

#include "animBuiltins.h"
#include "animwriters/stm2Writer.h"
#include "builtinGroups.h"
#include "builtinKit.h"
#include "translucentLayer.h"

namespace layerkindskit {

using namespace builtinkit;

class LayerKinds : public BuiltinMachine {
protected:
    void SetUp() override
    {
        BuiltinMachine::SetUp();
        stm2::bytes b = stm2::numbered(4).write();
        std::filesystem::create_directories(root / "anims");
        std::ofstream(root / "anims/four.msa", std::ios::binary)
            .write(reinterpret_cast<char const*>(b.data()), std::streamsize(b.size()));
        touch(root / "clips/spin.txt", "3 2 ff8000 5");
    }
    static Qor::mLayer* layer(int32_t handle) { return scriptLayer(g_client->script->client, handle); }

    // A kind: how a script makes one, and its layer as the module holds it
    // (found without the script's handle), null when it has none.
    struct kind {
        char const* name;
        std::function<int32_t()> make;
        std::function<Qor::mLayer*(int32_t)> held;
        bool available;
    };
    template <class Registry>
    static Qor::mLayer* registered(Registry const& r, uint32_t id)
    {
        auto it = r.find(id);
        return it == r.end() ? nullptr : it->second;
    }
    std::vector<kind> kinds()
    {
        bool video = run("isSmkSupported") == 1;
        return {
            {"composite",
             [] {
                 return run("CreateCompLayer", {77, 0, 0, 100, 100, 1, 0});
             },
             [](int32_t h) { return layer(h); }, true},
            {"stream",
             [] {
                 return run("msaLoad", {text("anims/four.msa"), 300, 5, 0});
             },
             [](int32_t) { return registered(slotsClientNS::caches().animStreams, 300); }, true},
            {"video",
             [] {
                 return run("smkLoad", {text("clips/spin.txt"), 700, 3});
             },
             [](int32_t) { return registered(slotsClientNS::caches().videos, 700); }, video},
        };
    }
    searchRoot root;
};

TEST_F(LayerKinds, MoveCentreShowAndOrderActOnEveryKind)
{
    Qor::mBitmap* b = picture(40, 20);
    auto* left = new CSlotSprite(session(), b, spriteInfo(50, 0, -1, 0, 100, 50));
    new CSlotSprite(session(), b, spriteInfo(51, 0, -1, 0, 200, 0));
    b->release();
    // Sprite positions already hold the offset; the centring adds none.
    int e = left->getPosition().x + 40;
    Qor::mPoint<short> centred(short(e - (30 - (200 - e)) / 2), short(left->getPosition().y - (10 - 20) / 2));

    struct step {
        char const* name;
        std::vector<int32_t> args; // after the handle
        std::function<void(Qor::mLayer*)> check;
    };
    step const steps[] = {
        {"MoveLayer", {0, 40, 50}, [](Qor::mLayer* l) { EXPECT_EQ(l->getPosition(), Qor::mPoint<short>(45, 43)); }},
        {"MoveLayer", {1, -5, 7}, [](Qor::mLayer* l) { EXPECT_EQ(l->getPosition(), Qor::mPoint<short>(40, 50)); }},
        {"CenterLayer", {50, 51, 30, 10}, [&](Qor::mLayer* l) { EXPECT_EQ(l->getPosition(), centred); }},
        {"CenterLayer", {50, 99, 1, 1}, [&](Qor::mLayer* l) { EXPECT_EQ(l->getPosition(), centred); }},
        {"getLayerPos",
         {address(kFree), address(kFree + 4)},
         [&](Qor::mLayer*) {
             EXPECT_EQ((std::vector<int32_t>{word(kFree), word(kFree + 4)}),
                       (std::vector<int32_t>{centred.x, centred.y}));
         }},
        {"showLayer", {0}, [](Qor::mLayer* l) { EXPECT_FALSE(l->isVisible()); }},
        {"showLayer", {3}, [](Qor::mLayer* l) { EXPECT_TRUE(l->isVisible()); }},
        {"SetLayerPriority", {0x10020}, [](Qor::mLayer* l) { EXPECT_EQ(l->getPriority(), 0x20); }},
    };
    for (kind const& k : kinds()) {
        SCOPED_TRACE(k.name);
        int32_t h = k.make();
        ASSERT_EQ(h != 0, k.available);
        Qor::mLayer* l = k.held(h);
        ASSERT_EQ(l != nullptr, k.available);
        EXPECT_EQ(layer(h), l);
        parts().offset = {5, -7};
        for (step const& s : steps) {
            SCOPED_TRACE(s.name);
            std::vector<int32_t> args{h};
            args.insert(args.end(), s.args.begin(), s.args.end());
            run(s.name, args);
            if (l)
                s.check(l);
        }
        parts().offset = {};
    }
}

TEST_F(LayerKinds, StreamsAndVideosLeaveTheirRegistryWhenDeleted)
{
    for (kind const& k : kinds()) {
        SCOPED_TRACE(k.name);
        int32_t h = k.make();
        if (!k.available)
            continue;
        ASSERT_NE(layer(h), nullptr);
        run("DeleteLayer", {h});
        EXPECT_EQ(layer(h), nullptr);
        // A handle kept past its layer does nothing.
        for (char const* name : {"MoveLayer", "CenterLayer", "showLayer", "SetLayerPriority", "DeleteLayer"})
            run(name, {h, 1, 1, 1, 1});
    }
    EXPECT_TRUE(slotsClientNS::caches().animStreams.empty());
    EXPECT_TRUE(slotsClientNS::caches().videos.empty());
    for (kind const& k : kinds()) // each id is free again
        EXPECT_EQ(k.make() != 0, k.available) << k.name;
}

TEST_F(LayerKinds, NothingIsLaidOverOrSearchedInAStream)
{
    int32_t s = kinds()[1].make();
    ASSERT_NE(layer(s), nullptr);
    EXPECT_EQ(run("CreateTranslucentLayer", {s}), 0);
    EXPECT_EQ(run("FindChild", {s, 1, 0, 0}), 0);
    run("DeleteCompLayer", {s}); // not a registered composite
    EXPECT_NE(layer(s), nullptr);
}

} // namespace layerkindskit
