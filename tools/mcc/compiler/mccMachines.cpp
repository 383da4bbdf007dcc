/*
 * Turns a listing into compiled script files on disk. compileMachines reads the listing, has
 * readMachineListing parse it, and lets several threads run compileOne, which compiles a source,
 * checks the image and writes it out. The threads share an atomic counter that hands out entries
 * and a vector with one result slot per entry. A malformed listing stops the run before anything
 * is compiled.
 */
#include "mccMachines.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "mcbCheck.h"

namespace mcc {

namespace {

namespace fs = std::filesystem;

// Refusing separators, "." and ".." keeps a listed path one folder deep below the output folder.
bool plainName(std::string const& s)
{
    if (s.empty() || s == "." || s == "..")
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

// Build output: written beside and renamed over, so a reader never sees
// half a script.
bool writeFile(fs::path const& path, std::vector<std::uint8_t> const& bytes, std::string& why)
{
    std::error_code ec;
    // The error code is not read here: if the folder is missing, opening the temporary file fails
    // and that is reported.
    fs::create_directories(path.parent_path(), ec);
    fs::path temp = path;
    temp += ".tmp";
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            why = "cannot write " + temp.string();
            return false;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        why = "cannot rename " + temp.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// Returns an empty string on success, otherwise the message of the first stage that failed. An
// image that breaks a rule is not written.
std::string compileOne(MachineEntry const& m, fs::path const& sources, fs::path const& outDir, Options const& options)
{
    Result r = compile((sources / (m.id + ".mcs")).string(), options, diskReader());
    if (!r.ok)
        return r.error;
    std::vector<std::string> broken = checkCompiledScript(r.image.data(), r.image.size());
    if (!broken.empty())
        return broken.front();
    std::string why;
    return writeFile(outDir / m.where, r.image, why) ? std::string() : why;
}

} // namespace

bool readMachineListing(std::string const& text, std::vector<MachineEntry>& out, std::string& why)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    out.clear();
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::istringstream words(line);
        MachineEntry m;
        std::string rest;
        // Missing words leave their strings empty and a third word lands in rest; both are refused
        // below. So is "12 a/b/c", whose second part "b/c" holds a slash.
        words >> m.id >> m.where >> rest;
        size_t slash = m.where.find('/');
        bool ok = !m.id.empty() && std::all_of(m.id.begin(), m.id.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                  rest.empty() && slash != std::string::npos && plainName(m.where.substr(0, slash)) &&
                  plainName(m.where.substr(slash + 1));
        if (!ok) {
            why = "line " + std::to_string(number) + ": \"<id> <folder>/<file>\" expected";
            return false;
        }
        out.push_back(m);
    }
    return true;
}

std::vector<std::string> compileMachines(std::string const& listingPath, std::string const& outDir,
                                         Options const& options, int jobs)
{
    std::ifstream in(listingPath, std::ios::binary);
    if (!in)
        return {listingPath + ": cannot be read"};
    std::stringstream text;
    text << in.rdbuf();
    std::vector<MachineEntry> machines;
    std::string why;
    if (!readMachineListing(text.str(), machines, why))
        return {listingPath + ": " + why};
    fs::path const sources = fs::path(listingPath).parent_path();
    // One slot per machine lets threads store results without a lock and keeps the problems in
    // listing order.
    std::vector<std::string> problems(machines.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic step gives an index to one thread alone.
        for (size_t i = next++; i < machines.size(); i = next++) {
            std::string what = compileOne(machines[i], sources, outDir, options);
            if (!what.empty())
                problems[i] = machines[i].id + ": " + what;
        }
    };
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread works too, so a count of zero or less still compiles
    // everything.
    for (int t = 1; t < std::max(1, jobs); ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    problems.erase(std::remove(problems.begin(), problems.end(), std::string()), problems.end());
    return problems;
}

} // namespace mcc
