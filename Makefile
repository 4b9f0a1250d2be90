# Brickfall: `make play` builds and starts the game, `make test` builds and runs every test,
# then the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)

.PHONY: all deps build play test test-main test-asan bench install package clean

all: build

deps:
	@tools/install-deps

# Playing and testing install what is missing first; the other targets never do.
ifneq ($(filter play test test-main test-asan test-fuzz,$(MAKECMDGOALS)),)
NEEDS_DEPS := deps
endif

$(BUILD)/CMakeCache.txt: | $(NEEDS_DEPS)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(NEEDS_DEPS) $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

play: build
	cd $(BUILD)/game && ./brickfall

test-main: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/CMakeCache.txt: | $(NEEDS_DEPS)
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DBRICKFALL_SANITIZE=ON

test-asan: $(NEEDS_DEPS) $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# Every reader of outside input under libFuzzer (clang), seeded from the generated data: a short
# run of each target in `make test`, a long one in `make fuzz`.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 20
.PHONY: fuzz test-fuzz
$(FUZZ_BUILD)/CMakeCache.txt: | $(NEEDS_DEPS)
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DBRICKFALL_FUZZ=ON -DBRICKFALL_TESTS=OFF -DBRICKFALL_BENCH=OFF -DBRICKFALL_DATA=OFF

test-fuzz: build $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	tools/run-fuzz $(FUZZ_BUILD) $(BUILD)/game $(FUZZ_SECONDS)

fuzz:
	$(MAKE) test-fuzz FUZZ_SECONDS=600

test: test-main test-asan test-fuzz test-playtest

# The long soak: random input for a million frames under the sanitizers. A failing run keeps its
# journal in $(ASAN_BUILD)/tests and names it.
SOAK_FRAMES ?= 1000000
.PHONY: soak
soak: $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target test_soak
	cd $(ASAN_BUILD)/tests && \
	  BRICKFALL_SOAK_FRAMES=$(SOAK_FRAMES) \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ./test_soak --gtest_filter=Soak.RandomInputKeepsEveryFrameSane

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && (cd $(BUILD)/game && "$(CURDIR)/$$b"); done

# What the real program costs in a real window under Xvfb: CPU per second in the menu and in play,
# peak memory and the time to the first menu frame, against their targets (bench/cost/run-cost.sh),
# and the still menu at 640x480 with music and without it;
# then the time from a pointer move to the paddle on the screen in each input order
# (bench/cost/run-latency.sh). Both run, and a missed target of either fails.
.PHONY: cost
cost: build
	status=0; \
	bench/cost/run-cost.sh $(BUILD)/game/brickfall $(CURDIR)/$(BUILD)/cost || status=1; \
	COST_ARGS=--no-music COST_RUNS=fullscreen-640x480-sharp \
	  bench/cost/run-cost.sh $(BUILD)/game/brickfall $(CURDIR)/$(BUILD)/cost-no-music || status=1; \
	bench/cost/run-latency.sh $(BUILD)/game/brickfall $(BUILD)/bench/latency $(CURDIR)/$(BUILD)/latency || status=1; \
	exit $$status

# The computer player on every level of every shipped set, PLAYTEST_RUNS runs a level with
# different seeds of the game's random numbers: a line of figures a level and a summary
# (docs/levels.md); fails when a level was never cleared.
PLAYTEST_RUNS ?= 3
.PHONY: playtest test-playtest
playtest: build
	$(BUILD)/game/brickfall --playtest --runs=$(PLAYTEST_RUNS)

# In `make test` the computer player plays every shipped level once, with the first run's seed
# (the same every time: the game's clock and random numbers are its own): about 100 s on a core.
test-playtest: build
	$(BUILD)/game/brickfall --playtest --runs=1

PREFIX ?= /usr/local

install: build
	cmake --install $(BUILD) --prefix $(PREFIX) --strip

# The Debian packages of debian/, built from a clean copy of the sources and passed through
# lintian (tools/build-debian); they land in $(BUILD)/debian. DEB_BUILD_OPTIONS=nocheck skips
# the package build's own run of the tests.
package:
	DEB_BUILD_OPTIONS="$(DEB_BUILD_OPTIONS) parallel=$(JOBS)" tools/build-debian $(BUILD)/debian

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
