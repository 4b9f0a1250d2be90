// A language file, data/lang/<code>.txt: every text the player sees in one language, read by the
// data generator (for the words drawn into pictures) and by the program (for the intro's
// captions, its message and the texts the game draws). data/lang/README.md describes the format.
//
// This file and its .cpp use nothing but the standard library, so the generator builds them too.
#pragma once
#include <map>
#include <string>
#include <vector>

// Russian is the game's own language: its pictures lie beside the data, its texts are the ones
// the game falls back on. Every other language's pictures lie in a folder named by its code.
inline constexpr const char* BaseLanguage = "ru";

struct LanguageFile {
    std::map<std::string, std::string> texts;   // key -> UTF-8 text
    std::vector<std::string> faults;            // "<file>:<line>: what is wrong", one per bad line
};

// Parses `contents`; `fileName` names the file in the faults. A bad line is named in `faults`
// and skipped, the others are kept.
LanguageFile ParseLanguageFile(const std::string& contents, const std::string& fileName);

// A language code is what a file name may carry: two or three lower-case letters, optionally
// followed by "_" and letters or digits ("pt_br").
bool IsLanguageCode(const std::string& code);

// The keys of `a` missing from `b`, in order.
std::vector<std::string> MissingKeys(const LanguageFile& a, const LanguageFile& b);
