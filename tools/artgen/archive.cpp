// Writing a style sheet's pictures as an archive.
#include <cstdio>

#include "artgen.h"
#include "mBitmap.h"
#include "mError.h"
#include "mSuitCase.h"

namespace artgen {

namespace {

struct pictures {
    std::vector<Qor::mBitmap*> list;
    ~pictures()
    {
        for (Qor::mBitmap* b : list)
            b->release();
    }
};

} // namespace

void buildArchive(sheet const& s, std::string const& out)
{
    // Every picture is drawn before the archive is begun: a fault in one
    // leaves nothing behind.
    pictures made;
    for (entrySpec const& e : s.entries) {
        canvas c(e.width, e.height, s.fontDir);
        findKind(e.kind)(c, e);
        for (auto const& option : e.options)
            if (!e.used.count(option.first))
                e.fail("'" + option.first + "' means nothing to a " + e.kind + " entry");
        made.list.push_back(c.make());
    }
    // Built under a second name and put in place only when complete.
    std::string partial = out + ".new";
    try {
        {
            Qor::mSuitCasePacker packer(partial.c_str());
            for (std::size_t i = 0; i < s.entries.size(); ++i) {
                while (packer.nextIndex() < s.entries[i].index)
                    packer.add(nullptr, 0, Qor::tocEntry::rawData);
                packer.add(made.list[i]);
            }
            packer.finish();
        }
        if (std::rename(partial.c_str(), out.c_str()) != 0)
            throw artError(out + ": cannot write");
    } catch (Qor::mError const& err) {
        std::remove(partial.c_str());
        throw artError(out + ": " + err.getMessage());
    } catch (...) {
        std::remove(partial.c_str());
        throw;
    }
}

} // namespace artgen
