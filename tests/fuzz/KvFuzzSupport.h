#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares. A target defines LLVMFuzzerTestOneInput; libFuzzer drives it in the
// fuzz build, KvFuzzReplay.cpp (every other build) feeds it the files of its seed corpus.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace KvFuzz {

// The application object of the whole run, made on first use, with the log silenced: a target
// runs thousands of inputs, and every command and answer would otherwise print its trace.
void ensureApplication();

// The input as text, decoded as the program decodes what it reads (UTF-8, invalid bytes replaced).
QString text(const uint8_t *data, size_t size);

// Ends the run like a crash when an invariant of the code under test does not hold.
void require(bool holds, const char *what, const QString &input);

} // namespace KvFuzz
