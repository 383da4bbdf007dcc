// htmldemo: help pages from a resource archive in a window, with links,
// back, forward and find.
//
//   htmldemo [ARCHIVE [ENTRY]]        the window on the archive's page (default
//                                     htmlhelp.sui beside the program, entry 0;
//                                     a path given is taken from the working
//                                     folder); Escape, Ctrl+Q or the close box
//                                     quits
//   --screenshot FILE.png             reads the window back from the X server
//                                     once the page is shown, writes it, quits
//   --check FILE.png                  tells whether a screenshot shows link-blue
//                                     and text pixels (exit 0) or not (1)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commandLine.h"
#include "demoApp.h"
#include "mApp.h"
#include "mButton.h"
#include "mDialog.h"
#include "mEnhEditCtl.h"
#include "mLaunch.h"
#include "pngio.h"

using namespace Qor;

namespace {

constexpr short kWidth = 800;
constexpr short kHeight = 600;

enum : std::uint32_t { idBack = 2, idForward = 3, idFind = 4, idView = 10 };

struct options {
    std::string archive = "htmlhelp.sui"; // found beside the program
    int entry = 0;
    std::string shot, check;
};

constexpr char const* kUsage =
    "usage: htmldemo [--screenshot FILE.png] [ARCHIVE [ENTRY]]\n"
    "       htmldemo --check FILE.png\n";

bool parse(int argc, char** argv, options& o)
{
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--screenshot" && i + 1 < argc)
            o.shot = argv[++i];
        else if (a == "--check" && i + 1 < argc)
            o.check = argv[++i];
        else if (!a.empty() && a[0] == '-')
            return false;
        else
            rest.push_back(a);
    }
    if (rest.size() > 2)
        return false;
    if (!rest.empty()) {
        // The framework looks a plain name up along its search folders; a
        // path on the command line means the file it names from here.
        std::error_code error;
        std::filesystem::path p = std::filesystem::absolute(rest[0], error);
        if (error)
            return false;
        o.archive = p.string();
    }
    if (rest.size() == 2) {
        char* end = nullptr;
        long e = std::strtol(rest[1].c_str(), &end, 10);
        if (!end || *end || e < 0 || e > 65535)
            return false;
        o.entry = static_cast<int>(e);
    }
    return true;
}

// The help window: three buttons over a page view filling the rest.
class helpWindow : public mDialog {
public:
    helpWindow()
        : mDialog(1, 0, mRect<short>(0, 0, kWidth, kHeight), "Help", daNoTitle, stdTheme, nullptr,
                  mColorSpec(0xFFD4D0C8u), nullptr, false)
    {
        back = new mPushButton(idBack, this, 0, mRect<short>(8, 8, 80, 24), "Back", 0, stdTheme);
        forward = new mPushButton(idForward, this, 0, mRect<short>(96, 8, 80, 24), "Forward", 0, stdTheme);
        new mPushButton(idFind, this, 0, mRect<short>(184, 8, 80, 24), "Find", 0, stdTheme);
        view = new mTextCtl(idView, this, 0, mRect<short>(8, 40, kWidth - 16, kHeight - 48), "",
                            mColorSpec(0xFF000000u), 0, mColorSpec(0xFFFFFFFFu), nullptr);
        setVisible(true);
    }
    bool open(std::string target, int entry)
    {
        view->OpenHTMLPage(target, entry, true);
        refreshButtons();
        return view->isHTMLMode();
    }
    bool handleCtlEvent(mLayer* ctl, int code) override
    {
        std::uint32_t from = ctl && ctl != this ? ctl->getId() : 0;
        if (ctl == this && code == 2)
            postQuitRequest();
        else if (from == idBack && code == 2)
            view->GoBack();
        else if (from == idForward && code == 2)
            view->GoForward();
        else if (from == idFind && code == 2)
            view->HandleFind();
        refreshButtons();
        return true;
    }

private:
    void refreshButtons()
    {
        back->setEnabled(view->CanGoBack());
        forward->setEnabled(view->CanGoForward());
    }
    mPushButton* back;
    mPushButton* forward;
    mTextCtl* view;
};

// Link-blue (the links' colour) and near-black (body text) pixels.
int check(std::string const& path)
{
    pngio::rgba pic;
    std::string error;
    if (!pngio::readRGBA(path, pic, error)) {
        std::fprintf(stderr, "htmldemo: %s\n", error.c_str());
        return 1;
    }
    long blue = 0, text = 0;
    for (std::size_t i = 0; i + 3 < pic.px.size(); i += 4) {
        int r = pic.px[i], g = pic.px[i + 1], b = pic.px[i + 2];
        if (r < 60 && g < 60 && b > 200)
            ++blue;
        else if (r < 60 && g < 60 && b < 60)
            ++text;
    }
    std::printf("link-blue pixels %ld, text pixels %ld\n", blue, text);
    return blue >= 20 && text >= 200 ? 0 : 1;
}

int run(options const& o)
{
    mDisplay& d = demoapp::openWindow("Help pages");
    auto* window = new helpWindow;
    int result = 0;
    if (!window->open(o.archive, o.entry)) {
        std::fprintf(stderr, "htmldemo: no page %d in %s\n", o.entry, o.archive.c_str());
        result = 1;
    } else if (!o.shot.empty()) {
        demoapp::waitShown(d);
        for (int i = 0; i < 5; ++i)
            mApp::app->handleEvent();
        result = demoapp::screenshot(d, o.shot, "htmldemo") ? 0 : 1;
    } else {
        result = demoapp::runMainLoop();
    }
    delete window;
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    options o;
    if (toolcli::asksHelp(argc, argv))
        return toolcli::usage(kUsage, true);
    if (!parse(argc, argv, o))
        return toolcli::usage(kUsage);
    if (!o.check.empty())
        return check(o.check);
    return demoapp::runApp("htmldemo", [&o] { return run(o); });
}
