# Restavo: the two commands a newcomer needs, and the rest.
#   make run    installs what is missing, builds, lists and recovers a bundled sample
#   make test   installs what is missing, builds all three targets, runs every test
#   make gui    installs what is missing, builds, starts the window program under Wine
#               with the samples as drives S: (FAT) and T: (NTFS)
# BUILD selects the build tree (default build/), so several can live side by side.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_GEN := -G Ninja
NATIVE := $(BUILD)/native
ASAN := $(BUILD)/asan
WIN64 := $(BUILD)/win64
WIN32 := $(BUILD)/win32
SAMPLES := $(BUILD)/samples

.PHONY: all deps native asan win64 win32 build samples run gui test test-native test-asan test-windows test-gui fuzz bench clean

all: build

deps:
	@bash tools/install-deps.sh

$(NATIVE)/build.ninja:
	cmake -S . -B $(NATIVE) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
$(ASAN)/build.ninja:
	cmake -S . -B $(ASAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DRESTAVO_SANITIZE=ON
$(WIN64)/build.ninja:
	cmake -S . -B $(WIN64) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake
$(WIN32)/build.ninja:
	cmake -S . -B $(WIN32) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DRESTAVO_TESTS=OFF

# Each build target configures its tree once (after deps), then builds it.
native: deps
	@$(MAKE) --no-print-directory $(NATIVE)/build.ninja
	cmake --build $(NATIVE) -j $(JOBS)
# The sanitized tree needs only what its tests run: the test program and the CLI.
asan: deps
	@$(MAKE) --no-print-directory $(ASAN)/build.ninja
	cmake --build $(ASAN) -j $(JOBS) --target restavo_tests restavo-cli
win64: deps
	@$(MAKE) --no-print-directory $(WIN64)/build.ninja
	cmake --build $(WIN64) -j $(JOBS)
# 32-bit Windows: compiled and linked, never run here.
win32: deps
	@$(MAKE) --no-print-directory $(WIN32)/build.ninja
	cmake --build $(WIN32) -j $(JOBS)

build: native asan win64 win32

samples: deps
	@bash tools/make-samples.sh $(SAMPLES)

run: native samples
	@bash tools/run-sample.sh $(NATIVE)/src/restavo-cli $(SAMPLES) $(BUILD)/recovered

gui: win64
	@bash tools/run-gui.sh $(WIN64)

# Every suite of every target; the last line sums them up ("N passed, N failed, N skipped").
# A target that fails to build fails its suites; the others still run.
test: deps
	@failed=""; for target in native asan win64 win32; do \
	  $(MAKE) --no-print-directory $$target || failed="$$failed $$target"; \
	done; \
	RESTAVO_FAILED_BUILDS="$$failed" bash tools/run-all-tests.sh $(BUILD)

test-native: native
	@bash tools/run-all-tests.sh $(BUILD) native
test-asan: asan
	@bash tools/run-all-tests.sh $(BUILD) asan
test-windows: win64
	@bash tools/run-all-tests.sh $(BUILD) windows
test-gui: win64 win32
	@bash tools/run-all-tests.sh $(BUILD) gui

fuzz:
	@bash tools/fuzz.sh $(BUILD)/fuzz

# The Windows build too: the recovery and window benches run it under wine64.
bench: native win64
	@RESTAVO_WIN64_BUILD=$(WIN64) bash bench/run.sh $(NATIVE)

clean:
	rm -rf $(BUILD)
