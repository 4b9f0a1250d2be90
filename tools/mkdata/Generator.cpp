#include "Generator.h"

#include <filesystem>
#include <functional>
#include <future>
#include <sstream>
#include <stdexcept>

#include "Audio.h"
#include "Bmp.h"
#include "Fonts.h"
#include "Levels.h"
#include "Painters.h"
#include "Palette.h"
#include "SheetLayout.h"
#include "Video.h"
#include "Words.h"

namespace mk {

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& p) {
    std::vector<uint8_t> b = ReadFile(p.string());
    return std::string(b.begin(), b.end());
}

// A part of a picture, as its own picture (for palettes that must serve borrowed sprites).
Picture Crop(const Picture& p, const Rect& r) {
    Picture out(r.w, r.h);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) out.at(x, y) = p.at(r.x + x, r.y + y);
    return out;
}

// ---- levels ----------------------------------------------------------------------------

// The title of a level: its first comment line, without the "Level N:" before it.
std::string TitleOf(const std::string& text) {
    if (text.rfind("# ", 0) != 0) return "";
    std::string title = text.substr(2, text.find('\n') - 2);
    const size_t colon = title.find(": ");
    return colon == std::string::npos ? title : title.substr(colon + 2);
}

// The game's own thirteen levels, checked as the game's set; their titles come along for the
// set file that ships them.
LevelSet CompileLevels(const fs::path& dir) {
    Legend legend = ParseLegend(ReadText(dir / "legend.txt"), "legend.txt");
    LevelSet set;
    set.name = "Brickfall";
    set.author = "The Brickfall developers";
    std::vector<std::string> faults;
    for (int n = 1; fs::exists(dir / ("level" + std::to_string(n) + ".txt")); ++n) {
        std::string name = "level" + std::to_string(n) + ".txt";
        const std::string text = ReadText(dir / name);
        set.levels.push_back(ParseLevel(text, name, legend));
        set.titles.push_back(TitleOf(text));
        for (auto& f : CheckLevel(set.levels.back(), kLevelPictures, kMusicPieces)) faults.push_back(f);
    }
    for (auto& f : CheckLevelSet(set.levels)) faults.push_back(f);
    if (!faults.empty()) {
        std::string all = "the levels have faults:";
        for (auto& f : faults) all += "\n  " + f;
        throw std::runtime_error(all);
    }
    return set;
}

// The list and level files the game reads, and the same levels as a set file for players to
// start their own from.
void WriteLevels(const LevelSet& set, const fs::path& out) {
    WriteFile((out / "levels").string(), EncodeLevelList(set.levels));
    for (size_t i = 0; i < set.levels.size(); ++i)
        WriteFile((out / ("level" + std::to_string(i + 1))).string(), EncodeLevelFile(set.levels[i]));
    const std::string text = LevelSetText(set);
    WriteFile((out / (std::string("brickfall") + kSetFileSuffix)).string(), std::vector<uint8_t>(text.begin(), text.end()));
}

// ---- sounds and music ------------------------------------------------------------------

void WriteSounds(const fs::path& out) {
    for (int n : EffectNumbers())
        WriteFile((out / (std::to_string(n) + ".wav")).string(), EncodeWav16(SynthesizeEffect(n), kSampleRate));
}

void WriteMusic(const fs::path& dir, const fs::path& out) {
    std::vector<std::future<void>> jobs;
    for (int n = 0; n <= kMusicPieces; ++n) {
        std::string source = n == 0 ? "thanks.txt" : "mid" + std::to_string(n) + ".txt";
        std::string target = n == 0 ? "thanks.mid" : "mid" + std::to_string(n) + ".mid";
        jobs.push_back(std::async(std::launch::async, [=] {
            std::string text = ReadText(dir / source);
            double seconds = MusicSeconds(text, source);
            if (seconds < 60 || seconds > 180)
                throw std::runtime_error(source + ": lasts " + std::to_string(int(seconds)) + " s, pieces last 1 to 3 minutes");
            WriteFile((out / target).string(), CompileMusic(text, source));
        }));
    }
    for (auto& j : jobs) j.get();
}

// ---- pictures --------------------------------------------------------------------------

