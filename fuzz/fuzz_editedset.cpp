// A set file as the editor reads it: whole, or as far as it goes when it does not read as a set.
// Whatever it holds, what the editor writes of it reads back whole as the same set, and writing
// that again gives the same bytes.
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "editor/EditedSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string file = "fuzz.levels";
    editor::EditedSet set;
    try {
        set = editor::EditedSet::FromText(text, file);
    } catch (const std::runtime_error& e) {
        if (std::string(e.what()).rfind(file + ":", 0) != 0) std::abort();
        set = editor::EditedSet::FromTextPartly(text, file);
    }
    const std::string saved = set.Text();
    try {
        const editor::EditedSet again = editor::EditedSet::FromText(saved, file);
        if (!(again.Contents().levels == set.Contents().levels) || again.Text() != saved) std::abort();
    } catch (const std::runtime_error&) {
        std::abort();   // the editor wrote what it cannot read
    }
    return 0;
}
