# The libraries each benchmark measures against, as ZEPH_BENCH_PEERS_<name>.
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
set(ZEPH_BENCH_PEERS_hash PkgConfig::XXHASH)
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
set(ZEPH_BENCH_PEERS_xml PkgConfig::EXPAT)