struct Indexed {
    int w, h;
    std::vector<uint8_t> idx;
    const Palette* pal;
    Rgb Color(int x, int y) const { return pal->c[idx[size_t(y) * w + x]]; }
    uint8_t At(int x, int y) const { return idx[size_t(y) * w + x]; }
};

void WritePng(const fs::path& path, const Picture& p) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, p.w, p.h);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const Rgba& c = p.at(x, y);
            reinterpret_cast<uint32_t*>(data + size_t(y) * stride)[x] = (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
        }
    cairo_surface_mark_dirty(s);
    cairo_surface_write_to_png(s, path.string().c_str());
    cairo_surface_destroy(s);
}

// What the game shows of a sheet: index 0 as a checkerboard, so the colour key is visible.
Picture Show(const Indexed& s) {
    Picture p(s.w, s.h);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            Rgb c = s.Color(x, y);
            bool key = s.At(x, y) == 0;
            uint8_t chk = ((x / 8 + y / 8) % 2) ? 60 : 90;
            p.at(x, y) = key ? Rgba{chk, 0, chk, 255} : Rgba{c.r, c.g, c.b, 255};
        }
    return p;
}

// The game's 8-bit loader maps every colour to the nearest entry of the palette on screen.
uint8_t NearestAny(const Palette& pal, Rgb c) {
    int best = 0;
    long bestD = -1;
    for (int i = 0; i < 256; ++i) {
        long dr = c.r - pal.c[i].r, dg = c.g - pal.c[i].g, db = c.b - pal.c[i].b;
        long d = dr * dr + dg * dg + db * db;
        if (bestD < 0 || d < bestD) { bestD = d; best = i; }
    }
    return uint8_t(best);
}

// Blit of a sheet rectangle, keyed or opaque, onto a screen picture.
void Blit(Picture& screen, const Indexed& sheet, const Rect& src, int dx, int dy, bool keyed, const Palette* under = nullptr) {
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            int sx = src.x + x, sy = src.y + y, tx = dx + x, ty = dy + y;
            if (tx < 0 || ty < 0 || tx >= screen.w || ty >= screen.h) continue;
            Rgb c = sheet.Color(sx, sy);
            uint8_t idx = sheet.At(sx, sy);
            if (under) { idx = NearestAny(*under, c); c = under->c[idx]; }
            if (keyed && idx == 0) continue;
            screen.at(tx, ty) = {c.r, c.g, c.b, 255};
        }
}

// A language's picture in the palette of the Russian one. Pixels the words left alone keep the
// Russian indices, so the two files differ where the words are and nowhere else (the dither
// would otherwise carry the difference over the whole picture).
Indexed Localize(const Picture& basePicture, const Indexed& base, const Picture& picture, double dither) {
    Indexed out{picture.w, picture.h, Remap(picture, *base.pal, dither), base.pal};
    for (size_t i = 0; i < out.idx.size(); ++i) {
        const Rgba &a = basePicture.px[i], &b = picture.px[i];
        if (a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) out.idx[i] = base.idx[i];
    }
    return out;
}

// The sheets that carry words, painted in one language.
struct WordedArt {
    Picture sprites, menu, best;
};

WordedArt PaintWordedArt(const Words& words) {
    return {PaintSpriteSheet(words), PaintMenuSheet(words), PaintScoreBackground(words)};
}

