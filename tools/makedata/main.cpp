// zeph-makedata <folder>: writes the game's sample data set, every file at
// its exact size and layout. Each family of files is drawn by its own module
// here; the output is the same on every run and every machine.
#include <cstdio>
#include <string>

#include "game/core/DataFiles.h"
#include "tools/makedata/Families.h"

int main(int argc, char** argv) {
    using namespace makedata;
    if (argc != 2) {
        std::fprintf(stderr, "usage: zeph-makedata <folder>\n");
        return 2;
    }
    Set set;
    AddTiles(set);
    AddMaps(set);
    AddTables(set);
    AddDemo(set);
    AddFont(set);
    AddSlides(set);
    AddUnderworld(set);
    AddSprites(set);
    AddAirEnemies(set);
    AddLargeEnemies(set);
    AddGroundTargets(set);
    if (set.size() != static_cast<size_t>(kDataFileCount)) {
        std::fprintf(stderr, "zeph-makedata: %zu files made, %d expected\n", set.size(), kDataFileCount);
        return 1;
    }
    for (const Output& o : set) {
        unsigned expected = DataFileSize(o.name.c_str());
        if (o.bytes.size() != expected) {
            std::fprintf(stderr, "zeph-makedata: \"%s\" is %zu bytes, %u expected\n", o.name.c_str(), o.bytes.size(), expected);
            return 1;
        }
        std::string path = std::string(argv[1]) + "/" + o.name;
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(o.bytes.data(), 1, o.bytes.size(), f) != o.bytes.size() || std::fclose(f) != 0) {
            std::fprintf(stderr, "zeph-makedata: cannot write \"%s\"\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
