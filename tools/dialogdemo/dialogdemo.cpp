// dialogdemo: a gallery of every control kind in a window, printing the
// control events it receives.
//
//   dialogdemo [--theme comp[=ARCHIVE]|std|img]
//                                     the window (Ctrl+Q, the close box or the
//                                     menu's Quit quits);
//                                     comp (the default): the composite theme
//                                     of the archive, else the default theme
//   --script FILE                     pushes the file's input through the window
//                                     first (see scriptRunner.h), then goes on
//   --screenshot FILE.png             after the script: reads the window back
//                                     from the X server, writes it and quits
//   --dump FILE.png                   after the script: writes the drawn frame
//                                     and quits (works on the dummy driver)
#include <cstdio>
#include <string>
#include <vector>

#include "commandLine.h"
#include "demoApp.h"
#include "gallery.h"
#include "mApp.h"
#include "mCompTheme.h"
#include "mSuitCase.h"
#include "frame.h"
#include "scriptRunner.h"

using namespace Qor;

namespace {

struct options {
    bool images = false;
    bool composite = true;
    std::string archive;
    std::string script, shot, dump;
};

bool parse(int argc, char** argv, options& o)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--theme" && more) {
            std::string t = argv[++i];
            if (t.rfind("comp", 0) == 0 && (t.size() == 4 || t[4] == '=')) {
                o.composite = true;
                o.archive = t.size() > 5 ? t.substr(5) : std::string();
            } else if (t == "std" || t == "img") {
                o.images = t == "img";
                o.composite = false;
            } else {
                return false;
            }
        } else if (a == "--script" && more) {
            o.script = argv[++i];
        } else if (a == "--screenshot" && more) {
            o.shot = argv[++i];
        } else if (a == "--dump" && more) {
            o.dump = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

int run(options const& o)
{
    mDisplay* d = &demoapp::openWindow(o.images ? "Controls and dialogs (image theme)" : "Controls and dialogs");
    mCompTheme* theme = nullptr;
    if (o.composite) {
        theme = o.archive.empty() ? mCompTheme::create(nullptr) : mCompTheme::create(new mSuitCase(o.archive.c_str()));
        if (!theme) {
            std::fprintf(stderr, "dialogdemo: no composite theme archive\n");
            return 1;
        }
    }
    auto* gallery = new gallery::galleryDlg(o.images, theme);
    if (theme)
        theme->release(); // the controls hold theirs
    demoapp::waitShown(*d);
    int result = 0;
    if (!o.script.empty()) {
        std::string error;
        if (!demo::runScript(o.script, error)) {
            std::fprintf(stderr, "dialogdemo: %s\n", error.c_str());
            result = 2;
        }
    }
    if (result == 0 && !o.dump.empty())
        result = demoapp::drawnFrame(*d, o.dump, "dialogdemo") ? 0 : 1;
    else if (result == 0 && !o.shot.empty())
        result = demoapp::screenshot(*d, o.shot, "dialogdemo") ? 0 : 1;
    else if (result == 0)
        result = demoapp::runMainLoop();
    delete gallery;
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    static constexpr char const* kUsage =
        "usage: dialogdemo [--theme comp[=ARCHIVE]|std|img] [--script FILE] "
        "[--screenshot FILE.png | --dump FILE.png]\n";
    if (toolcli::asksHelp(argc, argv))
        return toolcli::usage(kUsage, true);
    options o;
    if (!parse(argc, argv, o))
        return toolcli::usage(kUsage);
    return demoapp::runApp("dialogdemo", [&o] { return run(o); });
}
