# The two commands a new machine needs: `make run` and `make test`.
JOBS ?= $(shell nproc)

.PHONY: deps run test bench build release clean scenes

deps:
	@./scripts/install-deps.sh

release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target dustline

run: release
	./build/release/dustline $(ARGS)

build: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

test: build
	ctest --preset dev -j $(JOBS)

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target dustline dustline_bench
	./scripts/with-display.sh ./build/release/dustline_bench $(BENCH_ARGS)

asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The race scene and the bike prefabs come from tools/scenegen (docs/scene-generator.md).
scenes:
	python3 tools/scenegen/generate.py

clean:
	rm -rf build
