// Placeholder: replaced by the real code of this subsystem.
#include "display/Unit1.h"

int TForm1::upper(int) { return 0; }
int TForm1::Downer(int) { return 0; }
int TForm1::Lefter(int) { return 0; }
int TForm1::Righter(int) { return 0; }
