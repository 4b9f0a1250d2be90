// mkdata --data DIR --out DIR [--previews DIR]: writes every data file of the game.
#include <cstdio>
#include <exception>
#include <string>

#include "Generator.h"

// Exit status: 0 when all is written, 1 when generating throws, 2 for a bad command line.
int main(int argc, char** argv) {
    mk::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves i onto it, so the loop doesn't read the
        // folder as an option: with --data at i = 1 it returns argv[2], and the loop goes on at 3.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) { std::fprintf(stderr, "mkdata: %s needs a folder\n", a.c_str()); std::exit(2); }
            return argv[++i];
        };
        if (a == "--data") options.data = value();
        else if (a == "--out") options.out = value();
        else if (a == "--previews") options.previews = value();
        else {
            std::fprintf(stderr, "usage: mkdata --data DIR --out DIR [--previews DIR]\n");
            return 2;
        }
    }
    // An empty path counts as not given; previews may stay empty.
    if (options.data.empty() || options.out.empty()) {
        std::fprintf(stderr, "usage: mkdata --data DIR --out DIR [--previews DIR]\n");
        return 2;
    }
    try {
        mk::GenerateAll(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkdata: %s\n", e.what());
        return 1;
    }
    return 0;
}
