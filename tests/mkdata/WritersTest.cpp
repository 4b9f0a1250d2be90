// The BMP, WAV and MIDI writers, read back by SDL and SDL_mixer.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "Audio.h"
#include "Bmp.h"

namespace {

using namespace mk;

// The stream reads the vector's storage in place without copying it, so the vector must outlive
// every use of the stream. The tests pass 1 as the loaders' free-source argument, which makes the
// loader close the stream, so no test closes it.
SDL_RWops* Memory(const std::vector<uint8_t>& bytes) { return SDL_RWFromConstMem(bytes.data(), int(bytes.size())); }

TEST(BmpWriter, SdlReadsPaletteAndPixels) {
    // 5 x 3: an odd width exercises the row padding
    const int w = 5, h = 3;
    Palette pal;
    pal.count = 256;
    // Red is the index itself and green runs the other way, so swapped channels or shifted entries
    // show up. Blue wraps at 256: entry 37 gives 259, stored as 3.
    for (int i = 0; i < 256; ++i) pal.c[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
    std::vector<uint8_t> idx(w * h);
    // The values run from 3 to 14 * 17 + 3 = 241, so no two pixels share an index and a flipped or
    // shifted row cannot pass.
    for (int i = 0; i < w * h; ++i) idx[size_t(i)] = uint8_t(i * 17 + 3);
    std::vector<uint8_t> bytes = EncodeBmp8(w, h, idx, pal);
    // Rows are padded to a multiple of four bytes, so 5 pixels take 8.
    EXPECT_EQ(bytes.size(), 14u + 40 + 1024 + 8 * 3);

    SDL_Surface* s = SDL_LoadBMP_RW(Memory(bytes), 1);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    EXPECT_EQ(s->w, w);
    EXPECT_EQ(s->h, h);
    ASSERT_EQ(s->format->BitsPerPixel, 8);
    ASSERT_NE(s->format->palette, nullptr);
    ASSERT_EQ(s->format->palette->ncolors, 256);
    for (int i = 0; i < 256; ++i) {
        SDL_Color c = s->format->palette->colors[i];
        EXPECT_EQ(c.r, pal.c[i].r);
        EXPECT_EQ(c.g, pal.c[i].g);
        EXPECT_EQ(c.b, pal.c[i].b);
    }
    // Rows are stepped by pitch, since SDL may pad them beyond w.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(static_cast<uint8_t*>(s->pixels)[y * s->pitch + x], idx[size_t(y * w + x)]) << x << "," << y;
    SDL_FreeSurface(s);
}

TEST(BmpWriter, ColourTableStartsWhereTheGameReadsIt) {
    Palette pal;
    pal.c[1] = {10, 20, 30};
    std::vector<uint8_t> bytes = EncodeBmp8(2, 2, {0, 1, 1, 0}, pal);
    // 14-byte file header, 40-byte info header, then blue, green, red, 0 per entry
    EXPECT_EQ(bytes[14], 40);
    // The table starts at 14 + 40 = 54 and entries are four bytes, so entry 1 has blue at 58,
    // green at 59 and red at 60.
    EXPECT_EQ(bytes[54 + 4], 30);
    EXPECT_EQ(bytes[54 + 5], 20);
    EXPECT_EQ(bytes[54 + 6], 10);
    EXPECT_THROW(EncodeBmp8(3, 3, {0, 1}, pal), std::invalid_argument);
}

TEST(WavWriter, SdlReadsFormatAndSamples) {
    std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768, 5};
    std::vector<uint8_t> bytes = EncodeWav16(samples, 22050);
    SDL_AudioSpec audio;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    ASSERT_NE(SDL_LoadWAV_RW(Memory(bytes), 1, &audio, &buf, &len), nullptr) << SDL_GetError();
    EXPECT_EQ(audio.freq, 22050);
    EXPECT_EQ(audio.format, AUDIO_S16LSB);
    EXPECT_EQ(audio.channels, 1);
    // The length is in bytes: six 16-bit samples make 12. A mismatch stops the test before the
    // loop can read past the buffer.
    ASSERT_EQ(len, samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(reinterpret_cast<int16_t*>(buf)[i], samples[i]);
    SDL_FreeWAV(buf);
}

// SDL_mixer with its General MIDI synthesizer, on a silent audio driver.
class Mixer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // SDL picks its audio driver during initialisation, so the variable has to be set first.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MID);
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        Mix_SetSoundFonts(SOUNDFONT);
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
};

TEST_F(Mixer, MidiWriterOutputLoadsAsMidi) {
    // This is a set-tempo event: 0x07A120 is 500000 microseconds per quarter note, or 120 beats a
    // minute.
    MidiTrack conductor{"tempo", {{0, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20}}}};
    // Status 0x99 addresses channel 10, which General MIDI reserves for percussion.
    MidiTrack notes{"notes", {{0, {0xC0, 0}}, {0, {0x90, 60, 100}}, {480, {0x80, 60, 0}}, {480, {0x99, 36, 100}}, {960, {0x89, 36, 0}}}};
    std::vector<uint8_t> bytes = EncodeMidi({conductor, notes}, 480);
    // The header chunk is 14 bytes long, so this guards the indexing below. Its fields are
    // big-endian 16-bit values, hence the low bytes at 9 and 11.
    ASSERT_GE(bytes.size(), 14u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "MThd");
    EXPECT_EQ(bytes[9], 1);    // type 1
    EXPECT_EQ(bytes[11], 2);   // two tracks
    Mix_Music* m = Mix_LoadMUS_RW(Memory(bytes), 1);
    ASSERT_NE(m, nullptr) << Mix_GetError();
    EXPECT_EQ(Mix_GetMusicType(m), MUS_MID);
    // The music has to go before the suite's teardown closes the audio device.
    Mix_FreeMusic(m);
}

TEST(MusicCompiler, RejectsMelodiesThatDoNotFitTheirBars) {
    const std::string head = "tempo 120\nmeter 4 4\nsection A\nchords C | G\n";
    // Lengths are fractions of a whole note and e5 repeats the 2 before it: two halves fill a 4/4
    // bar, as does d5:1. With e5:4 the bar holds only three quarters.
    EXPECT_NO_THROW(CompileMusic(head + "melody c5:2 e5 | d5:1 |\nform A\n", "ok"));
    EXPECT_THROW(CompileMusic(head + "melody c5:2 e5:4 | d5:1 |\nform A\n", "bar"), std::runtime_error);
    EXPECT_THROW(CompileMusic(head + "melody c5:2 e5 | d5:2 |\nform A\n", "short"), std::runtime_error);
    EXPECT_THROW(CompileMusic(head + "melody c5:2 h5 | d5:1 |\nform A\n", "note"), std::runtime_error);
    EXPECT_THROW(CompileMusic(head + "melody c5:2 e5 | d5:1 |\nform A B\n", "form"), std::runtime_error);
    EXPECT_THROW(CompileMusic("tempo 120\nsection A\nchords Cx\ncompose 3\nform A\n", "chord"), std::runtime_error);
}

}  // namespace
