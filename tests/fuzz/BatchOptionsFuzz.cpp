// The batch tool's command line: the input is its arguments, split at NUL bytes as argv holds
// them. The tool catches UsageError alone around the parse: anything else that escapes would
// end it with std::terminate, and is a finding.
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "batch/BatchOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> arguments;
    if (!bytes.empty()) {
        for (std::size_t from = 0;;) {
            const std::size_t nul = bytes.find('\0', from);
            arguments.push_back(bytes.substr(from, nul - from));
            if (nul == std::string::npos) break;
            from = nul + 1;
        }
    }
    try {
        orbitscope::ParseBatchOptions(arguments);
    } catch (const orbitscope::UsageError&) {
    }
    return 0;
}
