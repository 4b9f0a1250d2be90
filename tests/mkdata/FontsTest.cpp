// The generator stops before it writes anything when fontconfig does not give it the faces its
// pictures are drawn in, and names each missing face and the package that holds it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the generator as a child process under a fontconfig setup that holds only chosen DejaVu
// files, then judges it by its exit status, its error text and the absence of its output folder. A
// case lists the files on offer and the phrases that must and must not turn up. The fixture gives
// the case its own folder for links, cache, log and output, made before the test body and deleted
// after it.
const fs::path DejaVuFolder = "/usr/share/fonts/truetype/dejavu";

struct FontConfigCase {
    const char* name;
    std::vector<std::string> fontFiles;   // from DejaVuFolder: all the configuration holds
    std::vector<std::string> named;       // what the failure must name
    std::vector<std::string> notNamed;    // and must not
};

void PrintTo(const FontConfigCase& c, std::ostream* out) { *out << c.name; }

class GeneratorFonts : public ::testing::TestWithParam<FontConfigCase> {
protected:
    void SetUp() override {
        // The process id and the case name keep cases that run at the same time apart; leftovers
        // under the same name are cleared first.
        root = fs::temp_directory_path() / ("mkdata-fonts-" + std::to_string(getpid()) + "-" + GetParam().name);
        fs::remove_all(root);
        fs::create_directories(root / "fonts");
    }
    void TearDown() override { fs::remove_all(root); }

    // A fontconfig configuration of only the case's font files, with a cache of its own.
    fs::path WriteConfiguration() {
        for (const std::string& file : GetParam().fontFiles) fs::create_symlink(DejaVuFolder / file, root / "fonts" / file);
        const fs::path conf = root / "fonts.conf";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the child process reads it.
        std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                            << "  <dir>" << (root / "fonts").string() << "</dir>\n"
                            << "  <cachedir>" << (root / "cache").string() << "</cachedir>\n</fontconfig>\n";
        return conf;
    }
    fs::path root;
};

TEST_P(GeneratorFonts, FailsNamingTheMissingFaces) {
    const FontConfigCase& c = GetParam();
    const fs::path conf = WriteConfiguration();
    const fs::path out = root / "out", log = root / "log";
    // The variable is set for the child alone, and the single quotes keep paths with spaces whole.
    const std::string cmd = "FONTCONFIG_FILE='" + conf.string() + "' '" + MKDATA_EXE + "' --data '" +
                            BRICKFALL_DATA_DIR + "' --out '" + out.string() + "' 2> '" + log.string() + "'";

    const int status = std::system(cmd.c_str());

    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    // The wait status holds an exit code only after a normal exit, so death by a signal does not
    // pass for the expected failure with code 1.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << cmd << "\n" << text.str();
    for (const std::string& n : c.named) EXPECT_NE(text.str().find(n), std::string::npos) << n << " in:\n" << text.str();
    for (const std::string& n : c.notNamed) EXPECT_EQ(text.str().find(n), std::string::npos) << n << " in:\n" << text.str();
    EXPECT_FALSE(fs::exists(out)) << "the generator wrote before it checked its fonts";
}

// The punctuation in the phrases matters: "DejaVu Sans" followed by a parenthesis matches the
// regular face only, since the bold one has the word bold after the closing quote.
INSTANTIATE_TEST_SUITE_P(
    Configurations, GeneratorFonts,
    ::testing::Values(
        FontConfigCase{"NoFontsAtAll",
                       {},
                       {"\"DejaVu Sans\" (", "\"DejaVu Sans\" bold", "\"DejaVu Sans Condensed\" bold",
                        "install fonts-dejavu-core", "install fonts-dejavu-extra"},
                       {}},
        FontConfigCase{"OnlyTheCorePackage",
                       {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"},
                       {"\"DejaVu Sans Condensed\" bold", "DejaVuSans-Bold.ttf): install fonts-dejavu-extra"},
                       {"\"DejaVu Sans\" (", "\"DejaVu Sans\" bold", "fonts-dejavu-core"}},
        FontConfigCase{"NoBoldFace",
                       {"DejaVuSans.ttf", "DejaVuSansCondensed-Bold.ttf"},
                       {"\"DejaVu Sans\" bold", "install fonts-dejavu-core"},
                       {"\"DejaVu Sans\" (", "\"DejaVu Sans Condensed\" bold"}}),
    [](const ::testing::TestParamInfo<FontConfigCase>& info) { return std::string(info.param.name); });

}  // namespace
