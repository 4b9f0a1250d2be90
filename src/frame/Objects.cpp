// Placeholder: replaced by the real code of this subsystem.
#include "display/Unit1.h"

void TForm1::DrawBarrierAndPaddle() {}
void TForm1::DrawCatchMarks() {}
void TForm1::DrawBricks() {}
void TForm1::MoveDrops() {}
void TForm1::MoveExplosions() {}
void TForm1::MoveShots() {}
void TForm1::DrawHud() {}
