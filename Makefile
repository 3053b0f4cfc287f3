# The two commands of the README: `make run` and `make test`; `make bench` runs the benchmarks.
# `make install` (PREFIX, DESTDIR) and `make package` (the Debian package) install the program.
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
# More CTest options, such as a label to leave out: CTEST_FLAGS="--label-exclude static".
CTEST_FLAGS ?=

.PHONY: run test bench build packages format install package

packages:
	bash scripts/install-packages.sh

build: packages
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	bash scripts/run-program.sh $(BUILD)/nubireka

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600 $(CTEST_FLAGS)

bench: build
	bash bench/run-benchmarks.sh $(BUILD)

# `make install PREFIX=/usr DESTDIR=/tmp/stage` stages the installed files elsewhere.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, in the build folder; prints its path.
package: build
	bash scripts/build-package.sh $(BUILD)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
