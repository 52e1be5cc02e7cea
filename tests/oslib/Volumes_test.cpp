/*
 * Checks how volume names such as T: and ENVARC: turn into host folders, and how file names
 * written in the wrong case are found. The volume tests steer the lookup through environment
 * variables alone. A guard object sets them, makes the library forget its folders after each
 * change and puts the old values back at the end. The name tests build a small tree in a temporary
 * folder and compare the matched paths as text.
 */
#include "oslib/dos/volumes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "oslib/clib/files.h"
#include "tests/support/TestSupport.h"

namespace {

// Sets or clears environment variables for one test and puts them back.
class Environment {
public:
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        // The old value is copied before the variable changes, since the pointer from getenv need
        // not survive setenv. Setting one name twice saves two entries.
        saved.push_back({name, old != nullptr, old != nullptr ? old : ""});
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
        // Lookups after this must see the new environment, not folders worked out before the
        // change.
        osl::ForgetVolumeFolders();
    }
    ~Environment()
    {
        // Newest first: for a name set twice, the oldest entry is applied last, so the value from
        // before the test wins.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->had)
                ::setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                ::unsetenv(it->name.c_str());
        }
        osl::ForgetVolumeFolders();
    }

private:
    struct Saved {
        std::string name;
        // Tells an unset variable from one set to an empty string; both have an empty value here.
        bool had;
        std::string value;
    };
    std::vector<Saved> saved;
};

// Permission bits of a path, following links. The failure value 0xFFFF lies above the mask 07777
// (0xFFF), so it equals no real mode.
unsigned int Mode(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xFFFFu;
}

}  // namespace

