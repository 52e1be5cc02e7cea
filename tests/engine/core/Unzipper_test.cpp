/*
 * Builds archives with command line tools and a script, unpacks them with the engine, and compares
 * the resulting folders and bytes. Shell commands supply both the input and the listings that
 * serve as reference, so the tests need zip, unzip and python3 on the machine. The tests cover
 * whole-archive unpacking from a path and from memory, reading one entry into a buffer, the check
 * on entry names, and archives with misleading names or sizes. Each test works in its own
 * temporary folder.
 */
#include "engine/core/Unzipper.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/core/FileIO.h"
#include "tests/support/TestSupport.h"

using zeph_test::RunCommand;
using zeph_test::ShellQuote;
using zeph_test::TempDir;

namespace {

// Every file and folder below root, one relative path a line, sorted.
std::string Tree(const std::string& root)
{
    // LC_ALL=C sorts by byte value, so the expected listings do not depend on the machine's
    // language. The && keeps find from listing some other folder when cd fails.
    return RunCommand("cd " + ShellQuote(root) + " && find . -mindepth 1 | LC_ALL=C sort");
}

// The tree mixes cases that take different paths: nested folders, an upper-case name, an empty
// folder, an empty file, text that compresses well and noise that hardly compresses.
void MakeSourceTree(const std::string& src)
{
    RunCommand("mkdir -p " + ShellQuote(src + "/img/deep") + " " + ShellQuote(src + "/empty_folder"));
    zeph_test::WriteFile(src + "/config.xml", "<ad><percent value=\"50\"/></ad>\n");
    zeph_test::WriteFile(src + "/img/deep/Notes.TXT", std::string(5000, 'n') + "end\n");
    zeph_test::WriteFile(src + "/empty.txt", "");
    std::string noise;
    // A fixed start value gives the same bytes on each run. The top 8 bits are taken because the
    // low bits of such a generator repeat after short periods. At 70000 bytes the file exceeds the
    // 65535 that one stored deflate block can hold.
    for (unsigned i = 0, x = 12345; i < 70000; ++i) {
        x = x * 1103515245u + 12345u;
        noise.push_back(char(x >> 24));
    }
    zeph_test::WriteFile(src + "/img/noise.bin", noise);
}

// Unpacks the archive with the engine into a fresh folder and returns it.
bool Unpack(const std::string& archive, const std::string& folder)
{
    RunCommand("mkdir -p " + ShellQuote(folder));
    // The slash is added here because the engine joins folder and entry name without a separator
    // of its own.
    return QM::UnzipToFolder(QM::TString(archive.c_str()), QM::TString((folder + "/").c_str()));
}

}  // namespace

