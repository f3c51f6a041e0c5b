# The two commands a newcomer types: `make run` and `make test`. Each installs what is
# missing (Debian packages, as root), configures, builds and runs.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
XVFB = xvfb-run -a -s "-screen 0 1280x1024x24"

.PHONY: all deps configure build run test test-sanitize bench clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The demo, in a folder of the build tree whose Data is the build tree's one data pack
# (build/data-pack, which the end-to-end tests use too). It is made again only when it is
# missing, broken (`datagen --check` names the file) or made by other generator sources.
PACK = $(BUILD)/data-pack
run: build
	$(BUILD)/orchard datagen --check $(PACK) || $(BUILD)/orchard datagen --quiet $(PACK)
	mkdir -p $(BUILD)/run
	[ -L $(BUILD)/run/Data ] || { rm -rf $(BUILD)/run/Data && ln -s ../data-pack/Data $(BUILD)/run/Data; }
	cd $(BUILD)/run && ../quiet-orchard

# Every test, under a virtual X server (windows, dialogs, screenshots).
test: build
	$(XVFB) ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer, then the
# tools over the whole timeline. CI runs it after `make test`.
SANITIZE_BUILD ?= build-sanitize
test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DORCHARD_SANITIZE=ON -DORCHARD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	$(XVFB) scripts/sanitize-check $(SANITIZE_BUILD)

bench: build
	scripts/run-benchmarks $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
