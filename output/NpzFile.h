// NumPy's .npz: a zip of .npy arrays, each stored as NumPy writes one (format 1.0, C order),
// written with libzip and read back for a replay. The writer's entries carry one fixed time,
// so that the same arrays make the same bytes.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "output/PeriodMapPng.h"

namespace orbitscope {

// One array: its name in the archive (without ".npy"), its NumPy type ("|u1", "<u4", "<f8",
// "<U12"), its shape and its data as the .npy file holds it.
struct NpyArray {
    std::string name;
    std::string type;
    std::vector<std::uint64_t> shape;
    std::string data;

    bool operator==(const NpyArray&) const = default;
};

// The most bytes a header of WriteNpz's takes: data with this room to spare becomes its file
// without being moved.
inline constexpr std::size_t kNpyHeaderRoom = 256;

// Texts as a NumPy array of strings, rows × columns of them in row order. Raises Exception for
// a text that is not UTF-8.
NpyArray TextArray(std::string name, const std::vector<std::string>& texts, std::uint64_t rows,
                   std::uint64_t columns);

// The texts of an array of strings, in row order; raises MapFileError when it is none.
std::vector<std::string> TextsOf(const NpyArray& array);

// Raises Exception when the archive cannot be made. The arrays are taken, so that each becomes
// its file where it lies.
void WriteNpz(std::ostream& out, std::vector<NpyArray> arrays);

// The most bytes the array `name`'s data may have, given the arrays read before it.
using NpyLimit =
    std::function<std::uint64_t(const std::string& name, const std::vector<NpyArray>& before)>;

// Reads the arrays of the archive at `path`, in its order. Each entry's size is checked against
// `limit` before its bytes are taken; raises MapFileError for a file that is no archive of .npy
// arrays as WriteNpz writes them, or damaged; RunStopped once `stopRequested` is set.
std::vector<NpyArray> ReadNpz(const std::string& path, const NpyLimit& limit,
                              const std::atomic<bool>* stopRequested = nullptr);

// The same over bytes in memory.
std::vector<NpyArray> ReadNpzBytes(const std::string& bytes, const NpyLimit& limit);

}  // namespace orbitscope
