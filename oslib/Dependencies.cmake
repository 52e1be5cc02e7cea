# Host libraries behind the stand-ins, one line per library.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
set(OSLIB_LIBS PkgConfig::SDL2)
pkg_check_modules(OSMESA REQUIRED IMPORTED_TARGET osmesa)
list(APPEND OSLIB_LIBS PkgConfig::OSMESA)
