#!/bin/sh
# The include check (tools/includecheck.py): fails on an include that runs
# up a layer or an include circle in game/core. Run alone from anywhere:
#   sh tools/includecheck.sh [--report-only]
exec python3 "$(dirname "$0")/includecheck.py" "$@"
