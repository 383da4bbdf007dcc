// Reading the control data of archive animations: the header, then the
// frame records in order (the offset table before them is not used).
#include "msaControl.h"

#include "mError.h"
#include "mStream.h"

namespace Qor {

namespace {

[[noreturn]] void bad()
{
    QORVA_THROW("Bad MSA control data", 0, false);
}

std::int16_t s16(mIMemFile& in)
{
    std::uint16_t v;
    if (!in.readLE16(v))
        bad();
    return static_cast<std::int16_t>(v);
}

void skip(mIMemFile& in, std::size_t n)
{
    std::size_t left = in.getLength() - static_cast<std::size_t>(in.getCurrentPosition());
    if (n > left || !in.seek(static_cast<std::int32_t>(n), mFile::fromCurrent))
        bad();
}

msaDataFrame readFrame(mIMemFile& in, int index)
{
    msaDataFrame f;
    f.index = static_cast<std::int16_t>(index);
    std::int16_t words[10];
    for (std::int16_t& w : words)
        w = s16(in);
    f.flags = static_cast<std::uint16_t>(words[0]);
    f.xFrame = static_cast<std::uint16_t>(words[2]);
    f.yFrame = static_cast<std::uint16_t>(words[3]);
    f.next = words[5];
    f.prevAlt = words[6];
    f.nextAlt = words[7];
    f.basePicture = words[8];
    f.sound = words[9];
    if (f.isCommand()) {
        for (std::int16_t& c : f.command)
            c = s16(in);
        skip(in, 2);
    } else {
        auto count = static_cast<std::uint16_t>(s16(in));
        // Each entry takes 6 bytes: a count the blob cannot hold is refused
        // before anything is reserved for it.
        if (std::size_t{count} * 6 > in.getLength() - static_cast<std::size_t>(in.getCurrentPosition()))
            bad();
        f.entries.resize(count);
        for (msaEntry& e : f.entries) {
            e.entry = s16(in);
            e.x = s16(in);
            e.y = s16(in);
        }
    }
    auto trailer = static_cast<std::uint16_t>(s16(in));
    if (trailer != 0)
        skip(in, std::size_t{trailer} + 1);
    return f;
}

} // namespace

msaControl msaControl::read(mIMemFile& in)
{
    msaControl c;
    in.seek(0, mFile::fromStart);
    skip(in, 8);
    c.objectCount = static_cast<std::uint16_t>(s16(in));
    c.width = static_cast<std::uint16_t>(s16(in));
    c.height = static_cast<std::uint16_t>(s16(in));
    std::uint32_t time, kept;
    if (!in.readLE32(time))
        bad();
    skip(in, 8);
    if (!in.readLE32(kept))
        bad();
    // A frame time of 0 would divide the clock by zero.
    c.frameTime = time == 0 || time > 0x7FFFFFFFu ? 1 : static_cast<std::int32_t>(time);
    c.reservedKept = kept;
    auto count = static_cast<std::uint16_t>(s16(in));
    skip(in, std::size_t{count} * 4);
    c.frames.reserve(count);
    for (int i = 0; i < count; i++)
        c.frames.push_back(readFrame(in, i));
    return c;
}

} // namespace Qor
