// House ads: bundles made here with the zip tool (hostile ones with Python's
// zipfile, which writes any name), read from the program's data files or
// fetched from the test server, and the page "layout_ad_amiga.xml" of res/.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Crypt.h"
#include "engine/core/FileIO.h"
#include "engine/core/FrontEndHooks.h"
#include "engine/core/GameManager.h"
#include "engine/core/GameState.h"
#include "engine/core/Hash.h"
#include "engine/core/Input.h"
#include "engine/core/Resources.h"
#include "engine/layout/Layout.h"
#include "engine/online/Ad.h"
#include "engine/online/Sockets.h"
#include "oslib/host/FrameDriver.h"
#include "tests/support/EngineHost.h"
#include "tests/support/Picture.h"
#include "tests/support/ScoreServer.h"
#include "tests/support/TestSupport.h"

using zeph_test::ShellQuote;

namespace {

constexpr uint32_t kVeil = 0xFF000000u, kPage0 = 0xFF20A040u, kPage1 = 0xFFC04020u, kPage2 = 0xFF2040C0u,
                   kButton = 0xFFFFFFFFu;

std::string Variable(QM::Layout& page, const char* name)
{
    return page.FindVariable(QM::GenerateHashFromString(name))->value.c_str();
}

bool Exists(const std::string& path)
{
    struct stat s;
    return ::stat(path.c_str(), &s) == 0;
}

class AdBundle : public ::testing::Test {
protected:
    void SetUp() override
    {
        zeph_test::PrivateVolumes();
        Zephyrant::ApplyDataKey();
        res = QM::PathBuilder::Access().Root(QM::PATH_RESOURCES).c_str();
        cache = QM::PathBuilder::Access().Root(QM::PATH_CACHE).c_str();
        zeph_test::RunCommand("mkdir -p " + ShellQuote(res));
        std::remove((res + "ad.zip").c_str());
        static int serial = 0;
        name = "bundle" + std::to_string(++serial);
    }
    void TearDown() override { std::remove((res + "ad.zip").c_str()); }

    // The bundle's files in work: the page from res/, packed under the data
    // key as the build packs it, its pictures, and the configuration.
    void WriteBundleFiles(const std::string& config)
    {
        QM::TString page(
            zeph_test::ReadFile(zeph_test::FixturePath("../../res/layout_ad_amiga.xml")).c_str());
        ASSERT_FALSE(page.IsEmpty());
        QM::TextCrypt::EnCrypt(page, true);
        zeph_test::WriteFile(work / "layout_ad_amiga.xml", std::string(page.c_str(), page.Length()));
        zeph_test::WriteFile(work / "config.xml", config);
        const struct {
            const char* file;
            uint32_t colour;
        } pictures[] = {{"ad_veil.png", kVeil},
                        {"ad_page_0.png", kPage0},
                        {"ad_page_1.png", kPage1},
                        {"ad_page_2.png", kPage2},
                        {"ad_button.png", kButton}};
        for (const auto& p : pictures) {
            zeph_test::Picture picture;
            picture.width = picture.height = 8;
            picture.pixels.assign(64, p.colour);
            ASSERT_TRUE(zeph_test::WritePNG(work / p.file, picture, true));
        }
    }

    std::string MakeBundle(const std::string& config)
    {
        if (!zeph_test::HaveProgram("zip"))
            return "";
        WriteBundleFiles(config);
        std::string zip = work / (name + ".zip");
        int status = -1;
        zeph_test::RunCommand("cd " + ShellQuote(work.Path()) + " && zip -q -X " + ShellQuote(zip) +
                                  " config.xml layout_ad_amiga.xml *.png",
                              &status);
        return status == 0 ? zip : "";
    }

    // An ad whose bundle lies among the program's data files, after its
    // first update.
    std::unique_ptr<QM::Ad> ReadyAd(const std::string& config)
    {
        std::string zip = MakeBundle(config);
        if (zip.empty())
            return nullptr;
        zeph_test::WriteFile(res + "ad.zip", zeph_test::ReadFile(zip));
        auto ad = std::make_unique<QM::Ad>(("http://127.0.0.1/" + name + ".zip").c_str());
        ad->Update(0.0f, input);
        return ad;
    }

    std::string Folder() const { return cache + "ads/" + name + "/"; }

    zeph_test::TempDir work;
    std::string res, cache, name;
    QM::Input input{nullptr};
};

}  // namespace

