#include "machinesPayPages.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include <mBitmap.h>
#include <mError.h>
#include <mSuitCase.h>

#include "machinesDraw.h"
#include "machinesMotif.h"
#include "machinesPayTable.h"

namespace machineart {

namespace {

constexpr int kPictureSide = 44;

std::string escaped(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string combination(const payEntry& e)
{
    const std::string n = std::to_string(e.count);
    if (e.anywhere)
        return n + " anywhere";
    if (e.any)
        return "any " + n + " mixed";
    return n == "1" ? "1 on the line" : n + " on the line";
}

class pageWriter {
public:
    payPages out;

    size_t picture(const std::string& pack, const std::string& motif)
    {
        auto [it, fresh] = index.try_emplace({pack, motif}, out.pictures.size());
        if (fresh)
            out.pictures.emplace_back(pack, motif);
        return it->second;
    }

    // Picture numbers are written as markers until the page count is known.
    // `name` is the machine's title as the index lists it.
    std::string machinePage(const jsonValue& m, const std::string& name)
    {
        const std::string pack = m["pack"].text;
        const payPlan plan = planPays(m, pack);
        const std::string most = std::to_string(plan.mostCoins) + (plan.mostCoins == 1 ? " coin" : " coins");
        std::string h = "<html><body><h2>" + escaped(name) + "</h2>";
        if (plan.rows.empty()) {
            h += "<p>This machine's pays are not listed here.</p>";
        } else {
            h += std::string("<p>What each combination pays, in coins") + (plan.perLine ? " on a line" : "") +
                 ", for one coin and for " + most + (plan.perLine ? " a line" : "") + ".</p>";
            h += "<table cellpadding=3><tr><th></th><th align=left>Symbols</th><th align=right>1 coin</th>";
            if (plan.mostCoins > 1)
                h += "<th align=right>" + most + "</th>";
            h += "</tr>";
            for (const payEntry& e : plan.rows) {
                h += "<tr><td><img src=\"@" + std::to_string(picture(pack, e.motif)) + "@\" width=" +
                     std::to_string(kPictureSide) + " height=" + std::to_string(kPictureSide) + "></td><td>" +
                     escaped(combination(e)) + "</td>";
                const std::string span = plan.mostCoins > 1 ? " colspan=2" : "";
                // A column without coins says what the row does instead.
                auto cell = [&](long long coins) {
                    if (coins > 0 && !e.text.empty())
                        return std::to_string(coins) + " (" + escaped(lower(e.text)) + ")";
                    return coins > 0 ? std::to_string(coins) : escaped(lower(e.text));
                };
                if (!e.text.empty() && e.one <= 0 && e.most <= 0)
                    h += "<td" + span + ">" + escaped(lower(e.text)) + "</td>";
                else {
                    h += "<td align=right>" + (e.one > 0 ? std::to_string(e.one) : cell(0)) + "</td>";
                    if (plan.mostCoins > 1)
                        h += "<td align=right>" + cell(e.most) + "</td>";
                }
                h += "</tr>";
            }
            h += "</table>";
        }
        return h + "<p><a href=\"0\">All machines</a> | <a href=\"helpa.sui/0\">Help contents</a></p></body></html>";
    }

private:
    std::map<std::pair<std::string, std::string>, size_t> index;
};

Qor::mBitmap* bitmapOf(const canvas& c)
{
    auto* px = new uint16_t[size_t(c.width) * size_t(c.height)];
    for (size_t i = 0; i < c.px.size(); ++i) {
        const uint32_t v = c.px[i];
        px[i] = uint16_t(((v >> 19) & 0x1F) << 10 | ((v >> 11) & 0x1F) << 5 | ((v >> 3) & 0x1F));
    }
    return Qor::mBitmap::create(Qor::mSize<short>(short(c.width), short(c.height)), Qor::mBitmap::pf16Bit, nullptr,
                                px, nullptr);
}

} // namespace

payPages planPayPages(const jsonValue& dump)
{
    pageWriter w;
    std::vector<const jsonValue*> machines;
    for (const jsonValue& m : dump.items)
        if (m["listed"].flag)
            machines.push_back(&m);
    std::stable_sort(machines.begin(), machines.end(), [](const jsonValue* a, const jsonValue* b) {
        return (*a)["machineId"].integer() < (*b)["machineId"].integer();
    });
    std::vector<std::string> pages;
    // The index by name, as a player looks a machine up; the pages by id. A
    // title that several machines carry names each by its number too, on
    // the index and on its page, so that no line of the index repeats another.
    std::map<std::string, int> carriers;
    for (const jsonValue* m : machines)
        ++carriers[(*m)["title"].text];
    std::vector<std::pair<std::string, size_t>> names;
    for (const jsonValue* m : machines) {
        const std::string title = (*m)["title"].text;
        const std::string name = carriers[title] > 1 ? title + " (machine " + std::to_string((*m)["machineId"].integer()) + ")" : title;
        w.out.pageOf[uint32_t((*m)["machineId"].integer())] = pages.size() + 1;
        names.emplace_back(name, pages.size() + 1);
        pages.push_back(w.machinePage(*m, name));
    }
    std::stable_sort(names.begin(), names.end());
    std::string index = "<html><body><h2>Pay tables</h2><p>Every machine's pays, by its name:</p><ul>";
    for (const auto& [title, entry] : names)
        index += "<li><a href=\"" + std::to_string(entry) + "\">" + escaped(title) + "</a></li>";
    index += "</ul><p><a href=\"helpa.sui/0\">Help contents</a></p></body></html>";
    w.out.pages.push_back(index);
    // The pictures follow the pages: their entries are known only now.
    const size_t first = pages.size() + 1;
    for (std::string& p : pages) {
        std::string done;
        for (size_t at = 0;;) {
            const size_t open = p.find("\"@", at);
            if (open == std::string::npos) {
                done += p.substr(at);
                break;
            }
            const size_t close = p.find("@\"", open + 2);
            done += p.substr(at, open + 1 - at) + std::to_string(first + std::stoul(p.substr(open + 2, close - open - 2)));
            at = close + 1;
        }
        w.out.pages.push_back(done);
    }
    return w.out;
}

bool writePayPages(const payPages& p, const std::string& path,
                   const std::function<const packStyle&(const std::string&)>& styles, std::string& why)
{
    try {
        Qor::mSuitCasePacker packer(path.c_str());
        for (const std::string& page : p.pages)
            packer.add(page.data(), page.size(), Qor::tocEntry::html);
        for (const auto& [pack, motif] : p.pictures) {
            canvas c(kPictureSide, kPictureSide, 0);
            drawMotif(c, motif, styles(pack));
            Qor::mBitmap* b = bitmapOf(c);
            packer.add(b);
            b->release();
        }
        packer.finish();
    } catch (const Qor::mError& e) {
        why = e.errorText();
        return false;
    }
    return true;
}

} // namespace machineart
