// Placeholder: replaced by the real code of this subsystem.
#include "display/Unit1.h"

void TForm1::ReadRecords() {}
void TForm1::HighScores() {}
void TForm1::DrawTable() {}
void TForm1::DrawOkButton() {}
void TForm1::endscore() {}
void TForm1::FormKeyPress(char&) {}
