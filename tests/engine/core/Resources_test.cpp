#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Crypt.h"
#include "engine/core/Hash.h"
#include "engine/media/OpenGLES.h"
#include "tests/support/TestSupport.h"

using QM::GenerateHashFromString;
using QM::Resource;
using QM::Resources;
using QM::ResourceType;

namespace {

// Running totals since SetUp cleared them; made minus deleted is the number of payloads still
// alive.
struct Counts {
    int made = 0;
    int applied = 0;
    int created = 0;
    int slept = 0;
    int deleted = 0;
};

// A payload that records what the catalogue does with it. Files whose bytes
// start with "bad" fail to create.
template <ResourceType Type>
class TestPayload : public QM::RefCounting {
public:
    // RegisterType and Request are given only the class, so the class itself has to say which
    // resource type it stands for.
    static constexpr ResourceType resource_type = Type;
    // Each instantiation of the template has its own counters, so textures and sounds are counted
    // apart. Being static, they can still be read after a payload has been deleted.
    static inline Counts counts;

    explicit TestPayload(unsigned int id) : id(id) { ++counts.made; }
    ~TestPayload() override { ++counts.deleted; }

    // A slot whose name_hash is zero is empty and is skipped. Values are copied into the map, so
    // the tests can read them from the payload without going back to the catalogue entry.
    void ApplyParameters(const QM::ResourceParameter* slots, unsigned int count)
    {
        ++counts.applied;
        for (unsigned int i = 0; i < count; ++i) {
            if (slots[i].name_hash != 0)
                parameters[slots[i].name_hash] = slots[i].value.c_str();
        }
    }
    // Returns 1 for success and 0 for failure. The try is counted before the bytes are judged, so
    // failed tries are in created too. A file shorter than three bytes compares unequal to "bad"
    // and succeeds.
    int CreateFromData(const QM::FileData& file)
    {
        ++counts.created;
        bytes.assign(reinterpret_cast<const char*>(file.data), file.size);
        if (bytes.compare(0, 3, "bad") == 0)
            return 0;
        created = true;
        return 1;
    }
    bool IsCreated() const { return created; }
    // Drops only the created flag and leaves bytes and parameters alone. To see that a file was
    // read again, a test must therefore look at counts.created and not only at bytes.
    void Sleep()
    {
        ++counts.slept;
        created = false;
    }

    unsigned int id;
    std::string bytes;
    bool created = false;
    std::map<uint32_t, std::string> parameters;
};

using TestTexture = TestPayload<QM::ResourceType_Texture2D>;
using TestSound = TestPayload<QM::ResourceType_Sound>;
using TestFont = TestPayload<QM::ResourceType_Font>;
using TestModel = TestPayload<QM::ResourceType_Model>;
// Never registered: the "music" group has no payload type in these tests.
using TestSong = TestPayload<QM::ResourceType_Song>;

}  // namespace

// A payload that keeps everything through a sleep, like a model.
namespace QM {
// The specialization has to stand in namespace QM and come before the first use that would
// instantiate the general template for TestModel, which is why the unnamed namespace is closed
// around it. Whatever is not replaced here comes from DefaultResourcePayload.
template <>
struct ResourcePayload<TestModel> : DefaultResourcePayload<TestModel> {
    // Leaves TestModel::Sleep uncalled, so counts.slept stays at zero for models.
    static void Sleep(TestModel&) {}
    // Reports success without looking at the path, so a model needs no file to wake up.
    static bool WakeUp(TestModel&, const TString&) { return true; }
};
}  // namespace QM