TEST(Ad, TriggerArmsOnlyForItsStatesAndOncePerReset)
{
    QM::Ad ad("http://127.0.0.1/spring.zip");
    EXPECT_EQ(ad.state, QM::Ad::State_Setup);
    EXPECT_STREQ(ad.update_url.c_str(), ad.url.c_str());
    ad.Trigger(4, 1);
    EXPECT_EQ(ad.show_countdown, 1u) << "no states listed: every state";
    ad.Trigger(4, 7);
    EXPECT_EQ(ad.show_countdown, 1u) << "a countdown runs";

    ad.show_countdown = 0;
    ad.state_ids[0] = 2;
    ad.state_ids[1] = 6;
    ad.state_count = 2;
    ad.Trigger(4, 1);
    EXPECT_EQ(ad.show_countdown, 0u) << "not one of its states";
    EXPECT_TRUE(ad.ShowInState(6));
    ad.Trigger(6, 3);
    EXPECT_EQ(ad.show_countdown, 3u);

    // One page per reset: once a request has counted, triggers wait.
    ad.show_countdown = 0;
    ad.shows = 1;
    ad.Trigger(6, 1);
    EXPECT_EQ(ad.show_countdown, 0u);
    ad.reset_shows_on_wakeup = false;
    ad.Reset();
    ad.Trigger(6, 1);
    EXPECT_EQ(ad.show_countdown, 0u) << "this ad keeps its count over wake-ups";
    ad.reset_shows_on_wakeup = true;
    ad.Reset();
    EXPECT_EQ(ad.state, QM::Ad::State_Setup);
    ad.Trigger(6, 1);
    EXPECT_EQ(ad.show_countdown, 1u);
}

TEST_F(AdBundle, DataFilesBundleIsUnpackedReadAndCountsAsOld)
{
    auto ad = ReadyAd(
        "<config><show_in_state value=\"2\"/><show_in_state value=\"6\"/><show_chance value=\"40\"/>"
        "<update_chance value=\"0\"/><valid_days value=\"30\"/><reset_on_wakeup value=\"no\"/>"
        "<update_url value=\"http://127.0.0.1/next.zip\"/></config>");
    if (!ad)
        GTEST_SKIP() << "no zip tool";
    EXPECT_EQ(ad->state, QM::Ad::State_Ready);
    EXPECT_EQ(std::string(ad->folder.c_str()), Folder());
    EXPECT_TRUE(Exists(Folder() + "layout_ad_amiga.xml"));
    EXPECT_EQ(ad->bundle_size, zeph_test::ReadBytes(res + "ad.zip").size());
    EXPECT_EQ(ad->state_count, 2u);
    EXPECT_FALSE(ad->ShowInState(4));
    EXPECT_EQ(ad->show_chance, 40u);
    EXPECT_EQ(ad->update_chance, 20u) << "0 means 20";
    EXPECT_FALSE(ad->reset_shows_on_wakeup);
    EXPECT_STREQ(ad->update_url.c_str(), "http://127.0.0.1/next.zip");
    EXPECT_NE(ad->config_time, 0);
    EXPECT_EQ(ad->expiry, 0) << "a bundle of the data files is old at once";
    EXPECT_TRUE(ad->IsOutdated());
    EXPECT_EQ(ad->download, nullptr) << "no download service";
    EXPECT_NE(QM::Resources::Access().Find(QM::GenerateHashFromString("ad_page_1")), nullptr);

    // The folder is used as it stands next time, its age by its configuration.
    std::remove((res + "ad.zip").c_str());
    QM::Ad again(("http://127.0.0.1/" + name + ".zip").c_str());
    again.Update(0.0f, input);
    EXPECT_EQ(again.state, QM::Ad::State_Ready);
    EXPECT_EQ(again.bundle_size, 0u) << "nothing unpacked";
    EXPECT_EQ(again.expiry, again.config_time + 30 * 86400);
    EXPECT_FALSE(again.IsOutdated());

    // Without a bundle anywhere there is no page.
    std::remove((res + "ad.zip").c_str());
    QM::Ad none("http://127.0.0.1/nowhere.zip");
    none.Update(0.0f, input);
    EXPECT_EQ(none.state, QM::Ad::State_None);
}

