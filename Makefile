# make run   - install missing Debian packages, build, start Vadoz_Soft
# make test  - check that no folder includes from a layer above its own, that every source
#              folder has its layer and that no source file is over 1,500 lines, install
#              missing Debian packages, build, run every test: the normal build's, then the
#              sanitizer build's (AddressSanitizer and UndefinedBehaviorSanitizer on every
#              test without a window, plus a short real fuzzing run of every fuzz target
#              from its checked-in seeds with a fixed seed, the same inputs in every run),
#              then the ThreadSanitizer build's tests of the threaded code (each stage's
#              tests run beside the next stage's build at the lowest priority, the fuzz
#              runs beside the ThreadSanitizer tests), and print each stage's
#              build and test time and its ten slowest tests. The stages alone: make
#              test-main, test-asan, test-tsan.
# make gallery - build and run the window gallery at 1600 x 1000 and 1366 x 768: every
#              window pictured in build/gallery/<size>/ and checked, a verdict per window.
# make fuzz  - build the sanitizer build's fuzz targets and fuzz each for FUZZ_RUN_SECONDS,
#              JOBS at a time, with random seeds, growing the corpora in build-asan/fuzz-work/:
#              a table of what each did, and a failure for any crash, leak, time-out or
#              sanitizer report.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
# Tests run three to a core: most of a test's time is a link's or a window's wait (measured
# on two cores, the window tests keep the cores a little over half busy at three to a core,
# a quarter at one), so one test to a core leaves the machine idle most of the run.
TEST_JOBS  ?= $(shell echo $$(( $(JOBS) * 3 )))
# Fuzz runs at a time: each keeps a core busy.
FUZZ_JOBS  ?= $(JOBS)
CMAKE_GEN  := -G Ninja
CLANG      := CC=clang-16 CXX=clang++-16
# Inputs run per fuzz target in `make test` (a fixed seed and count: what it finds, every
# run finds).
FUZZ_RUNS ?= 10000
# Seconds of fuzzing per fuzz target in `make fuzz`.
FUZZ_RUN_SECONDS ?= 60
# The test programs whose tests start threads (links, keep-alive, device, log, threads);
# the fault soak takes about half a minute there too, its time being the links' time-outs.
TSAN_TESTS := platform_tests app_tests comm_tests comm_sim_tests device_tests device_sim_tests hwconfig_sim_tests param_sim_tests main_tests scope_tests encfwtool_tests encfwtool_sim_tests main_sim_tests scope_sim_tests soak_tests gaintuning_sim_tests motion_sim_tests tools_sim_tests analysis_sim_tests
# The normal build builds only the window tests, the slow ones (whole firmware updates,
# tens of seconds even optimised) and the fault soak of the links (about a minute of the
# links' real time-outs): every other test without a window runs in the sanitizer build,
# so compiling it a second time here would only cost time (on two cores about ten
# minutes). The program and the libraries are built here; the benchmarks only by
# `make bench`.
MAIN_TESTS := ui_tests gallery_tests ui_peer_tests encfwtool_ui_tests encfwtool_ui_slow_tests encfwtool_slow_tests soak_tests
# Python loads these libraries itself; an instrumented library cannot go into an
# uninstrumented interpreter, so they are tested in the normal build only.
ASAN_EXCLUDE := ^(plantsim_peer_|tunecalc_ctypes_peer|AnalysisPeer\..*ThroughCtypes)

.PHONY: deps layers configure build run test test-main test-asan test-tsan asan-build tsan-build \
	run-tests-main run-tests-asan run-tests-sanitizer run-tests-fuzz run-tests-tsan versions bench fuzz gallery clean
# The stages share the machine's cores through their own -j; run them one after another.
.NOTPARALLEL:

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DVADOZ_TEST_ONLY=$(MAIN_TESTS)"

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/bin && ./Vadoz_Soft

test-main: build run-tests-main

run-tests-main:
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS) --timeout 300

