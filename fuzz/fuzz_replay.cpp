// A replay file: its gzip stream, its journal, its note and its marks, as --replay, --verify and
// the table read them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/Replays.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReplayFile file;
    std::string why;
    if (ReadReplayBytes(std::vector<uint8_t>(data, data + size), &file, &why)) {
        // A file that reads is written back the same in its note.
        ReplayHeader again;
        if (!ParseHeaderNote(HeaderNote(file.header), &again) || again.settings != file.header.settings ||
            again.records != file.header.records)
            __builtin_trap();
    }
    return 0;
}
