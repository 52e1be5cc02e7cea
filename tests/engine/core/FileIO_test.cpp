/*
 * Exercises path building, loading, saving, listing and file facts of the engine's file layer on a
 * real file system. Tests of the FileIO fixture get private volume folders first, then write below
 * the roots that PathBuilder reports; most others work in a TempDir or on plain strings. Content
 * and leftovers are checked from outside the function under test, through zeph_test::ReadFile,
 * stat and the sorted Entries listing. Tests that change the current folder save it first and go
 * back to it at the end.
 */
#include "engine/core/FileIO.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "oslib/dos/volumes.h"
#include "tests/support/TestSupport.h"

using QM::PathBuilder;
using QM::TString;

namespace {

// The result already ends in a slash, so callers append names to it directly.
std::string Volume(const char* name)
{
    return osl::VolumeFolder(name);
}

// Copies the root into a std::string, so the text stays valid whatever the builder is asked for
// next.
std::string Root(QM::PathID id)
{
    return PathBuilder::Access().Root(id).c_str();
}

// Uses stat, which follows links, so a link to a folder counts as one. A missing path gives false.
bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The names in a folder other than "." and "..".
std::vector<std::string> Entries(const std::string& folder)
{
    // The false asks for bare names; with true, ListFiles puts the folder in front of each name
    // and the two comparisons below would not match.
    QM::FileList list;
    QM::ListFiles(folder.c_str(), list, false);
    std::vector<std::string> names;
    for (TString* s : list) {
        if (!s->Equals(".") && !s->Equals(".."))
            names.push_back(s->c_str());
    }
    // A directory is read in no fixed order, so the names are sorted before they are compared with
    // literal lists. The order is by byte value, with capitals before small letters.
    std::sort(names.begin(), names.end());
    return names;
}

class FileIO : public ::testing::Test {
protected:
    void SetUp() override { zeph_test::PrivateVolumes(); }
};

}  // namespace

TEST_F(FileIO, RootsStandOnTheVolumeFolders)
{
    // Settings and cache roots end in the same two levels, below different volumes.
    std::string own = std::string(QM::company_name) + "/" + QM::application_name + "/";
    EXPECT_EQ(Root(QM::PATH_RESOURCES), Volume("PROGDIR:") + "res/");
    EXPECT_EQ(Root(QM::PATH_DOCUMENTS), Volume("ENVARC:") + own);
    // Cache and temp are one folder, so a name written through one id is also found through the
    // other.
    EXPECT_EQ(Root(QM::PATH_CACHE), Volume("T:") + own);
    EXPECT_EQ(Root(QM::PATH_TEMP), Volume("T:") + own);
    EXPECT_EQ(Root(QM::PATH_PROGRAM), Volume("PROGDIR:"));
    EXPECT_EQ(Root(QM::PATH_RESOURCES_ALT), Volume("PROGDIR:") + "res/");
    EXPECT_EQ(Root(QM::PATH_PROGRAM_TEMP), Volume("PROGDIR:") + "tmp/");
    EXPECT_EQ(Root(QM::PATH_SAVE_DATA), Volume("ENVARC:") + own);
    // The empty root lets a complete path pass through BuildCPath unchanged, as the tests with
    // PATH_FULL rely on.
    EXPECT_EQ(Root(QM::PATH_FULL), "");
    // The volumes are this process's private folders, not the user's.
    EXPECT_EQ(Volume("ENVARC:"), zeph_test::PrivateVolumes() + "/ENVARC/");

    PathBuilder& paths = PathBuilder::Access();
    // The two names are spelled out here instead of taken from the constants. A change of either
    // constant would move the saved settings, and this line then fails.
    EXPECT_EQ(std::string(paths.BuildCPath("settings.dat", QM::PATH_SAVE_DATA)),
              Volume("ENVARC:") + "Quillmark/Zephyrant/settings.dat");
    EXPECT_STREQ(paths.BuildCPath("/some/where.png", QM::PATH_FULL), "/some/where.png");
    // A null name yields the root alone.
    EXPECT_EQ(std::string(paths.BuildCPath(nullptr, QM::PATH_PROGRAM)), Volume("PROGDIR:"));
    EXPECT_EQ(std::string(paths.BuildCPath("ads/", "config.xml", QM::PATH_CACHE)),
              Root(QM::PATH_CACHE) + "ads/config.xml");
    // The text of one call may be handed to the next.
    std::string first = paths.BuildCPath("a.xml", QM::PATH_RESOURCES);
    // The inner result may lie in storage that the outer call writes to, so the builder has to
    // cope with an argument that overlaps its output. PATH_FULL adds nothing, so the same text
    // must come back.
    EXPECT_EQ(std::string(paths.BuildCPath(paths.BuildCPath("a.xml", QM::PATH_RESOURCES), QM::PATH_FULL)),
              first);

    // The builder has made the settings and the cache folder.
    EXPECT_TRUE(IsFolder(Root(QM::PATH_DOCUMENTS)));
    EXPECT_TRUE(IsFolder(Root(QM::PATH_CACHE)));
}