# The sanitizer builds are configured afresh when this file changes (the compiler it names
# among them): a cache keeps the compiler it was first made with.
$(ASAN_BUILD)/build.ninja: Makefile | deps
	$(CLANG) cmake --fresh -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVADOZ_SANITIZE=ON \
	  -DVADOZ_BUILD_UI=OFF -DVADOZ_BUILD_BENCH=OFF -DVADOZ_FUZZ_RUNS=$(FUZZ_RUNS)

# Findings inside outside libraries (Graphviz and what it loads) are suppressed by name;
# the files say which and why.
ASAN_OPTS = detect_leaks=1:suppressions=$(CURDIR)/tests/support/asan.supp
LSAN_OPTS = suppressions=$(CURDIR)/tests/support/lsan.supp

asan-build: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-asan: asan-build run-tests-asan

# The sanitizer build's tests, then its fuzz runs (FUZZ_JOBS at a time, each keeps a core
# busy).
run-tests-asan: run-tests-sanitizer run-tests-fuzz

run-tests-sanitizer:
	cd $(ASAN_BUILD) && ASAN_OPTIONS=$(ASAN_OPTS) LSAN_OPTIONS=$(LSAN_OPTS) \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(TEST_JOBS) -L 'core|sim|peer' -E '$(ASAN_EXCLUDE)' --timeout 300

run-tests-fuzz:
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(FUZZ_JOBS) -L fuzz

$(TSAN_BUILD)/build.ninja: Makefile | deps
	$(CLANG) cmake --fresh -S . -B $(TSAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVADOZ_TSAN=ON \
	  -DVADOZ_BUILD_UI=OFF -DVADOZ_BUILD_BENCH=OFF -DVADOZ_WITH_LIBS=OFF "-DVADOZ_TEST_ONLY=$(TSAN_TESTS)"

tsan-build: deps $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS)

test-tsan: tsan-build run-tests-tsan

run-tests-tsan:
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --output-on-failure -j $(TEST_JOBS) --timeout 300

# Which folder may include which, every source folder placed, no source file over 1,500
# lines (docs/ARCHITECTURE.md, "The folders' layers"): checked before anything is built,
# in about a second. Its include reader is a python3 script, a listed package.
layers: deps
	@bash scripts/check-layers.sh

# The three stages one after another, each stage's tests beside the next stage's build at
# the lowest priority and the fuzz runs beside the ThreadSanitizer tests
# (scripts/test-stages.sh says why): the same tests as test-main, test-asan and test-tsan,
# in less time, with a table of each stage's build and test time and its slowest tests.
test: layers versions
	@MAKE="$(MAKE)" BUILD="$(BUILD)" JOBS="$(JOBS)" bash scripts/test-stages.sh

# The window gallery at both screen sizes: pictures in $(BUILD)/gallery/<size>/, one
# verdict line per window (the same two runs `make test` makes through ctest).
gallery: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target gallery_tests
	cd $(BUILD) && ctest --output-on-failure -V -L gallery -j $(JOBS) --timeout 300

# The versions of the peers the tests talk to, so a failure elsewhere is easy to read.
versions: deps
	@bash scripts/peer-versions.sh

# Every benchmark program runs; the target fails when any of them reported an error, or
# wrote its log or settings into the program's folder (a test program running meanwhile
# would take that for its own write).
bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@st=0; stamp=$$(mktemp); \
	for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b || { echo "== $$b FAILED"; st=1; }; \
	  w=$$(find $(BUILD)/bin/APP.ini $(BUILD)/bin/Log -newer $$stamp 2>/dev/null); \
	  if [ -n "$$w" ]; then echo "== $$b wrote into the program folder: $$w"; st=1; touch $$stamp; fi; \
	done; rm -f $$stamp; exit $$st

# The tests' sanitizer options; the corpora outlive the run, the seeds in fuzz/corpus/ are
# only read.
fuzz: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target fuzz_targets
	ASAN_OPTIONS=$(ASAN_OPTS) LSAN_OPTIONS=$(LSAN_OPTS) UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  bash scripts/fuzz-run.sh $(ASAN_BUILD) $(FUZZ_RUN_SECONDS) $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD)
