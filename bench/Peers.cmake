# The libraries each benchmark measures against, as ZEPH_BENCH_PEERS_<name>.
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
set(ZEPH_BENCH_PEERS_hash PkgConfig::XXHASH)
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
set(ZEPH_BENCH_PEERS_xml PkgConfig::EXPAT)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
set(ZEPH_BENCH_PEERS_comprex PkgConfig::ZLIB PkgConfig::LZ4)
