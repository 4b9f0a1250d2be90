// A headless game shown once, in a temporary folder holding a small data set, for the fuzz
// targets to feed their inputs to.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "display/Unit1.h"

TForm1* FuzzGame();
// The headless platform started and a temporary folder entered, once, for the targets that call
// a reader alone and need no game.
void EnterFuzzFolder();
// Writes the fuzzer's bytes to a file of the game's folder.
void WriteInput(const std::string& name, const uint8_t* data, size_t size);
// Runs one step of the game the way the message loop would: an escaping exception goes to the
// application's error handler, as it would in the game.
template <typename Step>
void AsTheLoopWould(Step step) {
    try {
        step();
    } catch (const std::exception& e) {
        Application->HandleException(e);
    }
}
// Forgets the messages shown so far.
void ForgetMessages();
