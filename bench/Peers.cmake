# The libraries each benchmark measures against, as ZEPH_BENCH_PEERS_<name>.
# Each benchmark measures us beside a peer in one run: the peer does the same
# work by its fastest means; where none does, the figure is absolute.
# ZEPH_BENCH_VARIANTS_<name> builds one for both programs (bench_ral_frames_mos
# runs the compositing back end's bench_ral_frames_os4 as its peer).
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
set(ZEPH_BENCH_PEERS_hash PkgConfig::XXHASH)
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
set(ZEPH_BENCH_PEERS_xml PkgConfig::EXPAT)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
set(ZEPH_BENCH_PEERS_comprex PkgConfig::ZLIB PkgConfig::LZ4)
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
pkg_check_modules(OSMESA REQUIRED IMPORTED_TARGET osmesa)
set(ZEPH_BENCH_PEERS_composite PkgConfig::PIXMAN PkgConfig::OSMESA)
set(ZEPH_BENCH_PEERS_music PkgConfig::VORBISFILE)
# (libsquish's pkg-config file has an empty prefix, so it is found directly.)
find_library(SQUISH_LIBRARY squish REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
find_package(OpenMP REQUIRED)  # to run libsquish on one thread
set(ZEPH_BENCH_PEERS_texture ${SQUISH_LIBRARY} PkgConfig::STB OpenMP::OpenMP_CXX)
set(ZEPH_BENCH_PEERS_font PkgConfig::STB Freetype::Freetype)
pkg_check_modules(TINYOBJLOADER REQUIRED IMPORTED_TARGET tinyobjloader)
set(ZEPH_BENCH_PEERS_wavefront PkgConfig::TINYOBJLOADER)
set(ZEPH_BENCH_PEERS_scaler2x PkgConfig::PIXMAN)
# Frames of both programs: the compositing back end is the GL back end's peer.
set(ZEPH_BENCH_VARIANTS_ral_frames os4 mos)
set(ZEPH_BENCH_PEERS_layout_menu PkgConfig::EXPAT PkgConfig::PIXMAN
    "-Wl,--wrap=_Z16CompositeTagListjP6BitMapS0_PK7TagItem")
set(ZEPH_BENCH_PEERS_settings PkgConfig::EXPAT)
set(ZEPH_BENCH_PEERS_leaderboards PkgConfig::EXPAT)
set(ZEPH_BENCH_PEERS_container PkgConfig::ZLIB)
set(ZEPH_BENCH_PEERS_drawing PkgConfig::PIXMAN)
