// Fuzzes the lobby dialogs that show what the lobby server sends: the
// player list's rows, the rejoin question's format with the record's
// strings, the join request's names and the found-player notice, each
// built from the program's dialog archive and then answered by one of its
// buttons. The input: a dialog byte, a button byte, then up to three texts
// separated by NUL bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <mApp.h>
#include <mFile.h>
#include <mList.h>
#include <mModule.h>
#include <mSuitCase.h>
#include <macIFace.h>

#include "dlgGroup.h"
#include "clientSeams.h"
#include "fuzzApp.h"
#include "lobbyDialogs.h"

namespace {

using namespace lobbyClientNS;

Qor::mSuitCase* builtArchive()
{
    return new Qor::mSuitCase(QV_LOBBY_DIALOGS);
}

void setUp()
{
    clientfuzz::startFuzzApp("dlgfuzz");
    // The definitions take their look from theme2.sui beside the programs.
    Qor::mApp::app->addSearchDirectory(Qor::mDir(QV_BIN_DIR));
    seams().lobbyDlgSource = builtArchive;
}

std::vector<std::string> texts(uint8_t const* p, size_t n)
{
    std::vector<std::string> out(3);
    size_t k = 0;
    for (size_t i = 0; i < n; ++i) {
        if (p[i] == 0 && k + 1 < out.size()) {
            ++k;
            continue;
        }
        out[k].push_back(char(p[i]));
    }
    return out;
}

// One of the dialog's buttons, its Return or Escape, or a list event.
void answer(Qor::mDialog* d, uint8_t choice)
{
    static constexpr std::uint32_t kIds[] = {2, 3, 6, 7, 8, 47, 52, 67, 73, 84, 85, 143};
    std::uint32_t const id = choice & 0x10 ? d->getId() : kIds[choice % std::size(kIds)];
    int const code = 1 + (choice >> 5) % 4;
    Qor::mLayer* from = id == d->getId() ? static_cast<Qor::mLayer*>(d) : d->getCtl(id);
    if (from)
        d->handleCtlEvent(from, code);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static bool ready = (setUp(), true);
    (void)ready;
    if (size < 2)
        return 0;
    std::vector<std::string> const t = texts(data + 2, size - 2);
    Qor::mDialog* d = nullptr;
    switch (data[0] % 4) {
    case 0: {
        auto* list = openLobbyDialog<listPlayersDlg>(nullptr);
        if (list) {
            list->appendItem(t[0].c_str());
            list->appendItem(t[1].c_str());
            auto* rows = dynamic_cast<Qor::mList*>(list->getCtl(listPlayersDlg::kListId));
            if (rows && rows->getCount())
                rows->selectItem(rows->idAtPosition(data[1] % rows->getCount()));
        }
        d = list;
        break;
    }
    case 1: {
        // The block as the codec hands it over: one array of bytes.
        size_t const need = sizeof(tag_lobbyAskRejoin) + t[0].size() + t[1].size() + t[2].size() + 3;
        auto* block = new char[need];
        auto* r = reinterpret_cast<tag_lobbyAskRejoin*>(block);
        char* at = block + sizeof(tag_lobbyAskRejoin);
        for (int k = 0; k < 3; ++k) {
            std::memcpy(at, t[k].c_str(), t[k].size() + 1);
            r->texts[k] = at;
            at += t[k].size() + 1;
        }
        d = openLobbyDialog<askRejoinDlg>(nullptr, r);
        if (!d)
            delete[] block;
        break;
    }
    case 2:
        d = openLobbyDialog<askJoinGroup>(nullptr, t[0].c_str(), t[1].c_str(), t[2].c_str());
        break;
    default:
        d = openLobbyDialog<foundUserDlg>(nullptr, t[0].c_str(), t[1].empty() ? nullptr : t[1].c_str());
        break;
    }
    if (!d)
        return 0;
    // A dialog that closes on the answer deletes itself; one that stays goes here.
    Qor::mDlgFrame* frame = nullptr;
    answer(d, data[1]);
    for (Qor::mLayer* l = Qor::mApp::display->getFirstChild(); l; l = l->getNext())
        if ((frame = dynamic_cast<Qor::mDlgFrame*>(l)))
            break;
    if (frame)
        delete frame->dlg;
    return 0;
}