namespace {

uint32_t Id(const char* name)
{
    return GenerateHashFromString(name);
}

std::string Param(const Resource* entry, const char* name)
{
    const QM::ResourceParameter* p = entry->FindParameter(Id(name));
    return p != nullptr ? p->value.c_str() : "<none>";
}

class Catalogue : public ::testing::Test {
protected:
    // The private volumes are set up before the root is asked for, because the path obtained here
    // is the one that gets removed and filled again. TestSong is deliberately not among the
    // registered types.
    void SetUp() override
    {
        zeph_test::PrivateVolumes();
        root = QM::PathBuilder::Access().Root(QM::PATH_RESOURCES).c_str();
        // The commands are chained with &&, so nothing is copied unless the old folder was removed
        // and a new one made. The "/." copies the contents of the fixture folder and not the
        // folder itself, which puts res.xml directly under root.
        zeph_test::RunCommand("rm -rf " + zeph_test::ShellQuote(root) + " && mkdir -p " + zeph_test::ShellQuote(root) +
                              " && cp -R " + zeph_test::ShellQuote(zeph_test::FixturePath("resources")) + "/. " +
                              zeph_test::ShellQuote(root));
        // The resources member of the previous test is destroyed after its TearDown, so deletions
        // can still be counted then. Clearing here, and not in TearDown, starts the new test from
        // zero.
        TestTexture::counts = {};
        TestSound::counts = {};
        TestFont::counts = {};
        TestModel::counts = {};
        resources.RegisterType<TestTexture>();
        resources.RegisterType<TestSound>();
        resources.RegisterType<TestFont>();
        resources.RegisterType<TestModel>();
    }
    void TearDown() override { zeph_test::RunCommand("rm -rf " + zeph_test::ShellQuote(root)); }

    // The name is appended without a separator, so this relies on root ending in a slash, as do
    // SetCatalogue and the expected paths in the tests.
    void Remove(const std::string& name) { zeph_test::RunCommand("rm -rf " + zeph_test::ShellQuote(root + name)); }
    void SetCatalogue(const std::string& bytes) { zeph_test::WriteFile(root + "res.xml", bytes); }
    // Parses catalogue text directly, in a fresh catalogue; the ids catalogued.
    std::vector<std::string> IdsOf(const std::string& text, const std::vector<std::string>& names)
    {
        // No payload types are registered in this catalogue; finding entries does not need them.
        // The result of Process is not looked at, only what ended up catalogued.
        Resources fresh;
        QM::ResourceParser parser(fresh);
        parser.Process(QM::TString(text.c_str()));
        std::vector<std::string> found;
        // The result follows the order of names and not that of the catalogue, so expected lists
        // must be written in the order of names.
        for (const std::string& n : names) {
            if (fresh.Find(Id(n.c_str())) != nullptr)
                found.push_back(n);
        }
        return found;
    }

    std::string root;
    Resources resources;
};

}  // namespace

// Compares the whole catalogue entry by entry, then looks for ids that must be absent. The
// lower-case "logo" and "click" are among those because only "Logo" and "Click" exist, which shows
// that ids are matched by case.
TEST_F(Catalogue, EntriesFollowTheIdAndPathRules)
{
    ASSERT_TRUE(resources.Initialize());
    struct Expected {
        const char* id;
        ResourceType type;
        const char* path;
    };
    // In file order. Ids keep the catalogue's case; names without a folder
    // are lower-cased, names with one keep their case (the file system finds
    // them in any case).
    const Expected expected[] = {
        {"gfx/Logo", QM::ResourceType_Texture2D, "gfx/Logo.big.png"},
        {"Logo", QM::ResourceType_Texture2D, "logo.png"},
        {"title", QM::ResourceType_Texture2D, "GFX/title.png"},
        {"after_gone", QM::ResourceType_Texture2D, "logo.png"},
        {"many", QM::ResourceType_Texture2D, "logo.png"},
        {"bad", QM::ResourceType_Texture2D, "bad.png"},
        {"amiga_only", QM::ResourceType_Texture2D, "logo.png"},
        {"upper_case_attributes", QM::ResourceType_Texture2D, "logo.png"},
        {"Click", QM::ResourceType_Sound, "click.wav"},
        {"Logo", QM::ResourceType_Sound, "click.wav"},
        {"ship", QM::ResourceType_Model, "ship.obj"},
        {"song", QM::ResourceType_Song, "song.ogg"},
        {"folder", QM::ResourceType_Font, ""},
    };
    // Stops the test on a mismatch, because the loop below runs to the catalogue's count and uses
    // it to index expected.
    ASSERT_EQ(resources.Count(), std::size(expected));
    for (unsigned int i = 0; i < resources.Count(); ++i) {
        const Resource* entry = resources.Entry(i);
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(entry->id, Id(expected[i].id));
        EXPECT_EQ(entry->type, expected[i].type);
        // For "folder" the expected path is empty, so its full path is the root folder itself,
        // which exists and passes the check that follows.
        EXPECT_EQ(entry->full_path.c_str(), root + expected[i].path);
        EXPECT_TRUE(entry->Exists());
    }
    // Left out: a missing file, blocks whose condition fails (also after a
    // block nested inside a false one), element names in another case,
    // items outside any group.
    for (const char* absent : {"gone", "after_nested_block", "not_amiga", "wrong_case_element", "outside_groups",
                               "logo", "click"})
        EXPECT_EQ(resources.Find(Id(absent)), nullptr) << absent;
}

