// Writing the settings file back: one key's line changes and every other byte stays; nothing is
// written when nothing changed; a file or folder that refuses gives one line on stderr and no
// writes, and the old file stays as it was.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "SettingsFiles.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "support/Unprivileged.h"

namespace fs = std::filesystem;

namespace {

// Checks the settings writer at two levels. A table of before and after texts drives WithSetting
// on strings alone; the fixture tests then drive the Remember functions on a real file under the
// test's own root. Those put a file in place or leave none, load it, remember something, and then
// compare bytes, inode, mode or stderr. Where permissions must bind, the load and the changes run
// in an unprivileged child, which hands back only its stderr and an exit status, so the files are
// looked at from the parent afterwards.
struct EditCase {
    const char* name;
    // The whole text of the file, which may lack a final newline or be empty.
    std::string before;
    // "" stands for the top of the file, ahead of any [section] header.
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

// A new key goes directly after the last key line of its section, not at the section's end: with
// "scale = pixel", "# between" and a blank line before [controls], colors lands between scale and
// the comment. A replaced last line keeps its missing newline, while an added line always ends in
// one. The byte-order mark is a separate literal before "colors" because a hex escape takes in
// every hex digit that follows, and the c would become part of \xBF.
const std::vector<EditCase> EditCases = {
    {"the key's line is replaced, everything else stays",
     "# my settings\n\nmusic_volume = 600\n  # indented comment\nfuture = 1\n", "", "music_volume", "1200",
     "# my settings\n\nmusic_volume = 1200\n  # indented comment\nfuture = 1\n"},
    {"the last of two lines is the one replaced", "colors = 256\ncolors = 256\n", "", "colors", "65536",
     "colors = 256\ncolors = 65536\n"},
    {"a bad line of the key is replaced", "colors = many\n# end\n", "", "colors", "65536", "colors = 65536\n# end\n"},
    {"a missing top key goes after the last top key",
     "# head\nscale = pixel\n# between\n\n[controls]\nkeyboard_paddle_speed = 50\n", "", "colors", "65536",
     "# head\nscale = pixel\ncolors = 65536\n# between\n\n[controls]\nkeyboard_paddle_speed = 50\n"},
    {"a top key in a file of sections only goes before the first header", "# head\n[controls]\nx = 1\n", "",
     "colors", "65536", "# head\ncolors = 65536\n[controls]\nx = 1\n"},
    {"a key of a section goes after its last key", "[controls]\nkeyboard_paddle_speed = 50\n\n[other]\nz = 1\n",
     "controls", "controller_dead_zone", "100",
     "[controls]\nkeyboard_paddle_speed = 50\ncontroller_dead_zone = 100\n\n[other]\nz = 1\n"},
    {"a key of a section already there is replaced in that section only",
     "controller_dead_zone = 1\n[controls]\ncontroller_dead_zone = 2\n", "controls", "controller_dead_zone", "3",
     "controller_dead_zone = 1\n[controls]\ncontroller_dead_zone = 3\n"},
    {"a missing section is added at the end", "colors = 256", "controls", "keyboard_paddle_speed", "200",
     "colors = 256\n\n[controls]\nkeyboard_paddle_speed = 200\n"},
    {"CR LF lines keep their ends", "# a\r\ncolors = 256\r\nscale = pixel\r\n", "", "colors", "65536",
     "# a\r\ncolors = 65536\r\nscale = pixel\r\n"},
    {"a last line without newline", "colors = 256", "", "colors", "65536", "colors = 65536"},
    {"after a last key without newline", "# a\nscale = pixel", "", "colors", "65536",
     "# a\nscale = pixel\ncolors = 65536\n"},
    {"the byte-order mark stays", "\xEF\xBB\xBF" "colors = 256\n", "", "colors", "65536",
     "\xEF\xBB\xBF" "colors = 65536\n"},
    {"junk, long and unknown lines stay byte for byte",
     "junk \x01\x02 here\n# " + std::string(SettingsMaxLine + 10, 'z') + "\nno equals sign\ncolors = 256\n", "",
     "colors", "65536",
     "junk \x01\x02 here\n# " + std::string(SettingsMaxLine + 10, 'z') + "\nno equals sign\ncolors = 65536\n"},
    {"a top key goes after the byte-order mark of a file of sections", "\xEF\xBB\xBF[controls]\nx = 1\n", "",
     "colors", "65536", "\xEF\xBB\xBF" "colors = 65536\n[controls]\nx = 1\n"},
    {"a comment that looks like the key is not replaced", "# colors = 256\n", "", "colors", "65536",
     "# colors = 256\ncolors = 65536\n"},
    {"an empty text", "", "", "colors", "65536", "colors = 65536\n"},
};

TEST(SettingsEdit, OneKeyChangesAndEveryOtherByteStays) {
    for (const EditCase& c : EditCases) {
        SCOPED_TRACE(c.name);
        const std::string after = WithSetting(c.before, c.section, c.key, c.value);
        EXPECT_EQ(after, c.after);
        // And the reader sees the new value.
        std::vector<std::string> problems;
        // Parsing starts from default settings, so a value other than the default can come only
        // from the edited text. Some rows keep broken lines on purpose, so the problems reported
        // are not held against them.
        GameSettings s = ParseSettings(after, GameSettings{}, problems);
        // For the row with controller_dead_zone both at the top and in [controls], the reader has
        // to answer 3, the section's value, and not the 1 above it.
        for (const SettingsKeyValue& kv : SettingsKeyValues(s))
            if (kv.Key == c.key) {
                EXPECT_EQ(kv.Value, c.value);
            }
    }
}

class SettingsWrite : public SettingsFolder {
protected:
    // Tells a replaced file from an untouched one, which equal contents could not. stat follows
    // links, so for a link this is the target's number; 0 means that there is nothing to stat.
    ino_t Inode() const {
        struct stat st{};
        return stat(Path().c_str(), &st) == 0 ? st.st_ino : 0;
    }
    // Runs `body` with stderr captured; returns its lines.
    static std::vector<std::string> Stderr(const std::function<void()>& body) {
        ::testing::internal::CaptureStderr();
        // Runs in this process, so what it remembers stays in force afterwards. Google Test allows
        // one stderr capture at a time, so the body must not start another.
        body();
        return Lines(::testing::internal::GetCapturedStderr());
    }
    // Counts half-written files beside the settings file. The dot at the end of the prefix keeps
    // brickfall.ini itself out and lets a name such as .brickfall.ini.Ab12Cd in. The folder must
    // exist, or the iterator throws.
    int Temporaries() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(fs::path(Path()).parent_path()))
            if (e.path().filename().string().starts_with(".brickfall.ini.")) ++n;
        return n;
    }
};

