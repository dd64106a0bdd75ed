// How the batch tool reports an error: one line on standard error, after its name.
#pragma once

#include <exception>

#include "platform/Errors.h"

namespace orbitscope {

void Report(const std::exception& error);

// What the tool says when memory runs out.
inline constexpr const char* kOutOfMemory = "не хватает памяти";

// An error from a box's text names the option that set it.
void Report(const Exception& error);

}  // namespace orbitscope