// Calls FormatPathRoots directly with names that contain blanks, which leaves the roots of the
// shared builder alone.
TEST_F(FileIO, MorphOSRootsWriteBlanksAsUnderscores)
{
    // The array is indexed by PathID, so it needs PATH_COUNT entries.
    TString roots[QM::PATH_COUNT];
    QM::FormatPathRoots(roots, "Quill Mark", "Zeph App");
#if QM_TARGET_MOS
    EXPECT_EQ(std::string(roots[QM::PATH_SAVE_DATA].c_str()), Volume("ENVARC:") + "Quill_Mark/Zeph_App/");
    EXPECT_EQ(std::string(roots[QM::PATH_TEMP].c_str()), Volume("T:") + "Quill_Mark/Zeph_App/");
#else
    EXPECT_EQ(std::string(roots[QM::PATH_SAVE_DATA].c_str()), Volume("ENVARC:") + "Quill Mark/Zeph App/");
    EXPECT_EQ(std::string(roots[QM::PATH_TEMP].c_str()), Volume("T:") + "Quill Mark/Zeph App/");
#endif
}

TEST_F(FileIO, LoadFileReadsWholeFilesAndRefusesEmptyOnes)
{
    // A real text file outside the private volumes, present on systems that keep Debian's common
    // licenses. The assertion on its content ends the test early where it is missing.
    std::string license = "/usr/share/common-licenses/GPL-3";
    std::string expected = zeph_test::ReadFile(license);
    ASSERT_FALSE(expected.empty());
    // The flag decides how the buffer is allocated and so how the caller must release it: delete[]
    // for true, std::free for false. Mixing them is undefined behaviour.
    for (bool use_new : {false, true}) {
        unsigned char* data = nullptr;
        unsigned int size = 0;
        ASSERT_TRUE(QM::LoadFile(license.c_str(), data, size, QM::PATH_FULL, use_new));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), expected);
        if (use_new)
            delete[] data;
        else
            std::free(data);
    }

    zeph_test::WriteFile(Root(QM::PATH_CACHE) + "empty.bin", "");
    // Starts with a pointer that is not null and a size of 7, so the checks below prove that a
    // failed load resets both instead of leaving them alone.
    unsigned char* data = reinterpret_cast<unsigned char*>(&data);
    unsigned int size = 7;
    EXPECT_FALSE(QM::LoadFile("empty.bin", data, size, QM::PATH_CACHE, false));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    // The same refusal on the path that would allocate with new.
    EXPECT_FALSE(QM::LoadFile("missing.bin", data, size, QM::PATH_CACHE, true));
    EXPECT_EQ(data, nullptr);
    // A folder is not a file.
    EXPECT_FALSE(QM::LoadFile(nullptr, data, size, QM::PATH_CACHE, false));
    // The null name stood for the cache root itself, which exists but cannot be loaded.
    EXPECT_EQ(data, nullptr);

    QM::FileData held(license.c_str(), QM::PATH_FULL);
    // A new object starts with one reference, held by its creator.
    EXPECT_EQ(held.RefCount(), 1);
    ASSERT_NE(held.data, nullptr);
    EXPECT_EQ(held.size, expected.size());
    // The buffer has no spare bytes after a load.
    EXPECT_EQ(held.allocated, held.size);
    EXPECT_STREQ(held.path.c_str(), license.c_str());
    QM::FileData missing("missing.png", QM::PATH_RESOURCES);
    EXPECT_EQ(missing.data, nullptr);
    EXPECT_EQ(missing.size, 0u);
    // Type and full path come from the name, so they are set even when nothing could be read.
    EXPECT_EQ(missing.type, QM::FILE_TYPE_PNG);
    EXPECT_EQ(std::string(missing.path.c_str()), Root(QM::PATH_RESOURCES) + "missing.png");
}

