/*
 * Prints errors through two overloads picked by the argument's static type, so only a handler that
 * catches Exception itself gets the option's name.
 */
#include "batch/ErrorLine.h"

#include <iostream>

#include "batch/BatchOptions.h"

namespace orbitscope {

void Report(const std::exception& error) {
    std::cerr << "orbitscope-batch: " << error.what() << '\n';
}

void Report(const Exception& error) {
    std::cerr << "orbitscope-batch: ";
    if (const std::optional<Box> box = error.FromBox()) std::cerr << OptionOf(*box) << ": ";
    std::cerr << error.what() << '\n';
}

}  // namespace orbitscope
