// What the key and controller mapping asks of the window besides messages, as a table the
// window installs at start-up (headless none: nothing to warp, nothing to rumble).
#pragma once

struct MappingOutputs {
    // The system pointer, shown over a form the display does not own, follows a mapped move
    // (picture pixels).
    void (*showSystemPointer)(int x, int y) = nullptr;
    // A lost life with a controller in: every open controller rumbles.
    void (*rumble)() = nullptr;
};
void InstallMappingOutputs(const MappingOutputs& outputs);
const MappingOutputs& CurrentMappingOutputs();