TEST(Volumes, DefaultsFollowTheUsersFolders)
{
    // Declared before the guard, so the environment is restored before the folder goes away.
    zeph_test::TempDir home;
    Environment env;
    env.Set("HOME", home.Path().c_str());
    for (const char* name : {"ZEPH_PROGDIR", "ZEPH_ENVARC", "ZEPH_ENV", "ZEPH_T", "XDG_CONFIG_HOME",
                             "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        env.Set(name, nullptr);

    EXPECT_EQ(std::string(osl::VolumeFolder("ENVARC:")), home / ".config/zephyrant/ENVARC/");
    EXPECT_EQ(std::string(osl::VolumeFolder("ENV:")), home / ".config/zephyrant/ENV/");
    EXPECT_EQ(std::string(osl::VolumeFolder("T:")), home / ".cache/zephyrant/T/");
    EXPECT_EQ(Mode(home / ".cache/zephyrant/T"), 0700u);

    char exe[4096];
    // readlink writes no terminating zero, so the string is built from the returned length. The
    // cut keeps the last slash: "/a/b/test" gives "/a/b/".
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    std::string program(exe, size_t(n));
    EXPECT_EQ(std::string(osl::VolumeFolder("PROGDIR:")), program.substr(0, program.rfind('/') + 1));

    zeph_test::TempDir xdg;
    env.Set("XDG_CONFIG_HOME", (xdg / "config").c_str());
    env.Set("XDG_RUNTIME_DIR", (xdg / "run").c_str());
    // The colon and the case of a volume name do not matter. Under the runtime folder T: gets no T
    // subfolder of its own.
    EXPECT_EQ(std::string(osl::VolumeFolder("envarc")), xdg / "config/zephyrant/ENVARC/");
    EXPECT_EQ(std::string(osl::VolumeFolder("T")), xdg / "run/zephyrant/");
    EXPECT_EQ(Mode(xdg / "run/zephyrant"), 0700u);

    // An unknown volume, a name with text after the colon and a null name all give null.
    EXPECT_EQ(osl::VolumeFolder("SYS:"), nullptr);
    EXPECT_EQ(osl::VolumeFolder("T:x"), nullptr);
    EXPECT_EQ(osl::VolumeFolder(nullptr), nullptr);
}

TEST(Volumes, EnvironmentVariablesMoveEachVolume)
{
    zeph_test::TempDir dir;
    Environment env;
    env.Set("ZEPH_PROGDIR", (dir / "prog").c_str());
    // This value already ends in a slash; the result must not get a second one.
    env.Set("ZEPH_ENVARC", (dir / "arc/").c_str());
    env.Set("ZEPH_ENV", (dir / "env").c_str());
    env.Set("ZEPH_T", (dir / "tmp").c_str());
    EXPECT_EQ(std::string(osl::VolumeFolder("PROGDIR:")), dir / "prog/");
    EXPECT_EQ(std::string(osl::VolumeFolder("ENVARC:")), dir / "arc/");
    EXPECT_EQ(std::string(osl::VolumeFolder("ENV:")), dir / "env/");
    EXPECT_EQ(std::string(osl::VolumeFolder("T:")), dir / "tmp/");
    EXPECT_EQ(Mode(dir / "tmp"), 0700u);
}

// T: is never a folder others can write to or one that belongs to somebody else.
TEST(Volumes, TemporaryFolderStaysPrivate)
{
    zeph_test::TempDir dir;
    Environment env;
    env.Set("XDG_RUNTIME_DIR", nullptr);
    env.Set("XDG_CACHE_HOME", (dir / "cache").c_str());

    // The umask takes bits away from mkdir's mode (0777 becomes 0755 under 022), so chmod sets
    // them again.
    ASSERT_EQ(::mkdir((dir / "open").c_str(), 0777), 0);
    ::chmod((dir / "open").c_str(), 0777);
    // The user's own folder is kept, but its mode is tightened to 0700.
    env.Set("ZEPH_T", (dir / "open").c_str());
    EXPECT_EQ(std::string(osl::VolumeFolder("T:")), dir / "open/");
    EXPECT_EQ(Mode(dir / "open"), 0700u);

    // A link is refused even though its target would do, and the lookup falls back to the cache
    // folder.
    ASSERT_EQ(::symlink((dir / "open").c_str(), (dir / "link").c_str()), 0);
    env.Set("ZEPH_T", (dir / "link").c_str());
    EXPECT_EQ(std::string(osl::VolumeFolder("T:")), dir / "cache/zephyrant/T/");

    // Giving a folder to another user takes root's rights, so other users skip this case.
    if (::geteuid() == 0) {
        ASSERT_EQ(::mkdir((dir / "theirs").c_str(), 0700), 0);
        ASSERT_EQ(::chown((dir / "theirs").c_str(), 65534, 65534), 0);
        env.Set("ZEPH_T", (dir / "theirs").c_str());
        EXPECT_EQ(std::string(osl::VolumeFolder("T:")), dir / "cache/zephyrant/T/");
    }
}

TEST(NameCase, MissingNamesAreMatchedFolderByFolder)
{
    zeph_test::TempDir dir;
    ASSERT_EQ(::mkdir((dir / "Data").c_str(), 0700), 0);
    zeph_test::WriteFile(dir / "Data/Level.XML", "x");
    // A longer name with the same beginning: only whole names may match.
    zeph_test::WriteFile(dir / "Data/level.xml.bak", "y");

    EXPECT_EQ(osl::MatchNameCase((dir / "data/level.xml").c_str()), dir / "Data/Level.XML");
    EXPECT_EQ(osl::MatchNameCase((dir / "DATA/LEVEL.XML").c_str()), dir / "Data/Level.XML");
    EXPECT_EQ(osl::MatchNameCase((dir / "Data/Level.XML").c_str()), dir / "Data/Level.XML");
    // What does not exist in any case stays as written.
    EXPECT_EQ(osl::MatchNameCase((dir / "data/new.xml").c_str()), dir / "Data/new.xml");
    // With no folder matching "none", the rest of the path is left alone as well.
    EXPECT_EQ(osl::MatchNameCase((dir / "none/level.xml").c_str()), dir / "none/level.xml");

    // Reading 'x' proves that Level.XML was opened; the .bak file holds 'y'.
    FILE* f = osl::fopen((dir / "DATA/level.XML").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'x');
    std::fclose(f);
    EXPECT_EQ(osl::fopen((dir / "DATA/other.xml").c_str(), "rb"), nullptr);
    DIR* d = osl::opendir((dir / "data").c_str());
    ASSERT_NE(d, nullptr);
    closedir(d);
}
