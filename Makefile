# Two commands: `make run` and `make test`. Both install what is missing (as root) and build.
PACKAGES := build-essential cmake pkg-config libsdl2-dev libxmp-dev libchafa-dev libpng-dev libgtest-dev libbenchmark-dev \
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
# The libretro core: the libretro API's header to build it, RetroArch to test it under.
LIBRETRO_PACKAGES := retroarch retroarch-dev
# Used by the tests only: a second MOD player to read the generated tune; a second reader of a
# sound file streamed to a pipe; an X server of their own, a tool to drive and close a window from
# outside, and a window manager (a full-screen window takes the screen's size only with one);
# a second compiler for the installed headers; groff to render the manual pages; the libretro
# core's.
TEST_PACKAGES := openmpt123 sox xvfb xdotool openbox $(LIBRETRO_PACKAGES) clang groff-base
# Used by the benchmarks only: FFmpeg's command line, the peer of the MP4 benchmark.
BENCH_PACKAGES := ffmpeg
# The Debian packages: lintian checks them, desktop-file-validate the desktop entry, dpkg-dev
# gives the hardening flags and the shared-library scan; the package tests build a Debian root
# with debootstrap and look up libraries with dpkg.
PACKAGE_PACKAGES := dpkg-dev lintian desktop-file-utils debootstrap man-db groff-base xvfb
# The package tests' Debian root, made once and kept outside the work tree.
DEBIAN_ROOT ?= $(HOME)/.cache/glimo/debian-root
# The fuzz build: clang and its libFuzzer runtime, and dpkg-dev to unpack libxmp's source package.
FUZZ_PACKAGES := clang libclang-rt-14-dev dpkg-dev
FUZZ_SECONDS ?= 60
# libxmp built with the fuzzer's instrumentation, once, kept outside the work tree as the web's
# libraries are.
FUZZ_DEPS_DIR ?= $(HOME)/.cache/glimo/fuzz-deps
# The web build: emscripten, the source packages of SDL2 and libxmp (dpkg-dev unpacks them),
# Chromium and npm for the browser test.
WEB_PACKAGES := emscripten dpkg-dev chromium python3
# The Windows build: MinGW-w64's compilers of the posix thread model, zlib built for it, nasm
# for FFmpeg's assembly, dpkg-dev to unpack the source packages of the rest, zip for the
# archive; wine, an X server and xdotool for its tests.
WINDOWS_PACKAGES := mingw-w64 g++-mingw-w64-x86-64-posix libz-mingw-w64-dev nasm dpkg-dev zip wine wine64 xvfb xdotool python3
JOBS ?= $(shell nproc)
# SDL2 and libxmp for WebAssembly, built once and kept outside the work tree, so a fresh clone
# (CI's) and `make clean` keep them.
WEB_DEPS_DIR ?= $(HOME)/.cache/glimo/web-deps
EMSCRIPTEN_VERSION = $(shell emcc -dumpversion 2>/dev/null)
# SDL2, libxmp, libpng and FFmpeg for Windows, the same way, per compiler version.
WINDOWS_DEPS_DIR ?= $(HOME)/.cache/glimo/windows-deps
MINGW_VERSION = $(shell x86_64-w64-mingw32-gcc-posix -dumpfullversion 2>/dev/null)
VERSION := $(shell sed -n 's/^project.glimo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
export NODE_PATH := /usr/share/nodejs

# install: everything under PREFIX, from a build configured for it (build-install/).
# gallery: the gallery's pictures into docs/gallery/ and docs/library.md; routine-timings: the
# routines' benchmark figures into docs/routine-timings.md.
# package: the two Debian packages into dist/; package-test: their tests.
.PHONY: package package-test uninstall libretro run test deps test-deps program build install gallery routine-timings sanitize sanitize-show tsan fuzz bench clean web web-deps web-sources web-serve web-test \
  windows windows-deps windows-test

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

# The program alone (with its video module and the tune), or everything (tests, benchmarks,
# tools), each with a short progress line in place of make's own output.
program: deps
	@tools/build.sh $(JOBS) glimo

build: deps
	@tools/build.sh $(JOBS)

# The libretro core (build/glimo_libretro.so, with glimo_libretro.info beside it).
libretro:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="retroarch-dev"
	@cmake --preset default >/dev/null
	@tools/build.sh $(JOBS) glimo_libretro

# "No sound" at the menu (or no input there) and Ctrl-C are the user's way out, which the program
# has said itself: no make error line for them. Any other failure is make's failure.
run: program
	@./build/glimo $(ARGS) || { status=$$?; [ $$status = 2 ] || [ $$status = 130 ] || exit $$status; }

test:
	@$(MAKE) --no-print-directory build EXTRA_PACKAGES="$(TEST_PACKAGES)"
	ctest --preset default -j $(JOBS)
	@$(MAKE) --no-print-directory web-test

# For contributors: the same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(TEST_PACKAGES)"
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# The whole show in virtual time from the sanitizer build, recording a sound file, in a window
# on an X server of its own (SDL's plain X11 drawing); then a few live seconds in a window on
# a server with GLX, where Mesa's driver needs the full stacks of .ci/lsan.supp.
sanitize-show:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(TEST_PACKAGES)"
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS) --target glimo
	LSAN_OPTIONS=suppressions=$(CURDIR)/.ci/lsan.supp SDL_AUDIODRIVER=dummy \
	  xvfb-run -a -s "-nolisten tcp -extension GLX" \
	  build-sanitize/glimo --fast --video=window --wav=build-sanitize/show.wav build-sanitize/Dorp.mod </dev/null
	ASAN_OPTIONS=fast_unwind_on_malloc=0 LSAN_OPTIONS=suppressions=$(CURDIR)/.ci/lsan.supp SDL_AUDIODRIVER=dummy \
	  xvfb-run -a -s "-nolisten tcp" \
	  build-sanitize/glimo --key-at=1 build-sanitize/Dorp.mod </dev/null

