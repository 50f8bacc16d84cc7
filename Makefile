# The front door: `make` builds, `make run` starts the program in this terminal,
# `make test` builds and runs every test, `make bench` runs the benchmarks.

JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
CMAKE     ?= cmake
CTEST     ?= ctest
CLANG_CXX ?= $(shell command -v clang++ 2>/dev/null || command -v clang++-14 2>/dev/null)
CLANG_CC  ?= $(shell command -v clang 2>/dev/null || command -v clang-14 2>/dev/null)

.PHONY: all build run test test-fast test-asan test-fuzz bench clean

all: build

build/CMakeCache.txt:
	$(CMAKE) -S . -B build $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: | build/CMakeCache.txt
	$(CMAKE) --build build -j $(JOBS)

run: build
	@if [ -x build/kx ]; then exec build/kx; else exec build/vedudeva -DIRU; fi

# Every test: the normal build (unit, scenario, end-to-end), the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and bounded fuzz runs.
test: test-fast test-asan test-fuzz

test-fast: build
	cd build && $(CTEST) --output-on-failure -j $(JOBS)

test-asan:
	$(CMAKE) -S . -B build-asan $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DKX_SANITIZE=ON -DKX_BENCH=OFF
	$(CMAKE) --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  $(CTEST) --output-on-failure -j $(JOBS)

test-fuzz:
	@if [ -z "$(CLANG_CXX)" ]; then echo "clang++ is needed for the fuzz targets" >&2; exit 1; fi
	$(CMAKE) -S . -B build-fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_FUZZ=ON \
	  -DCMAKE_CXX_COMPILER=$(CLANG_CXX) -DCMAKE_C_COMPILER=$(CLANG_CC)
	$(CMAKE) --build build-fuzz -j $(JOBS)
	cd build-fuzz && $(CTEST) --output-on-failure -j $(JOBS) -L fuzz

bench: build
	@set -e; for b in build/bench/*_bench; do [ -x "$$b" ] || continue; echo "== $$b"; "$$b"; done

clean:
	rm -rf build build-asan build-fuzz
