BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build test run screenshots package clean

deps:
	bash scripts/install-deps.sh

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ]; then cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo; fi
	@# The package and its test install under /usr; a build made before that default is moved there.
	@grep -q '^CMAKE_INSTALL_PREFIX:PATH=/usr$$' $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=/usr

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	bash scripts/run.sh $(BUILD)

screenshots: build
	bash scripts/screenshots.sh $(BUILD)

# The Debian package, build/lumio_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
