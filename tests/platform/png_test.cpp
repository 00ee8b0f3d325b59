// PNG output: what is written reads back as the same pixels, whichever way it was written.
#include "platform/png.h"
#include "test_util.h"

#include <gtest/gtest.h>

using namespace testutil;

namespace {

// An odd width, so that packed rows end inside a byte, and colours spread over all three
// channels.
std::vector<uint8_t> Picture(int w, int h, int colors)
{
    std::vector<uint8_t> rgb((size_t)w * h * 3);
    for (int i = 0; i < w * h; ++i) {
        int c = (i / 2 * 7) % colors; // pairs of pixels, every colour used
        rgb[(size_t)i * 3] = (uint8_t)(c * 37);
        rgb[(size_t)i * 3 + 1] = (uint8_t)(255 - c);
        rgb[(size_t)i * 3 + 2] = (uint8_t)(c >> 8 ? 1 : c * 5);
    }
    return rgb;
}

} // namespace

TEST(Png, ReadsBackAsWrittenAtEveryPaletteSize)
{
    TempDir dir;
    const int w = 37, h = 31;
    // 1, 2, 4, 16 and 256 colours are the edges of the packed depths; 300 has no palette.
    for (int colors : {1, 2, 3, 4, 5, 16, 17, 256, 300}) {
        std::vector<uint8_t> rgb = Picture(w, h, colors);
        for (bool fast : {false, true}) {
            std::string path = dir.File(std::to_string(colors) + (fast ? "-fast.png" : ".png"));
            ASSERT_TRUE(fast ? WritePngRgbFast(path.c_str(), w, h, rgb.data()) : WritePngRgb(path.c_str(), w, h, rgb.data()))
                << colors << " colours";
            int rw = 0, rh = 0;
            EXPECT_EQ(rgb, ReadPngRgb(path, rw, rh)) << colors << " colours, fast " << fast;
            EXPECT_EQ(w, rw);
            EXPECT_EQ(h, rh);
        }
    }
}

TEST(Png, FailureLeavesNoFile)
{
    TempDir dir;
    std::vector<uint8_t> rgb = Picture(4, 4, 3);
    EXPECT_FALSE(WritePngRgbFast(dir.File("missing/x.png").c_str(), 4, 4, rgb.data()));
    EXPECT_FALSE(WritePngRgbFast(dir.File("empty.png").c_str(), 0, 4, rgb.data()));
    EXPECT_TRUE(dir.List().empty());
}
