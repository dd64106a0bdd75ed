// The replay of a data file (--data): its sums checked against its arrays, then every map it
// holds made again from its texts and compared with it.
#pragma once

#include <atomic>
#include <string>

namespace orbitscope {

// Whether the file at `path` begins as a zip archive does.
bool IsDataFile(const std::string& path);

// The replay's status and messages as ReplayBatch gives them.
int ReplayData(const std::string& path, int threads, const std::atomic<bool>* stopRequested);

}  // namespace orbitscope
