// A private folder for each test with XDG_CONFIG_HOME pointing into it, and plain file helpers.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

class SettingsFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Path() const { return root + "/config/brickfall/brickfall.ini"; }
    void WriteFile(const std::string& text) const;   // the settings file, its folders made
    std::string ReadFile() const;                    // "" when missing
    bool FileExists() const;
    // Loads Path() and returns the lines it wrote on stderr.
    std::vector<std::string> Load() const;

    std::string root;
    std::string savedXdg;
    bool hadXdg = false;
};

// The languages installed with the generated data (ru, en): the codes the file and the command
// line take.
void UseTheGamesLanguages();

std::vector<std::string> Lines(const std::string& text);
std::string Slurp(const std::string& path);
