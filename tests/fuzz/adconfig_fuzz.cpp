// The "config.xml" of an ad bundle, outside data once bundles are fetched:
// parsed into an ad, whose state list must stay within its 15 places.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/online/Ad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    QM::Ad ad("http://127.0.0.1/fuzz.zip");
    ad.config_time = 1700000000;
    QM::AdConfig config(ad);
    config.Parse(text.c_str());
    if (ad.state_count > QM::Ad::max_states || ad.update_chance == 0)
        __builtin_trap();
    for (unsigned int i = 0; i < ad.state_count; ++i)
        ad.ShowInState(ad.state_ids[i]);
    ad.IsOutdated();
    return 0;
}
