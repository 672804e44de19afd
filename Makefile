# The two commands: `make run` and `make test`. Both install what is missing, then build.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
WERROR ?= ON

.PHONY: all deps configure build run test bench clean

all: build

deps:
	scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQUELVO_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD_DIR)

run: build
	scripts/run-quelvo.sh $(BUILD_DIR) $(if $(EMPTY),--empty)

test: build
	scripts/run-tests.sh $(BUILD_DIR)

bench: build
	scripts/run-bench.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
