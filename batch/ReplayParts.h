// What the replays of a picture and of a data file share: their statuses and messages, the
// grid a run's stored inputs give, and the options that make its maps again.
#pragma once

#include <atomic>
#include <cstdint>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "batch/BatchOptions.h"
#include "batch/ErrorLine.h"
#include "output/PeriodMapPng.h"
#include "output/Provenance.h"
#include "platform/Errors.h"
#include "platform/MessageText.h"

namespace orbitscope {

inline constexpr int kDiffers = 1;
inline constexpr int kNotAMap = 2;
inline constexpr const char* kEdited = "карта в файле не совпадает со своей суммой";

// Writes "orbitscope-batch: `text`" and gives `status`.
int Say(std::ostream& out, const std::string& text, int status);

// A replay ended by what the file holds, with what it says and its status.
class ReplayEnd : public Exception {
  public:
    ReplayEnd(const std::string& message, int status) : Exception(message), status_(status) {}
    int Status() const { return status_; }

  private:
    int status_;
};

// "14 × 13".
std::string SizeText(std::uint64_t columns, std::uint64_t rows);

// "сетка 14 × 13, а в рисунке 7 × 7".
std::string GridDifference(std::uint64_t columns, std::uint64_t rows, std::uint64_t imageColumns,
                           std::uint64_t imageRows);

// The stored text an error came from, with the option it stands for: "orbitscope Edit4"
// (--a11).
std::string StoredBoxPart(const Exception& error);

// A run that ended in error: one a stored box's text raised means the file keeps no inputs of a
// run (status 2), and its message names the file and the text.
int RunFailed(const std::string& path, const Exception& error);

// The size of the grid that the stored inputs give, as the scan finds it before its first
// orbit. Raises what converting the boxes and the scan's guards raise.
std::pair<std::uint64_t, std::uint64_t> GridSizeOf(const FormInputs& inputs);

// The grid the stored inputs give, required to be the stored one: raises ReplayEnd otherwise.
void RequireStoredGrid(const StoredRun& stored, std::uint64_t columns, std::uint64_t rows);

// The counts a stored run's maps were made with, as the options that would make them again.
// Raises ReplayEnd for a lattice's radius that is no number above zero.
BatchOptions OptionsOf(const StoredRun& stored);

// «Сходящиеся», or «нет вердикта».
std::string VerdictName(std::int8_t code);

// Reads a file to replay with `read`: the status of a file refused, said as its error says
// (`where`, "в рисунке", before the path), or none once it is read.
template <class Read>
std::optional<int> Refused(const std::string& path, const std::string& where, Read&& read) {
    try {
        read();
        return std::nullopt;
    } catch (const ReplayEnd& end) {
        if (end.Status() == kDiffers) return Say(std::cout, end.what(), kDiffers);
        return Say(std::cerr, where + " " + Quoted(path) + " " + end.what(), end.Status());
    } catch (const MapFileError& error) {
        return Say(std::cerr, Quoted(path) + " — " + error.what(), kNotAMap);
    } catch (const std::bad_alloc&) {
        return Say(std::cerr, Quoted(path) + " — " + kOutOfMemory + " для карты", kDiffers);
    } catch (const RunStopped& error) {
        return Say(std::cerr, error.what(), kDiffers);
    }
}

}  // namespace orbitscope
