# Checked builds, each in a build folder of its own (scripts/test.sh uses build-asan/ and build-fuzz/).
#
# KV_SANITIZE=ON: every target with AddressSanitizer (leak detection included) and
# UndefinedBehaviorSanitizer; a finding ends the process, so it fails the test that met it. Test time-outs
# are multiplied by KV_TEST_TIMEOUT_FACTOR, and tests run with the options and suppressions of
# tests/sanitizers/.
#
# KV_FUZZ=ON (clang): the libFuzzer targets of tests/fuzz and only what they link. Their libraries are
# compiled with fuzzer-no-link, so the code under test is covered, and with both sanitizers.
option(KV_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KV_FUZZ "Build the libFuzzer targets of tests/fuzz (clang)" OFF)

# Sanitized code runs a few times slower; waits in tests that are fine in a plain build are not there.
set(KV_TEST_TIMEOUT_FACTOR 1)

set(KV_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer -g1)

if(KV_SANITIZE AND KV_FUZZ)
    message(FATAL_ERROR "KV_SANITIZE and KV_FUZZ are separate builds: choose one per build folder")
endif()

if(KV_SANITIZE)
    # -O1 keeps stacks readable and compiles faster than the release build's -O3.
    add_compile_options(${KV_SANITIZER_FLAGS} -O1)
    add_link_options(-fsanitize=address,undefined)
    set(KV_TEST_TIMEOUT_FACTOR 3)
endif()

if(KV_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "KV_FUZZ needs clang (libFuzzer): configure with -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
    endif()
    add_compile_options(${KV_SANITIZER_FLAGS} -fsanitize=fuzzer-no-link -O1)
    add_link_options(-fsanitize=address,undefined)
    # The fuzz targets need the client's widget-free libraries and the upgrader's checks; the backend,
    # the benchmarks and the QtTest suites are not built here.
    list(APPEND KV_SKIP_DIRS devserver bench)
endif()

# What every test (and every program it starts, which inherits it) runs with under sanitizers:
# tests/sanitizers/options.env, shared with scripts/run-fuzzers.sh.
set(KV_SANITIZER_TEST_ENV)
set(KV_SANITIZER_NO_LEAK_CHECK_ENV)
if(KV_SANITIZE OR KV_FUZZ)
    set(supp ${PROJECT_SOURCE_DIR}/tests/sanitizers)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${supp}/options.env)
    file(STRINGS ${supp}/options.env lines REGEX "^[A-Z]+_OPTIONS=")
    foreach(line ${lines})
        string(REPLACE "@SUPP@" "${supp}" line "${line}")
        list(APPEND KV_SANITIZER_TEST_ENV "${line}")
        # For a test that runs QtWebEngine in its own process: LeakSanitizer's tracer crashes on
        # Chromium's threads at exit, so such a test is checked for everything but leaks. Appended to
        # the test's ENVIRONMENT, it overrides the setting above.
        if(line MATCHES "^ASAN_OPTIONS=")
            string(REPLACE "detect_leaks=1" "detect_leaks=0" line "${line}")
            set(KV_SANITIZER_NO_LEAK_CHECK_ENV "${line}")
        endif()
    endforeach()
endif()
