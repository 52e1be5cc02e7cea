/*
 * Drives one ad page from finding its folder to closing it. Update is the engine: in State_Setup
 * and State_Downloading it calls Download, which ends in State_Ready through ApplyConfig or in
 * State_None; when ready, it runs the countdown set by Trigger, opens the page with Show and
 * deletes it once the page reports that it is finished. Reset sends the ad back to State_Setup
 * unless a page is open. AdConfig writes the folder's settings straight into the Ad, and the open
 * page and this code exchange values through layout variables found by hash.
 */
#include "engine/online/Ad.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/core/FileIO.h"
#include "engine/core/Hash.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Unzipper.h"
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutFromXML.h"
#include "engine/online/Sockets.h"

namespace QM {

namespace {

constexpr const char* page_file = "layout_ad_amiga.xml";
constexpr const char* config_file = "config.xml";
constexpr const char* bundle_file = "ad.zip";
constexpr uint32_t variant_variable = GenerateHashFromString("ad_index");
constexpr uint32_t count_variable = GenerateHashFromString("ad_count");
constexpr uint32_t close_variable = GenerateHashFromString("ad_close");
constexpr uint32_t finished_variable = GenerateHashFromString("finished");
constexpr int seconds_per_day = 86400;

// An int, to compare directly with expiry, which is kept within the same range.
int Now()
{
    return int(std::time(nullptr));
}

// The folder's name comes from the URL, outside input: it must name one
// folder below ads/, as an archive entry name must stay inside its folder.
bool IsSafeFolderName(const TString& name)
{
    return IsSafeArchiveName(name.c_str()) && std::strchr(name.c_str(), '/') == nullptr &&
           std::strchr(name.c_str(), '\\') == nullptr && !name.Equals(".");
}

}  // namespace

// update_url starts as the given URL, so a config without that element still has a source. The
// random start of rotation varies which variant comes first.
Ad::Ad(const char* url) : url(url), update_url(url), rotation(BuiltInRandomGenerator.Rand()) {}

Ad::~Ad()
{
    delete page;
    CancelDownload(download);
}

bool Ad::ShowInState(int state_id) const
{
    if (state_count == 0)
        return true;
    for (unsigned int i = 0; i < state_count; ++i)
        if (state_ids[i] == state_id)
            return true;
    return false;
}

void Ad::Trigger(int state_id, unsigned int frames)
{
    if (shows != 0 || show_countdown != 0 || !ShowInState(state_id))
        return;
    // A value of 0 requests nothing, because Update takes a zero countdown as no request.
    show_countdown = frames;
}

void Ad::Reset()
{
    // An open page is only asked to close; Update deletes it once it sets its finished variable.
    // The state must stay State_Ready until then, or Update would go to Download and the page
    // would stand still.
    if (page != nullptr) {
        page->FindVariable(close_variable)->value.Set("1");
        return;
    }
    state = State_Setup;
    if (reset_shows_on_wakeup)
        shows = 0;
}

bool Ad::IsOutdated() const
{
    // expiry starts at 0, so a config without valid_days counts as outdated.
    return expiry < Now();
}

bool Ad::Unpack(const unsigned char* data, unsigned int size)
{
    // The folder is always the one made in Download, below T:.
    if (folder.IsEmpty())
        return false;
    return UnzipToFolder(data, size, folder.c_str());
}

bool Ad::ApplyConfig()
{
    // Set first so that a failed reading leaves State_None, which Download tests for after a
    // fetch.
    state = State_None;
    if (folder.IsEmpty() || !AdConfig(*this).Apply())
        return false;
    FileList files;
    ListFiles(folder.c_str(), files, true);
    for (TString* path : files) {
        FileType type = FileTypeFromFileName(*path);
        if (type != FILE_TYPE_PNG && type != FILE_TYPE_JPEG)
            continue;
        TString id(GetFileName(*path));
        // The id ends at the first dot: button.small.png is installed as button.
        const char* dot = std::strchr(id.c_str(), '.');
        if (dot != nullptr)
            id.Truncate(unsigned(dot - id.c_str()));
        // A picture installed by an earlier reading of the folder stays.
        Resources::Access().InstallExternalResource(id.c_str(), path->c_str(), ResourceType_Texture2D);
    }
    state = State_Ready;
    return true;
}

void Ad::Show()
{
    if (state != State_Ready || page != nullptr)
        return;
    page = new Layout(nullptr, nullptr, nullptr);
    TString path(folder);
    path.Concat(page_file);
    if (!LayoutFromXML().Load(*page, path.c_str(), true)) {
        delete page;
        page = nullptr;
        return;
    }
    // Text without a number reads as 0 and is raised to 1, which also keeps the remainder below
    // from dividing by zero. With 3 variants and a rotation of 7 the page gets 1, and the next one
    // gets 2.
    int count = std::atoi(page->FindVariable(count_variable)->value.c_str());
    if (count <= 0)
        count = 1;
    page->FindVariable(variant_variable)->value.Printf("%d", int(rotation % unsigned(count)));
    ++rotation;
}

void Ad::Download()
{
    if (state == State_Setup) {
        TString name(GetFileName(url));
        // Only the last extension goes: a URL ending in promo.zip gives the folder ads/promo/.
        const char* dot = std::strrchr(name.c_str(), '.');
        if (dot != nullptr)
            name.Truncate(unsigned(dot - name.c_str()));
        if (!IsSafeFolderName(name)) {
            state = State_None;
            return;
        }
        folder_name.Printf("ads/%s/", name.c_str());
        folder = PathBuilder::Access().BuildCPath(folder_name.c_str(), PATH_CACHE);
        // A folder unpacked earlier takes precedence; the program's own bundle is used only when
        // that folder does not read.
        if (!ApplyConfig()) {
            unsigned char* data = nullptr;
            unsigned int size = 0;
            if (LoadFile(bundle_file, data, size, PATH_RESOURCES, true)) {
                if (Unpack(data, size)) {
                    bundle_size = size;
                    ApplyConfig();
                    // A bundle from the program's own files is always old.
                    expiry = 0;
                }
                delete[] data;
            }
        }
        // When no download is started, here or below, the state left by ApplyConfig stands.
        if (!IsOutdated())
            return;
        // The roll applies only when there is a page to show; without one a download is tried at
        // once. A chance of 20 lets the remainders 0 to 19 through.
        if (state == State_Ready && BuiltInRandomGenerator.Rand() % 100 >= update_chance)
            return;
        if (!IsInternetAvailable(url.c_str()) || download != nullptr)
            return;
        if (!update_url.IsEmpty())
            url = update_url;
        download = StartDownload(url.c_str(), true);
        if (download != nullptr)
            state = State_Downloading;
        return;
    }
    if (state != State_Downloading)
        return;
    unsigned char* data = nullptr;
    unsigned int size = 0;
    unsigned int total = 0;
    // A negative result is a failure and 1 the end, possibly without data; with other values the
    // download is looked at again in the next update.
    int progress = GetDownloadState(download, data, size, &total);
    if (progress < 0) {
        download = nullptr;
        state = State_None;
        // The folder from before stays in use when it is whole.
        ApplyConfig();
        return;
    }
    if (progress == 1) {
        // Cleared so that neither the destructor nor a later setup takes the finished download for
        // a running one.
        download = nullptr;
        if (data == nullptr) {
            state = State_None;
        } else if (Unpack(data, size)) {
            bundle_size = size;
            ApplyConfig();
        } else {
            state = State_None;
        }
        std::free(data);
        // When the fetch brought nothing usable, the folder is read as it now stands, and the ad
        // is ready again if that works.
        if (state == State_None)
            ApplyConfig();
        return;
    }
    // The same bundle as the one unpacked already is not fetched again.
    if (total != 0 && total == bundle_size) {
        CancelDownload(download);
        ApplyConfig();
        if (state == State_None)
            ApplyConfig();
    }
}

void Ad::Update(float dt, Input& input)
{
    if (state == State_Setup || state == State_Downloading) {
        Download();
        return;
    }
    if (state != State_Ready)
        return;
    if (page == nullptr) {
        // Opens on the update that brings the countdown to zero: a countdown of 3 opens on the
        // third.
        if (show_countdown == 0 || --show_countdown != 0)
            return;
        // Counted before the roll, so a request that loses it, or whose page does not load, is
        // used up as well. Trigger then refuses until Reset clears the count.
        ++shows;
        if (BuiltInRandomGenerator.Rand() % 100 < show_chance)
            Show();
        if (page == nullptr)
            return;
    }
    page->Update(dt, &input);
    page->Render();
    // Tested after Render, so the page's last frame is still drawn. Clearing the pointer makes
    // IsShowing false.
    if (page->FindVariable(finished_variable)->value.ToBool()) {
        delete page;
        page = nullptr;
        Resources::Access().PurgeUnused();
    }
}

// --- AdConfig -------------------------------------------------------------

AdConfig::AdConfig(Ad& ad) : ad(ad) {}

AdConfig::~AdConfig() = default;

bool AdConfig::Apply()
{
    TString path(ad.folder);
    path.Concat(config_file);
    // Taken before parsing, because the valid_days element adds its days to it.
    ad.config_time = int(GetFileTime(path.c_str()));
    TString text;
    if (!text.LoadFromFile(path.c_str()) || text.IsEmpty())
        return false;
    // Elements append to the list, so a second reading would repeat the ids without this. Other
    // settings keep their earlier values when their element is absent.
    ad.state_count = 0;
    return Parse(text.c_str());
}

bool AdConfig::DoStartElement(const TString& name, const StringPairs& attributes)
{
    const TString& value = attributes.ValueByNameI("value");
    switch (GenerateHashFromString(name.c_str())) {
    case GenerateHashFromString("show_in_state"):
        // Ids beyond the array's length are dropped without failing the file.
        if (ad.state_count < Ad::max_states)
            ad.state_ids[ad.state_count++] = std::atoi(value.c_str());
        break;
    case GenerateHashFromString("show_chance"):
        ad.show_chance = unsigned(std::atoi(value.c_str()));
        break;
    case GenerateHashFromString("update_chance"):
        ad.update_chance = unsigned(std::atoi(value.c_str()));
        if (ad.update_chance == 0)
            ad.update_chance = 20;
        break;
    case GenerateHashFromString("valid_days"): {
        // Worked out in 64 bits and clamped: 30 days add 2592000 seconds, but 30000 days alone
        // exceed an int and would otherwise wrap into the past.
        int64_t expiry = int64_t(ad.config_time) + int64_t(std::atoi(value.c_str())) * seconds_per_day;
        ad.expiry = expiry > INT32_MAX ? INT32_MAX : expiry < INT32_MIN ? INT32_MIN : int(expiry);
        break;
    }
    case GenerateHashFromString("update_url"):
        ad.update_url = value;
        break;
    case GenerateHashFromString("reset_on_wakeup"):
        ad.reset_shows_on_wakeup = value.ToBool();
        break;
    default:
        // Unknown elements are passed over and parsing goes on.
        break;
    }
    return true;
}

}  // namespace QM