// The colors key stands both at the top and under [plugins], so an edit that ignored sections
// would show. There is no sound_volume, which makes it the key to be added.
const std::string UsersFile =
    "# Brickfall, my way\n"
    "music_volume = 30000\n"
    "; an old comment\n"
    "unknown_key = keep me\n"
    "colors = 256\n"
    "this line is broken\n"
    "\n"
    "[controls]\n"
    "# slow paddle\n"
    "keyboard_paddle_speed = 50\n"
    "[plugins]\n"
    "colors = 16\n";

TEST_F(SettingsWrite, ARewriteKeepsCommentsUnknownKeysAndBadLines) {
    WriteFile(UsersFile);
    Load();
    RememberColors(65536);
    // -1 leaves that volume alone: the music stays at the file's 30000.
    RememberVolumes(-1, 60000);
    std::string expected = UsersFile;
    // 12 is the length of "colors = 256". The new sound_volume line follows colors because that is
    // the last top key: the broken line after it is no key, and the other colors belongs to
    // [plugins].
    expected.replace(expected.find("colors = 256"), 12, "colors = 65536\nsound_volume = 60000");
    EXPECT_EQ(ReadFile(), expected);
    // A later run reads what was written.
    Load();
    EXPECT_EQ(RunSettings().Colors, 65536);
    EXPECT_EQ(RunSettings().MusicVolume, 30000);
    EXPECT_EQ(RunSettings().SoundVolume, 60000);
    EXPECT_EQ(RunSettings().Window.KeyboardPaddleSpeed, 50);
}

