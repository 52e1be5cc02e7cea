#!/bin/sh
# Set-up and build driver. Installs what is missing (apt-get, as root or
# through sudo), then:
#   tools/dev.sh play    build and start the game (zephyrant-os4)
#   tools/dev.sh play-mos  the same with zephyrant-mos
#   tools/dev.sh test    the include check, then build and run every test:
#                        release, sanitizers, threads, fuzzing
#   tools/dev.sh bench   build and run the benchmarks
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 4)
fuzz_seconds=${ZEPH_FUZZ_SECONDS:-20}

install_packages() {
    wanted=$(grep -v '^#' "$root/tools/packages.txt" | sed '/^$/d')
    missing=""
    for p in $wanted; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    # shellcheck disable=SC2086
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
}

configure() {
    dir=$1; shift
    cmake -S "$root" -B "$root/build/$dir" -G Ninja -Wno-dev "$@" >"$root/build/$dir.configure.log" 2>&1 ||
        { cat "$root/build/$dir.configure.log"; exit 1; }
}

build() {
    ninja -C "$root/build/$1" -j "$jobs"
}

run_tests() {
    dir=$1; shift
    ( cd "$root/build/$dir" && ctest -j "$jobs" --output-on-failure --timeout 600 "$@" )
}

run_fuzzers() {
    dir="$root/build/$1"
    status=0
    for f in "$dir"/tests/fuzz/fuzz_*; do
        [ -x "$f" ] || continue
        name=$(basename "$f" | sed 's/^fuzz_//')
        work="$dir/fuzz-work/$name"
        rm -rf "$work" && mkdir -p "$work/corpus"
        seeds="$root/tests/fuzz/corpus/$name"
        [ -d "$seeds" ] && cp -r "$seeds/." "$work/corpus/"
        echo "$f" "$work"
    done | xargs -P "$jobs" -n 2 sh -c '
        name=$(basename "$0")
        if "$0" -max_total_time='"$fuzz_seconds"' -timeout=10 -rss_limit_mb=2048 \
               -artifact_prefix="$1/" "$1/corpus" >"$1/log" 2>&1; then
            echo "fuzz $name: ok ($(grep -c "" "$1/log") log lines)"
        else
            echo "fuzz $name: FAILED"; tail -40 "$1/log"; exit 1
        fi' || status=1
    return $status
}

mkdir -p "$root/build"
cmd=${1:-}
case "$cmd" in
play|play-mos)
    install_packages
    configure release -DCMAKE_BUILD_TYPE=Release -DZEPH_TESTS=OFF
    build release
    program=zephyrant-os4
    [ "$cmd" = play-mos ] && program=zephyrant-mos
    if [ -x "$root/build/release/$program" ]; then
        # SDL picks the desktop's own display (X11 or Wayland); arguments
        # are passed on as tool types (FASTWINDOW=1, FULLSCREENNAME=...,
        # SOFT_VSYNC=1 for zephyrant-mos).
        shift
        exec "$root/build/release/$program" "$@"
    fi
    echo "The engine is built; the game programs are not part of the tree yet."
    ;;
test)
    install_packages
    # The include check runs first, once python3 is there: an include that
    # runs up a layer (oslib, engine, game, platform) or a circle among
    # game/core's units fails the run.
    sh "$root/tools/includecheck.sh"
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    # What Mesa's GL libraries keep for the process's life is not ours.
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
    configure ci-release -DCMAKE_BUILD_TYPE=Release -DZEPH_BENCH=ON
    build ci-release
    run_tests ci-release
    configure ci-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ -DZEPH_SANITIZE=address,undefined -DZEPH_FUZZ=ON
    build ci-sanitize
    # The game's test programs run whole (one process, to catch a test that
    # depends on another's leftovers) in the release build only: the
    # sanitized build runs every test on its own, and a whole run there is
    # the longest item of the run.
    run_tests ci-sanitize -E '^(os4|mos)\.WholeProgram\.'
    # ThreadSanitizer over the test programs that run a second thread (the
    # render task, the MorphOS build's input handler, the exec stand-in, the
    # fonts' render threads).
    # The programs' walks through the menu under an X server (play, the
    # graphics page's Display row), the whole game's walks and the
    # programs' ending on a busy machine are too slow
    # there to keep their bounds; the other builds run them.
    configure ci-thread -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ -DZEPH_SANITIZE=thread -DZEPH_BENCH=OFF
    thread_tests=$(ninja -C "$root/build/ci-thread" -t targets all |
        sed -n 's/^\(platform_amigaos4_os4\|platform_morphos_mos\|oslib_os4\|engine_media_os4\|engine_media_mos\): .*/\1/p' | sort -u)
    # shellcheck disable=SC2086
    ninja -C "$root/build/ci-thread" -j "$jobs" zephyrant-os4 zephyrant-mos $thread_tests
    ( cd "$root/build/ci-thread" && TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tools/tsan.supp} \
        ctest -j "$jobs" --output-on-failure --timeout 600 -R '^(os4\.(OS4|Joysticks|KeyTable|Exec|ScreenModeRequester|Font)|mos\.(MorphOS|OS4|Font))' \
            -E '\.(OS4|MorphOS)Program\.(PlaysUnderAnXServer|TheGraphicsPage[A-Za-z]*)$|\.MorphOSOwnScreen\.VerticalSyncChangedKeepsThePicture$|UnderLoad\.|\.Walk\.' )
    run_fuzzers ci-sanitize
    echo "All tests passed."
    ;;
bench)
    install_packages
    configure bench -DCMAKE_BUILD_TYPE=Release -DZEPH_TESTS=OFF -DZEPH_BENCH=ON
    build bench
    for b in "$root"/build/bench/bench/bench_*; do
        [ -x "$b" ] && "$b" --benchmark_counters_tabular=true
    done
    ;;
*)
    echo "usage: tools/dev.sh play|test|bench" >&2
    exit 2
    ;;
esac
