// Moments worth timing from outside the program (the cost measurement's first frame, a click).
#pragma once

// One timestamped line in the file named by BRICKFALL_TRACE, when that is set.
void TraceMoment(const char* what);