# A short libFuzzer run on the music kit's module checks and libxmp's loader behind them (both
# instrumented), from the default tune and the kit's test modules; what it finds stays in
# build-fuzz/corpus for the next run.
fuzz:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(FUZZ_PACKAGES)"
	xmp=$$(tests/fuzz/libxmp.sh $(FUZZ_DEPS_DIR) $(JOBS)) && cmake --preset fuzz -DGLIMO_FUZZ_XMP="$$xmp" >/dev/null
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
	ctest --preset tsan -j $(JOBS)

bench:
	@$(MAKE) --no-print-directory build EXTRA_PACKAGES="$(BENCH_PACKAGES)"
	./build/glimo_bench

# A build of its own, Release and without the tests. The programs find the video module and
# their data files from their own place, so the prefix may be moved later, and DESTDIR=...
# stages the install (cmake --install takes it from the environment).
PREFIX ?= /usr/local
install: deps
	cmake -S . -B build-install -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DGLIMO_BENCH=OFF >/dev/null
	cmake --build build-install -j $(JOBS) --target glimo_package_files
	cmake --install build-install

# Removes what the last `make install` put under its prefix (build-install/install_manifest.txt),
# and the folders that leaves empty.
uninstall:
	@test -f build-install/install_manifest.txt || { echo "No install to remove (build-install/install_manifest.txt)"; exit 1; }
	@tr '\n' '\0' <build-install/install_manifest.txt | xargs -0 rm -f
	@prefix=$$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' build-install/CMakeCache.txt); \
	  sed 's|/[^/]*$$||' build-install/install_manifest.txt | sort -ru | while read -r d; do \
	    while [ "$$d" != "$$prefix" ] && [ "$${d#$$prefix/}" != "$$d" ] && rmdir "$$d" 2>/dev/null; do d=$${d%/*}; done; \
	  done; echo "Removed the install under $$prefix"

