// The SDL window as the platform's back end: opened at start-up, it installs itself into every
// table of the lower pieces (the loop, the display, the message box, the widgets' renderer, the
// mapping's pointer and rumble, the sound device).
#pragma once
#include <string>

// False with the reason when the window cannot be opened, or there is no desktop to open it on.
bool StartWindowBackEnd(std::string* failure);
void StopWindowBackEnd();
// SDL itself goes with the platform (headless runs use its audio, decoders and software
// renderer too).
void QuitSdl();
