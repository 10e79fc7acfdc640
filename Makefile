# Everyday targets; ./test.sh and ./run.sh do the first-time set-up.
.PHONY: all test sanitize bench run install clean
PREFIX ?= /usr/local
BENCH_DATA ?= build/bench-data
BENCH_RUNS ?= 5
all:
	cmake --preset default && cmake --build --preset default
install: all
	cmake --install build/default --prefix "$(PREFIX)"
test:
	./test.sh
sanitize:
	./test.sh --sanitize
# A Release build of the benchmark programs, then the ratios to the floor
# and to the system tools on the benchmarks' data (made when missing).
bench:
	cmake --preset release && cmake --build --preset release --target dorvant-bench dorvant-listbox-bench \
	    dorvant-alternate limit_list limit_copy
	bench/ratios.sh build/release "$(BENCH_DATA)" "$(BENCH_RUNS)"
run:
	./run.sh
clean:
	rm -rf build
