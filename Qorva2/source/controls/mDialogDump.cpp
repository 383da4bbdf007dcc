// Names the dialogs in the layer-tree dump (mLayerDump.h): a dialog's outer
// rectangle, its title and whether it has a look of its own (a theme that
// draws its frame and background), which a checker cannot tell from the
// rectangle alone.
#include <string>

#include "mButton.h"
#include "mCompTheme.h"
#include "mDialog2.h"
#include "mLayerDump.h"

namespace Qor {

namespace {

// A dialog shows a frame when a theme draws it: the composite theme by its
// margins, the other themes by drawing the dialog's own rectangle, unless
// the dialog asked for no frame.
bool drawsFrame(mDialog& dlg)
{
    mTheme* theme = dlg.getTheme();
    if (!theme || (dlg.getAttrib() & mCtl::caNoFrame))
        return false;
    if (auto* d2 = dynamic_cast<mDialog2*>(&dlg); d2 && mCompTheme::isCompTheme(theme)) {
        mInset<short> m = d2->frameMargins();
        return m.left > 0 || m.top > 0 || m.right > 0 || m.bottom > 0;
    }
    return true;
}

std::string members(mDialog& dlg)
{
    char const* title = dlg.getText();
    return "\"dialogId\":" + std::to_string(dlg.getId()) + ",\"title\":" + layerDump::quoted(title ? title : "") +
           ",\"framed\":" + (drawsFrame(dlg) ? "true" : "false");
}

bool describeDialog(mLayer* layer, layerDump::description& d)
{
    // Push buttons with their labels: a checker closes a dialog by its own
    // "OK" or "Cancel" as a player would.
    if (auto* button = dynamic_cast<mPushButton*>(layer)) {
        char const* text = button->getText();
        d.kind = "button";
        d.extra = "\"text\":" + layerDump::quoted(text ? text : "");
        return true;
    }
    if (auto* frame = dynamic_cast<mDlgFrame*>(layer)) {
        if (!frame->dlg)
            return false;
        d.kind = "dialog";
        d.extra = members(*frame->dlg);
        return true;
    }
    auto* dlg = dynamic_cast<mDialog*>(layer);
    if (!dlg)
        return false;
    // A framed dialog's content sits inside its frame layer, which stands for it.
    if (auto* d2 = dynamic_cast<mDialog2*>(dlg); d2 && d2->getFrame()) {
        d.kind = "dialog content";
        return true;
    }
    d.kind = "dialog";
    d.extra = members(*dlg);
    return true;
}

// The controls live in the framework library with the dump, so the
// registration runs whenever a program loads it.
struct registrar {
    registrar() { layerDump::addDescriber(describeDialog); }
} const kRegistrar;

} // namespace

} // namespace Qor
