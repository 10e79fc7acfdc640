# Everyday targets; ./test.sh and ./run.sh do the first-time set-up.
.PHONY: all test sanitize bench run install clean
PREFIX ?= /usr/local
all:
	cmake --preset default && cmake --build --preset default
install: all
	cmake --install build/default --prefix "$(PREFIX)"
test:
	./test.sh
sanitize:
	./test.sh --sanitize
bench:
	cmake --preset release && cmake --build --preset release --target dorvant-bench dorvant-listbox-bench
run:
	./run.sh
clean:
	rm -rf build
