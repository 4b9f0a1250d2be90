// The game shown headless on the generated data, for the benchmarks: start-up and the first menu
// frame have run when it returns.
#pragma once
#include <unistd.h>

#include <cstdio>

#include "autoplay/Playtest.h"
#include "display/Unit1.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "world/GameState.h"

inline TForm1* ShowBenchGame() {
    static bool started = false;
    if (!started) {
        PlatformInit(PlatformOptions{true, false});
        UseManualClock(true);
        if (chdir(BRICKFALL_GAME_DIR) != 0) std::perror("chdir");
        started = true;
    }
    autoplay::ShowNewGame(0);
    Form1->RunFrame();
    return Form1;
}

inline void CloseBenchGame() { autoplay::CloseGame(); }
