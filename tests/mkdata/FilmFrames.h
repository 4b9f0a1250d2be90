// Every frame of a generated film as its luma plane, decoded by FFmpeg, for the tests that look
// at what the intro shows.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

struct DecodedFilm {
    std::vector<std::vector<uint8_t>> luma;   // one plane a frame, rows of `width` bytes
    int width = 0;
    double fps = 0;
};

// An empty film when the file cannot be opened or decoded.
DecodedFilm DecodeFilmLuma(const std::filesystem::path& path);
