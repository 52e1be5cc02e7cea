#include "engine/media/Movie.h"

namespace QM {

bool Movie::movie_is_playing = false;
bool Movie::cancel_movie = false;

}  // namespace QM
