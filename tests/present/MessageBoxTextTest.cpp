// The message box's text broken into lines that fit the screen the box is shown on.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/window/MessageBox.h"

namespace {

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

size_t Characters(const std::string& line) {
    size_t n = 0;
    for (char c : line) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

TEST(MessageBoxText, LinesBreakBetweenWordsWithinTheColumns) {
    struct Case {
        const char* name;
        std::string text;
        size_t columns;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"a short message stays", "File not found: Avi1.avi", 40, {"File not found: Avi1.avi"}},
        {"a break between words", "one two three four", 9, {"one two", "three", "four"}},
        {"a space at the break goes", "abcd efgh", 4, {"abcd", "efgh"}},
        {"a word longer than a line is cut", "abcdefghij xy", 4, {"abcd", "efgh", "ij", "xy"}},
        {"the message's own lines stay", "first\nsecond line here", 11, {"first", "second line", "here"}},
        {"characters, not bytes", "Не удаётся открыть файл", 10, {"Не удаётся", "открыть", "файл"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LinesOf(WrapBoxText(c.text, c.columns)), c.lines);
    }
}

// On a 640 x 480 screen a long message (a file deep in folders) fits, nothing of it lost.
TEST(MessageBoxText, ALongMessageFitsA640PixelScreen) {
    std::string message = "Unable to load bitmap ";
    for (int i = 0; i < 12; ++i) message += "/a-rather-long-folder-name-" + std::to_string(i);
    message += "/kiros.bmp: the file is damaged or not a picture the game can read";
    const size_t columns = BoxColumns(640);
    EXPECT_LE(columns * 9 + 80, 640u);
    EXPECT_GE(columns, 40u);
    const std::string wrapped = WrapBoxText(message, columns);
    std::string joined;
    for (const std::string& line : LinesOf(wrapped)) {
        EXPECT_LE(Characters(line), columns) << line;
        joined += line;
    }
    std::string withoutSpaces;
    for (char c : message)
        if (c != ' ') withoutSpaces += c;
    std::string joinedWithoutSpaces;
    for (char c : joined)
        if (c != ' ') joinedWithoutSpaces += c;
    EXPECT_EQ(joinedWithoutSpaces, withoutSpaces);
    // A wider screen takes more on a line.
    EXPECT_GT(BoxColumns(1920), columns);
}

// A 4,000-character word on a 640 x 480 screen: broken into lines, then cut to the lines the
// screen holds with the box's button, its start and the place it names kept.
TEST(MessageBoxText, AMessageTallerThanTheScreenIsCutKeepingItsStartAndItsPlace) {
    struct Case {
        const char* name;
        std::string message;
        std::string kept;   // a piece the box must still show
    };
    const std::string word(4000, 'x');
    const std::vector<Case> cases = {
        {"the place first", "castles.levels:12:7: " + word, "castles.levels:12:7"},
        {"the place after the word", "level 3: " + word + " at sets/castles.levels:40:2", "sets/castles.levels:40:2"},
        {"no place", "Unable to load " + word, "Unable to load"},
    };
    const size_t columns = BoxColumns(640), rows = BoxRows(480);
    EXPECT_LE(rows * 16 + 110, 480u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fitted = FitBoxText(WrapBoxText(c.message, columns), c.message, rows);
        const std::vector<std::string> lines = LinesOf(fitted);
        EXPECT_EQ(lines.size(), rows);
        for (const std::string& line : lines) EXPECT_LE(Characters(line), columns) << line;
        EXPECT_EQ(lines.front().rfind(c.message.substr(0, 8), 0), 0u) << lines.front();
        EXPECT_NE(fitted.find(c.kept), std::string::npos);
        EXPECT_EQ(lines.back(), "…");
    }
    // What fits stays whole.
    EXPECT_EQ(FitBoxText("one\ntwo", "one two", rows), "one\ntwo");
}

}  // namespace
