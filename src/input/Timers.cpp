// Placeholder: replaced by the real code of this subsystem.
#include "display/Unit1.h"

void TForm1::Timer2Timer() {}
void TForm1::Timer3Timer() {}
void TForm1::Timer4Timer() {}
