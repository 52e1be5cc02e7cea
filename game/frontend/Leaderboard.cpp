/*
 * Keeps the player's name and online identity and stores them as scrambled XML. Save takes the
 * text from ToXML, adds the salt, scrambles it and writes it; Load undoes these steps in reverse
 * and hands the plain text to the parser, which calls DoStartElement to fill the registry. The
 * element names in ToXML and DoStartElement must therefore match.
 */
#include "game/frontend/Leaderboard.h"

#include "engine/core/Crypt.h"
#include "engine/core/FileIO.h"
#include "engine/core/Hash.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"

namespace QM {

namespace {

const char* const l_file_name = "leaderboards.dat";

}  // namespace

Leaderboards::Leaderboards(Settings* settings) : settings(settings)
{
    if (settings != nullptr)
        settings->RegisterValue("online_score_mail", "");
}

Leaderboards::~Leaderboards() = default;

bool Leaderboards::IsConnectedToOnlineService() const
{
    // The stored identity alone decides this; connection_state is not consulted.
    return !mail.IsEmpty();
}

void Leaderboards::ToXML(TString& text) const
{
    text.Set("<leaderboard><online_id value=\"");
    AppendXMLAttributeValue(text, mail);
    text.Concat("\"/><player value=\"");
    AppendXMLAttributeValue(text, player_name);
    text.Concat("\"/></leaderboard>");
}

LeaderboardsXML::LeaderboardsXML(Leaderboards& leaderboards) : leaderboards(leaderboards) {}

LeaderboardsXML::~LeaderboardsXML() = default;

bool LeaderboardsXML::Save()
{
    TString text;
    leaderboards.ToXML(text);
    // Outside the root, so that no two files are alike; ignored when read.
    text.ConcatPrintf("<salt value=\"%u\"/>", unsigned(BuiltInRandomGenerator.Rand()));
    TextCrypt::EnCrypt(text, true);
    // The length is taken after scrambling, which changes the text in place.
    return SaveFile(l_file_name, reinterpret_cast<const unsigned char*>(text.c_str()), text.Length(),
                    PATH_SAVE_DATA);
}

bool LeaderboardsXML::Load()
{
    TString text;
    if (!text.LoadFromFile(PathBuilder::Access().BuildCPath(l_file_name, PATH_SAVE_DATA)))
        return false;
    // Checked before parsing, so text that cannot be unscrambled never reaches the registry.
    if (!TextCrypt::DeCrypt(text))
        return false;
    return LoadFromString(text);
}

bool LeaderboardsXML::LoadFromString(TString& text)
{
    return Parse(text.c_str());
}

bool LeaderboardsXML::DoStartElement(const TString& name, const StringPairs& attributes)
{
    const TString& value = attributes.ValueByNameI("value", 5);
    // The root and the salt match no case and change nothing. The labels are hashes, so two names
    // with the same hash would not compile.
    switch (GenerateHashFromString(name.c_str())) {
    case GenerateHashFromString("player"):
        leaderboards.player_name.Set(value);
        break;
    case GenerateHashFromString("online_id"):
        leaderboards.mail.Set(value);
        break;
    default:
        break;
    }
    return true;
}

}  // namespace QM