TEST_F(SettingsWrite, EachRememberWritesItsKeys) {
    struct Case {
        const char* name;
        std::function<void()> remember;
        std::vector<std::string> lines;   // the file's lines after the header
    };
    // With no file the run starts on the full screen, so the full-screen row writes the size but
    // no display line. In the last row a width of 100 drops the height too, though 960 was
    // accepted beside 1280.
    const std::vector<Case> cases = {
        {"volumes", [] { RememberVolumes(600, 186000); }, {"music_volume = 600", "sound_volume = 186000"}},
        {"one volume", [] { RememberVolumes(-1, 1200); }, {"sound_volume = 1200"}},
        {"colours", [] { RememberColors(65536); }, {"colors = 65536"}},
        {"language", [] { RememberLanguage("en"); }, {"language = en"}},
        {"window", [] { RememberWindow(DisplayChoice::Window, 1280, 960); },
         {"display = window", "window_width = 1280", "window_height = 960"}},
        {"window size only, on the full screen", [] { RememberWindow(DisplayChoice::FullScreen, 1600, 1200); },
         {"window_width = 1600", "window_height = 1200"}},
        {"a size out of range is not kept", [] { RememberWindow(DisplayChoice::Window, 100, 960); },
         {"display = window"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file goes before Load, so each case starts from the defaults and not from what the
        // case before it remembered. On the first pass there is nothing to remove, which is no
        // error.
        fs::remove(Path());
        Load();
        c.remember();
        std::vector<std::string> lines = Lines(ReadFile());
        const size_t header = Lines(SettingsFileHeader).size();
        // Stops the test before the iterator below could step past the end of a file shorter than
        // its header.
        ASSERT_GE(lines.size(), header);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + long(header), lines.end()), c.lines);
    }
}

TEST_F(SettingsWrite, NothingIsWrittenWhenNothingChanged) {
    Load();
    RememberColors(256);                                 // the default
    RememberWindow(DisplayChoice::FullScreen, 0, 0);     // as the run started, no window
    RememberLanguage("ru");
    RememberVolumes(-1, -1);
    EXPECT_FALSE(FileExists());
    // Not even the folder is made until there is something to save.
    EXPECT_FALSE(fs::exists(fs::path(Path()).parent_path()));

    WriteFile("colors = 65536\nmusic_volume = 600\n");
    Load();
    const ino_t inode = Inode();
    RememberColors(65536);
    RememberVolumes(600, -1);
    EXPECT_EQ(Inode(), inode);   // a rewrite would have put a new file in place
    RememberVolumes(1200, -1);
    // The counterpart of the check above: a real change does give a new inode, so an equal one
    // means that no write took place.
    EXPECT_NE(Inode(), inode);
}

TEST_F(SettingsWrite, ACommandLineDisplayIsNotSavedButASwitchIs) {
    WriteFile("display = window\n");
    Load();
    // Set directly in the run's settings, past the Remember functions, as an override that the
    // file knows nothing of.
    RunSettings().Window.Display = DisplayChoice::FullScreen;   // --fullscreen
    // The display passed is the one already in force, so it counts as no change and the file's own
    // choice survives.
    RememberWindow(DisplayChoice::FullScreen, 0, 0);            // the run ends as it started
    EXPECT_EQ(ReadFile(), "display = window\n");

    fs::remove(Path());
    Load();
    RememberWindow(DisplayChoice::Window, 0, 0);                // Alt+Enter during the run
    // The newline in front makes sure that display starts a line; there is one because a new file
    // opens with the header.
    EXPECT_NE(ReadFile().find("\ndisplay = window\n"), std::string::npos) << ReadFile();
}

