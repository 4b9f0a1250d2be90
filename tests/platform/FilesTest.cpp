// Files: names without regard to case, typed files and their run-time errors, read streams.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "PlatformTest.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {
// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the next line of a test runs.
void WriteText(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << text;
}
// A missing file gives an empty string and no error, so compare the contents, not just the absence
// of a failure.
std::string ReadText(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// Two 32-bit fields without padding, so a record takes 8 bytes in the file.
struct Rec {
    int32_t a;
    int32_t b;
};
// The I/O error code a call raises, or 0.
template <typename F>
int IoErrorOf(F f) {
    // Only EInOutError is turned into a code; any other exception passes through and fails the
    // test.
    try {
        f();
    } catch (const EInOutError& e) {
        return e.ErrorCode;
    }
    return 0;
}
}  // namespace

class FilesTest : public PlatformTest {
protected:
    // Both settings are made through free functions and would carry over into the next test, so
    // they go back to empty here.
    void TearDown() override {
        SetDataFolders({});
        SetLanguageFolder("");
        PlatformTest::TearDown();
    }
};

TEST_F(FilesTest, MessagesAreTheRunTimeLibrarys) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {{2, "File not found"},      {3, "Path not found"},         {5, "Access denied"},
                          {100, "Read beyond end of file"}, {101, "Disk write error"}, {102, "File not assigned"},
                          {103, "File not open"},       {104, "File not open for input"}, {105, "File not open for output"}};
    for (const Case& c : cases) {
        EXPECT_EQ(EInOutError::MessageFor(c.code), c.text);
        EInOutError e(c.code);
        EXPECT_EQ(e.ErrorCode, c.code);
        EXPECT_EQ(e.Message(), c.text);
    }
}

