/*
 * Checks the saved files, the default controls and the offline network answer. The save tests work
 * on real files in a private folder and share two globals, the text key and the settings store,
 * which they put back afterwards. Boards are written by LeaderboardsXML under the current key and
 * read into a fresh object, so whatever shows up there came from the file. A load that fails must
 * leave that object empty.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/core/Crypt.h"
#include "engine/core/FileIO.h"
#include "engine/core/FrontEndHooks.h"
#include "engine/core/Input.h"
#include "engine/core/Settings.h"
#include "engine/online/Ad.h"
#include "engine/online/Leaderboard.h"
#include "engine/online/Sockets.h"
#include "tests/support/TestSupport.h"

namespace {

// Starts from a folder without either file. The key is a shared pointer, and restoring it in
// TearDown works even when an assertion ends a test early.
class SaveData : public ::testing::Test {
protected:
    void SetUp() override
    {
        zeph_test::PrivateVolumes();
        // The root already ends in its separator, so file names are simply appended.
        folder = QM::PathBuilder::Access().Root(QM::PATH_SAVE_DATA).c_str();
        ::unlink((folder + "settings.dat").c_str());
        ::unlink((folder + "leaderboards.dat").c_str());
        saved_key = QM::TextCrypt::key;
    }
    void TearDown() override { QM::TextCrypt::key = saved_key; }

    std::string folder;
    const char* saved_key = nullptr;
};

}  // namespace

// The data key is fixed when the program is built. A settings file of an
// earlier build that still holds "data_key" changes nothing, and a save of a
// fresh start writes no key.
TEST_F(SaveData, DataKeyIsBuiltInAndNoSetting)
{
    QM::Settings& settings = QM::Settings::Access();
    Zephyrant::ApplyDataKey();
    EXPECT_STREQ(QM::TextCrypt::key, Zephyrant::default_data_key);
    EXPECT_STREQ(Zephyrant::default_data_key, "QUILLMARK ZEPHYR");
    // SetUp removed the file, so this is the fresh start, and the save that follows contains
    // defaults alone.
    settings.Load();
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(zeph_test::ReadFile(folder + "settings.dat").find("data_key"), std::string::npos);

    // An earlier build's key is a key nobody registered: it survives a load
    // and a save as the file had it, and changes nothing.
    zeph_test::WriteFile(folder + "settings.dat", "<settings><data_key value=\"PORTERS OWN KEY\"/></settings>");
    settings.Load();
    Zephyrant::ApplyDataKey();
    EXPECT_STREQ(QM::TextCrypt::key, "QUILLMARK ZEPHYR");
    ASSERT_TRUE(settings.Save());
    EXPECT_NE(zeph_test::ReadFile(folder + "settings.dat").find("<data_key value=\"PORTERS OWN KEY\"/>"),
              std::string::npos);
    // Even a value set while running is not looked at when the key is applied.
    settings.Set("data_key", "CHANGED");
    Zephyrant::ApplyDataKey();
    EXPECT_STREQ(QM::TextCrypt::key, "QUILLMARK ZEPHYR");
    // The settings object is shared, so the foreign key must not stay in it for later tests.
    settings.Defaults();
}

TEST(FrontEndHooks, DefaultControlsAreKeyboardKeys)
{
    // The rows pair a trigger with its raw key code and the name shown to the player; trigger 4,
    // for example, is code 0x63, Ctrl.
    const struct {
        unsigned int trigger;
        unsigned int code;
        const char* name;
    } cases[] = {
        {0, 0x4C, "Cursor Up"}, {3, 0x4E, "Cursor Right"}, {4, 0x63, "Ctrl"},
        {7, 0x61, "Right Shift"}, {8, 0x11, "W"},           {12, 0x66, "Left Amiga"},
        {15, 0x60, "Left Shift"},
    };
    for (const auto& c : cases) {
        QM::InputTriggerMappingInfo info;
        SetupDefaultInputTriggerMappings(c.trigger, info);
        EXPECT_EQ(info.code, c.code) << c.trigger;
        EXPECT_EQ(info.device[0], 0xFF00FF00u);
        EXPECT_EQ(info.device[1], 0x00FF00FFu);
        EXPECT_EQ(info.device[2], 0xFF00FF00u);
        EXPECT_STREQ(info.text, c.name);
    }
    // The slow triggers have no default, and ids above 15 no row.
    for (unsigned int trigger : {6u, 14u, 16u, 1000u}) {
        QM::InputTriggerMappingInfo info;
        SetupDefaultInputTriggerMappings(trigger, info);
        EXPECT_TRUE(info.IsClear()) << trigger;
    }
    SetupInitialRendererStates();
}

TEST_F(SaveData, LeaderboardsFileIsAPackedContainer)
{
    QM::TextCrypt::key = "QUILLMARK ZEPHYR";
    // A store of its own, not the shared one, so the count starts from the store's own keys. With
    // four of them the boards add entries 4 and 5, which makes six.
    QM::Settings settings;
    QM::Leaderboards boards(&settings);
    // The store's own keys ("language" too in zephyrant-mos), then the mail
    // and the score server's host.
#if QM_TARGET_MOS
    const unsigned int own = 5;
#else
    const unsigned int own = 4;
#endif
    EXPECT_EQ(settings.Count(), own + 2);
    EXPECT_STREQ(settings.Value(own)->name.c_str(), "online_score_mail");
    EXPECT_STREQ(settings.Value(own + 1)->name.c_str(), "online_score_host");
    EXPECT_FALSE(boards.IsConnectedToOnlineService());

    // The name contains characters with a meaning in XML, so it comes back whole only if they are
    // escaped on saving and restored on loading.
    boards.player_name = "Ann & <Bob>";
    boards.mail = "ann@example.org";
    EXPECT_TRUE(boards.IsConnectedToOnlineService());
    ASSERT_TRUE(QM::LeaderboardsXML(boards).Save());
    std::string file = zeph_test::ReadFile(folder + "leaderboards.dat");
    // Stops here if the file is too short, as the subtraction in the next line would wrap around
    // below eight bytes.
    ASSERT_GT(file.size(), 16u);
    EXPECT_EQ(file.substr(file.size() - 8), "QMTXT1+-");

    QM::Leaderboards loaded(&settings);
    ASSERT_TRUE(QM::LeaderboardsXML(loaded).Load());
    EXPECT_STREQ(loaded.player_name.c_str(), "Ann & <Bob>");
    EXPECT_STREQ(loaded.mail.c_str(), "ann@example.org");

    // Another key: the check passes, the text does not unpack.
    QM::TextCrypt::key = "ANOTHER KEY";
    QM::Leaderboards other(&settings);
    EXPECT_FALSE(QM::LeaderboardsXML(other).Load());
    EXPECT_TRUE(other.player_name.IsEmpty());
}

TEST_F(SaveData, LeaderboardsFileRefusesDamageAndPlainText)
{
    QM::TextCrypt::key = "QUILLMARK ZEPHYR";
    QM::Leaderboards boards(nullptr);
    EXPECT_FALSE(QM::LeaderboardsXML(boards).Load()) << "no file";
    zeph_test::WriteFile(folder + "leaderboards.dat", "");
    EXPECT_FALSE(QM::LeaderboardsXML(boards).Load()) << "empty file";

    zeph_test::WriteFile(folder + "leaderboards.dat", "<leaderboard><player value=\"Plain\"/></leaderboard>");
    // Whether unpacked text is accepted depends on the target: one reads the name from it, the
    // others refuse the file and leave the name empty.
    bool plain = QM::LeaderboardsXML(boards).Load();
#if QM_TARGET_MOS
    EXPECT_TRUE(plain);
    EXPECT_STREQ(boards.player_name.c_str(), "Plain");
#else
    EXPECT_FALSE(plain);
    EXPECT_TRUE(boards.player_name.IsEmpty());
#endif

    QM::Leaderboards writer(nullptr);
    writer.player_name = "Cy";
    ASSERT_TRUE(QM::LeaderboardsXML(writer).Save());
    std::string file = zeph_test::ReadFile(folder + "leaderboards.dat");
    // Flips a single bit in the fourth byte, far from the marker in the last eight, so the file
    // still looks like a container and the damage has to be found in its contents.
    file[3] = char(file[3] ^ 0x01);
    zeph_test::WriteFile(folder + "leaderboards.dat", file);
    QM::Leaderboards reader(nullptr);
    EXPECT_FALSE(QM::LeaderboardsXML(reader).Load());
    EXPECT_TRUE(reader.player_name.IsEmpty());
}

TEST(Internet, IsNeverAvailable)
{
    EXPECT_FALSE(QM::IsInternetAvailable(nullptr));
    EXPECT_EQ(QM::internet_status, 0);
    // The reset marks the status as not yet asked, -1, so the 0 after the second question must
    // have been written by that question.
    QM::ResetInternetAvailableStatus();
    EXPECT_EQ(QM::internet_status, -1);
    EXPECT_FALSE(QM::IsInternetAvailable("http://example.org/"));
    EXPECT_EQ(QM::internet_status, 0);
}