void WriteLevelPreview(const fs::path& path, const Level& level, const Indexed& picture, const Indexed& sprites) {
    Picture screen(640, 480);
    Blit(screen, picture, {0, 0, 640, 480}, 0, 0, false);
    for (const BrickRec& b : level.bricks)
        if (b.Kind != 15) Blit(screen, sprites, {b.SrcX, b.SrcY, b.W, b.H}, b.X, b.Y, true);
    using namespace sprite;
    for (int i = 0; i < 23; ++i) Blit(screen, sprites, kBarrier, 9 + 27 * i, 465, false);
    Blit(screen, sprites, kPaddles[1], 280, 450, true);
    Blit(screen, sprites, kSticky, 280 + 40 - 15, 455, true);
    Blit(screen, sprites, kGun, 280, 450 + 23 - 43, true);
    for (int i = 0; i < 3; ++i) Blit(screen, sprites, kCatchMark, 290 + 8 * i, 470, true);
    Blit(screen, sprites, kBallNormal, 316, 448 - 8 + 2, true);
    Blit(screen, sprites, kBallFire, 200, 300, true);
    Blit(screen, sprites, kShot, 284, 395, true);
    Blit(screen, sprites, kDrops[4], 420, 400, true);
    Blit(screen, sprites, kDrops[18], 120, 385, true);
    Blit(screen, sprites, kDrops[8], 520, 330, true);
    for (int i = 0; i < 3; ++i) Blit(screen, sprites, kLife, 600, 60 + 20 * i, true);
    int T = 40, G = 25;
    Blit(screen, sprites, {439, 411 - 2 * T, 13, 2 * T - 1}, 626, 430 - 2 * T, false);
    Blit(screen, sprites, {492, 434 - 2 * G, 9, 2 * G - 1}, 610, 430 - 2 * G, false);
    std::string score = "12340";
    for (size_t i = 0; i < score.size(); ++i)
        Blit(screen, sprites, {kDigitX + kDigitW * (score[i] - '0'), kDigitY, kDigitW, kDigitH},
             640 - 25 * int(score.size()) + 25 * int(i), 10, true);
    // an explosion of each kind over the first bricks
    if (!level.bricks.empty()) {
        const BrickRec& b = level.bricks.front();
        Blit(screen, sprites, {kBlast.x + 7 * kBlast.w, kBlast.y, kBlast.w, kBlast.h}, b.X - 10, b.Y, true);
    }
    WritePng(path, screen);
}

void WriteMenuPreview(const fs::path& path, const Indexed& menu, const Indexed& sprites, const Palette& menuPal) {
    Picture screen(640, 480);
    Blit(screen, menu, {0, 0, 640, 480}, 0, 0, false);
    const auto& a = menu::kAnimation;
    Blit(screen, menu, {a.x + 2 * a.w, a.y, a.w, a.h}, 0, 360, true);
    for (int i = 1; i <= 53; ++i) Blit(screen, sprites, sprite::kSliderMusic, 570, 95 + 5 * i, true, &menuPal);
    for (int i = 1; i <= 60; ++i) Blit(screen, sprites, sprite::kSliderSound, 550, 95 + 5 * i, true, &menuPal);
    Blit(screen, sprites, sprite::kSliderEnd, 553, 90, true, &menuPal);
    Blit(screen, sprites, sprite::kSliderEnd, 553, 410, true, &menuPal);
    int P = 8;
    Blit(screen, sprites, sprite::kHighlight, 155 - P, 265, true, &menuPal);
    Blit(screen, sprites, sprite::kHighlight, 341 + P, 265, true, &menuPal);
    Blit(screen, menu, menu::kPointer, 290, 275, true);
    WritePng(path, screen);
}

void WriteTablePreview(const fs::path& path, const Indexed& best, const Indexed& menu, const Palette& bestPal) {
    Picture screen(640, 480);
    Blit(screen, best, {0, 0, 640, 480}, 0, 0, false);
    Blit(screen, menu, menu::kTablePointer, 330, 340, true, &bestPal);
    WritePng(path, screen);
}

}  // namespace

