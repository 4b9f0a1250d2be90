// The back end every test runs on: no window. The loop's pump steps only the held keys and
// sticks that tests press (headless/InputDriver.cpp), its wait moves the manual clock on to the
// next timer, a flip shows nothing (and moves the manual clock a frame on when the run asks),
// a message box goes to standard error only, and sound is recorded, not played.
#pragma once

// Installs it (over whatever was installed before).
void StartHeadlessBackEnd();