TEST_F(FileIO, NamesIgnoreLetterCase)
{
    std::string res = Root(QM::PATH_RESOURCES);
    // The folder gets its exact spelling on disk here; the lookups below use other spellings of
    // folder and file.
    ASSERT_EQ(QM::mkpath((res + "Stage1/").c_str(), 0777), 0);
    zeph_test::WriteFile(res + "Stage1/Map.BIN", "map");

    unsigned char* data = nullptr;
    unsigned int size = 0;
    // Both the folder part and the file part differ in case from what is on disk.
    ASSERT_TRUE(QM::LoadFile("stage1/map.bin", data, size, QM::PATH_RESOURCES, false));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "map");
    std::free(data);
    EXPECT_TRUE(QM::ExistsFile((res + "STAGE1/MAP.bin").c_str()));
    EXPECT_EQ(QM::GetFileSize((res + "stage1/MAP.BIN").c_str()), 3u);
    TString text;
    EXPECT_TRUE(text.LoadFromFile((res + "STAGE1/map.bin").c_str()));

    // Writing under another case replaces the file instead of adding one.
    const unsigned char bytes[] = {'n', 'e', 'w'};
    // Folder and file are both spelled differently, so a plain open for writing on a
    // case-sensitive disk would fail or add a second file.
    ASSERT_TRUE(QM::SaveFile("STAGE1/MAP.BIN", bytes, 3, QM::PATH_RESOURCES));
    EXPECT_EQ(Entries(res + "Stage1"), std::vector<std::string>{"Map.BIN"});
    EXPECT_EQ(zeph_test::ReadFile(res + "Stage1/Map.BIN"), "new");
    // An existing level is matched without regard to case, so sub lands in Stage1 and no STAGE1
    // appears beside it.
    EXPECT_EQ(QM::mkpath((res + "STAGE1/sub/").c_str(), 0777), 0);
    EXPECT_TRUE(IsFolder(res + "Stage1/sub"));
}

TEST_F(FileIO, SaveFileReplacesTheFileWhole)
{
    std::string folder = Root(QM::PATH_SAVE_DATA);
    const unsigned char first[] = "first version";
    // The 13 counts the letters and the blank, without the zero that ends the literal.
    ASSERT_TRUE(QM::SaveFile("scores.bin", first, 13, QM::PATH_SAVE_DATA));
    EXPECT_EQ(zeph_test::ReadFile(folder + "scores.bin"), "first version");
    // The new file keeps the old one's protection bits.
    ASSERT_EQ(::chmod((folder + "scores.bin").c_str(), 0600), 0);
    const unsigned char second[] = "2nd";
    // The second text is shorter than the first. Writing over the old bytes without cutting the
    // file would leave "2ndst version".
    ASSERT_TRUE(QM::SaveFile((folder + "scores.bin").c_str(), second, 3, QM::PATH_FULL));
    EXPECT_EQ(zeph_test::ReadFile(folder + "scores.bin"), "2nd");
    struct stat st;
    ASSERT_EQ(::stat((folder + "scores.bin").c_str(), &st), 0);
    // The mask drops the file type bits, which st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Zero bytes: an empty file, reported as false.
    EXPECT_FALSE(QM::SaveFile("zero.bin", second, 0, QM::PATH_SAVE_DATA));
    // The false above therefore does not mean that no file was made: a caller that saves zero
    // bytes must expect one on disk.
    EXPECT_TRUE(QM::ExistsFile((folder + "zero.bin").c_str()));
    EXPECT_EQ(QM::GetFileSize((folder + "zero.bin").c_str()), 0u);

    // No folders are made, and nothing is left behind.
    EXPECT_FALSE(QM::SaveFile("no/such/folder.bin", second, 3, QM::PATH_SAVE_DATA));
    // Null data with a size above zero is refused before x.bin appears, as the listing below
    // confirms.
    EXPECT_FALSE(QM::SaveFile("x.bin", nullptr, 3, QM::PATH_SAVE_DATA));
    // The exact list also shows that no temporary file is left after good, empty and refused
    // saves.
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"scores.bin", "zero.bin"}));
}

