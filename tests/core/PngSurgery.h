// Period maps cut and patched into hostile files: the program's own bytes with another size in
// the header or other image data behind the texts.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "output/PeriodMapPng.h"
#include "output/PngImageData.h"

namespace orbitscope::testing {

inline std::string Encoded(const VerdictRaster& raster, const PngTexts& texts) {
    std::ostringstream out;
    WritePeriodMapPng(out, raster, texts);
    return out.str();
}

// The chunks before the image data: the header, the palette and the texts.
inline std::string HeadOf(const std::string& png) {
    return png.substr(0, png.find("IDAT") - 4);
}

// `png` with the size in its header set to `columns` × `rows`, its CRC made again; the image
// data stays as it was.
inline std::string Resized(std::string png, std::uint32_t columns, std::uint32_t rows) {
    const auto put = [&png](std::size_t at, std::uint32_t value) {
        for (int k = 0; k < 4; ++k) png[at + k] = static_cast<char>(value >> (24 - 8 * k));
    };
    put(16, columns);  // after the signature, the header's length and its type
    put(20, rows);
    put(29, static_cast<std::uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 4 + 13)));
    return png;
}

// The head of `png` over image data whose rows, from the top, are `rowOf`'s.
inline std::string WithPixels(const std::string& png, std::uint32_t columns, std::uint32_t rows,
                              const PngRowSource& rowOf) {
    return Resized(HeadOf(png) + PngDataChunks(columns, rows, rowOf, nullptr), columns, rows);
}

}  // namespace orbitscope::testing
