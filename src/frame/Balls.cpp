// Placeholder: replaced by the real code of this subsystem.
#include "display/Unit1.h"

void TForm1::MoveBalls() {}
void TForm1::LoseLife() {}