// A disk that fills up in the middle of a save (here a file size limit, which
// fails the write the same way) leaves the previous file as it was.
TEST_F(FileIO, FailedSaveKeepsThePreviousFile)
{
    // A folder of its own, so the listing at the end holds this test's files only.
    std::string folder = Root(QM::PATH_SAVE_DATA) + "limit/";
    ASSERT_EQ(QM::mkpath(folder.c_str(), 0777), 0);
    // 3000 bytes fit under the limit of 4096 used below, while the 100000 bytes of the second text
    // do not.
    std::string old(3000, 'o');
    ASSERT_TRUE(QM::SaveFile((folder + "settings.dat").c_str(),
                             reinterpret_cast<const unsigned char*>(old.data()), unsigned(old.size()),
                             QM::PATH_FULL));

    std::string big(100000, 'n');
    // Both start as true, so the test cannot pass if the saves are never reached.
    bool saved_file = true;
    bool saved_text = true;
    // The lambda only records the results. The checks come after it, outside the limit.
    zeph_test::WithFileSizeLimit(4096, [&] {
        saved_file = QM::SaveFile((folder + "settings.dat").c_str(),
                                  reinterpret_cast<const unsigned char*>(big.data()), unsigned(big.size()),
                                  QM::PATH_FULL);
        // TString has its own way to save, and it must protect the old file as SaveFile does.
        saved_text = TString(big.c_str()).SaveToFile((folder + "settings.dat").c_str());
    });

    EXPECT_FALSE(saved_file);
    EXPECT_FALSE(saved_text);
    EXPECT_EQ(zeph_test::ReadFile(folder + "settings.dat"), old);
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"settings.dat"});
}

// Covers two cases where replacing a file by name would do harm: the name is a link, or the file
// may not be written.
TEST_F(FileIO, SavesGoThroughLinksAndKeepWriteProtectedFiles)
{
    zeph_test::TempDir dir;
    const unsigned char bytes[] = {'n', 'e', 'w'};

    // A link stays a link; the file it points at gets the bytes.
    zeph_test::WriteFile(dir / "real.dat", "old");
    ASSERT_EQ(::symlink((dir / "real.dat").c_str(), (dir / "link.dat").c_str()), 0);
    ASSERT_TRUE(QM::SaveFile((dir / "link.dat").c_str(), bytes, 3, QM::PATH_FULL));
    struct stat st;
    // lstat looks at the link itself; stat would follow it and report a regular file either way.
    ASSERT_EQ(::lstat((dir / "link.dat").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(zeph_test::ReadFile(dir / "real.dat"), "new");

    // A write-protected file is refused and kept as it was, with no
    // temporary file beside it.
    zeph_test::WriteFile(dir / "locked.dat", "kept");
    // POSIX lets a rename replace a read-only file as long as the folder is writable, so the
    // refusal cannot be left to the rename.
    ASSERT_EQ(::chmod((dir / "locked.dat").c_str(), 0444), 0);
    EXPECT_FALSE(QM::SaveFile((dir / "locked.dat").c_str(), bytes, 3, QM::PATH_FULL));
    EXPECT_FALSE(TString("text").SaveToFile((dir / "locked.dat").c_str()));
    EXPECT_EQ(zeph_test::ReadFile(dir / "locked.dat"), "kept");
    // The exact list would show any temporary file left by the three saves.
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"link.dat", "locked.dat", "real.dat"}));
    ::chmod((dir / "locked.dat").c_str(), 0644);
}

// What a killed save leaves behind goes at the next save of the same file;
// temporary files of other files stay.
TEST_F(FileIO, NextSaveRemovesTheTemporaryFilesOfKilledSaves)
{
    zeph_test::TempDir dir;
    // A temporary name is the file's name, a dot, eight hexadecimal digits and ".tmp". The word
    // "notmine" has seven letters and is not hexadecimal, so that file does not match although it
    // begins with the right name.
    for (const char* name : {"settings.dat.0A1B2C3D.tmp", "settings.dat.FFFFFFFF.tmp", "scores.bin.0A1B2C3D.tmp",
                             "settings.dat.notmine.tmp", "settings.dat"})
        zeph_test::WriteFile(dir / name, "x");
    const unsigned char bytes[] = {'n', 'e', 'w'};
    ASSERT_TRUE(QM::SaveFile((dir / "settings.dat").c_str(), bytes, 3, QM::PATH_FULL));
    // Both matching files of settings.dat are gone, and the one of scores.bin stays although its
    // digits have the right form.
    EXPECT_EQ(Entries(dir.Path()),
              (std::vector<std::string>{"scores.bin.0A1B2C3D.tmp", "settings.dat", "settings.dat.notmine.tmp"}));
}

