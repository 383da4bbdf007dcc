// The client's readers of outside text: the hot list (over a small machine
// list), the client name that becomes the profile's file name, and the sound
// track of an animation. The first byte picks the reader.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "clientFiles.h"
#include "clientSound.h"
#include "slotsSession.h"
#include "slotsClient.h"

using namespace slotsClientNS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::string text(reinterpret_cast<char const*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        char codes[3][8] = {"m1", "M1", "inhot"};
        tag_SLOTS_MCHLISTNODE nodes[3] = {};
        for (int i = 0; i < 3; ++i)
            nodes[i].code = codes[i];
        tag_SLOTS_MCHLIST list{3, nodes};
        bool flag = true;
        readHotList(text, &list, &flag);
        std::string back = hotListText(&list, &flag);
        if (back.empty() || back.back() != '\n')
            abort();
        break;
    }
    case 1: {
        SlotsSession held;
        held.version_info = MakeVersionInfo(nullptr);
        heldSession running(held);
        std::string file = profileFileNameFor(text);
        // The folder, '/', at most 26 plain characters, ".pref".
        if (file.size() > held.version_info.dataDir.size() + 1 + 26 + 5 || file.find("..") != std::string::npos)
            abort();
        break;
    }
    default: {
        soundTrack track;
        parseSoundTrack(text, track);
        if (track.frames.size() > 40 + 32768 + 20)
            abort();
        break;
    }
    }
    return 0;
}
