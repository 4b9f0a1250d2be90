// The picture scaled in memory: for every scaling mode and output size, a changed area of the
// picture changes only the output pixels said to read it, and drawing just those gives exactly
// the output of drawing everything again.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/window/PictureScaling.h"

namespace {
struct ScaledCase {
    ScaleMode mode;
    int width, height;
};

std::string ModeName(ScaleMode mode) {
    return mode == ScaleMode::Sharp ? "Sharp" : mode == ScaleMode::Pixel ? "Pixel" : "Smooth";
}

std::vector<ScaledCase> AllCases() {
    const int sizes[][2] = {{640, 480}, {1280, 960}, {1920, 1080}, {1366, 768}, {3840, 2160}, {500, 400}};
    std::vector<ScaledCase> cases;
    for (ScaleMode mode : {ScaleMode::Sharp, ScaleMode::Pixel, ScaleMode::Smooth})
        for (const auto& size : sizes) cases.push_back(ScaledCase{mode, size[0], size[1]});
    return cases;
}

class ScaledAreasTest : public ::testing::TestWithParam<ScaledCase> {
protected:
    void SetUp() override {
        const ScaledCase& c = GetParam();
        for (uint32_t& p : picture) p = rng() & 0xFFFFFF;
        scaling = std::make_unique<PictureScaling>(c.mode, PicturePlacement(c.mode, c.width, c.height));
    }
    std::vector<uint32_t> DrawnWhole(const std::vector<uint32_t>& from) const {
        std::vector<uint32_t> out(size_t(GetParam().width) * size_t(GetParam().height), 0);
        scaling->Draw(from.data(), kLogicalWidth, scaling->Placement(), out.data(), GetParam().width);
        return out;
    }
    std::mt19937 rng{2024};
    std::vector<uint32_t> picture = std::vector<uint32_t>(kLogicalWidth * kLogicalHeight);
    std::unique_ptr<PictureScaling> scaling;
};

bool Inside(const PictureRect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

TEST_P(ScaledAreasTest, AChangedAreaRedrawsExactlyWhatItCovers) {
    const ScaledCase& c = GetParam();
    const std::vector<uint32_t> before = DrawnWhole(picture);
    // A ball-sized area in the middle, the corners, a row along the top and a column on the right.
    const TRect areas[] = {Rect(300, 200, 312, 212), Rect(0, 0, 1, 1), Rect(639, 479, 640, 480),
                           Rect(0, 0, 640, 1), Rect(639, 0, 640, 480)};
    std::vector<uint32_t> partial = before;
    for (const TRect& area : areas) {
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x) picture[size_t(y * kLogicalWidth + x)] = rng() & 0xFFFFFF;
        const PictureRect covered = scaling->OutputOf(area);
        scaling->Draw(picture.data(), kLogicalWidth, covered, partial.data(), c.width);
        const std::vector<uint32_t> whole = DrawnWhole(picture);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const size_t at = size_t(y) * size_t(c.width) + size_t(x);
                if (partial[at] != whole[at] && ++wrong <= 3)
                    ADD_FAILURE() << "area (" << area.Left << ", " << area.Top << "): output (" << x << ", " << y
                                  << ") is " << std::hex << partial[at] << ", drawn whole " << whole[at];
            }
        ASSERT_EQ(wrong, 0);
        // Not much more than the area's own output pixels: the filter reads one neighbour each way.
        const PictureRect place = scaling->Placement();
        const double across = double(place.w) / kLogicalWidth, down = double(place.h) / kLogicalHeight;
        EXPECT_LE(covered.w, (area.Width() + 2) * across + 2);
        EXPECT_LE(covered.h, (area.Height() + 2) * down + 2);
        EXPECT_GE(covered.w, area.Width() * across - 1);
        EXPECT_GE(covered.h, area.Height() * down - 1);
    }
}

// In the modes that show whole multiples pixel by pixel, an area covers exactly its square of
// output pixels, and each of them shows the picture pixel under it.
TEST(ScaledAreas, WholeMultiplesArePixelsEnlarged) {
    const PictureRect place = PicturePlacement(ScaleMode::Pixel, 1920, 1080);
    ASSERT_EQ(place, (PictureRect{320, 60, 1280, 960}));
    PictureScaling scaling(ScaleMode::Pixel, place);
    EXPECT_EQ(scaling.OutputOf(Rect(10, 20, 13, 24)), (PictureRect{340, 100, 6, 8}));
    std::vector<uint32_t> picture(kLogicalWidth * kLogicalHeight);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
    std::vector<uint32_t> out(1920 * 1080, 0);
    scaling.Draw(picture.data(), kLogicalWidth, PictureRect{0, 0, 1920, 1080}, out.data(), 1920);
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) {
            const uint32_t want = Inside(place, x, y) ? picture[size_t((y - 60) / 2 * kLogicalWidth + (x - 320) / 2)] : 0;
            ASSERT_EQ(out[size_t(y * 1920 + x)], want) << "(" << x << ", " << y << ")";
        }
}

// A filter mixes neighbours but keeps a plain picture plain: every output pixel of one colour.
TEST(ScaledAreas, FilteredPlainPictureStaysPlain) {
    for (ScaleMode mode : {ScaleMode::Sharp, ScaleMode::Smooth}) {
        PictureScaling scaling(mode, PicturePlacement(mode, 1366, 768));
        std::vector<uint32_t> picture(kLogicalWidth * kLogicalHeight, 0xC08040);
        std::vector<uint32_t> out(1366 * 768, 0);
        scaling.Draw(picture.data(), kLogicalWidth, scaling.Placement(), out.data(), 1366);
        const PictureRect p = scaling.Placement();
        for (int y = p.y; y < p.y + p.h; ++y)
            for (int x = p.x; x < p.x + p.w; ++x) ASSERT_EQ(out[size_t(y * 1366 + x)], 0xC08040u) << ModeName(mode);
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, ScaledAreasTest, ::testing::ValuesIn(AllCases()), [](const auto& info) {
    return ModeName(info.param.mode) + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
});
}  // namespace
