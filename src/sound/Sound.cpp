// Placeholder: replaced by the real code of this subsystem.
#include "display/Unit1.h"

void TForm1::OpenSounds() {}
void TForm1::FreeSounds() {}
void TForm1::PlayEffect(int) {}
void TForm1::StartMusic(const std::string&) {}
void TForm1::StartMenuMusic() {}
void TForm1::SetMusicVolume() {}
void TForm1::ApplySoundVolume() {}
