// The golden-pixel comparison and its contact sheet.
#include "goldenKit.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "pngio.h"

namespace golden {

namespace {

// Gathers one row per distinct name and state, sorted by name, and writes the page when the
// program's static objects are destroyed.
struct sheet {
    std::set<std::string> rows; // name|state
    ~sheet() { write(); }
    void write() const
    {
        if (rows.empty() || where().out.empty())
            return;
        std::ofstream html(where().out + "/contact.html");
        html << "<!doctype html><title>golden pixels</title><style>img{image-rendering:pixelated;"
                "zoom:2;border:1px solid #888;margin:2px}td{vertical-align:top;font:12px sans-serif}"
                "</style><table><tr><th>name</th><th>golden</th><th>actual</th><th>difference</th></tr>\n";
        for (std::string const& r : rows) {
            // Splits at the first bar, so a picture's name must not contain one.
            std::string name = r.substr(0, r.find('|'));
            std::string state = r.substr(r.find('|') + 1);
            // The golden picture is linked by its full path, while the actual and difference
            // pictures are relative to the output folder the page itself is in.
            html << "<tr><td>" << name << "<br>" << state << "</td><td><img src=\"file://" << where().golden << "/"
                 << name << ".png\"></td>";
            if (state != "same")
                html << "<td><img src=\"" << name << ".actual.png\"></td>";
            // Only a pixel mismatch has a difference picture; a missing golden or one of another
            // size leaves nothing to compare pixel by pixel.
            if (state == "differs")
                html << "<td><img src=\"" << name << ".diff.png\"></td>";
            html << "</tr>\n";
        }
        html << "</table>\n";
    }
};

sheet& contact()
{
    // matches calls where() before it gets here, so the folders are constructed first and
    // destroyed last, and are still usable when the sheet's destructor writes the page.
    static sheet s;
    return s;
}

bool writePng(std::string const& path, int w, int h, std::string const& px)
{
    std::string err;
    // Creates the folders first, because a picture's name may itself contain subfolders.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return pngio::writeRGBA(path, w, h, reinterpret_cast<unsigned char const*>(px.data()), err);
}

} // namespace

dirs& where()
{
    // Built on first use, so the header's compiledDirs initializer can assign to it during static
    // initialization, whatever order the source files are initialized in.
    static dirs d;
    return d;
}

std::string rgbaOf(Qor::mBitmap& b, Qor::mRect<short> const& r)
{
    std::string px;
    px.reserve(static_cast<std::size_t>(r.width) * r.height * 4);
    for (int y = r.y; y < r.y + r.height; y++)
        for (int x = r.x; x < r.x + r.width; x++) {
            // The pixel word has red in bits 16 to 23, green in 8 to 15 and blue in the low byte:
            // 0x00102030 becomes the bytes 10 20 30 FF.
            std::uint32_t c = b.getPixel(Qor::mPoint<short>(static_cast<short>(x), static_cast<short>(y)));
            px += static_cast<char>((c >> 16) & 0xFF);
            px += static_cast<char>((c >> 8) & 0xFF);
            px += static_cast<char>(c & 0xFF);
            px += static_cast<char>(0xFF);
        }
    return px;
}

::testing::AssertionResult matches(Qor::mBitmap& b, Qor::mRect<short> const& r, std::string const& name)
{
    std::string actual = rgbaOf(b, r);
    std::string goldenPath = where().golden + "/" + name + ".png";
    std::string outBase = where().out + "/" + name;
    char const* update = std::getenv("QV_GOLDEN_UPDATE");
    // Any value other than exactly 1 leaves the comparison on.
    if (update && std::string(update) == "1") {
        if (!writePng(goldenPath, r.width, r.height, actual))
            return ::testing::AssertionFailure() << "cannot write " << goldenPath;
        contact().rows.insert(name + "|written");
        return ::testing::AssertionSuccess();
    }
    pngio::rgba want;
    std::string err;
    // A golden file that exists but cannot be read also ends up here, with the reader's reason in
    // the message.
    if (!pngio::readRGBA(goldenPath, want, err)) {
        writePng(outBase + ".actual.png", r.width, r.height, actual);
        contact().rows.insert(name + "|missing");
        return ::testing::AssertionFailure()
               << "no golden " << goldenPath << " (" << err << "); the drawing is in " << outBase << ".actual.png";
    }
    // Must come before the pixel loop, which uses the drawing's offsets to index the golden's
    // pixels.
    if (want.width != r.width || want.height != r.height) {
        writePng(outBase + ".actual.png", r.width, r.height, actual);
        contact().rows.insert(name + "|size");
        return ::testing::AssertionFailure() << name << ": golden is " << want.width << "x" << want.height
                                             << ", the drawing " << r.width << "x" << r.height;
    }
    std::string diff(actual.size(), '\0');
    int bad = 0;
    for (std::size_t i = 0; i < actual.size(); i += 4) {
        bool same = true;
        // Compares red, green and blue and leaves out alpha, which rgbaOf forces to 255. The cast
        // matters where char is signed: a byte of 200 would otherwise read as -56 and never match.
        for (int k = 0; k < 3; k++)
            if (static_cast<unsigned char>(actual[i + k]) != want.px[i + k])
                same = false;
        if (!same)
            ++bad;
        // Matching pixels are dimmed to a third, 200 becoming 66, so that the pure red of a
        // differing pixel stands out.
        diff[i] = static_cast<char>(same ? want.px[i] / 3 : 255);
        diff[i + 1] = static_cast<char>(same ? want.px[i + 1] / 3 : 0);
        diff[i + 2] = static_cast<char>(same ? want.px[i + 2] / 3 : 0);
        diff[i + 3] = static_cast<char>(0xFF);
    }
    if (bad == 0) {
        contact().rows.insert(name + "|same");
        return ::testing::AssertionSuccess();
    }
    writePng(outBase + ".actual.png", r.width, r.height, actual);
    writePng(outBase + ".diff.png", r.width, r.height, diff);
    contact().rows.insert(name + "|differs");
    return ::testing::AssertionFailure() << name << ": " << bad << " pixels differ; see " << outBase
                                         << ".actual.png and .diff.png";
}

} // namespace golden
