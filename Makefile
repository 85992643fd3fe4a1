# Set-up and checks.  `make run` builds, compiles the bundled example and
# runs it under node; `make test` builds everything and runs every test.

BUILD      ?= build
BUILD_ASAN ?= build-asan
CMAKE_GEN  := -G Ninja
JOBS       ?= $(shell nproc)

.PHONY: all build build-asan run test unit unit-asan roundtrip e2e fuzz clean

all: build

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release

$(BUILD_ASAN)/build.ninja:
	cmake -S . -B $(BUILD_ASAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DTW_SANITIZE=ON

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

build-asan: $(BUILD_ASAN)/build.ninja
	cmake --build $(BUILD_ASAN) -j $(JOBS)

# The test host runtime: `node $(RUNTIME) PROGRAM` runs a compiled program.
RUNTIME ?= tests/e2e/runtime.js

run: build
	./$(BUILD)/tarnwick -i examples/hello.js -o $(BUILD)/hello.out.js
	node $(RUNTIME) $(BUILD)/hello.out.js

unit: build
	./$(BUILD)/tarnwick_tests

unit-asan: build-asan
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ./$(BUILD_ASAN)/tarnwick_tests

roundtrip: build
	tests/roundtrip/run.sh

e2e: build
	BUILD=$(BUILD) tests/e2e/run.sh

fuzz:
	tests/fuzz/run.sh

test: unit unit-asan roundtrip e2e fuzz

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) build-fuzz
