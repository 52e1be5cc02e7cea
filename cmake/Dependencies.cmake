# Debian packages the shared engine links. One line per library; the set-up
# script (tools/dev.sh) installs the matching -dev packages.
set(ZEPH_ENGINE_LIBS "")
find_package(PkgConfig REQUIRED)
# Sound effects and streamed music (engine/media/Music.h).
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
list(APPEND ZEPH_ENGINE_LIBS PkgConfig::OPENAL PkgConfig::VORBISFILE)
# Texture decoding: PNG and JPEG files (the DDS reader is the engine's own).
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
list(APPEND ZEPH_ENGINE_LIBS PNG::PNG JPEG::JPEG)
# Fonts: TrueType loading and glyph rendering.
find_package(Freetype REQUIRED)
list(APPEND ZEPH_ENGINE_LIBS Freetype::Freetype)
# ZIP archives (house-ad bundles): minizip over zlib.
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
list(APPEND ZEPH_ENGINE_LIBS PkgConfig::MINIZIP)
