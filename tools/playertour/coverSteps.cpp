// The large dialogs opened from the panel, one after the other, and judged
// (dialogCover.h).
#include "dialogCover.h"
#include "player.h"

namespace playertour {

namespace {

// Presses the panel entry of each dialog in a small table, waits for the dump to show the dialog
// and judges it against a dump and picture taken just before. The dialog is then closed and the
// machine compared with that same earlier dump. A dialog that fails to open or close is reported,
// and the loop goes on to the next row.
struct largeDialog {
    int panelIndex;
    long long dialogId;
    char const* step;
    std::uint32_t closeControl; // the dialog's own way back to the machine
};

constexpr largeDialog kLarge[] = {
    {3, 72, "floor", 6},   // the casino floor, BACK
    {4, 54, "list", 4},    // the machine list, CLOSE
    {6, 77, "options", 34} // the options, Cancel
};

} // namespace

std::vector<std::string> dialogCoverSteps(player& p,
                                          std::function<void(picture const&, std::string const&)> const& keep)
{
    std::vector<std::string> out;
    auto problem = [&out](char const* step, std::vector<std::string> const& found) {
        for (std::string const& f : found)
            out.push_back(std::string(step) + ": " + f);
    };
    for (largeDialog const& l : kLarge) {
        layerTree before, open, after;
        // The baseline for both the cover and the stillness checks, so it has to be taken before
        // the press.
        p.dump(before);
        p.settle(before);
        picture const under = p.x.shot();
        std::string why;
        if (!p.pressPanel(l.panelIndex, why)) {
            out.push_back(std::string(l.step) + ": " + why);
            continue;
        }
        long long const id = l.dialogId;
        if (!p.waitFor([id](layerTree const& d) { return d.dialog(id) != nullptr; }, open)) {
            out.push_back(std::string(l.step) + " did not open from the panel");
            continue;
        }
        p.settle(open);
        picture const over = p.x.shot();
        keep(over, std::string("cover-") + l.step);
        problem(l.step, checkDialogCovers(open, id, under, over));
        problem(l.step, checkMachineStill(before, open, "when the dialog opened"));
        problem(l.step, checkListNames(open));
        // Escape is the second way out, for when the click on the dialog's own control reports
        // failure.
        if (!p.clickControl(open, id, l.closeControl))
            p.x.key("Escape");
        // Closed means that both are gone: a backdrop left behind would still hide the machine.
        if (!p.waitFor([id](layerTree const& d) { return !d.dialog(id) && !d.findId(kBackdropId); }, after)) {
            out.push_back(std::string(l.step) + " did not close");
            continue;
        }
        p.settle(after);
        problem(l.step, checkMachineStill(before, after, "after the dialog closed"));
    }
    return out;
}

} // namespace playertour
