# Archer Arena: `make play` to play, `make test` to run every test (plain and sanitized).
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)

.PHONY: play test build build-sanitize deps bench clean

deps:
	./scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

build-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DARCHER_SANITIZE=ON -DARCHER_BENCH=OFF
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

play: build
	./$(BUILD)/archer-arena

test: build build-sanitize
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD)/bench/archer-bench

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
