# Archer Arena: `make play` to play, `make test` to run every test (plain and sanitized, the fuzz
# targets briefly, then the web build's), `make fuzz` to fuzz for longer.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs: briefly in `make test`, longer in `make fuzz`.
FUZZ_TEST_SECONDS ?= 60
FUZZ_SECONDS ?= 1800
JOBS ?= $(shell nproc)
# CI sets WERROR=ON: a warning fails the build.
WERROR ?= OFF

WEB_BUILD ?= build-web
WEB_PORT ?= 8080

.PHONY: play test build build-sanitize build-fuzz fuzz deps bench tidy clean web serve test-web

deps:
	./scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DARCHER_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

build-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DARCHER_SANITIZE=ON -DARCHER_BENCH=OFF -DARCHER_WERROR=$(WERROR)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

# The fuzz targets under libFuzzer, ASan and UBSan (clang from Debian); only the libraries and
# the targets are built here.
build-fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DARCHER_FUZZ=ON -DARCHER_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz-scene fuzz-input

fuzz: build-fuzz
	./scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

play: build
	./$(BUILD)/archer-arena

# Every test: the Release and sanitized builds' suites, the fuzz targets briefly, then the web
# build's (unit tests under node, native and wasm storing the same outcome, the browser test).
test: build build-sanitize build-fuzz
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)
	./scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_TEST_SECONDS)
	$(MAKE) test-web

# clang-tidy with the checks of .clang-tidy over every source file; fails on any finding. Too slow
# for every `make test` (26 minutes with 4 jobs on the shared build machine).
tidy: build
	./scripts/run-tidy $(BUILD) $(JOBS)

bench: build
	./$(BUILD)/bench/archer-bench
	./$(BUILD)/bench/archer-fight-bench

# The web build: scripts/web-deps installs emscripten, chromium and the npm packages and builds the
# libraries for wasm once into ~/.cache/archer-arena-web; the page lands in $(WEB_BUILD)/.
web:
	deps="$$(JOBS=$(JOBS) ./scripts/web-deps | tail -1)" && \
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DARCHER_WEB_DEPS="$$deps" \
	  -DCMAKE_CROSSCOMPILING_EMULATOR="/usr/bin/node;--no-experimental-fetch" -DARCHER_BENCH=OFF -DARCHER_WERROR=$(WERROR) && \
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

# Serves the page on 127.0.0.1 (HOST=0.0.0.0 lets a phone on the same network open it).
serve:
	node web/serve.mjs $(WEB_BUILD) $(WEB_PORT) $(or $(HOST),127.0.0.1)

# The unit tests under node, native and wasm storing the same outcome, then the browser test.
test-web: web build
	cd $(WEB_BUILD) && ctest --output-on-failure -j $(JOBS)
	./scripts/web-same-outcome $(BUILD) $(WEB_BUILD)
	node web/browser-test.mjs $(WEB_BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
