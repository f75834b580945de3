# Entry points for a fresh Debian 12 machine: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

# The sanitizer build: AddressSanitizer and UndefinedBehaviorSanitizer stop a
# test at its first report, so any report fails the run. LeakSanitizer's
# suppressions name third-party libraries only. The web engine frees some of
# its own objects with a sized delete of another size (inside the library,
# when a page closes), so that one check is off.
SANITIZE_BUILD ?= $(BUILD)-asan
SANITIZE_ENV = ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:new_delete_type_mismatch=0 \
	UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-suppressions.txt:print_suppressions=0

.PHONY: deps build run test test-sanitize bench format clean

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

run: build
	./$(BUILD)/velmora/velmora

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	$(SANITIZE_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j$(JOBS)

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH=ON
	cmake --build $(BUILD)-bench -j$(JOBS)
	./bench/run-all.sh $(BUILD)-bench

# Formats the C++ sources with .clang-format (generated tables excepted).
format: deps
	./scripts/format.sh

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(SANITIZE_BUILD)
