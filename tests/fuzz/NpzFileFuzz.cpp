// The data file reader that --replay uses: any bytes give arrays or raise the program's
// Exception; an array's data is its shape's cells, and its texts read.
#include <cstdlib>
#include <string>

#include "FuzzTarget.h"
#include "output/NpzFile.h"
#include "platform/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const std::vector<orbitscope::NpyArray> arrays = orbitscope::ReadNpzBytes(
            std::string(reinterpret_cast<const char*>(data), size),
            [](const std::string&, const std::vector<orbitscope::NpyArray>&) {
                return std::uint64_t{1} << 20;
            });
        for (const orbitscope::NpyArray& array : arrays) {
            std::uint64_t cells = 1;
            for (const std::uint64_t side : array.shape) cells *= side;
            if (array.type.starts_with("<U")) {
                if (orbitscope::TextsOf(array).size() != cells) std::abort();
            } else if (cells > array.data.size()) {
                std::abort();
            }
        }
    } catch (const orbitscope::Exception&) {
    }
    return 0;
}
