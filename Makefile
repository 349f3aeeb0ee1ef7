# make run   - install what the program needs, build the program, start it
# make test  - install what the program and its tests need, build all, run every test
# make bench - build and run the benchmarks
# make fuzz  - build the fuzz targets with clang, check that their seeds reach
#              the readers they fuzz, and run each for FUZZ_SECONDS
# make pictures - remake the pictures of docs/ on a virtual display
#
# With CI=true the tests run in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, and those that weigh the allocator's memory
# again in a plain build.

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

ifeq ($(CI),true)
BUILD ?= build-asan
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON
else
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif

.PHONY: all deps test-deps configure test-configure build test allocator-test run bench fuzz pictures clean

all: build

# The packages the program needs, and those its tests, benchmarks and fuzz
# targets need besides.
deps:
	@scripts/install-deps

test-deps:
	@scripts/install-deps --test

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

test-configure: test-deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: test-configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600
ifeq ($(CI),true)
	@$(MAKE) --no-print-directory allocator-test
endif

# The tests that weigh the memory the allocator gives back are skipped under
# the sanitizers, which bring allocators of their own: with CI=true they run
# again in a build without them.
allocator-test: test-deps
	@cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build -j $(JOBS) --target test_common
	@cd build && ctest --output-on-failure --no-tests=error -R '^HeapRest[.]'

# Only the program and what it loads (its reader plugins, the Access
# catalogue reader), not the tests.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target Quillmkr
	@scripts/run-program $(BUILD)

bench: test-deps
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@scripts/run-benchmarks build-bench

fuzz: test-deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@cd build-fuzz && ctest -L fuzz --output-on-failure --no-tests=error
	@scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

# The program shows the examples on a display of its own (Xvfb) and each
# picture is written over its file in docs/.
pictures: test-configure
	@cmake --build $(BUILD) -j $(JOBS) --target docs-pictures
	@xvfb-run -a -s '-screen 0 1280x1024x24' env QT_QPA_PLATFORM=xcb $(BUILD)/bin/docs-pictures

clean:
	rm -rf build build-asan build-bench build-fuzz
