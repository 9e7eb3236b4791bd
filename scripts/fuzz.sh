#!/usr/bin/env bash
# The fuzz check: builds the libFuzzer targets with clang and AddressSanitizer (into build-fuzz/)
# and runs each from its corpus (tests/fuzz/corpus) under a memory limit (-rss_limit_mb) and a
# time limit per input (-timeout), fuzzing for a while (FUZZ_SECONDS, default 30). An input that
# crashes a reader, or makes it too slow or too greedy, fails the check; libFuzzer leaves it as
# crash-*, timeout-* or oom-* in build-fuzz/tests/fuzz. Extra arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$root/build-fuzz"
"$root/scripts/setup.sh" >&2
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends clang libclang-rt-dev
fi
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DKOVREL_FUZZ=ON -DKOVREL_WITH_QT=OFF -DKOVREL_WITH_BENCH=OFF >&2
fi
cmake -S "$root" -B "$dir" -DKOVREL_FUZZ_SECONDS="${FUZZ_SECONDS:-30}" >/dev/null
cmake --build "$dir" -j "${KOVREL_JOBS:-2}" --target fuzz_config_file fuzz_macro_image >&2
cd "$dir"
ctest --output-on-failure -L fuzz "$@"
