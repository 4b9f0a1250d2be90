// For now the program shows the game form directly, in 256 colours without sound effects.
#include "display/Unit1.h"
#include "platform/Platform.h"
#include "world/GameState.h"

int main() {
    PlatformInit(PlatformOptions{});
    Application = new TApplication();
    Form1 = new TForm1();
    ColorDepth = 8;
    SoundOn = false;
    Application->MainForm = Form1;
    Application->Run();
    delete Form1;
    delete Application;
    PlatformShutdown();
    return 0;
}