TEST_F(AdBundle, FetchedBundleIsUnpackedAndItsPageShowsEachVariantInTurn)
{
    std::string zip = MakeBundle("<config/>");
    if (zip.empty())
        GTEST_SKIP() << "no zip tool";
    zeph_test::ScoreServer server({"--serve", work.Path()});
    ASSERT_NE(server.Port(), 0);
    std::string url = "http://" + server.Host() + "/" + name + ".zip";
    QM::Ad ad(url.c_str());
    ad.Update(0.0f, input);
    EXPECT_EQ(ad.state, QM::Ad::State_None) << "nothing unpacked yet";

    QM::WebAccess web(false);
    ASSERT_TRUE(web.Open(url.c_str()));
    QM::TString bundle;
    web.GetBufferAsString(bundle);
    ASSERT_EQ(std::string(bundle.c_str(), bundle.Length()), zeph_test::ReadFile(zip));
    ASSERT_TRUE(ad.Unpack(reinterpret_cast<const unsigned char*>(bundle.c_str()), bundle.Length()));
    ASSERT_TRUE(ad.ApplyConfig());

    const unsigned int start = ad.rotation;
    for (unsigned int i = 0; i < 3; ++i) {
        ad.Trigger(5, 1);
        ad.Update(0.1f, input);
        ASSERT_TRUE(ad.IsShowing()) << i;
        EXPECT_EQ(Variable(*ad.page, "ad_count"), "3");
        EXPECT_EQ(Variable(*ad.page, "ad_index"), std::to_string((start + i) % 3)) << i;
        ad.Trigger(5, 1);
        EXPECT_EQ(ad.show_countdown, 0u) << "one page per reset";
        // A wake-up asks the open page to go; it ends itself.
        ad.Reset();
        EXPECT_EQ(Variable(*ad.page, "ad_close"), "1");
        for (int frame = 0; frame < 10 && ad.IsShowing(); ++frame)
            ad.Update(0.1f, input);
        EXPECT_FALSE(ad.IsShowing()) << i;
        ad.Reset();
        ad.Update(0.0f, input);
        EXPECT_EQ(ad.state, QM::Ad::State_Ready) << "the folder is read again";
    }
    EXPECT_EQ(server.Received().size(), 1u);
}

// The bundle the build puts among the data files is whole: its
// configuration, its page under the data key and the page's pictures.
TEST_F(AdBundle, ShippedBundleHoldsACompletePage)
{
    const std::string shipped = std::string(ZEPH_BINARY_DIR) + "/res/ad.zip";
    ASSERT_TRUE(Exists(shipped)) << "made by the build (zeph_ad_bundle)";
    zeph_test::WriteFile(res + "ad.zip", zeph_test::ReadFile(shipped));
    QM::Ad ad(("http://127.0.0.1/" + name + ".zip").c_str());
    ad.Update(0.0f, input);
    ASSERT_EQ(ad.state, QM::Ad::State_Ready);
    for (const char* picture : {"ad_veil.png", "ad_button.png", "ad_page_0.png", "ad_page_1.png", "ad_page_2.png"})
        EXPECT_TRUE(Exists(Folder() + picture)) << picture;
    EXPECT_EQ(ad.state_count, 0u);
    EXPECT_EQ(ad.show_chance, 100u);
    ad.Trigger(3, 1);
    ad.Update(0.1f, input);
    ASSERT_TRUE(ad.IsShowing());
    EXPECT_EQ(Variable(*ad.page, "ad_count"), "3");
}

TEST_F(AdBundle, ShowChanceZeroCountsTheRequestButOpensNothing)
{
    auto ad = ReadyAd("<config><show_chance value=\"0\"/></config>");
    if (!ad)
        GTEST_SKIP() << "no zip tool";
    ASSERT_EQ(ad->state, QM::Ad::State_Ready);
    ad->Trigger(1, 2);
    ad->Update(0.1f, input);
    EXPECT_EQ(ad->shows, 0u) << "the countdown runs for two updates";
    ad->Update(0.1f, input);
    EXPECT_EQ(ad->shows, 1u);
    EXPECT_FALSE(ad->IsShowing());
    ad->Trigger(1, 1);
    EXPECT_EQ(ad->show_countdown, 0u);
}

