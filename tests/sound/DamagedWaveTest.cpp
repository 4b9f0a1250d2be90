// Wave files whose chunks claim more than the file holds give no handle instead of a huge
// allocation (a fuzzing finding: a data chunk of nearly 4 GB in a file of 3 KB).
#include <gtest/gtest.h>

#include "platform/WaveMix.h"
#include "support/AudioFiles.h"
#include "support/GameFixture.h"

namespace {

class DamagedWaveTest : public GameFixture {};

void PutLE32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

}  // namespace

TEST_F(DamagedWaveTest, ChunksLongerThanTheFileAreRefused) {
    WriteToneWave("good.wav", 50);
    const std::vector<uint8_t> good = ReadBytes("good.wav");
    ASSERT_GT(good.size(), 44u);
    TWaveMix mix;
    WaveHandle sound = mix.OpenWave("good.wav");
    EXPECT_NE(sound, nullptr);
    mix.FreeWave(sound);

    struct Case {
        const char* what;
        size_t offset;     // of a 32-bit field of the canonical 44-byte header
        uint32_t value;
    } cases[] = {
        {"data chunk of nearly 4 GB", 40, 0xF7FFF23A},
        {"data chunk one byte past the end", 40, uint32_t(good.size() - 44 + 1)},
        {"format chunk past the end", 16, 0x7FFFFFFF},
        {"compressed format", 20, 0x00010002},   // tag 2 (ADPCM), one channel
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        PutLE32(bytes, c.offset, c.value);
        WriteBytes("damaged.wav", bytes);
        EXPECT_EQ(mix.OpenWave("damaged.wav"), nullptr) << c.what;
    }
}
