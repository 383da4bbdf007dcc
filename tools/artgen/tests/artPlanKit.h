// What the machine art's tests read: the layout dump of chosen machines as
// slotmath writes it for artgen, and the art plan made of it with each
// pack's own style file (content/slots/art, QV_ART_STYLES).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "allMachines.h"
#include "layoutDump.h"
#include "machineFactory.h"
#include "machinesJson.h"
#include "machinesPlan.h"
#include "slotSuitcase.h"
#include "stopChances.h"

namespace artplankit {

// The machines' rows in one dump, the whole catalogue registered first;
// a failure is reported and leaves the dump empty. The machines save their
// meters into a scratch folder of the dump's own, as `slotmath layout` does:
// not into the build folder, and without a flush to disk per save.
template <class Ids>
std::unique_ptr<machineart::jsonValue> layoutDump(const Ids& ids)
{
    slotmath::privateDataDir data;
    QV_SERVER_NS::registerAllMachines();
    auto dump = std::make_unique<machineart::jsonValue>();
    std::string text = "[", json, why;
    for (uint32_t id : ids) {
        if (!slotmath::machineLayoutJson(id, 1, json, why)) {
            ADD_FAILURE() << why;
            return dump;
        }
        text += (text.size() > 1 ? ", " : "") + json;
    }
    text += "]";
    EXPECT_TRUE(machineart::parseJson(text, *dump, why)) << why;
    return dump;
}

// The plan of the dump's machines (`only` of them; all when empty), each
// pack's style read once into `styles`, which the plan refers to.
inline machineart::artPlan plan(const machineart::jsonValue& dump, std::map<std::string, machineart::packStyle>& styles,
                                const std::set<uint32_t>& only)
{
    return machineart::planMachineArt(
        dump, [](int archive) { return slotsClientNS::archiveBaseName(short(archive)); },
        [&styles](const std::string& pack) -> const machineart::packStyle& {
            auto [it, fresh] = styles.try_emplace(pack);
            std::string why;
            if (fresh) {
                EXPECT_TRUE(machineart::readStyle(std::string(QV_ART_STYLES) + "/" + pack + ".art", it->second, why))
                    << why;
            }
            return it->second;
        },
        only);
}

} // namespace artplankit
