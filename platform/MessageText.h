// A text the user typed, as an error message quotes it.
#pragma once

#include <string>
#include <string_view>

namespace orbitscope {

// Longest quoted text, in characters, before it is cut short with "…".
inline constexpr std::size_t kLongestQuoted = 40;

// The text in double quotes: bytes that are not UTF-8 written as \xNN, control characters
// likewise, and a text longer than kLongestQuoted characters cut to that length with "…".
std::string Quoted(std::string_view text);

}  // namespace orbitscope