TEST(FileType, ByTheFirstThreeLettersOfTheLastExtension)
{
    // The dot in "a/b.c/file" belongs to a folder and does not count. "x.pn" is too short to
    // match, while "x.pngz" matches by its first three letters. For "archive.tar.gz" only "gz" is
    // looked at. Case is ignored.
    const struct {
        const char* name;
        QM::FileType type;
    } cases[] = {
        {"a/b.c/file", QM::FILE_TYPE_NONE}, {"FILE.JPE", QM::FILE_TYPE_JPEG},
        {"x.jpeg", QM::FILE_TYPE_JPEG},     {"x.jpg", QM::FILE_TYPE_JPEG},
        {"movie.M4V", QM::FILE_TYPE_MP4},   {"clip.mp4", QM::FILE_TYPE_MP4},
        {"x.pn", QM::FILE_TYPE_NONE},       {"x.pngz", QM::FILE_TYPE_PNG},
        {"noextension", QM::FILE_TYPE_NONE}, {"tex.DDS", QM::FILE_TYPE_DDS},
        {"doc.pdf", QM::FILE_TYPE_PDF},     {"song.Mp3", QM::FILE_TYPE_MP3},
        {"music.ogg", QM::FILE_TYPE_OGG},   {"shot.wav", QM::FILE_TYPE_WAV},
        {"archive.tar.gz", QM::FILE_TYPE_NONE}, {"trailing.", QM::FILE_TYPE_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QM::FileTypeFromFileName(TString(c.name)), c.type) << c.name;
}

TEST(FileName, SplitsAtTheLastSeparatorOfEitherKind)
{
    // Holds both separators; the slash comes last and decides the split.
    TString path("dir\\sub/name.png");
    EXPECT_STREQ(QM::GetFileName(path), "name.png");
    // The temporary TString lives until the end of the whole expression, so the returned pointer
    // is still valid while it is compared.
    EXPECT_STREQ(QM::GetFileName(TString("a\\b")), "b");
    TString bare("name.png");
    // Compares addresses, not text: without a separator the result is the start of the same
    // string, not a copy.
    EXPECT_EQ(QM::GetFileName(bare), bare.c_str());

    // Cuts the string in place and keeps the separator, so a new name can be appended directly.
    QM::RemoveFileName(path);
    EXPECT_STREQ(path.c_str(), "dir\\sub/");
    QM::RemoveFileName(bare);
    EXPECT_STREQ(bare.c_str(), "");
    // With nothing after the last separator there is nothing to cut, so a second call on a folder
    // text does no damage.
    TString folder("a/b/");
    QM::RemoveFileName(folder);
    EXPECT_STREQ(folder.c_str(), "a/b/");
}

TEST(Folders, MkpathCreatesEachLevelAndStopsAtAFile)
{
    zeph_test::TempDir dir;
    EXPECT_EQ(QM::mkpath((dir / "A/B/").c_str(), 0777), 0);
    EXPECT_TRUE(IsFolder(dir / "A/B"));
    // A doubled slash counts as one, and the last part is made even without a slash after it.
    EXPECT_EQ(QM::mkpath((dir / "A//B/C").c_str(), 0777), 0);
    EXPECT_TRUE(IsFolder(dir / "A/B/C"));
    // A folder that already exists is a success, so callers need not check first.
    EXPECT_EQ(QM::mkpath((dir / "A/B").c_str(), 0777), 0);

    zeph_test::WriteFile(dir / "F", "file");
    // Cleared first, so the ENOTDIR below can only come from this call.
    errno = 0;
    EXPECT_EQ(QM::mkpath((dir / "F/G/").c_str(), 0777), -1);
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_FALSE(QM::ExistsFile((dir / "F/G").c_str()));

    // Treats the backslash as a separator too, and takes the part after the last separator as the
    // file's name.
    QM::MakePathForFile(TString((dir / "M\\N/file.txt").c_str()));
    EXPECT_TRUE(IsFolder(dir / "M/N"));

    // A bare name lives in the current folder: nothing is made for it.
    char here[4096];
    // The current folder belongs to the whole process, so it is kept here and restored at the end
    // for later tests.
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    QM::MakePathForFile(TString("out.bin"));
    // The name is relative, so it must be looked up before the change back.
    EXPECT_FALSE(QM::ExistsFile("out.bin"));
    ASSERT_EQ(::chdir(here), 0);
}

TEST(Folders, ListFilesPrefixesTheFolderOnce)
{
    zeph_test::TempDir dir;
    zeph_test::WriteFile(dir / "entry", "x");
    // With and without the closing slash the result must be the same, with exactly one slash
    // between folder and name.
    for (std::string folder : {dir.Path(), dir.Path() + "/"}) {
        QM::FileList list;
        QM::ListFiles(folder.c_str(), list, true);
        std::vector<std::string> names;
        for (TString* s : list)
            names.push_back(s->c_str());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{dir / ".", dir / "..", dir / "entry"}));
    }

    // An empty folder text is the current folder, not the root of the disk.
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    QM::FileList list;
    // Adding a slash to the empty text would turn it into "/", which names the root.
    QM::ListFiles("", list, true);
    std::vector<std::string> names;
    for (TString* s : list)
        names.push_back(s->c_str());
    QM::FileList unnamed;
    QM::ListFiles(nullptr, unnamed, true);
    // Both lists are taken by now; relative listings depend on the current folder.
    ASSERT_EQ(::chdir(here), 0);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "entry"}));
    // Null is treated like the empty text: the two dot entries and the one file.
    EXPECT_EQ(unnamed.Count(), 3u);

    // The list still holds three names from above. The count of zero shows that ListFiles empties
    // it even when the folder cannot be read.
    QM::ListFiles((dir / "missing").c_str(), list, true);
    EXPECT_EQ(list.Count(), 0u);
}