TEST_F(SettingsWrite, ALinkedFileIsWrittenWhereItPoints) {
    fs::create_directories(root + "/dotfiles");
    std::ofstream(root + "/dotfiles/brickfall.ini") << "colors = 256\n";
    fs::create_directories(fs::path(Path()).parent_path());
    fs::create_symlink(root + "/dotfiles/brickfall.ini", Path());
    Load();
    RememberColors(65536);
    // Putting a new file over the link's own name would leave a plain file here and cut the
    // player's dotfiles off.
    EXPECT_TRUE(fs::is_symlink(Path()));
    EXPECT_EQ(Slurp(root + "/dotfiles/brickfall.ini"), "colors = 65536\n");
}

// A link in place of the settings file stays a link, whether its target is there yet or not;
// a target in a folder that does not exist is named and nothing is made.
TEST_F(SettingsWrite, ALinkIsFollowedLiveOrDangling) {
    struct Case {
        const char* name;
        // A leading @ is replaced by root and gives an absolute target. Other texts are stored as
        // they are and resolve from the link's own folder: ../../dotfiles from config/brickfall,
        // and mine.ini from dotfiles.
        std::vector<std::pair<std::string, std::string>> links;   // link (under root) -> what it holds
        std::string target;                                        // under root
        std::string before;                                        // the target's text, "" none
        bool saved;
    };
    const std::string settings = "config/brickfall/brickfall.ini";
    const std::vector<Case> cases = {
        {"a live link", {{settings, "@/dotfiles/brickfall.ini"}}, "dotfiles/brickfall.ini", "colors = 256\n", true},
        {"a live relative link", {{settings, "../../dotfiles/brickfall.ini"}}, "dotfiles/brickfall.ini",
         "colors = 256\n", true},
        {"a dangling link", {{settings, "@/dotfiles/brickfall.ini"}}, "dotfiles/brickfall.ini", "", true},
        {"a chain of links ending nowhere yet",
         {{settings, "@/dotfiles/current.ini"}, {"dotfiles/current.ini", "mine.ini"}}, "dotfiles/mine.ini", "",
         true},
        {"a link into a folder that does not exist", {{settings, "@/nowhere/brickfall.ini"}},
         "nowhere/brickfall.ini", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Links and targets of the last case must go first, since create_symlink throws when the
        // name is taken. dotfiles is made anew for every case, but nowhere never is.
        fs::remove_all(root + "/config");
        fs::remove_all(root + "/dotfiles");
        fs::create_directories(root + "/dotfiles");
        fs::create_directories(fs::path(Path()).parent_path());
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to.starts_with("@") ? root + to.substr(1) : to, root + "/" + link);
        const std::string target = root + "/" + c.target;
        if (!c.before.empty()) std::ofstream(target) << c.before;
        Load();
        // Two changes, so that a case that cannot save also shows that the second one adds no
        // further message.
        const std::vector<std::string> err = Stderr([] {
            RememberColors(65536);
            RememberVolumes(600, -1);
        });
        for (const auto& [link, to] : c.links) EXPECT_TRUE(fs::is_symlink(root + "/" + link)) << link;
        if (c.saved) {
            // err[0] is evaluated only when the check fails, and then there is a line to show.
            EXPECT_TRUE(err.empty()) << err[0];
            // A target that was not there yet starts from the header, as any new settings file
            // does.
            const std::string start = c.before.empty() ? std::string(SettingsFileHeader) : c.before;
            // The edits are nested in the order of the calls: colors first, then music_volume
            // placed after it.
            EXPECT_EQ(Slurp(target), WithSetting(WithSetting(start, "", "colors", "65536"), "", "music_volume", "600"));
            EXPECT_EQ(Slurp(Path()), Slurp(target));
            EXPECT_EQ(Temporaries(), 0);
        } else {
            ASSERT_EQ(err.size(), 1u);
            EXPECT_EQ(err[0], "brickfall: cannot write the settings file " + Path() + " (it links to " + target +
                                  ", whose folder does not exist); no settings are saved in this run");
            EXPECT_FALSE(fs::exists(fs::path(target).parent_path()));
        }
    }
}

