#include "output/PngImageData.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "modes/SpreadCells.h"
#include "platform/Errors.h"

namespace orbitscope {

namespace {

// Palette images compress best unfiltered; a low level keeps large maps quick to encode.
constexpr int kCompressionLevel = 3;
// Bytes of rows a band holds at least one row of: enough that a band's flush marker and lost
// window cost nothing, few enough that a fine map has bands for every core.
constexpr std::size_t kBandBytes = std::size_t{1} << 20;
// A chunk's length field allows 2^31 - 1 bytes.
constexpr std::size_t kMostChunkBytes = std::size_t{1} << 30;
// The zlib header of a deflate stream with a 32 KiB window (RFC 1950).
constexpr char kZlibHeader[] = {0x78, 0x5E};

struct Band {
    std::string deflated;
    uLong adler = 0;  // of the band's bytes before deflating
    std::size_t length = 0;
};

[[noreturn]] void Fail() {
    throw Exception("Не удалось закодировать рисунок PNG");
}

void AppendBigEndian(std::string& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes += static_cast<char>((value >> shift) & 0xFF);
    }
}

void AppendChunk(std::string& file, const char* type, const char* data, std::size_t size) {
    AppendBigEndian(file, static_cast<std::uint32_t>(size));
    const std::size_t start = file.size();
    file.append(type, 4);
    if (size > 0) file.append(data, size);
    const uLong crc = crc32_z(crc32(0L, Z_NULL, 0),
                              reinterpret_cast<const Bytef*>(file.data() + start), size + 4);
    AppendBigEndian(file, static_cast<std::uint32_t>(crc));
}

// A raw deflate stream of `bytes` that ends on a byte boundary (a sync flush), so that the next
// band's stream can follow it; the last band ends the stream.
Band Deflated(std::vector<std::uint8_t>& bytes, bool last) {
    Band band;
    band.length = bytes.size();
    band.adler = adler32_z(adler32(0L, Z_NULL, 0), bytes.data(), bytes.size());
    z_stream stream{};
    if (deflateInit2(&stream, kCompressionLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        Fail();
    }
    band.deflated.resize(deflateBound(&stream, bytes.size()) + 16);
    stream.next_in = bytes.data();
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(band.deflated.data());
    stream.avail_out = static_cast<uInt>(band.deflated.size());
    const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool done = result == (last ? Z_STREAM_END : Z_OK) && stream.avail_in == 0;
    band.deflated.resize(stream.total_out);
    deflateEnd(&stream);
    if (!done) Fail();
    return band;
}

}  // namespace

std::string PngDataChunks(std::uint32_t width, std::uint32_t height, const PngRowSource& rowOf,
                          WorkerPool* pool) {
    const std::size_t stride = std::size_t{width} + 1;
    const std::size_t bandRows = std::max<std::size_t>(1, kBandBytes / stride);
    const std::size_t bandCount = (height + bandRows - 1) / bandRows;
    std::vector<Band> bands(bandCount);
    RunOptions run;
    run.pool = pool;
    SpreadCells(bandCount, run, [&](std::uint64_t b) {
        const std::size_t first = b * bandRows;
        const std::size_t end = std::min<std::size_t>(height, first + bandRows);
        std::vector<std::uint8_t> bytes((end - first) * stride);
        for (std::size_t r = first; r < end; ++r) {
            std::uint8_t* row = bytes.data() + ((r - first) * stride);
            row[0] = 0;  // no filter
            rowOf(static_cast<std::uint32_t>(r), row + 1);
        }
        bands[b] = Deflated(bytes, b + 1 == bandCount);
    });
    std::string stream(kZlibHeader, sizeof kZlibHeader);
    uLong adler = adler32(0L, Z_NULL, 0);
    for (Band& band : bands) {
        stream += band.deflated;
        std::string().swap(band.deflated);
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.length));
    }
    AppendBigEndian(stream, static_cast<std::uint32_t>(adler));
    std::string chunks;
    for (std::size_t at = 0; at < stream.size(); at += kMostChunkBytes) {
        AppendChunk(chunks, "IDAT", stream.data() + at,
                    std::min(kMostChunkBytes, stream.size() - at));
    }
    AppendChunk(chunks, "IEND", nullptr, 0);
    return chunks;
}

}  // namespace orbitscope
