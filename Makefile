# The front door: `make` builds the two programs, `make run` starts the program in
# this terminal, `make install` installs it, `make deb` makes a Debian package of
# it, `make test` builds and runs every test, `make bench` runs the benchmarks,
# `make picture` draws doc/panel.svg.
#
# `make`, `make run`, `make install` and `make deb` need only ncurses and build in
# build/, the user's build: no tests, no benchmarks, and the compiler's warnings
# are not errors there (a newer compiler may find new ones). The tests and the
# benchmarks need GoogleTest and Google Benchmark and build in build-test/, with
# warnings as errors (and so in CI); the sanitizer and fuzz builds have folders of
# their own. No build changes another one's options.

JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
CMAKE     ?= cmake
CTEST     ?= ctest
CPACK     ?= cpack
CLANG_CXX ?= $(shell command -v clang++ 2>/dev/null || command -v clang++-14 2>/dev/null)
CLANG_CC  ?= $(shell command -v clang 2>/dev/null || command -v clang-14 2>/dev/null)
PREFIX    ?= /usr/local
DESTDIR   ?=

# Every configure names all the options of its build, so that a folder configured
# once with other ones (by hand, or by an older Makefile) is put right again.
USER_OPTIONS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_TESTS=OFF -DKX_BENCH=OFF -DKX_WERROR=OFF \
                -DKX_SANITIZE=OFF -DKX_FUZZ=OFF
TEST_OPTIONS := -DKX_TESTS=ON -DKX_WERROR=ON
TEST_BUILD_OPTIONS := -DCMAKE_BUILD_TYPE=RelWithDebInfo $(TEST_OPTIONS) -DKX_BENCH=ON \
                      -DKX_SANITIZE=OFF -DKX_FUZZ=OFF

.PHONY: all build run install deb test test-fast test-asan test-fuzz soak bench picture clean

all: build

build:
	$(CMAKE) -S . -B build $(GENERATOR) $(USER_OPTIONS)
	$(CMAKE) --build build -j $(JOBS)

run: build
	@if [ -x build/kx ]; then exec build/kx; else exec build/vedudeva -DIRU; fi

# PREFIX/bin/kx, PREFIX/lib/kx/vedudeva and PREFIX/share/man/man1/kx.1.gz, under
# DESTDIR when it is given (a staging folder for a package).
install: build
	DESTDIR="$(DESTDIR)" $(CMAKE) --install build --prefix "$(PREFIX)"

# build/kx_VERSION_ARCH.deb: the same files under /usr, and the licence in
# /usr/share/doc/kx/copyright.
deb: build
	cd build && $(CPACK) -G DEB

# Every test: the normal build (unit, scenario, end-to-end, installation), the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, and bounded fuzz runs.
test: test-fast test-asan test-fuzz

test-fast:
	$(CMAKE) -S . -B build-test $(GENERATOR) $(TEST_BUILD_OPTIONS)
	$(CMAKE) --build build-test -j $(JOBS)
	cd build-test && $(CTEST) --output-on-failure -j $(JOBS)

SANITIZER_OPTIONS := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test-asan:
	$(CMAKE) -S . -B build-asan $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DKX_SANITIZE=ON $(TEST_OPTIONS) -DKX_BENCH=OFF
	$(CMAKE) --build build-asan -j $(JOBS)
	cd build-asan && $(SANITIZER_OPTIONS) $(CTEST) --output-on-failure -j $(JOBS)

# The long soak under the sanitizers: headless cases from random seeds and, beside
# them, runs of kx in tmux with kills, until stopped (Ctrl+C) or for SOAK_SECONDS
# seconds; both print their keys, faults, kills and runs per second as they go.
SOAK_SECONDS ?=
soak:
	$(CMAKE) -S . -B build-asan $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DKX_SANITIZE=ON $(TEST_OPTIONS) -DKX_BENCH=OFF
	$(CMAKE) --build build-asan -j $(JOBS) --target soak_tests
	cd build-asan && export SOAK_SECONDS="$(SOAK_SECONDS)" $(SANITIZER_OPTIONS); \
	  tests/soak_tests --gtest_also_run_disabled_tests --gtest_filter=KxSoak.DISABLED_UntilStopped & kx=$$!; \
	  tests/soak_tests --gtest_also_run_disabled_tests --gtest_filter=Soak.DISABLED_UntilStopped; headless=$$?; \
	  wait $$kx; loader=$$?; test $$headless -eq 0 && test $$loader -eq 0

test-fuzz:
	@if [ -z "$(CLANG_CXX)" ]; then echo "clang++ is needed for the fuzz targets" >&2; exit 1; fi
	$(CMAKE) -S . -B build-fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_FUZZ=ON -DKX_WERROR=ON \
	  -DCMAKE_CXX_COMPILER=$(CLANG_CXX) -DCMAKE_C_COMPILER=$(CLANG_CC)
	$(CMAKE) --build build-fuzz -j $(JOBS)
	cd build-fuzz && $(CTEST) --output-on-failure -j $(JOBS) -L fuzz

# In the test build, with the same options as the tests, so that neither rebuilds
# the other's objects; only the benchmarks and what they run are built.
bench:
	$(CMAKE) -S . -B build-test $(GENERATOR) $(TEST_BUILD_OPTIONS)
	$(CMAKE) --build build-test -j $(JOBS) --target benchmarks
	@set -e; for b in build-test/bench/*_bench; do [ -x "$$b" ] || continue; echo "== $$b"; "$$b"; done

# The README's picture: the panel with the Files menu open, drawn from the headless
# console's screen memory.
picture: build
	build/panel_picture doc/panel.svg

clean:
	rm -rf build build-test build-asan build-fuzz