TEST(Unzip, InfoZipArchivesUnpackLikeUnzip)
{
    TempDir dir;
    MakeSourceTree(dir / "src");
    // Level 0 stores the data unchanged; 6 and 9 compress it with different effort.
    for (const char* level : {"-0", "-6", "-9"}) {
        SCOPED_TRACE(level);
        std::string archive = dir / (std::string("a") + level + ".zip");
        int status = -1;
        // zip runs inside src so that entry names are relative to it and the unpacked trees can be
        // compared directly.
        RunCommand("cd " + ShellQuote(dir / "src") + " && zip -q -r " + level + " " + ShellQuote(archive) + " .",
                   &status);
        ASSERT_EQ(status, 0);
        std::string ref = dir / (std::string("ref") + level);
        std::string ours = dir / (std::string("ours") + level);
        RunCommand("unzip -q " + ShellQuote(archive) + " -d " + ShellQuote(ref), &status);
        ASSERT_EQ(status, 0);
        ASSERT_TRUE(Unpack(archive, ours));
        // Empty entries (folders, empty files) are not written at all.
        RunCommand("find " + ShellQuote(ref) + " -mindepth 1 -empty -delete");
        // diff -r exits with 0 only if both trees hold the same names and contents.
        RunCommand("diff -r " + ShellQuote(ref) + " " + ShellQuote(ours), &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(Tree(ours), "./config.xml\n./img\n./img/deep\n./img/deep/Notes.TXT\n./img/noise.bin\n");
    }
}

TEST(Unzip, MemoryFormAndFolderText)
{
    TempDir dir;
    RunCommand("mkdir -p " + ShellQuote(dir / "src/img"));
    zeph_test::WriteFile(dir / "src/img/a.png", "not really a picture");
    std::string archive = dir / "ad.zip";
    RunCommand("cd " + ShellQuote(dir / "src") + " && zip -q -r " + ShellQuote(archive) + " img");
    std::vector<unsigned char> bytes = zeph_test::ReadBytes(archive);

    // The folder text is joined to the entry name as it stands.
    std::string folder = dir / "cache/ads/ad1/";
    // The folders cache, ads and ad1 do not exist yet, so unpacking has to create the whole chain.
    EXPECT_TRUE(QM::UnzipToFolder(bytes.data(), unsigned(bytes.size()), folder.c_str()));
    EXPECT_EQ(zeph_test::ReadFile(folder + "img/a.png"), "not really a picture");

    std::string empty_archive = dir / "empty.zip";
    RunCommand("python3 -c 'import zipfile; zipfile.ZipFile(\"" + empty_archive + "\", \"w\").close()'");
    std::vector<unsigned char> none = zeph_test::ReadBytes(empty_archive);
    // An archive without entries still has its end record, so the file has bytes; this check makes
    // sure the script really wrote it.
    ASSERT_FALSE(none.empty());
    // Having nothing to unpack counts as success, and the target folder is not created. The search
    // below includes the line feed, so "./empty.zip" cannot pass for "./e".
    EXPECT_TRUE(QM::UnzipToFolder(none.data(), unsigned(none.size()), (dir / "e/").c_str()));
    EXPECT_EQ(Tree(dir.Path()).find("./e\n"), std::string::npos);

    // Without a folder the entries go to the current folder; a top-level
    // entry is a file there, not a folder.
    zeph_test::WriteFile(dir / "src/top.txt", "at the top");
    std::string flat = dir / "flat.zip";
    RunCommand("cd " + ShellQuote(dir / "src") + " && zip -q " + ShellQuote(flat) + " top.txt");
    std::vector<unsigned char> flat_bytes = zeph_test::ReadBytes(flat);
    RunCommand("mkdir -p " + ShellQuote(dir / "here"));
    char cwd[4096];
    // The current folder belongs to the whole process, so it is remembered here and restored
    // before the result is checked; otherwise a failure would leave later tests in the wrong
    // place.
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir((dir / "here").c_str()), 0);
    bool unpacked = QM::UnzipToFolder(flat_bytes.data(), unsigned(flat_bytes.size()), nullptr);
    ASSERT_EQ(::chdir(cwd), 0);
    EXPECT_TRUE(unpacked);
    EXPECT_EQ(zeph_test::ReadFile(dir / "here/top.txt"), "at the top");

    // The bytes begin with the signature of a zip entry, so looking at the start of the data is
    // not enough to accept it.
    const unsigned char junk[] = "PK\x03\x04 this is no archive";
    EXPECT_FALSE(QM::UnzipToFolder(junk, sizeof(junk), (dir / "j/").c_str()));
    EXPECT_FALSE(QM::UnzipToFolder(nullptr, 0, (dir / "j/").c_str()));
    EXPECT_FALSE(QM::UnzipToFolder(QM::TString((dir / "missing.zip").c_str()), QM::TString("x/")));
}

TEST(Unzip, SingleFileByWholePathIgnoringCase)
{
    TempDir dir;
    RunCommand("mkdir -p " + ShellQuote(dir / "src/sub"));
    zeph_test::WriteFile(dir / "src/config.xml", "<ad/>");
    zeph_test::WriteFile(dir / "src/sub/config.xml", "<sub/>");
    zeph_test::WriteFile(dir / "src/sub/only.txt", "only");
    std::string archive = dir / "ad.zip";
    RunCommand("cd " + ShellQuote(dir / "src") + " && zip -q -r " + ShellQuote(archive) + " .");

    unsigned char* out = nullptr;
    unsigned int size = 0;
    // The name has to match the whole path, with case ignored. CONFIG.XML therefore finds the
    // top-level file with <ad/>, not the one in sub with <sub/>.
    ASSERT_TRUE(QM::UnzipSingleFile(out, size, archive.c_str(), "CONFIG.XML"));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size), "<ad/>");
    // On success the buffer belongs to the caller and was made with new[].
    delete[] out;

    // Not found, not an archive, no file: false, and the outputs stay as set.
    for (const char* name : {"only.txt", "missing.txt", "sub"}) {
        out = nullptr;
        // An arbitrary non-zero size, so that a failing call which overwrites it, even with 0, is
        // noticed.
        size = 7;
        EXPECT_FALSE(QM::UnzipSingleFile(out, size, archive.c_str(), name)) << name;
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(size, 7u);
    }
    zeph_test::WriteFile(dir / "plain.txt", "no archive");
    EXPECT_FALSE(QM::UnzipSingleFile(out, size, (dir / "plain.txt").c_str(), "config.xml"));
    EXPECT_FALSE(QM::UnzipSingleFile(out, size, (dir / "none.zip").c_str(), "config.xml"));
    EXPECT_EQ(out, nullptr);
}

