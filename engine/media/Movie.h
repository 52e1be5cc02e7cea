#pragma once

#include "engine/core/FileIO.h"
#include "engine/core/RefCounting.h"
#include "engine/core/Resources.h"

namespace QM {

// A film of the catalogue's "movies" group. This system plays none: every
// operation does nothing, and a movie never loads, so the catalogue keeps no
// movie payload.
class Movie : public RefCounting {
public:
    static constexpr ResourceType resource_type = ResourceType_Movie;

    explicit Movie(unsigned int id) : id(id) {}

    void ApplyParameters(const ResourceParameter*, unsigned int) {}
    int Create() { return 0; }
    int CreateFromData(const FileData&) { return 0; }
    bool IsCreated() const { return false; }
    void Delete() {}
    int Play() { return 0; }
    void Stop() {}
    int Update(float) { return 0; }
    void Resize(int, int) {}
    void Sleep() {}

    unsigned int id;

    // The game manager skips drawing while a movie plays; it stays false.
    static bool movie_is_playing;
    // Set by a mouse button press to skip the playing movie.
    static bool cancel_movie;
};

// Makes the catalogue create (never loading) Movie entries for its group "movies".
void RegisterMovieResources();

}  // namespace QM
