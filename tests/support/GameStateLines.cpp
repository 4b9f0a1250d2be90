/*
 * Formats the game's globals as text and the front buffer as raw bytes. The numbered lists go
 * through one template, which prints a count line and then each record through the Line overload
 * for its type; single values go through one table of names and numbers. Both functions return
 * copies, so a snapshot taken earlier stays as it was while the game runs on.
 */
#include "support/GameStateLines.h"

#include <sstream>
#include <utility>

#include "display/Unit1.h"
#include "platform/Display.h"
#include "world/GameState.h"

namespace {
std::string Line(const TSpriteRec& r) {
    std::ostringstream s;
    // The values carry no names, so a field is known by its place in the line. The braced list
    // compiles only while these fields share one type.
    for (int32_t v : {r.W, r.H, r.Sheet, r.X, r.Y, r.FrameCol, r.FrameRow, r.FrameCols, r.FrameRows, r.SrcX, r.SrcY,
                      r.Kind, r.Bonus, r.Tick, r.Speed, r.ShowSrcY, r.AnimDelay})
        s << ' ' << v;
    return s.str();
}

std::string Line(const TBallRec& b) {
    std::ostringstream s;
    // Seventeen significant digits tell any two different doubles apart. At the stream's default
    // of six, 100.00001 and 100 would both print as 100.
    s.precision(17);
    s << ' ' << b.X << ' ' << b.Y << ' ' << b.DX << ' ' << b.DY << ' ' << b.Speed << ' ' << b.Held;
    return s.str();
}

template <typename T, int N>
void ListLines(std::vector<std::string>& out, const char* name, const T (&list)[N], int count) {
    out.push_back(std::string(name) + " count " + std::to_string(count));
    // Records are numbered from 1, so element 0 is not printed. The second test keeps a count that
    // is too large inside the array: with N = 5 and a count of 7, the count line says 7 and
    // records 1 to 4 follow.
    for (int i = 1; i <= count && i < N; ++i)
        out.push_back(std::string(name) + "[" + std::to_string(i) + "]" + Line(list[i]));
}
}  // namespace

std::vector<std::string> GameStateLines() {
    std::vector<std::string> out;
    ListLines(out, "Balls", Balls, BallCount);
    ListLines(out, "Bricks", Bricks, BrickCount);
    ListLines(out, "Explosions", Explosions, ExplosionCount);
    ListLines(out, "Drops", Drops, DropCount);
    ListLines(out, "Shots", Shots, ShotCount);
    for (int i = 1; i <= HighTableRows; ++i)
        out.push_back("HighTable[" + std::to_string(i) + "] " + HighTable[i].Name + " " +
                      std::to_string(HighTable[i].Score));
    out.push_back("MenuAnim" + Line(MenuAnim));
    // Converting to double lets values of different types share one table; a 32-bit integer
    // converts exactly.
    const std::pair<const char*, double> scalars[] = {
        {"ScreenMode", ScreenMode},
        {"MusicOn", MusicOn},
        {"SettingsOpen", SettingsOpen},
        {"MusicVolume", MusicVolume},
        {"SoundVolume", SoundVolume},
        {"ColorDepth", ColorDepth},
        {"SoundOn", SoundOn},
        {"MouseX", MouseX},
        {"MouseY", MouseY},
        {"Paused", Paused},
        {"NextScreen", NextScreen},
        {"FadeOutOn", FadeOutOn},
        {"FadeOutStep", FadeOutStep},
        {"FadeInOn", FadeInOn},
        {"FadeInStep", FadeInStep},
        {"MenuPulse", MenuPulse},
        {"PaddleX", PaddleX},
        {"PaddleY", PaddleY},
        {"PaddleSize", PaddleSize},
        {"PaddleW", PaddleW},
        {"PaddleH", PaddleH},
        {"PaddleSrcX", PaddleSrcX},
        {"PaddleSrcY", PaddleSrcY},
        {"StickyPaddle", StickyPaddle},
        {"GunOn", GunOn},
        {"RapidFire", RapidFire},
        {"LaunchPending", LaunchPending},
        {"BallSrcX", BallSrcX},
        {"BallSrcY", BallSrcY},
        {"BallW", BallW},
        {"BallH", BallH},
        {"SpeedStep", SpeedStep},
        {"BarrierTime", BarrierTime},
        {"GhostBallTime", GhostBallTime},
        {"FireBallTime", FireBallTime},
        {"CatchCount", CatchCount},
        {"CatchMarksX", CatchMarksX},
        {"Score", Score},
        {"Lives", Lives},
        {"LevelNo", LevelNo},
        {"LevelCount", LevelCount},
        {"BricksLeft", BricksLeft},
        {"MidiTrack", MidiTrack},
        {"SoundChannel", SoundChannel},
        {"ChannelCount", ChannelCount},
        {"EntryRow", EntryRow},
    };
    for (const auto& [name, value] : scalars) {
        std::ostringstream s;
        s.precision(17);
        s << name << ' ' << value;
        out.push_back(s.str());
    }
    out.push_back("PictureName " + PictureName);
    return out;
}

// The picture on the screen: the front buffer and the palette it is shown with.
std::vector<uint8_t> ScreenPicture() {
    // Without a form or a surface the picture is empty, and compared with a real one it differs by
    // that picture's whole size.
    IDirectDrawSurface* primary = Form1 ? Form1->PrimarySurface : nullptr;
    if (!primary) return {};
    // Whole rows of Pitch bytes are copied, including whatever lies beyond the visible width.
    std::vector<uint8_t> bytes(primary->Bits(), primary->Bits() + size_t(primary->Pitch()) * size_t(primary->Height()));
    // The colours follow the pixels, so equal pixels under different palettes still differ. A
    // palette of 256 entries adds 768 bytes.
    if (IDirectDrawPalette* palette = primary->Palette())
        for (const PALETTEENTRY& e : palette->Entries()) bytes.insert(bytes.end(), {e.peRed, e.peGreen, e.peBlue});
    return bytes;
}

size_t DifferingBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Bytes that only the longer picture has count as different: {1, 2, 3} against {1, 5} gives 1
    // + 1 = 2.
    size_t n = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}
