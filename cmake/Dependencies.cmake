# Debian packages the shared engine links. One line per library; the set-up
# script (tools/dev.sh) installs the matching -dev packages.
set(ZEPH_ENGINE_LIBS "")
