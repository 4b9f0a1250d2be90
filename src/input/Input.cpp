// Placeholder: replaced by the real code of this subsystem.
#include "display/Unit1.h"

void TForm1::FormMouseMove(TShiftState, int, int) {}
void TForm1::FormClick() {}
void TForm1::FormMouseDown(TMouseButton, TShiftState, int, int) {}
void TForm1::FormKeyDown(uint16_t&, TShiftState) {}
void TForm1::FireShot() {}
void TForm1::LeaveStartup() {}