void GenerateAll(const Options& options) {
    // The fonts first: without them every picture with words would come out wrong.
    CheckDrawingFonts();
    const fs::path data = options.data, out = options.out;
    fs::create_directories(out);

    // Levels and texts first: a fault in either stops the build before anything is written.
    const LevelSet builtin = CompileLevels(data / "levels");
    const std::vector<Level>& levels = builtin.levels;
    const std::vector<Words> languages = ReadLanguages(data / "lang");
    const Words& russian = languages.front();
    const std::vector<Words> others(languages.begin() + 1, languages.end());

    auto sounds = std::async(std::launch::async, [&] { WriteSounds(out); });
    auto music = std::async(std::launch::async, [&] { WriteMusic(data / "music", out); });
    auto video = std::async(std::launch::async, [&] { WriteIntroVideo((out / "Avi1.avi").string(), russian); });
    // Every other language gets a folder of its own with the pictures that carry words.
    std::vector<std::future<void>> otherVideos;
    std::vector<std::future<WordedArt>> otherArt;
    for (const Words& words : others) {
        fs::create_directories(out / words.code());
        otherVideos.push_back(std::async(std::launch::async, [&out, &words] {
            WriteIntroVideo((out / words.code() / "Avi1.avi").string(), words);
        }));
        otherArt.push_back(std::async(std::launch::async, PaintWordedArt, std::cref(words)));
    }

    auto superArt = std::async(std::launch::async, PaintSpriteSheet, std::cref(russian));
    auto menuArt = std::async(std::launch::async, PaintMenuSheet, std::cref(russian));
    auto bestArt = std::async(std::launch::async, PaintScoreBackground, std::cref(russian));
    std::vector<std::future<Picture>> sceneArt;
    for (int n = 1; n <= kLevelPictures; ++n) sceneArt.push_back(std::async(std::launch::async, PaintLevelPicture, n));
    Picture superPic = superArt.get(), menuPic = menuArt.get(), bestPic = bestArt.get();
    std::vector<Picture> scenes;
    for (auto& s : sceneArt) scenes.push_back(s.get());

    // The sprite sheet and every level picture share the game palette; the sprites weigh more,
    // their small details need exact colours.
    auto gamePal = std::async(std::launch::async, [&] {
        std::vector<PaletteSource> src = {{&superPic, 8.0}};
        for (const Picture& s : scenes) src.push_back({&s, 1.0});
        return BuildPalette(src, kDarkGuards);
    });
    // The menu palette also colours the sprite-sheet pieces shown on the menu.
    Picture highlight = Crop(superPic, sprite::kHighlight), sliders = Crop(superPic, {315, 3, 20, 17}),
            superMosaic = Crop(superPic, sprite::kMosaic);
    auto menuPal = std::async(std::launch::async, [&] {
        return BuildPalette({{&menuPic, 1.0}, {&highlight, 40.0}, {&sliders, 40.0}, {&superMosaic, 40.0}}, kDarkGuards);
    });
    // The table's palette holds its text colours exactly, and colours for the borrowed pointer.
    Picture pointer = Crop(menuPic, menu::kTablePointer), menuMosaic = Crop(menuPic, menu::kMosaic);
    auto bestPal = std::async(std::launch::async, [&] {
        std::vector<Rgb> fixed = {{0, 0, 255}, {255, 255, 0}, {255, 255, 255}, {155, 0, 0}, {0, 128, 0}};
        fixed.insert(fixed.end(), kDarkGuards.begin(), kDarkGuards.end());
        return BuildPalette({{&bestPic, 1.0}, {&pointer, 30.0}, {&menuMosaic, 30.0}, {&superMosaic, 30.0}}, fixed);
    });
    const Palette game = gamePal.get(), menuP = menuPal.get(), bestP = bestPal.get();

    auto remap = [](const Picture& p, const Palette& pal, double dither) {
        return std::async(std::launch::async, [&p, &pal, dither] { return Indexed{p.w, p.h, Remap(p, pal, dither), &pal}; });
    };
    auto superIdx = remap(superPic, game, 0.3);
    auto menuIdx = remap(menuPic, menuP, 0.6);
    auto bestIdx = remap(bestPic, bestP, 0.7);
    std::vector<std::future<Indexed>> sceneIdx;
    for (const Picture& s : scenes) sceneIdx.push_back(remap(s, game, 0.8));
    Indexed sprites = superIdx.get(), menu = menuIdx.get(), best = bestIdx.get();
    std::vector<Indexed> pictures;
    for (auto& s : sceneIdx) pictures.push_back(s.get());

    WriteFile((out / "super.bmp").string(), EncodeBmp8(sprites.w, sprites.h, sprites.idx, game));
    WriteFile((out / "kiros.bmp").string(), EncodeBmp8(menu.w, menu.h, menu.idx, menuP));
    WriteFile((out / "best.bmp").string(), EncodeBmp8(best.w, best.h, best.idx, bestP));
    for (size_t i = 0; i < pictures.size(); ++i)
        WriteFile((out / ("pictur" + std::to_string(i + 1) + ".bmp")).string(),
                  EncodeBmp8(pictures[i].w, pictures[i].h, pictures[i].idx, game));
    WriteLevels(builtin, out);
    WriteIcons(out / "icons");

    // The other languages' pictures share the Russian palettes: the game loads the level
    // pictures, which have no words, under the palette of whichever sprite sheet it found.
    std::vector<WordedArt> otherPictures;
    for (auto& a : otherArt) otherPictures.push_back(a.get());
    struct WordedSheets {
        Indexed sprites, menu, best;
    };
    std::vector<WordedSheets> otherSheets;
    for (size_t i = 0; i < others.size(); ++i) {
        const fs::path folder = out / others[i].code();
        const WordedArt& art = otherPictures[i];
        auto s = std::async(std::launch::async, [&] { return Localize(superPic, sprites, art.sprites, 0.3); });
        auto m = std::async(std::launch::async, [&] { return Localize(menuPic, menu, art.menu, 0.6); });
        auto b = std::async(std::launch::async, [&] { return Localize(bestPic, best, art.best, 0.7); });
        otherSheets.push_back({s.get(), m.get(), b.get()});
        const WordedSheets& l = otherSheets.back();
        WriteFile((folder / "super.bmp").string(), EncodeBmp8(l.sprites.w, l.sprites.h, l.sprites.idx, game));
        WriteFile((folder / "kiros.bmp").string(), EncodeBmp8(l.menu.w, l.menu.h, l.menu.idx, menuP));
        WriteFile((folder / "best.bmp").string(), EncodeBmp8(l.best.w, l.best.h, l.best.idx, bestP));
    }
    // The program reads the texts of the captions from the same files.
    fs::create_directories(out / "lang");
    for (const Words& words : languages) {
        const std::string name = words.code() + ".txt";
        WriteFile((out / "lang" / name).string(), ReadFile((data / "lang" / name).string()));
    }

    if (!options.previews.empty()) {
        fs::path pv = options.previews;
        fs::create_directories(pv);
        WritePng(pv / "super.png", Show(sprites));
        WritePng(pv / "kiros.png", Show(menu));
        WritePng(pv / "best.png", Show(best));
        WriteMenuPreview(pv / "menu.png", menu, sprites, menuP);
        WriteTablePreview(pv / "table.png", best, menu, bestP);
        for (int frame : {40, 150, kIntroFrames - 1}) {
            Canvas intro(640, 480);
            PaintIntroFrame(intro.cr(), frame, russian);
            WritePng(pv / ("intro" + std::to_string(frame) + ".png"), intro.Take());
        }
        // each other language's pictures with words, in a folder of its own, for its translator
        for (size_t i = 0; i < others.size(); ++i) {
            const fs::path lpv = pv / others[i].code();
            const WordedSheets& l = otherSheets[i];
            fs::create_directories(lpv);
            WritePng(lpv / "super.png", Show(l.sprites));
            WriteMenuPreview(lpv / "menu.png", l.menu, l.sprites, menuP);
            WriteTablePreview(lpv / "table.png", l.best, l.menu, bestP);
            Canvas intro(640, 480);
            PaintIntroFrame(intro.cr(), 150, others[i]);
            WritePng(lpv / "intro150.png", intro.Take());
        }
        std::vector<std::future<void>> jobs;
        for (size_t i = 0; i < levels.size(); ++i)
            jobs.push_back(std::async(std::launch::async, [&, i] {
                int pic = levels[i].entry.Picture - 1;
                WriteLevelPreview(pv / ("level" + std::to_string(i + 1) + ".png"), levels[i], pictures[size_t(pic)], sprites);
            }));
        // every level of the sets that ship beside the game's own, a folder a set
        std::error_code none;
        for (const auto& entry : fs::directory_iterator(data / "sets", none)) {
            if (entry.path().extension() != kSetFileSuffix) continue;
            const fs::path folder = pv / "sets" / entry.path().stem();
            fs::create_directories(folder);
            const LevelSet set = CompileLevelSet(ReadText(entry.path()), entry.path().filename().string());
            for (size_t i = 0; i < set.levels.size(); ++i)
                jobs.push_back(std::async(std::launch::async, [&, folder, set, i] {
                    int pic = set.levels[i].entry.Picture - 1;
                    WriteLevelPreview(folder / ("level" + std::to_string(i + 1) + ".png"), set.levels[i],
                                      pictures[size_t(pic)], sprites);
                }));
        }
        for (auto& j : jobs) j.get();
    }
    sounds.get();
    music.get();
    video.get();
    for (auto& v : otherVideos) v.get();
}

}  // namespace mk