TEST_F(AdBundle, HostileEntryNamesLeaveNothingOutsideTheFolder)
{
    if (!zeph_test::HaveProgram("zip"))
        GTEST_SKIP() << "no zip tool";
    WriteBundleFiles("<config/>");
    std::string zip = work / "hostile.zip";
    int status = -1;
    zeph_test::RunCommand(
        "python3 -c " +
            ShellQuote("import sys, zipfile\n"
                       "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                       "for name in ('config.xml', 'layout_ad_amiga.xml'):\n"
                       "    z.write(sys.argv[2] + '/' + name, name)\n"
                       "for name in ('../escape.txt', '../../escape.txt', '/tmp/zeph-absolute.txt',\n"
                       "             'pics/../../escape.txt', 'C:escape.txt', '..\\\\escape.txt'):\n"
                       "    z.writestr(name, 'out')\n") +
            " " + ShellQuote(zip) + " " + ShellQuote(work.Path()),
        &status);
    ASSERT_EQ(status, 0);
    zeph_test::WriteFile(res + "ad.zip", zeph_test::ReadFile(zip));
    QM::Ad ad(("http://127.0.0.1/" + name + ".zip").c_str());
    ad.Update(0.0f, input);
    EXPECT_EQ(ad.state, QM::Ad::State_None) << "a bundle with a refused entry is not used";
    for (const std::string& outside :
         {cache + "ads/escape.txt", cache + "escape.txt", std::string("/tmp/zeph-absolute.txt"),
          Folder() + "C:escape.txt", Folder() + "..\\escape.txt"})
        EXPECT_FALSE(Exists(outside)) << outside;
    EXPECT_TRUE(Exists(Folder() + "config.xml")) << "the good entries are still written";
}

TEST_F(AdBundle, FolderNameFromTheUrlMustStayBelowAds)
{
    for (const char* url : {"http://127.0.0.1/...zip", "http://127.0.0.1/..", "http://127.0.0.1/",
                            "http://127.0.0.1/.zip", "http://127.0.0.1/a:b.zip", "http://127.0.0.1/..\\x/."}) {
        QM::Ad ad(url);
        ad.Update(0.0f, input);
        EXPECT_EQ(ad.state, QM::Ad::State_None) << url;
        EXPECT_TRUE(ad.folder.IsEmpty()) << url;
        EXPECT_FALSE(ad.Unpack(reinterpret_cast<const unsigned char*>("PK"), 2)) << url;
    }
}

namespace {

class CountingState : public QM::GameState {
public:
    CountingState() : QM::GameState(1) {}
    void Update() override
    {
        ++updates;
        QM::GameState::Update();
    }
    // Takes every command, as a menu takes back.
    bool FilterSpecialCommand(QM::SpecialCommand& command) override
    {
        (void)command;
        ++commands;
        return true;
    }
    int updates = 0;
    int commands = 0;
};

}  // namespace

// The whole frame: the page opens over the state after its enter transition,
// the state stands still under it and is offered no command, and back
// closes the page.
TEST_F(AdBundle, StatesStandStillWhileThePageIsOnScreen)
{
    std::string zip = MakeBundle("<config/>");
    if (zip.empty())
        GTEST_SKIP() << "no zip tool";
    zeph_test::WriteFile(res + "ad.zip", zeph_test::ReadFile(zip));
    CountingState* state = nullptr;
    zeph_test::EngineHost host(320, 240, [&](QM::GameManager& manager) {
        state = new CountingState;
        manager.RegisterState(state);
    });
    osl::FrameDriver driver(host);
    host.manager.InstallAd(("http://127.0.0.1/" + name + ".zip").c_str());
    ASSERT_NE(host.manager.ad, nullptr);
    QM::Ad& ad = *host.manager.ad;
    for (int frame = 0; frame < 10 && !ad.IsShowing(); ++frame)
        driver.Step();
    ASSERT_TRUE(ad.IsShowing());
    ad.page->FindVariable(QM::GenerateHashFromString("ad_index"))->value.Set("1");
    driver.Run(30);
    const int updates = state->updates;
    driver.Run(5);
    EXPECT_EQ(state->updates, updates) << "the states stand still";
#if QM_TARGET_OS4
    std::vector<uint32_t> picture = driver.Picture();
    EXPECT_EQ(picture[120 * 320 + 160], kPage1) << std::hex << picture[120 * 320 + 160];
#endif
    driver.Command(QM::SpecialCommand_Back);
    for (int frame = 0; frame < 60 && ad.IsShowing(); ++frame)
        driver.Step();
    EXPECT_FALSE(ad.IsShowing()) << "back closes the page";
    EXPECT_EQ(state->commands, 0) << "the state behind the page was not offered the command";
    driver.Run(2);
    EXPECT_GT(state->updates, updates);
    EXPECT_EQ(ad.shows, 1u);
    host.manager.InstallAd(nullptr);
}
