// What two runs of the game are compared by: every global of the game state, one line each (so a
// difference names itself), and the picture on the screen.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

std::vector<std::string> GameStateLines();
// The front buffer of the game form's display and the palette it is shown with.
std::vector<uint8_t> ScreenPicture();
size_t DifferingBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
