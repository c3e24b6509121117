# Two commands for a new machine: `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
# Development settings (server address, signing salt, purchase keys).
export SWIPEQUEST_SETTINGS ?= $(CURDIR)/config/development.json

.PHONY: deps build run test test-asan bench format clean

deps:
	./scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

# The game in a window against the local game server (started and stopped here);
# without a display, 30 simulated minutes against it instead.
run: build
	BUILD=$(BUILD) ./scripts/run-local-game

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSWIPEQUEST_SANITIZE=ON -DSWIPEQUEST_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/swipequest-bench-*; do echo "== $$b"; $$b; done

# clang-format (.clang-format) over the C++ files changed since FORMAT_BASE,
# or over FILES; untouched files keep their layout.
FORMAT_BASE ?= main
format: deps
	@files="$(FILES)"; \
	if [ -z "$$files" ]; then \
	  files=$$( { git diff --name-only --diff-filter=AMR $(FORMAT_BASE) -- '*.cpp' '*.h'; \
	              git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u); \
	fi; \
	for f in $$files; do [ -f "$$f" ] && echo "format: $$f" && clang-format -i "$$f"; done; true

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
