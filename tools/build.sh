#!/usr/bin/env bash
# Configures and builds the three build folders under $PLOMAK_BUILD (default: build):
#   win32   the Windows program, its library and its Wine tests (mingw-w64, i686)
#   san     the portable core with AddressSanitizer + UndefinedBehaviorSanitizer, and the fuzzers (clang)
#   native  the portable core (g++); its ctest also runs the tests of the other two
# Usage: tools/build.sh [win32|san|native]...   (no argument: all three)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${PLOMAK_BUILD:-$root/build}")
flavours=("$@")
[ ${#flavours[@]} -gt 0 ] || flavours=(win32 san native)

# Configures every time, so that a changed option or toolchain applies at once; with nothing
# changed Ninja rebuilds nothing. Warnings and errors show as they come; the progress lines only
# when configuring fails, since they tell where it stopped.
configure() {
    local dir=$1; shift
    local progress
    if ! progress=$(cmake -S "$root" -B "$dir" -G Ninja -Wno-dev "$@"); then
        printf '%s\n' "$progress" >&2
        return 1
    fi
}

for f in "${flavours[@]}"; do
    case $f in
        win32)  configure "$build/win32" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
                          -DPLOMAK_WINE_ROOT="$build/wine" ;;
        san)    configure "$build/san" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
                          -DPLOMAK_SANITIZE=ON -DPLOMAK_FUZZ=ON ;;
        native) configure "$build/native" -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
                          "-DPLOMAK_MORE_TEST_DIRS=$build/san;$build/win32" ;;
        *) echo "unknown flavour: $f" >&2; exit 2 ;;
    esac
    cmake --build "$build/$f"
done
