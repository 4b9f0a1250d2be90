// The language file's reader alone (fuzz_language also switches the game to it and draws its
// texts): what it keeps is what a caption can show, one line under a key, never empty, and every
// line it refuses is named with the file and the line.
#include <cstdlib>
#include <string>

#include "lang/LanguageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string contents(reinterpret_cast<const char*>(data), size);
    const LanguageFile file = ParseLanguageFile(contents, "fuzz");
    for (const auto& [key, text] : file.texts)
        if (key.empty() || text.empty() || text.find('\n') != std::string::npos) std::abort();
    for (const std::string& fault : file.faults)
        if (fault.rfind("fuzz:", 0) != 0) std::abort();
    return 0;
}
