# The two commands a new machine needs: `make run` and `make test`.
JOBS ?= $(shell nproc)

PREFIX ?= /usr/local

.PHONY: deps run test bench build release clean scenes install

deps:
	@./scripts/install-deps.sh

release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target dustline

# The release build into PREFIX (bin/, share/dustline/assets, a desktop entry and icons).
install: release
	cmake --install build/release --prefix $(PREFIX)

run: release
	./build/release/dustline $(ARGS)

build: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

test: build
	ctest --preset dev -j $(JOBS)

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target dustline_bench
	./build/release/dustline_bench $(BENCH_ARGS)

asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The race scene and the bike prefabs come from tools/scenegen (docs/scene-generator.md).
scenes:
	python3 tools/scenegen/generate.py

clean:
	rm -rf build
