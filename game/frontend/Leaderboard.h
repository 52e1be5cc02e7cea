#pragma once

#include "engine/core/QM2String.h"
#include "engine/core/SimpleXML.h"

namespace QM {

class Settings;

// The registry of high-score tables and achievements, with the player's
// name and online identity. So far it holds the identity only; tables and
// achievements come with the game's score handling.
class Leaderboards {
public:
    // Registers the setting "online_score_mail" (empty by default).
    explicit Leaderboards(Settings* settings);
    ~Leaderboards();
    Leaderboards(const Leaderboards&) = delete;
    Leaderboards& operator=(const Leaderboards&) = delete;

    // Logged in: the player has an online identity.
    bool IsConnectedToOnlineService() const;
    // Replaces the text with the file's plain form (before scrambling).
    void ToXML(TString& text) const;

    Settings* settings;
    bool connection_state = false;
    TString player_name;
    TString mail;
};

// Reads and writes "leaderboards.dat" (under PATH_SAVE_DATA): the registry's
// XML text as a packed scrambled container.
class LeaderboardsXML : private SimpleXML {
public:
    explicit LeaderboardsXML(Leaderboards& leaderboards);
    ~LeaderboardsXML() override;

    // False when the file is missing, empty, not a container of the current
    // key (the MorphOS build also takes plain text) or unreadable; the
    // registry then stays as it was.
    bool Load();
    // True when the whole file was written; a failed save leaves the old file.
    bool Save();
    // The parsing half of Load, on plain text.
    bool LoadFromString(TString& text);

private:
    bool DoStartElement(const TString& name, const StringPairs& attributes) override;

    Leaderboards& leaderboards;
};

}  // namespace QM
