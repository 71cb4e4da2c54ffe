# Two commands: `make run` and `make test`. Both install what is missing (as root) and build.
PACKAGES := build-essential cmake pkg-config libsdl2-dev libxmp-dev libpng-dev libgtest-dev libbenchmark-dev
# Used by the tests only: a second MOD player to read the generated tune; an X server of their
# own and a tool to close a window from outside.
TEST_PACKAGES := openmpt123 xvfb xdotool
# The fuzz build: clang and its libFuzzer runtime.
FUZZ_PACKAGES := clang libclang-rt-14-dev
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)

.PHONY: run test deps test-deps build sanitize sanitize-show tsan fuzz bench clean

deps:
	@missing=""; for p in $(PACKAGES) $(EXTRA_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing >/dev/null; \
	  else \
	    echo "Missing packages. Run:  sudo apt-get install$$missing"; exit 1; \
	  fi; \
	fi

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

run: build
	./build/glimo $(ARGS)

test:
	@$(MAKE) --no-print-directory build EXTRA_PACKAGES="$(TEST_PACKAGES)"
	ctest --preset default

# For contributors: the same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(TEST_PACKAGES)"
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize

# The whole show in virtual time from the sanitizer build, recording a sound file, in a window
# on an X server of its own (SDL's plain X11 drawing: see .ci/lsan.supp on GLX drivers).
sanitize-show:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(TEST_PACKAGES)"
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS) --target glimo
	LSAN_OPTIONS=suppressions=$(CURDIR)/.ci/lsan.supp SDL_AUDIODRIVER=dummy \
	  xvfb-run -a -s "-nolisten tcp -extension GLX" \
	  build-sanitize/glimo --fast --video=window --wav=build-sanitize/show.wav build-sanitize/Dorp.mod </dev/null

# A short libFuzzer run on the music kit's module checks and loader, from the default tune and
# the kit's test modules; what it finds stays in build-fuzz/corpus for the next run.
fuzz:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(FUZZ_PACKAGES)"
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	rm -rf build-fuzz/seeds && mkdir -p build-fuzz/seeds build-fuzz/corpus
	build-fuzz/make_dorp build-fuzz/seeds/Dorp.mod
	build-fuzz/make_seeds build-fuzz/seeds
	build-fuzz/fuzz_module -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	  -artifact_prefix=build-fuzz/ build-fuzz/corpus build-fuzz/seeds

tsan:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(TEST_PACKAGES)"
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan

bench: build
	./build/glimo_bench

clean:
	rm -rf build build-sanitize build-tsan build-fuzz
