// artgen faces DUMP STYLEDIR FOLDER PAGES: the machines' faces outside the
// machines, from one reading of the layout dump (the build's art budget):
// the casino floor's and the machine previews' pictures drawn anew in
// FOLDER, where the content build stages them for its manifests
// (bank0-6.png, move0-14.png, hoverN.png, pressN.png, normalN.png and
// cardN.png), each at the size the picture already has there; and the pay
// tables as the help archive PAGES (machinesPayPages.h).
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "artgen.h"
#include "machinesDraw.h"
#include "machinesFloor.h"
#include "machinesPayPages.h"
#include "pngio.h"

namespace {

using namespace machineart;

struct floorRun {
    std::string styleDir, folder;
    std::map<std::string, packStyle> styles;
    int failures = 0;

    const packStyle& style(const std::string& pack)
    {
        auto [it, fresh] = styles.try_emplace(pack);
        std::string why;
        if (fresh && !readStyle(styleDir + "/" + pack + ".art", it->second, why)) {
            std::fprintf(stderr, "artgen: %s\n", why.c_str());
            ++failures;
        }
        return it->second;
    }

    // Draws over a staged picture, keeping its size.
    template <typename Draw>
    void redraw(const std::string& name, Draw draw)
    {
        const std::string path = folder + "/" + name;
        pngio::rgba had;
        std::string error;
        if (!pngio::readRGBA(path, had, error)) {
            std::fprintf(stderr, "artgen: %s: %s\n", path.c_str(), error.c_str());
            ++failures;
            return;
        }
        canvas c(had.width, had.height, 0);
        draw(c);
        std::vector<unsigned char> px(c.px.size() * 4);
        for (size_t i = 0; i < c.px.size(); ++i) {
            px[i * 4] = static_cast<unsigned char>(c.px[i] >> 16);
            px[i * 4 + 1] = static_cast<unsigned char>(c.px[i] >> 8);
            px[i * 4 + 2] = static_cast<unsigned char>(c.px[i]);
            px[i * 4 + 3] = 0xFF;
        }
        if (!pngio::writeRGBA(path, c.width, c.height, px.data(), error)) {
            std::fprintf(stderr, "artgen: %s: %s\n", path.c_str(), error.c_str());
            ++failures;
        }
    }
};

bool readDump(const char* path, jsonValue& dump)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    if (!in || !parseJson(text.str(), dump, why) || dump.type != jsonValue::kind::array) {
        std::fprintf(stderr, "artgen: %s: %s\n", path, why.empty() ? "not a layout dump" : why.c_str());
        return false;
    }
    return true;
}

void drawFloor(const floorPlan& plan, floorRun& run)
{
    for (int b = 0; b < 7; ++b)
        run.redraw("bank" + std::to_string(b) + ".png", [b](canvas& c) { drawFloorBank(c, b); });
    // The camera moves between banks pass over the floor too.
    for (int s = 0; s < 15; ++s)
        run.redraw("move" + std::to_string(s) + ".png", [s](canvas& c) { drawFloorBank(c, s % 7); });
    for (int p = 0; p < kFloorPlaces; ++p) {
        const machineFace& f = plan.places[size_t(p)];
        const packStyle& s = run.style(f.pack);
        // The lit and pressed looks are the normal cabinet changed: drawn once.
        canvas normal(0, 0, 0);
        run.redraw("normal" + std::to_string(p) + ".png", [&](canvas& c) {
            drawCabinet(c, f, s, cabinetLook::normal);
            normal = c;
        });
        for (const auto& [name, look] :
             {std::pair{"hover", cabinetLook::hover}, std::pair{"press", cabinetLook::pressed}})
            run.redraw(name + std::to_string(p) + ".png", [&, look = look](canvas& c) {
                if (c.width == normal.width && c.height == normal.height) {
                    c = normal;
                    cabinetLookOf(c, s, look);
                } else
                    drawCabinet(c, f, s, look);
            });
    }
    for (int n = 0; n < kViewerCards; ++n) {
        const machineFace& f = plan.cards[size_t(n)];
        const packStyle& s = run.style(f.pack);
        const bool closing = (n >= 21 && n <= 41);
        run.redraw("card" + std::to_string(n) + ".png", [&](canvas& c) { drawFaceCard(c, f, s, closing); });
    }
}

int facesMode(int argc, char** argv)
{
    if (argc != 5) {
        std::fputs("usage: artgen faces DUMP STYLEDIR FOLDER PAGES\n", stderr);
        return 2;
    }
    jsonValue dump;
    if (!readDump(argv[1], dump))
        return 1;
    const floorPlan plan = planFloor(dump);
    for (const std::string& p : plan.problems)
        std::fprintf(stderr, "artgen: %s\n", p.c_str());
    if (!plan.problems.empty())
        return 1;
    floorRun run{argv[2], argv[3], {}, 0};
    drawFloor(plan, run);
    std::string why;
    if (!writePayPages(
            planPayPages(dump), argv[4],
            [&run](const std::string& pack) -> const packStyle& { return run.style(pack); }, why)) {
        std::fprintf(stderr, "artgen: %s: %s\n", argv[4], why.c_str());
        return 1;
    }
    return run.failures ? 1 : 0;
}

artgen::modeRegistrar const mode("faces", facesMode, "DUMP STYLEDIR FOLDER PAGES");

} // namespace
