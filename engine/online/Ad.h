#pragma once

#include "engine/core/QM2String.h"
#include "engine/core/SimpleXML.h"

// The folder name taken from the URL is judged like an archive entry name and
// always lies under T:'s ads/. The page is res/layout_ad_amiga.xml; its
// pictures come with the bundle. The build makes the bundle the programs
// carry, res/ad.zip: the packed page, and pictures and "config.xml" drawn by
// zeph-adbundle (tools/adbundle.cpp).

namespace QM {

class Input;
class Layout;

// A house ad: a page ("layout_ad_amiga.xml" with its pictures) shown over the
// game after a state's enter transition, until the page sets "finished". The
// page lives in a folder of its own under T: (ads/<name>/), unpacked from a
// bundle: the program's "ad.zip", or a newer one fetched from the web once a
// download service exists (neither program has one). Only
// QM::GameManager::InstallAd creates an ad, and nothing calls it yet.
//
// The folder's "config.xml" (plain XML, each element with a "value"):
//   show_in_state    a state id the page may follow (at most 15; none: all)
//   show_chance      percent of requests that open the page (100)
//   update_chance    percent of starts that look for a newer bundle (0: 20)
//   valid_days       days after "config.xml" was written until it is old
//   update_url       where a newer bundle is fetched from
//   reset_on_wakeup  whether a wake-up allows the next page (true)
// The page reads its variant from "ad_index" (0 to its "ad_count" - 1) and
// is asked to close by "ad_close" set to 1.
class Ad {
public:
    // States of the ad.
    enum { State_None = 0, State_Setup = 1, State_Downloading = 2, State_Ready = 3 };
    static constexpr unsigned int max_states = 15;

    explicit Ad(const char* url);
    ~Ad();
    Ad(const Ad&) = delete;
    Ad& operator=(const Ad&) = delete;

    // Every frame, after the current state has been drawn.
    void Update(float dt, Input& input);
    // A state has finished its enter transition: the page opens after that
    // many updates, unless one was requested since the last reset, a
    // countdown runs, or the state is not one the page follows.
    void Trigger(int state_id, unsigned int frames);
    // After a wake-up: an open page is asked to close; otherwise the folder
    // is read again and, when so configured, the next page is allowed.
    void Reset();
    bool ShowInState(int state_id) const;
    // Whether a newer bundle should be looked for.
    bool IsOutdated() const;
    // A bundle into the folder.
    bool Unpack(const unsigned char* data, unsigned int size);
    // Reads the folder; true when it holds a usable page (state 3).
    bool ApplyConfig();
    void Show();
    void Download();
    // Whether the page is on screen (the states then stand still).
    bool IsShowing() const { return page != nullptr; }

    int state = State_Setup;
    unsigned int show_countdown = 0;
    unsigned int bundle_size = 0;
    TString url;
    void* download = nullptr;
    // The full path of the folder, ending with '/'.
    TString folder;
    // "ads/<name>/" under the temporary folder.
    TString folder_name;
    Layout* page = nullptr;
    int config_time = 0;
    int expiry = 0;
    TString update_url;
    unsigned int shows = 0;
    unsigned int update_chance = 10;
    bool reset_shows_on_wakeup = true;
    unsigned int show_chance = 100;
    unsigned int rotation = 0;
    int state_ids[max_states] = {};
    unsigned int state_count = 0;
};

// Reads "config.xml" of an ad's folder into the ad.
class AdConfig : public SimpleXML {
public:
    explicit AdConfig(Ad& ad);
    ~AdConfig() override;

    // False when the file is missing, empty or does not parse.
    bool Apply();
    bool DoStartElement(const TString& name, const StringPairs& attributes) override;

private:
    Ad& ad;
};

}  // namespace QM
