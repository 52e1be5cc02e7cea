#include "engine/media/WavefrontParser.h"

namespace QM {

// The OBJ reader itself is not written yet: no model reads.
unsigned int WavefrontParser::Parse(const TString&, const char*, unsigned int, Model&)
{
    return 0;
}

}  // namespace QM
