// MIDI files: started as the game starts its music, with every failure absorbed.
#include "FuzzGame.h"
#include "platform/MediaPlayer.h"
#include "world/GameState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TForm1* form = FuzzGame();
    WriteInput("music.mid", data, size);
    MusicOn = true;
    form->StartMusic("music.mid");
    form->MediaPlayer1.Position();
    AsTheLoopWould([&] { form->MediaPlayer1.Stop(); });
    form->MediaPlayer1.Close();
    TakePlayedMedia();
    return 0;
}