TEST_F(Catalogue, ParametersComeFromTheGroupThenTheItem)
{
    ASSERT_TRUE(resources.Initialize());
    // The type is given because "Logo" is catalogued twice, as a texture and as a sound, and an id
    // alone would not say which is meant.
    auto texture = [&](const char* id) { return resources.Find(Id(id), QM::ResourceType_Texture2D); };
    // A group parameter reaches the items after it; an item's own replaces it.
    EXPECT_EQ(Param(texture("gfx/Logo"), "filter"), "linear");
    EXPECT_EQ(Param(texture("gfx/Logo"), "repeat"), "<none>");
    EXPECT_EQ(Param(texture("Logo"), "filter"), "nearest");
    EXPECT_EQ(Param(texture("title"), "repeat"), "true");
    // The parameters inside an item that was left out go nowhere.
    EXPECT_EQ(Param(texture("after_gone"), "stray"), "<none>");
    // "Logo" came earlier with "nearest" of its own; finding "linear" here shows that an item's
    // value does not replace the group's for later items.
    EXPECT_EQ(Param(texture("after_gone"), "filter"), "linear");
    // Two group slots and seven names of its own: the ninth name is lost; a
    // repeated name replaces its value.
    const Resource* many = texture("many");
    EXPECT_EQ(Param(many, "p1"), "one");
    // The hash is kept beside the text, so replacing a repeated name has to renew both.
    EXPECT_EQ(many->FindParameter(Id("p1"))->value_hash, Id("one"));
    EXPECT_EQ(Param(many, "p6"), "6");
    EXPECT_EQ(Param(many, "p7"), "<none>");
    // The two group parameters take slots 0 and 1, and p1 to p6 take 2 to 7. That fills the eight
    // slots, so p6 sits in the last one and p7 finds no room.
    EXPECT_EQ(many->parameters[7].name_hash, Id("p6"));
    // Group parameters end with their group.
    EXPECT_EQ(Param(resources.Find(Id("ship")), "filter"), "<none>");
    EXPECT_EQ(Param(resources.Find(Id("Click")), "volume"), "<none>");
    EXPECT_EQ(Param(resources.Find(Id("Logo"), QM::ResourceType_Sound), "volume"), "0.5");
    EXPECT_EQ(Param(resources.Find(Id("song")), "loop"), "false");
}

