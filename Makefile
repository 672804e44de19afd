# The two commands: `make run` and `make test`. Both install what is missing, then build.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
WERROR ?= ON
# SANITIZE=1 builds into build-sanitize with address and undefined-behaviour checks;
# SANITIZE=thread (or any list the compiler takes) chooses the checks.
SANITIZE ?=
comma := ,

ifneq ($(SANITIZE),)
  ifeq ($(SANITIZE),1)
    SANITIZERS := address,undefined
  else
    SANITIZERS := $(SANITIZE)
  endif
  BUILD_DIR := $(BUILD_DIR)-sanitize-$(subst $(comma),-,$(SANITIZERS))
endif

# Every clone shares the compiler cache: paths are hashed relative to the clone's root.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps configure build run test bench format check-format clean

all: build

deps:
	scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DQUELVO_WERROR=$(WERROR) \
		-DQUELVO_SANITIZE=$(SANITIZERS) $(if $(SANITIZERS),-DQUELVO_BUILD_BENCH=OFF)

build: configure
	cmake --build $(BUILD_DIR)

run: build
	scripts/run-quelvo.sh $(BUILD_DIR) $(if $(EMPTY),--empty)

test: build
	scripts/run-tests.sh $(BUILD_DIR)

bench: build
	scripts/run-bench.sh $(BUILD_DIR)

format:
	scripts/check-format.sh --fix

check-format: deps
	scripts/check-format.sh

clean:
	rm -rf $(BUILD_DIR)
