// The layer dump an outside checker reads: rectangles in window
// coordinates through nested composites, "shown" only when every ancestor
// shows the layer, the describers' kinds (the latest asked first), and the
// JSON text of outside strings.
#include <gtest/gtest.h>

#include <string>

#include "../../core/tests/coreTestApp.h"
#include "gfxLayerKit.h"
#include "mLayerDump.h"
#include "sourceEnvironment.h"

namespace gfxLayerDump_test_unit {

using namespace layertest;
namespace layerDump = Qor::layerDump;

namespace {
::testing::Environment* const appEnv =
    testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "gfx_layer_dump"));

using LayerDump = DisplayTest;

// The entry of the layer with the id (the first), as the dump wrote it.
std::string entry(std::string const& json, std::uint32_t id)
{
    // The comma closes the number, so a search for id 1 can't stop at the entry of 14 or 140.
    std::string const key = "{\"id\":" + std::to_string(id) + ",";
    std::size_t const at = json.find(key);
    // Cuts at the first closing brace, which holds as long as an entry has no nested object and no
    // brace in its text. An id that isn't in the dump gives an empty string, so the expectations
    // on it fail instead of throwing.
    return at == std::string::npos ? std::string() : json.substr(at, json.find('}', at) - at + 1);
}

bool machineKind(mLayer* l, layerDump::description& d)
{
    // False passes the layer on to the next describer: layer 7 is declined here and everythingKind
    // names it, while 140 is taken.
    if (l->getId() < 100)
        return false;
    d.kind = "machine sprite";
    // Extra is raw JSON member text without a leading comma; the dump puts the comma after the
    // kind itself.
    d.extra = "\"spriteId\":" + std::to_string(l->getId());
    return true;
}

bool everythingKind(mLayer*, layerDump::description& d)
{
    d.kind = "anything";
    return true;
}
} // namespace

TEST_F(LayerDump, RectanglesAreInWindowCoordinatesAndShownNeedsEveryAncestor)
{
    auto* outer = add(new mCompLayer(1, R(10, 20, 60, 50)));
    auto* inner = add(new mCompLayer(2, R(5, 6, 40, 30)), outer);
    add(new paintLayer(3, R(1, 2, 8, 9), 0xFFFF0000u), inner);
    auto* hidden = add(new mCompLayer(4, R(0, 0, 20, 20)));
    add(new paintLayer(5, R(3, 3, 4, 4), 0xFF00FF00u), hidden);
    // Has to follow add(), which shows the layer it attaches. Layer 5 keeps its own visible flag,
    // so the false in its entry can only come from this parent.
    hidden->setVisible(false);
    std::string const json = layerDump::toJson(disp);
    EXPECT_EQ(json.rfind("{\"seq\":", 0), 0u) << json;
    EXPECT_NE(json.find("\"width\":100,\"height\":80,\"layers\":["), std::string::npos) << json;
    // The origins of the chain add up: x is 10 + 5 + 1 = 16 and y is 20 + 6 + 2 = 28. Depth counts
    // from 0 at the display's own children, which puts this leaf at 2.
    EXPECT_EQ(entry(json, 3),
              "{\"id\":3,\"parent\":2,\"depth\":2,\"type\":6,\"x\":16,\"y\":28,\"w\":8,\"h\":9,"
              "\"visible\":true,\"kind\":\"layer\"}");
    EXPECT_NE(entry(json, 4).find("\"visible\":false,\"kind\":\"composite\""), std::string::npos) << json;
    EXPECT_NE(entry(json, 5).find("\"x\":3,\"y\":3,\"w\":4,\"h\":4,\"visible\":false"), std::string::npos)
        << "a shown child of a hidden composite is not shown\n"
        << json;
    // Drawing order: the outer composite and its subtree before the hidden one.
    EXPECT_LT(json.find("{\"id\":3,"), json.find("{\"id\":4,"));
}

TEST_F(LayerDump, TheLatestDescriberIsAskedFirstUntilItIsRemoved)
{
    add(new paintLayer(7, R(0, 0, 5, 5), 0xFFFF0000u));
    add(new paintLayer(140, R(10, 10, 5, 5), 0xFFFF0000u));
    // The order matters: everythingKind accepts whatever it is asked about, so if it were added
    // last, layer 140 would come out as "anything" too.
    layerDump::addDescriber(everythingKind);
    layerDump::addDescriber(machineKind);
    std::string json = layerDump::toJson(disp);
    EXPECT_NE(entry(json, 140).find("\"kind\":\"machine sprite\",\"spriteId\":140}"), std::string::npos) << json;
    EXPECT_NE(entry(json, 7).find("\"kind\":\"anything\"}"), std::string::npos) << json;
    // The fixture's TearDown doesn't take describers out, so the test removes both itself; the
    // kind then falls back to the built-in "layer".
    layerDump::removeDescriber(everythingKind);
    layerDump::removeDescriber(machineKind);
    json = layerDump::toJson(disp);
    EXPECT_NE(entry(json, 140).find("\"kind\":\"layer\"}"), std::string::npos) << json;
}

TEST(LayerDumpText, OutsideTextIsEscapedAndLatin1BecomesUtf8)
{
    // Control characters come out as four-digit escapes. The Latin-1 byte E9 becomes two bytes: C0
    // plus its top two bits (3) gives C3, and 80 plus its low six bits (29) gives A9.
    struct textCase {
        std::string in, out;
    } const cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
        {"line\nnext\x01", "\"line\\u000anext\\u0001\""},
        {"caf\xE9", "\"caf\xC3\xA9\""},
    };
    for (auto const& c : cases)
        EXPECT_EQ(layerDump::quoted(c.in), c.out) << c.in;
}

} // namespace gfxLayerDump_test_unit
