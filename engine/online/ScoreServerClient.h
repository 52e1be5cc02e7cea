#pragma once

#include "engine/core/QM2String.h"

namespace QM {

class Settings;

// The setting that names the score server's host, "name" or "name:port";
// its default is the built-in host (built_in_score_host). An empty value
// stands for the built-in host as well.
extern const char* const score_host_setting;

// The host the commands go to, from the settings (the built-in host without
// a store).
TString ScoreServerHost(const Settings* settings);

// The URL that carries one command's text to the score server: the text
// scrambled under the request key (the scrambler's own key is restored
// afterwards), in URL-safe base 64, as the "package" of /quillscores.php.
// False for a host that holds anything but letters, digits, '.', '-', '_'
// and one ':port', so a host cannot change the request's path or query.
bool MakeQuillScoresURL(TString& url, const TString& host, const TString& command);

}  // namespace QM
