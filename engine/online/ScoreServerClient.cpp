// The score-server side of QM::Leaderboards: the register, xml and add
// commands, each one blocking HTTP GET whose single parameter "package" is
// the command text scrambled under the request key.

#include "engine/online/ScoreServerClient.h"

#include <cstdarg>
#include <cstring>

#include "engine/core/Crypt.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Util.h"
#include "engine/online/Leaderboard.h"
#include "engine/online/RequestKey.h"
#include "engine/online/Sockets.h"

namespace QM {

const char* const score_host_setting = "online_score_host";

namespace {

const char* const l_score_path = "/quillscores.php?package=";

bool IsPlainHost(const TString& host)
{
    if (host.IsEmpty())
        return false;
    unsigned int colons = 0;
    for (unsigned int i = 0; i < host.Length(); ++i) {
        char c = host[i];
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                     c == '-' || c == '_';
        if (c == ':')
            ++colons;
        else if (!plain)
            return false;
    }
    return colons <= 1;
}

// printf's %s, %u, %d and %%, with every %s value URL-encoded: a name or a
// mail identity holding '&' or '=' must not add or end parameters of the
// command. Any other conversion is refused.
bool FormatCommand(TString& out, const char* format, va_list args)
{
    for (const char* p = format; *p != 0; ++p) {
        if (*p != '%') {
            out.Concat(*p);
            continue;
        }
        switch (*++p) {
        case 's':
            ConcatURLEncoded(out, va_arg(args, const char*));
            break;
        case 'u':
            out.ConcatPrintf("%u", va_arg(args, unsigned int));
            break;
        case 'd':
            out.ConcatPrintf("%d", va_arg(args, int));
            break;
        case '%':
            out.Concat('%');
            break;
        default:
            return false;
        }
    }
    return true;
}

bool SameText(const TString& a, const TString& b)
{
    return a.Length() == b.Length() && std::memcmp(a.c_str(), b.c_str(), a.Length()) == 0;
}

}  // namespace

TString ScoreServerHost(const Settings* settings)
{
    if (settings != nullptr) {
        const TString& host = settings->Get(score_host_setting);
        if (!host.IsEmpty())
            return host;
    }
    return TString(built_in_score_host);
}

bool MakeQuillScoresURL(TString& url, const TString& host, const TString& command)
{
    url.Empty();
    if (!IsPlainHost(host) || command.IsEmpty())
        return false;
    TString package(command);
    const char* file_key = TextCrypt::key;
    TextCrypt::key = request_key;
    TextCrypt::EnCrypt(package, false);
    TextCrypt::key = file_key;
    TString encoded;
    ToBase64x(encoded, reinterpret_cast<const unsigned char*>(package.c_str()), package.Length());
    if (encoded.IsEmpty())
        return false;
    MakeBase64URLCompatible(encoded);
    url.Set("http://");
    url.Concat(host);
    url.Concat(l_score_path);
    url.Concat(encoded);
    return true;
}

bool Leaderboards::SendQuillScoresCommand(bool want_reply, const char* format, ...)
{
    if (format == nullptr)
        return false;
    TString command;
    va_list args;
    va_start(args, format);
    bool formed = FormatCommand(command, format, args);
    va_end(args);
    if (!formed || command.IsEmpty())
        return false;
    // No two packages alike, even for the same command.
    command.ConcatPrintf("&salt=%u", unsigned(BuiltInRandomGenerator.Rand()));

    TString url;
    if (!MakeQuillScoresURL(url, ScoreServerHost(settings), command))
        return false;
    WebAccess web(false);
    if (!web.Open(url.c_str()))
        return false;
    if (!want_reply)
        return true;
    if (web.Read() != 1)
        return false;
    TString body;
    web.GetBufferAsString(body);
    LeaderboardsXML reader(*this);
    return reader.LoadFromReply(body);
}

void Leaderboards::SetOnlinePlayerName(const TString& name, const TString& wanted_mail)
{
    // Copies: the arguments may be the registry's own strings.
    TString new_name(name);
    TString new_mail(wanted_mail);
    bool same = SameText(player_name, new_name) && SameText(mail, new_mail);
    if (!same) {
        player_name = new_name;
        mail = new_mail;
    }
    MakeXMLConform(player_name);
    MakeXMLConform(mail);
    if (same)
        return;
    // The setting keeps the identity as it is used, cleaned.
    if (settings != nullptr)
        settings->Set("online_score_mail", mail);
    if (mail.IsEmpty())
        return;
    // A reply that parses is a login whatever its code; the code and the
    // message reach the login page through the server-message callback.
    if (SendQuillScoresCommand(true, "cmd=register&mail=%s&name=%s", mail.c_str(), player_name.c_str()))
        return;
    // No server, no 200 reply or an unreadable one: logged out.
    mail.Empty();
    if (settings != nullptr)
        settings->Set("online_score_mail", mail);
}

bool Leaderboards::ToggleLogin()
{
    if (!IsConnectedToOnlineService())
        return true;
    SetOnlinePlayerName(TString(player_name), TString());
    return false;
}

void Leaderboards::RequestUpdatedOnlineLeaderboard(Leaderboard_Table* table)
{
    // A request made while one is handled (from a callback during its reply)
    // returns at once.
    static bool l_requesting = false;
    if (l_requesting)
        return;
    l_requesting = true;
    if (IsConnectedToOnlineService() && table != nullptr && !table->online_id.IsEmpty()) {
        // Stays set when the request fails, so the table is not asked for
        // again until the mode changes.
        table->online_request_pending = true;
        SendQuillScoresCommand(true, "cmd=xml&leaderboard=%s&start=1&count=%u&mail=%s", table->online_id.c_str(),
                               online_table_length, mail.c_str());
    }
    l_requesting = false;
}

void Leaderboard_Table::SendOnlineScore(const Leaderboard_Score& score)
{
    if (score.value == 0 || !owner.IsConnectedToOnlineService())
        return;
    // The reply is not read; a failed add is lost.
    owner.SendQuillScoresCommand(false, "cmd=add&leaderboard=%s&score=%u&mail=%s", online_id.c_str(),
                                 unsigned(score.value), owner.mail.c_str());
}

}  // namespace QM
