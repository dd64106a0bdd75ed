// The entry point every fuzz target defines, as libFuzzer calls it: one input, 0 returned.
// A crash, a sanitizer's report or an exception that escapes is the target's finding.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