TEST_F(Catalogue, RequestsMakeAPayloadOnceAndOnlyOfTheEntrysType)
{
    ASSERT_TRUE(resources.Initialize());
    TestTexture* logo = resources.Request<TestTexture>(Id("Logo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->bytes, "logo");
    EXPECT_EQ(logo->id, Id("Logo"));
    EXPECT_EQ(logo->parameters[Id("filter")], "nearest");
    // The one reference belongs to the catalogue; Request adds none for the caller. Whoever wants
    // to keep the payload past a purge or a clear must call AddRef.
    EXPECT_EQ(logo->RefCount(), 1);
    EXPECT_EQ(resources.Request<TestTexture>(Id("Logo")), logo);
    // The second request handed back the stored payload, so nothing was made, given parameters or
    // created again.
    EXPECT_EQ(TestTexture::counts.made, 1);
    EXPECT_EQ(TestTexture::counts.applied, 1);
    EXPECT_EQ(TestTexture::counts.created, 1);

    // A sound catalogued under the id of a texture is found as a sound, and
    // an id only a texture has gives no sound.
    TestSound* click = resources.Request<TestSound>(Id("Logo"));
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->bytes, "click");
    EXPECT_EQ(resources.Request<TestSound>(Id("gfx/Logo")), nullptr);
    EXPECT_EQ(resources.Request<TestTexture>(Id("nothing")), nullptr);

    // A payload that cannot be created is deleted, and the next request tries again.
    EXPECT_EQ(resources.Request<TestTexture>(Id("bad")), nullptr);
    // The entry survives a failed creation with a null payload, which is what lets the next
    // request try again.
    EXPECT_EQ(resources.Find(Id("bad"))->payload, nullptr);
    EXPECT_EQ(resources.Request<TestTexture>(Id("bad")), nullptr);
    // One for "Logo" and one for each of the two tries at "bad", both of which were deleted. The
    // request for an unknown id made nothing.
    EXPECT_EQ(TestTexture::counts.made, 3);
    EXPECT_EQ(TestTexture::counts.deleted, 2);
    // An empty name is the resource folder: catalogued, never loaded.
    EXPECT_EQ(resources.Request<TestFont>(Id("folder")), nullptr);
    // Zero made, and not one made and deleted: the folder is refused before a payload is
    // constructed.
    EXPECT_EQ(TestFont::counts.made, 0);
    // A group without a registered payload type: the entry is there for its
    // path and parameters, but nothing loads from it.
    ASSERT_NE(resources.Find(Id("song"), QM::ResourceType_Song), nullptr);
    EXPECT_EQ(resources.Request<TestSong>(Id("song")), nullptr);
}

TEST_F(Catalogue, PurgeDropsOnlyPayloadsNobodyElseHolds)
{
    ASSERT_TRUE(resources.Initialize());
    TestTexture* held = resources.Request<TestTexture>(Id("Logo"));
    ASSERT_NE(held, nullptr);
    // "Logo" now has two references, the catalogue's and this one, while "title" below has only
    // the catalogue's and is the one to be purged.
    held->AddRef();
    ASSERT_NE(resources.Request<TestTexture>(Id("title")), nullptr);
    resources.PurgeUnused();
    EXPECT_EQ(TestTexture::counts.deleted, 1);
    EXPECT_EQ(resources.Find(Id("title"))->payload, nullptr);
    EXPECT_EQ(resources.Request<TestTexture>(Id("Logo")), held);

    // Gives back the test's reference only; the payload lives on until the purge drops the
    // catalogue's.
    held->Release();
    resources.PurgeUnused();
    EXPECT_EQ(TestTexture::counts.deleted, 2);

    // Clearing the catalogue gives up its reference; a holder keeps the payload.
    held = resources.Request<TestTexture>(Id("Logo"));
    // The previous payload is gone, so this is a new one, and it needs its own reference to
    // outlive Clear.
    held->AddRef();
    resources.Clear();
    EXPECT_EQ(resources.Count(), 0u);
    EXPECT_FALSE(resources.IsInitialized());
    EXPECT_EQ(TestTexture::counts.deleted, 2);
    // Clear took the count from 2 to 1 without deleting, so the Release below is the one that
    // deletes and raises the total to 3.
    EXPECT_EQ(held->RefCount(), 1);
    held->Release();
    EXPECT_EQ(TestTexture::counts.deleted, 3);
}

TEST_F(Catalogue, SleepReleasesDeviceObjectsAndWakeUpRebuildsThemFromTheFiles)
{
    ASSERT_TRUE(resources.Initialize());
    TestTexture* logo = resources.Request<TestTexture>(Id("Logo"));
    TestTexture* title = resources.Request<TestTexture>(Id("title"));
    TestModel* ship = resources.Request<TestModel>(Id("ship"));
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(ship, nullptr);
    // Without these references the purge at the start of Sleep would delete the payloads, and the
    // pointers used below would dangle.
    logo->AddRef();
    title->AddRef();
    ship->AddRef();
    ASSERT_NE(resources.Request<TestTexture>(Id("gfx/Logo")), nullptr);

    // Sleep purges first: the unheld texture goes; the others sleep, except
    // the model, which keeps everything.
    resources.Sleep();
    EXPECT_EQ(TestTexture::counts.deleted, 1);
    // "Logo" and "title". The unheld "gfx/Logo" was deleted by the purge and never put to sleep.
    EXPECT_EQ(TestTexture::counts.slept, 2);
    EXPECT_FALSE(logo->IsCreated());
    EXPECT_EQ(TestModel::counts.slept, 0);

    EXPECT_TRUE(resources.WakeUp());
    EXPECT_TRUE(logo->IsCreated());
    EXPECT_EQ(logo->bytes, "logo");
    // Three creations on request, for "Logo", "title" and "gfx/Logo", and two more when the held
    // ones woke up. The purged texture is not brought back.
    EXPECT_EQ(TestTexture::counts.created, 5);
    // The payloads stay the same objects with their parameters.
    EXPECT_EQ(TestTexture::counts.made, 3);
    EXPECT_EQ(TestTexture::counts.applied, 3);
    EXPECT_EQ(resources.Request<TestModel>(Id("ship")), ship);

    // A file gone while asleep: wake-up reports it, still wakes the others,
    // and a request for it fails.
    resources.Sleep();
    // Removed after Sleep, so the loss can only show when WakeUp reads the file again.
    Remove("logo.png");
    EXPECT_FALSE(resources.WakeUp());
    EXPECT_FALSE(logo->IsCreated());
    EXPECT_TRUE(title->IsCreated());
    // The request returns null although the payload object still exists; the test may go on using
    // logo because it holds a reference of its own.
    EXPECT_EQ(resources.Request<TestTexture>(Id("Logo")), nullptr);
    logo->Release();
    title->Release();
    ship->Release();
}

TEST_F(Catalogue, IsReadOnceUntilCleared)
{
    ASSERT_TRUE(resources.Initialize());
    EXPECT_TRUE(resources.IsLoaded());
    unsigned int count = resources.Count();
    // Emptying the file changes nothing: a second Initialize returns the earlier result and leaves
    // the entries alone.
    SetCatalogue("");
    EXPECT_TRUE(resources.Initialize());
    EXPECT_EQ(resources.Count(), count);

    resources.Clear();
    EXPECT_FALSE(resources.IsLoaded());
    // The empty file is now read and fails, yet IsInitialized turns true. It tells that a read was
    // tried, while IsLoaded tells that it succeeded.
    EXPECT_FALSE(resources.Initialize());
    EXPECT_TRUE(resources.IsInitialized());
    EXPECT_EQ(resources.Count(), 0u);

    Remove("res.xml");
    resources.Clear();
    EXPECT_FALSE(resources.Initialize());
    EXPECT_EQ(&Resources::Access(), &Resources::Access());
}

TEST_F(Catalogue, FileFormsAndDamage)
{
    const std::string plain = "<res><textures><item value=\"logo.png\"/><item id=\"b\" value=\"bad.png\"/></textures></res>";
    // Writes each character as four bytes after a four-byte mark. With last set, '<' (0x3C)
    // becomes 00 00 00 3C, otherwise 00 00 3C 00. The strings are built with explicit lengths
    // because a zero byte would end a plain literal.
    auto units = [](const std::string& text, bool last) {
        std::string out = last ? std::string("\0\0\xFE\xFF", 4) : std::string("\0\0\xFF\xFE", 4);
        for (char c : text)
            out += last ? std::string("\0\0\0", 3) + c : std::string("\0\0", 2) + c + '\0';
        return out;
    };
    // The key is shared by the whole process, so the old pointer is kept and put back at the end.
    // The loop uses only EXPECT checks, so a failing case does not return before that.
    const char* saved_key = QM::TextCrypt::key;
    QM::TextCrypt::key = "0123456789abcdef";
    // Must be called after the key is set. The length is passed explicitly, so the result does not
    // depend on where a zero byte might stand.
    auto scrambled = [](const std::string& text, bool pack) {
        QM::TString t(text.c_str());
        QM::TextCrypt::EnCrypt(t, pack);
        return std::string(t.c_str(), t.Length());
    };
    std::string damaged = scrambled(plain, true);
    // Picks a letter that differs from the one already there, so the byte really changes whatever
    // the scrambling produced.
    damaged[3] = damaged[3] == 'A' ? 'B' : 'A';

    struct Case {
        const char* what;
        std::string bytes;
        bool loaded;
        unsigned int entries;
    };
    // The first 45 characters of the plain text hold the complete first item, which ends at 39,
    // and then "<item ". The cut-short case therefore keeps one entry but still counts as not
    // loaded.
    const Case cases[] = {
        {"plain text", plain, true, 2},
        {"scrambled", scrambled(plain, false), true, 2},
        {"scrambled and packed", scrambled(plain, true), true, 2},
        {"4-byte units, last byte", units(plain, true), true, 2},
        {"4-byte units, third byte", units(plain, false), true, 2},
        {"4-byte units and a partial one", units(plain, true) + "xy", true, 2},
        {"damaged container", damaged, false, 0},
        {"plain text with a trailer that does not check", plain + "00000000QMTXT1++", false, 0},
        {"only the mark", std::string("\0\0\xFE\xFF", 4), false, 0},
        {"empty", "", false, 0},
        {"cut short", plain.substr(0, 45), false, 1},
        {"no catalogue", "hello", false, 0},
        {"another document", "<settings><item value=\"logo.png\"/></settings>", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetCatalogue(c.bytes);
        // A new catalogue for each case, since one that is already initialized would not read the
        // file again.
        Resources fresh;
        EXPECT_EQ(fresh.Initialize(), c.loaded);
        EXPECT_EQ(fresh.IsLoaded(), c.loaded);
        EXPECT_EQ(fresh.Count(), c.entries);
        if (c.entries > 0) {
            // The first item has no id of its own, so it is found under its file name without the
            // extension.
            EXPECT_EQ(fresh.Entry(0)->id, Id("logo"));
        }
    }
    QM::TextCrypt::key = saved_key;
}

TEST_F(Catalogue, ConditionalBlocksPairUpInsideFalseBlocks)
{
    const std::vector<std::string> ids = {"a", "b", "c"};
    auto catalogue = [](const std::string& body) {
        return "<res><textures>" + body + "</textures></res>";
    };
    // The items all name logo.png, which exists in the fixture, so only the conditions decide
    // which ids are catalogued.
    auto item = [](const char* id) { return std::string("<item id=\"") + id + "\" value=\"logo.png\"/>"; };
    // "amiga" holds in these tests, so the outer block is false. If the first closing tag inside
    // ended the skipping, "a" would be catalogued as well.
    EXPECT_EQ(IdsOf(catalogue("<os value=\"!amiga\"><os value=\"amiga\"><other_os value=\"\"></other_os></os>" +
                              item("a") + "</os>" + item("b")),
                    ids),
              std::vector<std::string>({"b"}));
    // The reverse nesting: a false block inside a true one hides only "a", and reading resumes for
    // "b" while the outer block is still open.
    EXPECT_EQ(IdsOf(catalogue("<os value=\"amiga\"><os value=\"!amiga\">" + item("a") + "</os>" + item("b") +
                              "</os>" + item("c")),
                    ids),
              std::vector<std::string>({"b", "c"}));
    // An element that closes itself inside a false block must open and close in one step; counted
    // as open only, it would swallow "b".
    EXPECT_EQ(IdsOf(catalogue("<other_os value=\"amiga\"><os value=\"\"/>" + item("a") + "</other_os>" + item("b")),
                    ids),
              std::vector<std::string>({"b"}));
}

// Works on a catalogue that was never initialized, so the external entry is the only one and has
// no group parameters.
TEST_F(Catalogue, ExternalResourcesAreAddedOnceForFilesThatExist)
{
    std::string logo = root + "gfx/Title.png";
    EXPECT_TRUE(resources.InstallExternalResource("ad_picture", logo.c_str(), QM::ResourceType_Texture2D));
    const Resource* entry = resources.Find(Id("ad_picture"));
    ASSERT_NE(entry, nullptr);
    // The path is kept as it was given, even though the file is requested here in a different
    // letter case from the one in the catalogue test.
    EXPECT_EQ(entry->full_path.c_str(), logo);
    EXPECT_EQ(entry->FindParameter(Id("filter")), nullptr);
    ASSERT_NE(resources.Request<TestTexture>(Id("ad_picture")), nullptr);
    EXPECT_EQ(resources.Request<TestTexture>(Id("ad_picture"))->bytes, "title");

    std::string missing = root + "missing.png";
    // Refused because the id is already taken, although both the file and the type differ from the
    // first entry.
    EXPECT_FALSE(resources.InstallExternalResource("ad_picture", (root + "logo.png").c_str(), QM::ResourceType_Sound));
    EXPECT_FALSE(resources.InstallExternalResource("other", missing.c_str(), QM::ResourceType_Texture2D));
    EXPECT_FALSE(resources.InstallExternalResource("other", logo.c_str(), QM::ResourceType_None));
    EXPECT_FALSE(resources.InstallExternalResource("other", logo.c_str(), QM::ResourceType(7)));
    EXPECT_FALSE(resources.InstallExternalResource(nullptr, logo.c_str(), QM::ResourceType_Texture2D));
    // None of the refused calls above left an entry behind.
    EXPECT_EQ(resources.Count(), 1u);
}

TEST_F(Catalogue, DesignedForGivesTexturesTheirDownScaleForTheViewport)
{
    struct Case {
        const char* value;
        int view_width, view_height;
        const char* down_scale;
    };
    // The expected numbers are the smaller of the two whole ratios: 1920,640 in 480 by 320 gives 4
    // and 2, so 2. Against 1024 by 768, 960,640 drops to 0. With "x,1280" the width counts as 480,
    // so the ratios are 1 and 4 and the result is 1.
    const Case cases[] = {
        {"960,640", 480, 320, "2"},
        {"960,640", 1024, 768, "0"},
        {"1920,1280", 480, 320, "4"},
        {"1920,640", 480, 320, "2"},
        // A number that cannot be read stands for the viewport's own size.
        {"x,1280", 480, 320, "1"},
        {"1920", 480, 320, "1"},
        {"1920 ,1280", 480, 320, "1"},
        {"99999999999,1280", 480, 320, "4"},
        // No viewport yet: nothing to judge by.
        {"960,640", 0, 0, "1"},
    };
    // The viewport is shared by the process, so its four numbers are kept and put back after the
    // loop.
    int saved[4];
    std::copy(QM::viewport, QM::viewport + 4, saved);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value + std::string(" in ") + std::to_string(c.view_width));
        QM::viewport[2] = c.view_width;
        QM::viewport[3] = c.view_height;
        Resources fresh;
        QM::ResourceParser parser(fresh);
        // The sounds group gets the same kind of element, to show that only textures are given a
        // down_scale.
        std::string text = std::string("<res><textures><designed_for value=\"") + c.value +
                           "\"/><item value=\"logo.png\"/></textures>"
                           "<sounds><designed_for value=\"960,640\"/><item value=\"click.wav\"/></sounds></res>";
        ASSERT_TRUE(parser.Process(QM::TString(text.c_str())));
        EXPECT_EQ(Param(fresh.Find(Id("logo")), "down_scale"), c.down_scale);
        EXPECT_EQ(Param(fresh.Find(Id("click")), "down_scale"), "<none>");
    }
    std::copy(saved, saved + 4, QM::viewport);
}
