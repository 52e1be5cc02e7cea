/*
 * Defines the movie flags, both initially false, and registers the movie type.
 */
#include "engine/media/Movie.h"

namespace QM {

bool Movie::movie_is_playing = false;
bool Movie::cancel_movie = false;

void RegisterMovieResources()
{
    Resources::Access().RegisterType<Movie>();
}

}  // namespace QM
