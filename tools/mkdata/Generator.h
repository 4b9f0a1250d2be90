// Runs every painter, synthesizer and compiler and writes the game's data files.
#pragma once
#include <string>

namespace mk {

struct Options {
    std::string data;       // the data/ sources
    std::string out;        // the game's folder
    std::string previews;   // PNG contact sheets go here when not empty
};

// Throws std::runtime_error with every fault found; writes nothing of a faulty level set.
void GenerateAll(const Options& options);

}  // namespace mk
