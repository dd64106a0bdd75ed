// Shortest round-trip texts of doubles, remembered: a scan's points repeat their coordinates
// (y along a row, x from row to row), so most numbers of its CSV are copied, not formatted.
#pragma once

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace orbitscope {

class DoubleTexts {
  public:
    static constexpr std::size_t kLongest = 24;

    // Writes the text of `value` at `at`, which has room for kLongest characters.
    char* Put(char* at, double value) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        Entry& entry = entries_[(bits * 0x9E3779B97F4A7C15u) >> (64 - kIndexBits)];
        if (entry.length == 0 || entry.bits != bits) {
            entry.bits = bits;
            entry.length = static_cast<std::uint8_t>(
                std::to_chars(entry.text, entry.text + kLongest, value).ptr - entry.text);
        }
        std::memcpy(at, entry.text, kLongest);  // the whole entry: one fixed-size copy
        return at + entry.length;
    }

  private:
    static constexpr int kIndexBits = 12;  // room for a row of a fine grid, and its y
    struct Entry {
        std::uint64_t bits = 0;
        std::uint8_t length = 0;  // 0: empty
        char text[kLongest] = {};
    };
    std::array<Entry, std::size_t{1} << kIndexBits> entries_{};
};

}  // namespace orbitscope
