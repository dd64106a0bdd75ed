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

inline std::string BigEndian(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int k = 0; k < 4; ++k) bytes[k] = static_cast<char>(value >> (24 - 8 * k));
    return bytes;
}

// `png` with the size in its header set to `columns` × `rows`, its CRC made again; the image
// data stays as it was.
inline std::string Resized(std::string png, std::uint32_t columns, std::uint32_t rows) {
    png.replace(16, 4, BigEndian(columns));  // after the signature, the header's length and type
    png.replace(20, 4, BigEndian(rows));
    png.replace(29, 4,
                BigEndian(static_cast<std::uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 4 + 13))));
    return png;
}

// A chunk's header claiming `claimed` bytes of data, then `data` without a CRC: libpng asks
// for the claimed length before it reads any of it.
inline std::string ClaimedChunk(const std::string& type, std::uint32_t claimed,
                                const std::string& data) {
    return BigEndian(claimed) + type + data;
}

// A whole chunk, its CRC made.
inline std::string Chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    return BigEndian(static_cast<std::uint32_t>(data.size())) + body +
           BigEndian(static_cast<std::uint32_t>(crc32(
               0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// `png` with `chunk` before its image data, or before its end.
inline std::string BeforeImageData(std::string png, const std::string& chunk) {
    return png.insert(png.find("IDAT") - 4, chunk);
}
inline std::string BeforeEnd(std::string png, const std::string& chunk) {
    return png.insert(png.rfind("IEND") - 4, chunk);
}

// The head of `png` over image data whose rows, from the top, are `rowOf`'s.
inline std::string WithPixels(const std::string& png, std::uint32_t columns, std::uint32_t rows,
                              const PngRowSource& rowOf) {
    return Resized(HeadOf(png) + PngDataChunks(columns, rows, rowOf, nullptr), columns, rows);
}

}  // namespace orbitscope::testing
