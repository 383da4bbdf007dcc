// dialogdemo: a gallery of every control kind in a window, printing the
// control events it receives.
//
//   dialogdemo [--theme comp[=ARCHIVE]|std|img]
//                                     the window (Ctrl+Q or the close box quits);
//                                     comp (the default): the composite theme
//                                     of the archive, else the default theme
//   --script FILE                     pushes the file's input through the window
//                                     first (see scriptRunner.h), then goes on
//   --screenshot FILE.png             after the script: reads the window back
//                                     from the X server, writes it and quits
//   --dump FILE.png                   after the script: writes the drawn frame
//                                     and quits (works on the dummy driver)
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gallery.h"
#include "macDisplay.h"
#include "mApp.h"
#include "mCompTheme.h"
#include "mSuitCase.h"
#include "mError.h"
#include "mModule.h"
#include "pngio.h"
#include "scriptRunner.h"
#include "xshot.h"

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

bool writeRGBA(std::string const& path, int w, int h, std::vector<unsigned char> const& rgba)
{
    std::string error;
    if (!pngio::writeRGBA(path, w, h, rgba.data(), error)) {
        std::fprintf(stderr, "dialogdemo: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool dump(mDisplay& d, std::string const& path)
{
    d.update();
    mSize<short> size = d.getSize();
    mBitmap* frame = mBitmap::create(size, mColorSpec(0xFF000000u), mBitmap::pf32Bit, nullptr);
    mRect<short> all(size);
    frame->pushClip(all);
    d.internalUpdate(*frame, mPoint<short>(), all);
    frame->popClip();
    std::vector<unsigned char> rgba;
    rgba.reserve(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            std::uint32_t c = frame->getPixel(mPoint<short>(static_cast<short>(x), static_cast<short>(y)));
            rgba.push_back(static_cast<unsigned char>(c >> 16));
            rgba.push_back(static_cast<unsigned char>(c >> 8));
            rgba.push_back(static_cast<unsigned char>(c));
            rgba.push_back(255);
        }
    frame->release();
    return writeRGBA(path, size.width, size.height, rgba);
}

bool screenshot(mDisplay& d, std::string const& path)
{
    auto* md = dynamic_cast<macDisplay*>(&d);
    if (!md)
        return false;
    // The picture without the pointer, as the drawn frame has none.
    d.showCursor(false);
    d.update();
    mSize<short> size = d.getSize();
    md->internalBlitBack2Display(mRect<short>(size));
    std::vector<unsigned char> rgba;
    std::string error;
    if (!xshot::grabWindow(md->window, size.width, size.height, rgba, error)) {
        std::fprintf(stderr, "dialogdemo: %s\n", error.c_str());
        return false;
    }
    return writeRGBA(path, size.width, size.height, rgba);
}

// Waits until the X server shows the window, so that no input or pixels
// are lost (no wait on the dummy driver).
void waitShown(mDisplay& d)
{
    auto* md = dynamic_cast<macDisplay*>(&d);
    if (!md || !md->window)
        return;
    char const* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") != 0)
        return;
    std::uint32_t start = SDL_GetTicks();
    while (!xshot::isViewable(md->window) && SDL_GetTicks() - start < 10000)
        macDisplay::pumpEvents(20);
    for (int i = 0; i < 10; ++i)
        macDisplay::pumpEvents(20);
}

int run(options const& o)
{
    mDisplay* d = mApp::display;
    d->displayCaps = mDisplay::rez800x600;
    d->reqMode = mDisplay::modeWindow;
    d->reqRez = mDisplay::rez800x600;
    d->internalInitialize();
    d->setWindowTitle(o.images ? "Controls and dialogs (image theme)" : "Controls and dialogs");
    mCompTheme* theme = nullptr;
    if (o.composite) {
        theme = o.archive.empty() ? mCompTheme::create(nullptr)
                                  : mCompTheme::create(new mSuitCase(o.archive.c_str()));
        if (!theme) {
            std::fprintf(stderr, "dialogdemo: no composite theme archive\n");
            return 1;
        }
    }
    auto* gallery = new gallery::galleryDlg(o.images, theme);
    if (theme)
        theme->release();   // the controls hold theirs
    waitShown(*d);
    int result = 0;
    if (!o.script.empty()) {
        std::string error;
        if (!demo::runScript(o.script, error)) {
            std::fprintf(stderr, "dialogdemo: %s\n", error.c_str());
            result = 2;
        }
    }
    if (result == 0 && !o.dump.empty())
        result = dump(*d, o.dump) ? 0 : 1;
    else if (result == 0 && !o.shot.empty())
        result = screenshot(*d, o.shot) ? 0 : 1;
    else if (result == 0) {
        while (mApp::app->handleEvent()) {
        }
        result = mApp::exValue;
    }
    delete gallery;
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: dialogdemo [--theme comp[=ARCHIVE]|std|img] [--script FILE] "
                             "[--screenshot FILE.png | --dump FILE.png]\n");
        return 2;
    }
    int result = 0;
    try {
        mApp::internalInitQorva();
        mModule* self = new macModule(nullptr, "dialogdemo", nullptr);
        mApp::app->internalSetAppModule(self, true);
        result = run(o);
        mApp::app->internalTerminate();
        self->release();
        mApp::internalTermQorva();
    } catch (mError const& e) {
        std::fprintf(stderr, "dialogdemo: %s\n", e.errorText().c_str());
        return 1;
    }
    return result;
}
