// The run starts from RunSettings() and keeps what the player changes. The intro form and the
// game form know nothing of settings: their own events are wrapped, so the saved choices are
// applied right after each form's FormShow has given the state its start values, and a click
// (the release that ends a slider's press, or a menu item) is followed by a look at what changed.
#pragma once

class TForm1;
class TForm2;

void HookSettings(TForm2& intro, TForm1& game);

// The options screen set the volumes: the game's, the devices', and remembered.
void ChooseVolumes(TForm1& game, int music, int sound);
// The options screen on the intro chose the colours of the game to come.
void ChooseColours(TForm2& intro, int colors);

// The end of the program: the volumes as the player left them.
void RememberAtExit();

// The difficulty the next game starts with, from the settings in force (the game form's show,
// a change on the options screen).
void ApplyDifficulty();