TEST(Unzip, EntryNamesStayInsideTheFolder)
{
    // Dots inside a longer part, as in "c..d" or "..e", are accepted; only a part that is exactly
    // ".." is refused, even in "a/..", which would not leave the folder. Backslashes count as
    // separators, and a colon is refused in later parts as well as the first.
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"config.xml", true},     {"img/a.png", true},   {"a/b/c..d/..e", true}, {"./a", true},
        {"", false},              {"/abs", false},       {"\\abs", false},       {"C:x", false},
        {"a/C:x", false},         {"../x", false},       {"a/../../x", false},   {"a/..", false},
        {"a\\..\\..\\x", false},  {"a//x", false},       {"dir/", false},        {"..", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QM::IsSafeArchiveName(c.name), c.safe) << c.name;
    EXPECT_FALSE(QM::IsSafeArchiveName(nullptr));
}

// Archives made to break out of the folder or to lie about their contents:
// nothing lands outside the folder, nothing stale lands inside it, and the
// harmless entry beside a refused name is still written.
TEST(Unzip, HostileArchivesWriteNothingOutside)
{
    TempDir dir;
    std::string archives = dir / "archives";
    std::string sandbox = dir / "sandbox";
    // The absolute path points into the sandbox, so a file written there would appear in the
    // listing further down.
    std::string absolute = sandbox + "/absolute_escape";
    // The target lies three levels below the sandbox, which leaves room for entries that climb
    // upwards to land where the listing can still see them.
    RunCommand("mkdir -p " + ShellQuote(archives) + " " + ShellQuote(sandbox + "/a/b/target"));
    int status = -1;
    RunCommand("python3 " + ShellQuote(zeph_test::FixturePath("zip/hostile.py")) + " " + ShellQuote(archives) + " " +
                   ShellQuote(absolute),
               &status);
    ASSERT_EQ(status, 0);

    struct Case {
        const char* archive;
        const char* tree;   // what the target folder holds afterwards
        const char* lying;  // the entry that must not unpack on its own either
    } cases[] = {
        {"parent", "./ok.txt\n", nullptr},
        {"deep_parent", "./ok.txt\n", nullptr},
        {"absolute", "./ok.txt\n", nullptr},
        {"volume", "./ok.txt\n", nullptr},
        {"backslash", "./ok.txt\n", nullptr},
        {"empty_component", "./ok.txt\n", nullptr},
        {"leading_backslash", "./ok.txt\n", nullptr},
        // A failing entry ends the run; what came before stays.
        {"short_deflated", "./long.txt\n./ok.txt\n", "short.txt"},
        {"short_stored", "./long.txt\n./ok.txt\n", "short.txt"},
        {"long_deflated", "./ok.txt\n", "long.txt"},
        {"long_stored", "./ok.txt\n", "long.txt"},
        {"huge", "./ok.txt\n", "huge.txt"},
        {"damaged", "./ok.txt\n", "text.txt"},
        {"cut", "", "big.bin"},
    };
    std::string target = sandbox + "/a/b/target";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        // The target is rebuilt for each archive, so files left by the previous one cannot hide a
        // missing or extra entry.
        RunCommand("rm -rf " + ShellQuote(target) + " && mkdir -p " + ShellQuote(target));
        std::string archive = archives + "/" + c.archive + ".zip";
        std::vector<unsigned char> bytes = zeph_test::ReadBytes(archive);
        ASSERT_FALSE(bytes.empty());
        // The call reports failure even where ok.txt was written, so false does not mean that the
        // folder is empty.
        EXPECT_FALSE(QM::UnzipToFolder(bytes.data(), unsigned(bytes.size()), (target + "/").c_str()));
        EXPECT_EQ(Tree(target), c.tree);
        // Nothing beside the target folder, at any level above it.
        EXPECT_EQ(RunCommand("cd " + ShellQuote(sandbox) + " && find . -mindepth 1 -not -path './a/b/target/*' | "
                             "LC_ALL=C sort"),
                  "./a\n./a/b\n./a/b/target\n");
        if (c.lying != nullptr && std::string(c.lying) == "short.txt") {
            // long.txt was written before the failing entry and must be complete, with all 1000
            // bytes, not just present by name.
            EXPECT_EQ(zeph_test::ReadFile(target + "/long.txt"), std::string(1000, 'A'));
        }
        if (c.lying != nullptr) {
            unsigned char* out = nullptr;
            unsigned int size = 0;
            // The same broken entry is asked for alone: this path has to refuse it too and leave
            // the output pointer null.
            EXPECT_FALSE(QM::UnzipSingleFile(out, size, archive.c_str(), c.lying));
            EXPECT_EQ(out, nullptr);
        }
    }
}
