// The memory source of the JPEG glue: the reads it hands the library, the
// skips across reads, and the end of a picture cut short.
#include <gtest/gtest.h>

#include <vector>

#include "../jpegMemSource.h"

namespace gfxJPEG_test_unit {

namespace {

struct Decompressor {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    std::vector<unsigned char> picture;
    explicit Decompressor(std::size_t length) : picture(length)
    {
        for (std::size_t i = 0; i < length; i++)
            picture[i] = static_cast<unsigned char>(i * 7);
        cinfo.err = jpegDecoder::set_error_handler(&err);
        jpeg_create_decompress(&cinfo);
        jpegDecoder::useMemorySource(&cinfo, picture.data(), picture.size());
        cinfo.src->init_source(&cinfo);
    }
    ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
    std::size_t fill()
    {
        EXPECT_TRUE(cinfo.src->fill_input_buffer(&cinfo));
        return cinfo.src->bytes_in_buffer;
    }
};

} // namespace

TEST(GfxJPEG, TenThousandBytesAreReadInThreeParts)
{
    Decompressor d(10000);
    EXPECT_EQ(d.fill(), 4096u);
    EXPECT_EQ(d.cinfo.src->next_input_byte[0], d.picture[0]);
    EXPECT_EQ(d.fill(), 4096u);
    EXPECT_EQ(d.cinfo.src->next_input_byte[0], d.picture[4096]);
    EXPECT_EQ(d.fill(), 1808u);
    EXPECT_EQ(d.cinfo.src->next_input_byte[1807], d.picture[9999]);
    EXPECT_EQ(d.err.num_warnings, 0);
    // Past the end: one warning and a fake end-of-image marker, every time.
    for (int i = 1; i <= 2; i++) {
        ASSERT_EQ(d.fill(), 2u);
        EXPECT_EQ(d.cinfo.src->next_input_byte[0], 0xFF);
        EXPECT_EQ(d.cinfo.src->next_input_byte[1], JPEG_EOI);
        EXPECT_EQ(d.err.num_warnings, i);
    }
}

TEST(GfxJPEG, SkipsCrossReads)
{
    struct Case {
        long skip;
        std::size_t at; // picture offset of the next byte afterwards
        std::size_t left;
    };
    Case cases[] = {
        {0, 0, 4096},       {-5, 0, 4096},      {100, 100, 3996}, {4096, 0, 0},
        {4097, 4097, 4095}, {5000, 5000, 3192}, {9999, 9999, 1},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.skip);
        Decompressor d(10000);
        d.fill();
        d.cinfo.src->skip_input_data(&d.cinfo, c.skip);
        EXPECT_EQ(d.cinfo.src->bytes_in_buffer, c.left);
        if (c.left > 0) { // an emptied buffer is refilled on the next read
            EXPECT_EQ(d.cinfo.src->next_input_byte[0], d.picture[c.at]);
        }
    }
}

} // namespace gfxJPEG_test_unit
