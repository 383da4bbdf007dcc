// Layout bytes (message 8030) from a server, through the client's codec,
// into the machine set-up over a fixture art tree, then the session's end.
// The machine id is pinned to the listed machine so that every input
// reaches the build. Nothing may crash, leak or overread.
#include "machineFuzzKit.h"

using namespace machinefuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUpOnce();
    std::string bytes = std::string("wKzR") + std::string{0, 0, char(0x1F), char(0x5E)} +
                        std::string(reinterpret_cast<char const*>(data), size);
    unsigned long id = 0;
    char* block = nullptr;
    try {
        block = static_cast<char*>(qvDecodeMessage(&bytes, &id));
    } catch (...) {
        return 0; // the codec refuses what it cannot reserve: no layout
    }
    if (!block)
        return 0;
    {
        fuzzSession s;
        if (id == qvIdOf<tag_SLOTS_MACHINEINFO>.wire) {
            auto* layout = reinterpret_cast<tag_SLOTS_MACHINEINFO*>(block);
            layout->MachineID = 1001;
            session().await(wfLayout);
            s.conn.deliver(qvIdOf<tag_SLOTS_MACHINEINFO>.wire, layout);
        }
    }
    delete[] block;
    return 0;
}