TEST(Folders, FileFactsOfMissingAndPresentFiles)
{
    zeph_test::TempDir dir;
    zeph_test::WriteFile(dir / "f", "12345");
    // Sets a known time of change. As seconds since 1970 in UTC, 2020-01-02 03:04:05 is
    // 1577934245, the value expected below.
    zeph_test::RunCommand("touch -d '2020-01-02 03:04:05 UTC' " + zeph_test::ShellQuote(dir / "f"));
    EXPECT_TRUE(QM::ExistsFile((dir / "f").c_str()));
    // ExistsFile is true for folders as well, so it does not tell the two apart.
    EXPECT_TRUE(QM::ExistsFile(dir.Path().c_str()));
    EXPECT_EQ(QM::GetFileSize((dir / "f").c_str()), 5u);
    EXPECT_EQ(QM::GetFileTime((dir / "f").c_str()), 1577934245u);
    FILE* f = std::fopen((dir / "f").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Moves the position from 0 to 1, so the check below can notice a size query that seeks and
    // does not return.
    std::fgetc(f);
    EXPECT_EQ(QM::GetFileSize(f), 5u);
    EXPECT_EQ(std::ftell(f), 1);  // the position stays
    std::fclose(f);

    EXPECT_FALSE(QM::ExistsFile((dir / "none").c_str()));
    EXPECT_FALSE(QM::ExistsFile(nullptr));
    // A missing file and an empty one both give 0; ExistsFile tells them apart.
    EXPECT_EQ(QM::GetFileSize((dir / "none").c_str()), 0u);
    EXPECT_EQ(QM::GetFileTime((dir / "none").c_str()), 0u);
}

TEST(QuickUnicode, WidensBytesWithTheirSign)
{
    // Longer than the result can hold: 1023 characters are kept, at indexes 0 to 1022, and the
    // closing zero stands at 1023.
    std::string long_text(2000, 'a');
    long_text[1] = '\xE9';
    // The temporary TString is gone after this statement while the result is still read, so the
    // result must not point into it.
    const int* wide = QM::GetQuickUnicode(TString(long_text.c_str()));
    EXPECT_EQ(wide[0], 'a');
    // 0xE9 is 233; read as a signed byte it is 233 - 256 = -23.
    EXPECT_EQ(wide[1], -23);
    EXPECT_EQ(wide[1022], 'a');
    EXPECT_EQ(wide[1023], 0);
    EXPECT_EQ(QM::GetQuickUnicode(TString())[0], 0);
}