TEST_F(FilesTest, NamesResolveWithoutRegardToCase) {
    WriteText("super.bmp", "s");
    WriteText("Records", "r");
    fs::create_directory("data");
    WriteText("data/Level1", "l");
    WriteText("data/super.bmp", "other");
    // Two spellings of one name in a folder: each is found as it is spelt.
    fs::create_directory("both");
    WriteText("both/records", "lower");
    WriteText("both/Records", "capital");
    // The first folder does not exist and must simply be passed over. The current folder comes
    // before all of these, so super.bmp is found there and not in data.
    SetDataFolders({"nowhere", folder + "/data"});
    struct Case {
        const char* name;
        std::string expected;
    };
    // A name found nowhere comes back as it was given, which lets the later open report it under
    // that name.
    const Case cases[] = {
        {"super.bmp", "super.bmp"},       {"Super.bmp", "super.bmp"},      {"SUPER.BMP", "super.bmp"},
        {"records", "Records"},           {"level1", folder + "/data/Level1"}, {"absent", "absent"},
        {"./super.BMP", "./super.bmp"},
        {"both/records", "both/records"}, {"both/Records", "both/Records"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveFileName(c.name), c.expected) << c.name;
    EXPECT_TRUE(FileExists("LEVEL1"));
    EXPECT_FALSE(FileExists("level2"));
    EXPECT_FALSE(FileExists("data"));   // a folder is not a file
}

// A language's own pictures stand in for the Russian ones wherever they lie; every other file,
// and every file once the language is Russian again, is found as before.
TEST_F(FilesTest, TheLanguageFolderIsSearchedFirst) {
    for (const char* dir : {"en", "data", "data/en"}) fs::create_directory(dir);
    WriteText("kiros.bmp", "ru");
    WriteText("en/Kiros.BMP", "en");
    WriteText("best.bmp", "ru here");
    WriteText("data/en/best.bmp", "en there");
    WriteText("data/level1", "l");
    WriteText("data/en/Avi1.avi", "en video");
    WriteText("Records", "r");
    SetDataFolders({folder + "/data"});
    struct Case {
        const char* language;
        const char* name;
        std::string expected;
    };
    // The language's folder, here or under a data folder, goes before the plain folders. The video
    // lies only in data/en, so with no language set its name comes back unresolved.
    const Case cases[] = {
        {"en", "kiros.bmp", "en/Kiros.BMP"},   {"en", "KIROS.bmp", "en/Kiros.BMP"},
        {"en", "best.bmp", folder + "/data/en/best.bmp"},   // over the Russian one in the current folder
        {"en", "avi1.avi", folder + "/data/en/Avi1.avi"},  {"en", "level1", folder + "/data/level1"},
        {"en", "records", "Records"},          {"en", "absent", "absent"},
        {"", "kiros.bmp", "kiros.bmp"},        {"", "best.bmp", "best.bmp"},
        {"", "avi1.avi", "avi1.avi"},          {"de", "kiros.bmp", "kiros.bmp"},   // no folder "de"
    };
    for (const Case& c : cases) {
        SetLanguageFolder(c.language);
        EXPECT_EQ(ResolveFileName(c.name), c.expected) << c.language << ": " << c.name;
    }
    SetLanguageFolder("en");
    // This path leads to the current folder, where kiros.bmp has an English version. It must still
    // come back letter for letter, without being swapped or tidied.
    EXPECT_EQ(ResolveFileName("/etc/../" + folder.substr(1) + "/kiros.bmp"), "/etc/../" + folder.substr(1) + "/kiros.bmp")
        << "a full path is taken as it is";
    EXPECT_TRUE(FileExists("AVI1.AVI"));
}

TEST_F(FilesTest, TypedFileRoundTripIsLittleEndian) {
    TTypedFile f(sizeof(Rec));
    f.Assign("scores");
    f.Rewrite();
    Rec one{1, -2}, two{0x01020304, 7};
    f.Write(&one);
    f.Write(&two);
    f.Close();
    std::string bytes = ReadText("scores");
    ASSERT_EQ(bytes.size(), 16u);
    // The length is passed because the literal contains zero bytes, which would otherwise end it
    // early. The last four bytes are -2 in two's complement, lowest byte first.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x01\0\0\0\xFE\xFF\xFF\xFF", 8));
    EXPECT_EQ(bytes.substr(8, 4), std::string("\x04\x03\x02\x01", 4));
    Rec r{};
    f.Reset();
    f.Read(&r);
    EXPECT_EQ(r.b, -2);
    f.Read(&r);
    EXPECT_EQ(r.a, 0x01020304);
    EXPECT_EQ(IoErrorOf([&] { f.Read(&r); }), IoError::ReadBeyondEnd);
    // Reset again starts from the first record.
    f.Reset();
    f.Read(&r);
    EXPECT_EQ(r.a, 1);
    f.Close();
}

TEST_F(FilesTest, MissingFileAndShortReadRaiseTheirErrors) {
    TTypedFile f(68);
    f.Assign("level1");
    try {
        f.Reset();
        FAIL();
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, 2);
        EXPECT_STREQ(e.what(), "File not found");
    }
    WriteText("LEVEL1", std::string(100, 'x'));   // one whole record and part of another
    // The name was assigned before this file existed and in another case, so the search must
    // happen at Reset and not at Assign.
    f.Reset();
    std::vector<char> rec(68);
    f.Read(rec.data());
    try {
        // 100 bytes hold one record of 68 and 32 bytes of the next; a partial record raises the
        // error instead of being handed over as if complete.
        f.Read(rec.data());
        FAIL();
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, 100);
        EXPECT_STREQ(e.what(), "Read beyond end of file");
    }
    f.Close();
    TTypedFile inMissingFolder(4);
    inMissingFolder.Assign("nofolder/x");
    // A missing folder answers with code 2 here as well, not with "Path not found".
    EXPECT_EQ(IoErrorOf([&] { inMissingFolder.Reset(); }), IoError::FileNotFound);
}

TEST_F(FilesTest, RewriteReplacesTheExistingFileWhateverItsCase) {
    WriteText("records", "old contents");
    TTypedFile f(4);
    f.Assign("Records");
    f.Rewrite();
    int32_t v = 42;
    f.Write(&v);
    // Until Close, the old file is untouched.
    EXPECT_EQ(ReadText("records"), "old contents");
    f.Close();
    EXPECT_EQ(ReadText("records"), std::string("\x2A\0\0\0", 4));
    // Where the file system ignores case, both names exist but are one file, and that is allowed;
    // two separate files are not.
    EXPECT_FALSE(fs::exists("Records") && !fs::equivalent("Records", "records"));
    int files = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);   // no temporary left behind
}

TEST_F(FilesTest, AFinishedWriteClearsTheTemporariesOfWritesKilledBefore) {
    WriteText(".Records.brickfall-save-a1B2c3", "torn");    // what a killed write leaves
    // Other names stay, the player's own among them, whatever their length.
    for (const char* kept : {".Records.x", ".Records.backup", ".Records.a1B2c3", ".level1.brickfall-save-q9W8e7"})
        WriteText(kept, "not ours");
    TTypedFile f(4);
    f.Assign("Records");
    f.Rewrite();
    int32_t v = 7;
    f.Write(&v);
    f.Close();
    // Only the leftover carrying this file's own name and the full save marker goes. The one for
    // level1 may belong to another save and has to stay.
    EXPECT_FALSE(fs::exists(".Records.brickfall-save-a1B2c3"));
    for (const char* kept : {".Records.x", ".Records.backup", ".Records.a1B2c3", ".level1.brickfall-save-q9W8e7"})
        EXPECT_TRUE(fs::exists(kept)) << kept;
    EXPECT_EQ(ReadText("Records"), std::string("\x07\0\0\0", 4));
}

