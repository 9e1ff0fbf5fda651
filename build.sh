#!/usr/bin/env bash
# ./build.sh demo   builds and runs the demo
# ./build.sh test   builds and runs all tests, then again under AddressSanitizer and UBSan
#                   (built by clang when it is there, which adds short libFuzzer runs of the readers)
# ./build.sh quick  builds and runs all tests once (no sanitizers)
# ./build.sh tsan   builds and runs the threaded tests under ThreadSanitizer
# ./build.sh bench  builds the benchmarks (run the programs in build-bench/bench/)
# ./build.sh gallery  draws docs/gallery.md and its pictures again
# Each command first installs the Debian packages it needs (tools/setup.sh). ZARN_JOBS=N limits
# the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")"
jobs=${ZARN_JOBS:-$(nproc 2>/dev/null || echo 4)}  # ZARN_JOBS=4 ./build.sh ... on a shared machine

setup() {  # profiles...
  tools/setup.sh "$@"
}

configure() {  # dir, extra cmake arguments... (a configured folder is only brought up to date)
  local dir=$1; shift
  if [ -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" "$@" >/dev/null
  else
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  fi
}

run_tests() {  # dir
  ctest --test-dir "$1" -j "$jobs" --output-on-failure
}

case "${1:-}" in
  demo)
    setup demo
    configure build
    cmake --build build --target zarn5_demo -j "$jobs"
    ./build/demo/zarn5_demo "${@:2}"
    ;;
  quick)
    setup test
    configure build -DZARN_BUILD_TESTS=ON
    cmake --build build -j "$jobs"
    run_tests build
    ;;
  test)
    setup test asan
    configure build -DZARN_BUILD_TESTS=ON
    cmake --build build -j "$jobs"
    run_tests build
    if command -v clang++ >/dev/null 2>&1; then
      CC=clang CXX=clang++ configure build-asan -DZARN_BUILD_TESTS=ON "-DZARN_SANITIZE=address;undefined;fuzzer-no-link" -DZARN_BUILD_DEMO=OFF
    else
      configure build-asan -DZARN_BUILD_TESTS=ON "-DZARN_SANITIZE=address;undefined" -DZARN_BUILD_DEMO=OFF
    fi
    cmake --build build-asan -j "$jobs"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-asan
    ;;
  tsan)
    setup test
    configure build-tsan -DZARN_BUILD_TESTS=ON -DZARN_SANITIZE=thread -DZARN_BUILD_DEMO=OFF
    cmake --build build-tsan -j "$jobs"
    TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan -j "$jobs" --output-on-failure -L threads
    ;;
  bench)
    setup bench
    configure build-bench -DZARN_BUILD_BENCH=ON -DZARN_BUILD_TESTS=OFF -DZARN_BUILD_DEMO=OFF -DCMAKE_BUILD_TYPE=Release
    cmake --build build-bench -j "$jobs"
    ;;
  gallery)
    setup demo
    configure build
    cmake --build build --target zarn5_gallery -j "$jobs"
    ./build/tools/zarn5_gallery docs
    ;;
  *)
    echo "usage: $0 demo | test | quick | tsan | bench | gallery" >&2
    exit 2
    ;;
esac
