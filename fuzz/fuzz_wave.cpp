// Wave files: opened into the mixer, played and freed, as the game does with its effects.
#include "FuzzGame.h"
#include "platform/WaveMix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TForm1* form = FuzzGame();
    WriteInput("effect.wav", data, size);
    WaveHandle wave = form->WaveMix1.OpenWave("effect.wav");
    form->WaveMix1.Play(0, wave, nullptr, 0, 0);
    form->WaveMix1.FreeWave(wave);
    TakePlayedWaves();
    return 0;
}
