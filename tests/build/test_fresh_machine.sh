#!/usr/bin/env bash
# A machine with only what the program needs (a compiler, CMake, Ninja):
# configured as ./run and the README's install steps configure, with
# GoogleTest hidden, the build has the program and its install, and no
# tests; asking for the tests there is an error, not a silent skip.
# Usage: test_fresh_machine.sh <source dir>
set -u
source_dir=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tunario-fresh.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

if cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/configure.log" 2>&1; then
    grep -qF "GoogleTest not found: the tests are not built" "$work/configure.log" ||
        fail "the configure does not say that the tests are left out"
    targets=$(ninja -C "$work/build" -t targets all)
    grep -q '^tunario:' <<<"$targets" || fail "no target for the program"
    grep -q '^tests/unit_tests:' <<<"$targets" && fail "the unit tests are built without GoogleTest"
    # The program's build is complete: Ninja can plan it without running it.
    ninja -C "$work/build" -n tunario >/dev/null || fail "the program's build cannot be planned"
else
    fail "configuring without GoogleTest failed:"
    cat "$work/configure.log" >&2
fi

cmake -S "$source_dir" -B "$work/tests" -G Ninja -DTUNARIO_TESTS=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    >"$work/tests.log" 2>&1 && fail "TUNARIO_TESTS=ON configured without GoogleTest"

[ "$failures" -eq 0 ] || exit 1
echo PASS