# The programs and the library as Debian packages, from a build of their own: installed under
# /usr (the programs under /usr/games), built with Debian's hardening flags and without the tests
# and benchmarks; then lintian, which must find no error and no warning.
package: deps
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(PACKAGE_PACKAGES)"
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	  CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	  cmake -S . -B build-package -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
	    -DGLIMO_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
	cmake --build build-package -j $(JOBS) --target glimo_package_files
	rm -f build-package/*.deb && cd build-package && cpack >/dev/null
	mkdir -p dist && rm -f dist/*.deb && cp build-package/*.deb dist/
	desktop-file-validate build-package/packaging/glimo.desktop
	lintian --fail-on error,warning dist/*.deb

# The packages unpacked and installed: unpacked anywhere, their programs make the build's
# outputs; their dependencies cover what a window run loads; in a minimal Debian root (made once
# under DEBIAN_ROOT; that test is skipped where it cannot be made, without root) they install,
# run and build an example.
package-test: package
	cmake --build build-package -j $(JOBS) --target test_package
	GLIMO_DEBIAN_ROOT=$(DEBIAN_ROOT) build-package/packaging/test_package

# Each page a third of a second before its end, when its animation is over, and docs/library.md:
# the same bytes on every machine, as the gallery runs in virtual time (a test holds the
# repository's copies to what this makes).
gallery: build
	rm -rf docs/gallery && mkdir -p docs/gallery
	SDL_AUDIODRIVER=dummy ./build/glimo-gallery --fast --video=none $$(./build/gallery/make_gallery_doc shots docs/gallery) </dev/null
	./build/gallery/make_gallery_doc doc gallery/library.md.in docs/library.md gallery \
	  add2/vgamax.h add2/text.h add2/shapes.h add2/vector.h

# The time of one call of each routine, this machine's own figures, into a file of their own.
routine-timings: build
	./build/glimo_bench --benchmark_filter='^BM_Routine/' --benchmark_format=json >build/routines.json
	./build/gallery/make_gallery_doc timings build/routines.json docs/routine-timings.md

# --- The show in a web page ---

# apt-get source needs a deb-src line for the suite the machine runs.
web-sources:
	web/deb-src.sh

web-deps:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(WEB_PACKAGES)"
	@command -v npm >/dev/null || $(MAKE) --no-print-directory deps EXTRA_PACKAGES=npm
	@if [ ! -f $(WEB_DEPS_DIR)/emscripten-$(EMSCRIPTEN_VERSION)/done-libxmp ]; then $(MAKE) --no-print-directory web-sources; fi
	web/deps.sh $(WEB_DEPS_DIR) $(JOBS)

# The default tune, from the score in tools/, made by a native build of its composer.
build-web/Dorp.mod: tools/make_dorp.cpp tools/modwriter.h
	@mkdir -p build-web/tools
	c++ -std=c++20 -O1 -I. tools/make_dorp.cpp -o build-web/tools/make_dorp
	build-web/tools/make_dorp $@

# The gallery's palette and font, made the same way.
build-web/sunset.pal: gallery/make_data.cpp gallery/palette.cpp gallery/palette.h pc/rom_font_8x16.cpp
	@mkdir -p build-web/tools
	c++ -std=c++20 -O1 -I. gallery/make_data.cpp gallery/palette.cpp pc/rom_font_8x16.cpp -o build-web/tools/make_gallery_data
	build-web/tools/make_gallery_data build-web

web: web-deps build-web/Dorp.mod build-web/sunset.pal
	emcmake cmake -S web -B build-web -DGLIMO_WEB_DEPS=$(WEB_DEPS_DIR)/emscripten-$(EMSCRIPTEN_VERSION) >/dev/null
	cmake --build build-web -j $(JOBS)
	@cd build-web && for f in index.html page.css page.js sw.js glimo.js glimo.wasm glimo.data; do \
	  echo $$(wc -c <$$f) $$(gzip -c $$f | wc -c); done | \
	  awk '{ n += $$1; z += $$2 } END { printf "The page downloads %d bytes (%.0f KiB), %d with gzip (%.0f KiB)\n", n, n / 1024, z, z / 1024 }'

# The page at http://127.0.0.1:8000/ (PORT=... for another port).
PORT ?= 8000
web-serve: web
	@echo "Serving the show at http://127.0.0.1:$(PORT)/  (Ctrl-C stops)"
	cd build-web && python3 -m http.server $(PORT) --bind 127.0.0.1

# The probe in WebAssembly against the native one, then the page in headless Chromium.
web-test: build web
	cd tests/web && npm ci --no-audit --no-fund --silent
	GLIMO_NATIVE_PROBE=$(CURDIR)/build/frame_probe GLIMO_WEB_BUILD=$(CURDIR)/build-web \
	  GLIMO_GALLERY_DOTS=$(CURDIR)/build/gallery/gallery_dots node --test --test-concurrency=1 tests/web/

# --- The show on Windows ---

windows-deps:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(WINDOWS_PACKAGES)"
	@if [ ! -f $(WINDOWS_DEPS_DIR)/mingw-$(MINGW_VERSION)/done-ffmpeg ]; then $(MAKE) --no-print-directory web-sources; fi
	windows/deps.sh $(WINDOWS_DEPS_DIR) $(JOBS)

# The data files (the tune, the gallery's palette and font), made by native builds of their tools.
build-windows/data/Dorp.mod: tools/make_dorp.cpp tools/modwriter.h
	@mkdir -p build-windows/tools build-windows/data
	c++ -std=c++20 -O1 -I. tools/make_dorp.cpp -o build-windows/tools/make_dorp
	build-windows/tools/make_dorp $@
build-windows/data/sunset.pal: gallery/make_data.cpp gallery/palette.cpp gallery/palette.h pc/rom_font_8x16.cpp
	@mkdir -p build-windows/tools build-windows/data
	c++ -std=c++20 -O1 -I. gallery/make_data.cpp gallery/palette.cpp pc/rom_font_8x16.cpp -o build-windows/tools/make_gallery_data
	build-windows/tools/make_gallery_data build-windows/data

# glimo.exe and glimo-gallery.exe, and the zip of them with their data, the README and the
# licences of everything linked in.
windows: windows-deps build-windows/data/Dorp.mod build-windows/data/sunset.pal
	cmake -S windows -B build-windows -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/windows/toolchain.cmake \
	  -DGLIMO_WINDOWS_DEPS=$(WINDOWS_DEPS_DIR)/mingw-$(MINGW_VERSION) >/dev/null
	cmake --build build-windows -j $(JOBS)
	windows/zip.sh build-windows $(WINDOWS_DEPS_DIR)/mingw-$(MINGW_VERSION) dist/glimo-$(VERSION)-win64.zip

# The Windows programs under wine, on an X server of their own, against the native ones.
windows-test: build windows
	xvfb-run -a -s "-nolisten tcp" windows/test.sh build build-windows/glimo-$(VERSION)-win64

clean:
	rm -rf build build-sanitize build-tsan build-fuzz build-web build-install build-package build-windows dist