TEST_F(FilesTest, OperationsOnAClosedOrWrongWayFileFail) {
    TTypedFile f(4);
    int32_t v = 0;
    // The state is checked in order: no name first, then not open, then open the wrong way.
    // Rewrite opens for writing only and Reset for reading only.
    EXPECT_EQ(IoErrorOf([&] { f.Reset(); }), IoError::FileNotAssigned);
    f.Assign("x");
    EXPECT_EQ(IoErrorOf([&] { f.Read(&v); }), IoError::FileNotOpen);
    EXPECT_EQ(IoErrorOf([&] { f.Write(&v); }), IoError::FileNotOpen);
    EXPECT_EQ(IoErrorOf([&] { f.Close(); }), IoError::FileNotOpen);
    f.Rewrite();
    EXPECT_EQ(IoErrorOf([&] { f.Read(&v); }), IoError::NotOpenForInput);
    f.Write(&v);
    f.Close();
    f.Reset();
    EXPECT_EQ(IoErrorOf([&] { f.Write(&v); }), IoError::NotOpenForOutput);
    f.Close();
    EXPECT_EQ(IoErrorOf([&] { f.Close(); }), IoError::FileNotOpen);
}

TEST_F(FilesTest, UnwritableFolderIsAccessDenied) {
    // Permissions do not stop root; a folder of the kernel's own does.
    std::string target = "/sys/brickfall-records";
    if (geteuid() != 0) {
        fs::create_directory("locked");
        // Read and execute without write: the folder can be searched, but no file can be made in
        // it.
        fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
        target = "locked/records";
    }
    TTypedFile f(4);
    f.Assign(target);
    // The refusal has to come from Rewrite itself, before any record is written, and must leave
    // the file closed.
    EXPECT_EQ(IoErrorOf([&] { f.Rewrite(); }), IoError::AccessDenied);
    EXPECT_FALSE(f.IsOpen());
}

TEST_F(FilesTest, FailedWriteIsDiskWriteErrorAndKeepsTheOldFile) {
    WriteText("records", "old contents");
    // A file size limit makes the disk "full" after 8 bytes.
    struct sigaction ignore {}, previous{};
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write returns an error that can be tested.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered; with the hard one left alone, the old value can be set again
    // without special rights.
    small.rlim_cur = 8;
    setrlimit(RLIMIT_FSIZE, &small);
    TTypedFile f(4);
    f.Assign("records");
    f.Rewrite();
    int32_t v = 1;
    int failure = 0;
    // Two records of 4 bytes fill the 8 allowed, so the third goes past the limit. The error must
    // come from Write and not wait for Close.
    for (int i = 0; i < 4 && !failure; ++i) failure = IoErrorOf([&] { f.Write(&v); });
    // The limit holds for the whole process, so it is lifted before the checks and before anything
    // else is written.
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(failure, IoError::DiskWrite);
    // Close after a failed write raises nothing, and must drop the new contents instead of putting
    // them in place of the old file.
    f.Close();
    EXPECT_EQ(ReadText("records"), "old contents");
}

TEST_F(FilesTest, AbandonedRewriteLeavesNoTrace) {
    {
        // Leaving the block destroys the file object without a Close, which must discard the
        // unfinished write and its temporary.
        TTypedFile f(4);
        f.Assign("fresh");
        f.Rewrite();
        int32_t v = 1;
        f.Write(&v);
    }
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(FilesTest, FileStreamReadsOrRaisesCannotOpen) {
    WriteText("Kiros.bmp", "BM1234");
    TFileStream s("kiros.bmp");
    char buf[10] = {};
    EXPECT_EQ(s.Read(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "BM12");
    // The file has 6 bytes, so after 4 only 2 are left, and then none. A short read is reported by
    // its count here and not raised, unlike in a typed file.
    EXPECT_EQ(s.Read(buf, 10), 2u);
    EXPECT_EQ(s.Read(buf, 10), 0u);
    try {
        TFileStream missing("best.bmp");
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_STREQ(e.what(), "Cannot open file best.bmp");
    }
}