TEST_F(SettingsWrite, TheFileKeepsItsModeAndLeftoversOfKilledWritesGo) {
    WriteFile("colors = 256\n");
    // 0640 is neither the 0600 usual for temporary files nor the common default 0644, so a mode
    // that was not carried over would show.
    chmod(Path().c_str(), 0640);
    const std::string leftover = fs::path(Path()).parent_path().string() + "/.brickfall.ini.Ab12Cd";
    std::ofstream(leftover) << "half a file";
    Load();
    RememberColors(65536);
    struct stat st{};
    ASSERT_EQ(stat(Path().c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Temporaries(), 0);
}

TEST_F(SettingsWrite, ADirectoryInItsPlaceSavesNothing) {
    fs::create_directories(Path());
    // The one problem is told at load time; the changes below then add nothing on stderr.
    EXPECT_EQ(Load().size(), 1u);
    const std::vector<std::string> err = Stderr([] {
        RememberColors(65536);
        RememberVolumes(600, 600);
    });
    EXPECT_TRUE(err.empty());
    EXPECT_TRUE(fs::is_directory(Path()));
    EXPECT_TRUE(fs::is_empty(Path()));
    EXPECT_EQ(Temporaries(), 0);
}

// The child's checks, as an exit status: 0 when all held.
int Check(bool held, int code) { return held ? 0 : code; }

// Loads the file at `path` and changes two settings as a user whom permissions bind; answers
// what it wrote on stderr. The run goes on with the choice whatever the file does.
std::vector<std::string> ChangeSettingsAsThePlayer(const std::string& path) {
    // Starts at a value that fails the check below, should it never be set.
    int status = -1;
    const std::vector<std::string> err = Lines(AsUnprivileged(
        [&] {
            LoadSettings(path);
            RememberColors(65536);
            RememberVolumes(600, 600);   // no second message: nothing is tried again
            // Google Test failures raised in the child would be lost with it, so the check travels
            // as the exit status: 1 when the colour choice did not hold.
            return Check(RunSettings().Colors == 65536, 1);
        },
        status));
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one to
    // give.
    EXPECT_NE(status, CouldNotDropPrivileges) << "could not become an unprivileged user";
    EXPECT_EQ(status, 0);
    return err;
}

TEST_F(SettingsWrite, AnUnreadableFileGivesOneLineTheDefaultsAndNoWrites) {
    WriteFile("colors = 65536\n");
    // Each folder on the way needs its search bit for other users, or the child would fail before
    // reaching the file and the test would prove nothing about the file's own mode.
    chmod(root.c_str(), 0755);
    chmod((root + "/config").c_str(), 0777);
    chmod(fs::path(Path()).parent_path().c_str(), 0777);   // the folder would take a new file
    chmod(Path().c_str(), 0);
    const std::string path = Path();
    int status = -1;
    const std::vector<std::string> err = Lines(AsUnprivileged(
        [&] {
            LoadSettings(path);
            // 65536 is in the file but cannot be read, so the default 256 must be in force.
            if (RunSettings().Colors != 256) return 1;
            RememberVolumes(600, 600);
            // This repeats the default in force; the volumes before it are the real change, which
            // must be neither written nor reported.
            RememberColors(256);
            return 0;
        },
        status));
    ASSERT_NE(status, CouldNotDropPrivileges) << "could not become an unprivileged user";
    EXPECT_EQ(status, 0);
    ASSERT_EQ(err.size(), 1u);
    EXPECT_TRUE(err[0].starts_with("brickfall: cannot read the settings file " + Path() + " (Permission denied)"))
        << err[0];
    // Gives the owner back the right to read, for a test process that permissions bind as well.
    chmod(Path().c_str(), 0600);
    EXPECT_EQ(ReadFile(), "colors = 65536\n");
    EXPECT_EQ(Temporaries(), 0);
}

TEST_F(SettingsWrite, AFolderThatTakesNoFileGivesOneLineAndTheOldFileStays) {
    WriteFile("colors = 256\n");
    chmod(root.c_str(), 0755);
    chmod((root + "/config").c_str(), 0755);
    // 0555 lets the player list and enter the folder but add no entry, and a replacement has to be
    // added before it can take the old file's place.
    chmod(fs::path(Path()).parent_path().c_str(), 0555);
    chmod(Path().c_str(), 0666);   // the file itself could be written, but not replaced
    const std::vector<std::string> err = ChangeSettingsAsThePlayer(Path());
    ASSERT_EQ(err.size(), 1u);
    EXPECT_TRUE(err[0].starts_with("brickfall: cannot write the settings file " + Path() + " (Permission denied)"))
        << err[0];
    EXPECT_EQ(ReadFile(), "colors = 256\n");
}

// A file the player cannot write, by its mode or its folder's, is named once and never replaced.
TEST_F(SettingsWrite, AFileThePlayerCannotWriteIsNamedAndNeverReplaced) {
    struct Case {
        const char* name;
        mode_t fileMode, folderMode;
    };
    // In the 0777 folders a rename over the file would succeed whatever the file's mode, so that
    // mode alone must stop the write. In the last row 0644 gives write permission to the owner
    // only, and the child is another user.
    const std::vector<Case> cases = {
        {"a read-only file in a folder that takes files", 0444, 0777},
        {"a read-only file in a read-only folder", 0444, 0555},
        {"a file another user owns, in a folder that takes files", 0644, 0777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = fs::path(Path()).parent_path();
        // Deleting what a folder holds needs write permission on it. If the folder is not there
        // yet the call just fails, and its result is ignored.
        chmod(folder.c_str(), 0755);
        fs::remove_all(root + "/config");
        WriteFile("colors = 256\n");
        chmod(root.c_str(), 0755);
        chmod((root + "/config").c_str(), 0755);
        chmod(Path().c_str(), c.fileMode);
        // The folder is closed last, after the file has been created in it.
        chmod(folder.c_str(), c.folderMode);
        const ino_t inode = Inode();
        const std::vector<std::string> err = ChangeSettingsAsThePlayer(Path());
        ASSERT_EQ(err.size(), 1u);
        EXPECT_EQ(err[0], "brickfall: cannot write the settings file " + Path() +
                              " (Permission denied); no settings are saved in this run");
        EXPECT_EQ(Inode(), inode);
        struct stat st{};
        ASSERT_EQ(stat(Path().c_str(), &st), 0);
        // Read before the mode is opened up again below, which would hide a change.
        EXPECT_EQ(st.st_mode & 0777, c.fileMode);
        chmod(Path().c_str(), 0600);
        EXPECT_EQ(ReadFile(), "colors = 256\n");
        chmod(folder.c_str(), 0755);
        EXPECT_EQ(Temporaries(), 0);
    }
}

TEST_F(SettingsWrite, AFullDiskGivesOneLineAndTheOldFileStays) {
    const std::string mountPoint = root + "/config";
    fs::create_directories(mountPoint);
    // The mount comes before the settings file is written, since it would hide anything already in
    // the folder. Mounting needs privileges, so without them the test is skipped and not failed.
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
        GTEST_SKIP() << "no small file system can be mounted here: " << std::strerror(errno);
    // Unmounts on every way out, a failed ASSERT included, as a mounted folder could not be
    // removed with the rest of the root. MNT_DETACH takes it out of the tree at once even if
    // something still uses it.
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{mountPoint};
    WriteFile(UsersFile);
    Load();
    // Fill what is left.
    {
        std::FILE* filler = std::fopen((mountPoint + "/filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(4096, 'f');
        // The flush after each block forces it out of the stdio buffer, so a full disk ends the
        // loop here. 64k holds at most sixteen blocks of 4096 bytes, and the settings file already
        // takes some of that.
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }
    const std::vector<std::string> err = Stderr([] {
        RememberColors(65536);
        RememberVolumes(600, 600);
    });
    ASSERT_EQ(err.size(), 1u);
    EXPECT_TRUE(err[0].starts_with("brickfall: cannot write the settings file " + Path() + " (No space left on device)"))
        << err[0];
    // Every byte of the old text is there: the write failed before the old file was touched.
    EXPECT_EQ(ReadFile(), UsersFile);
    // A partial temporary must not stay behind to take up the little room there is.
    EXPECT_EQ(Temporaries(), 0);
}

}  // namespace
