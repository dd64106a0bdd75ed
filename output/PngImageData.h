// The image data of an 8-bit PNG without interlacing: every row behind its filter byte (none),
// deflated in bands of a fixed size on the pool's threads and joined into one zlib stream, as
// a large map's encoding would otherwise run on one core after the scan. The bands do not
// depend on the thread count, and neither do the file's bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/WorkerPool.h"

namespace orbitscope {

// Writes the `width` bytes of row `row`, counted from the top, to `out`.
using PngRowSource = std::function<void(std::uint32_t row, std::uint8_t* out)>;

// The IDAT chunks of the image and the IEND chunk after them, as they follow the header
// chunks in the file. Raises Exception when zlib fails.
std::string PngDataChunks(std::uint32_t width, std::uint32_t height, const PngRowSource& rowOf,
                          WorkerPool* pool);

}  // namespace orbitscope
