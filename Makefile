# Restavo: the two commands a newcomer needs, and the rest.
#   make run    installs what is missing, builds, lists and recovers a bundled sample
#   make test   installs what is missing, builds all three targets, runs every test
# BUILD selects the build tree (default build/), so several can live side by side.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_GEN := -G Ninja
NATIVE := $(BUILD)/native
ASAN := $(BUILD)/asan
WIN64 := $(BUILD)/win64
WIN32 := $(BUILD)/win32
SAMPLES := $(BUILD)/samples

.PHONY: all deps native asan win64 win32 build samples run test test-native test-asan test-windows test-gui fuzz bench clean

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

native: deps $(NATIVE)/build.ninja
	cmake --build $(NATIVE) -j $(JOBS)
asan: deps $(ASAN)/build.ninja
	cmake --build $(ASAN) -j $(JOBS)
win64: deps $(WIN64)/build.ninja
	cmake --build $(WIN64) -j $(JOBS)
win32: deps $(WIN32)/build.ninja
	cmake --build $(WIN32) -j $(JOBS)

build: native asan win64 win32

samples: native
	@bash tools/make-samples.sh $(SAMPLES)

run: native samples
	@bash tools/run-sample.sh $(NATIVE)/src/restavo-cli $(SAMPLES)

test-native: native samples
	@echo "== native tests =="
	cd $(NATIVE) && ctest --output-on-failure -j $(JOBS)
test-asan: asan
	@echo "== sanitized native tests (ASan + UBSan) =="
	cd $(ASAN) && ctest --output-on-failure -j $(JOBS)
test-windows: win64
	@echo "== Windows tests under wine64 =="
	@bash tools/run-windows-tests.sh $(WIN64)

test: build
	@bash tools/run-all-tests.sh $(MAKE) BUILD=$(BUILD)

fuzz:
	@bash tools/fuzz.sh $(BUILD)/fuzz

bench: native
	@bash bench/run.sh $(NATIVE)

clean:
	rm -rf $(BUILD)
