# The two commands of the README: `make run` and `make test`; `make bench` runs the benchmarks.
# `make install` (PREFIX, DESTDIR) and `make package` (the Debian package) install the program.
# Each command installs the packages of its own purpose (scripts/packages/) and builds what it
# needs: the program alone for `run`, the program and its installed files for `install` and
# `package`; `test` and `bench` switch on their own parts of the tree as well.
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
JOBS ?= $(shell nproc)
# Where `make test-debian13` keeps its Debian 13 root file system while it runs.
DEBIAN13_FOLDER ?= $(BUILD)-debian13
PREFIX ?= /usr/local
# More CTest options, such as a label to leave out: CTEST_FLAGS="--label-exclude static".
CTEST_FLAGS ?=

.PHONY: run test test-debian13 bench program build packages format install package

# Every package of every purpose, as CI installs them before it takes note of the machine.
packages:
	bash scripts/install-packages.sh program package tests bench debian13

# The program alone; tests and benchmarks stay as the build tree has them.
program:
	bash scripts/install-packages.sh program
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target nubireka

# The program and what is installed with it.
build: program
	cmake --build $(BUILD) -j $(JOBS) --target nubireka_install_files

run: program
	bash scripts/run-program.sh $(BUILD)/nubireka

test:
	bash scripts/install-packages.sh program package tests
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DNUBIREKA_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600 $(CTEST_FLAGS)

# `make test` once more on a fresh Debian 13, in a root file system of its own that is removed
# afterwards (scripts/debian13-test.sh); mmdebstrap is all it installs on this machine.
test-debian13:
	bash scripts/install-packages.sh debian13
	bash scripts/debian13-test.sh $(DEBIAN13_FOLDER) JOBS="$(JOBS)" CTEST_FLAGS="$(CTEST_FLAGS)"

bench:
	bash scripts/install-packages.sh program bench
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DNUBIREKA_BENCHMARKS=ON
	cmake --build $(BUILD) -j $(JOBS) --target nubireka nubireka_benchmarks
	bash bench/run-benchmarks.sh $(BUILD)

# `make install PREFIX=/usr DESTDIR=/tmp/stage` stages the installed files elsewhere.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, in the build folder; prints its path.
package: build
	bash scripts/install-packages.sh package
	bash scripts/build-package.sh $(BUILD)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
