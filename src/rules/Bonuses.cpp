// Placeholder: replaced by the real code of this subsystem.
#include "display/Unit1.h"

void TForm1::GoodBonus(int) {}
void TForm1::SuperBonus(int) {}
