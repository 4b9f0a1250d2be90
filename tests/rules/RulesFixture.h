// A shown game with sound on and empty object lists, ready for a rule to be called on a
// hand-made scene. The sound files are tiny silent waves, so the recording mixer tells which
// effect each rule played.
#pragma once
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/WaveMix.h"
#include "support/GameFixture.h"

class RulesTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        WriteSmallData();
        WriteSilentWaves();
        form = ShowGame(8, true);
        ClearScene();
        TakePlayedWaves();
    }

    // Nothing on the play-field; counters at rest; a level with ten bricks still to go.
    static void ClearScene() {
        BrickCount = BallCount = ExplosionCount = DropCount = ShotCount = 0;
        BricksLeft = 10;
        Score = 0;
        FadeOutOn = FadeOutStep = 0;
        NextScreen = NextMenu;
        BarrierTime = GhostBallTime = FireBallTime = 0;
        CatchCount = 0;
        SetNormalBallSprite();
    }

    static int AddBrick(int x, int y, int w, int h, int kind, int bonus = 0) {
        if (TSpriteRec* b = AppendEntry(Bricks, BrickCount)) *b = MakeBrick(x, y, w, h, kind, bonus);
        return BrickCount;
    }

    static int AddBall(int x, int y, int dx = 1, int dy = 2, double speed = 0.7) {
        if (TBallRec* b = AppendEntry(Balls, BallCount)) *b = TBallRec{x, y, dx, dy, speed, 0};
        return BallCount;
    }

    // The sound files heard since the last call, in lower case ("4.Wav" is "4.wav").
    static std::vector<std::string> Heard() {
        std::vector<std::string> names;
        for (const PlayedWave& w : TakePlayedWaves()) {
            std::string n = w.FileName;
            std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            names.push_back(n);
        }
        return names;
    }

    // The sounds a table row names: one file, or none for "".
    static std::vector<std::string> SoundList(const char* name) {
        if (!*name) return {};
        return {name};
    }

    static void SetTime(int hour, int minute, int second, int millisecond) {
        TimeOfDay t;
        t.Hour = hour;
        t.Minute = minute;
        t.Second = second;
        t.Millisecond = millisecond;
        SetManualTimeOfDay(t);
    }

    // Every sound file of the game: a few milliseconds of silence, 8-bit mono at 11025 Hz.
    static void WriteSilentWaves() {
        const char* names[] = {"1.wav",  "2.wav",  "3.wav",  "4.Wav",  "5.wav",  "6.wav",  "7.wav",
                               "8.wav",  "9.wav",  "10.wav", "11.wav", "12.wav", "13.wav", "14.wav",
                               "15.Wav", "16.wav", "17.wav", "18.wav", "20.wav", "21.wav"};
        const uint32_t samples = 32;
        std::vector<uint8_t> b;
        auto put32 = [&b](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
        auto put16 = [&b](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
        auto tag = [&b](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i])); };
        tag("RIFF");
        put32(36 + samples);
        tag("WAVE");
        tag("fmt ");
        put32(16);
        put16(1);
        put16(1);
        put32(11025);
        put32(11025);
        put16(1);
        put16(8);
        tag("data");
        put32(samples);
        b.resize(b.size() + samples, uint8_t(128));
        for (const char* n : names) WriteBytes(n, b);
    }

    TForm1* form = nullptr;
};
