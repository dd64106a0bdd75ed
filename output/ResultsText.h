// The results list as a text file: one line per line, UTF-8, each ended by a line feed.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace orbitscope {

void WriteResultsText(std::ostream& out, std::span<const std::string> lines);

}  // namespace orbitscope
