// libpng reports errors by longjmp: each call into it stands in a function whose frame holds
// nothing with a destructor between setjmp and the calls, and the C++ objects live outside.
#include "output/PeriodMapPng.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>

#include "engine/Verdict.h"
#include "modes/RunningSum.h"
#include "output/PngImageData.h"
#include "platform/Errors.h"

namespace orbitscope {

namespace {

// Palette entries: the verdicts, then the cell without one.
constexpr int kNoneIndex = kVerdictCount;
constexpr int kPaletteSize = kVerdictCount + 1;
static_assert(VerdictRaster::kNone == -1 && kNoneIndex < 255, "none must be the largest byte");

struct Sink {
    std::string bytes;
};

void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    sink->bytes.append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

// Rows top to bottom: the raster's last row first.
std::vector<png_bytep> RowsTopDown(std::vector<png_byte>& pixels, std::uint64_t columns,
                                   std::uint64_t rows) {
    std::vector<png_bytep> pointers(rows);
    for (std::uint64_t r = 0; r < rows; ++r) pointers[rows - 1 - r] = pixels.data() + r * columns;
    return pointers;
}

// Row `r` from the top of an image whose bytes run row by row upward; with a palette the
// raster's codes become its indices. A code is 0 to kNoneIndex - 1, or -1, a byte of 255, for
// none: the smaller of the byte and kNoneIndex is the index, in vector minima.
PngRowSource RowsOf(const std::uint8_t* bytes, png_uint_32 width, png_uint_32 height,
                    bool palette) {
    return [=](std::uint32_t r, std::uint8_t* out) {
        // A local bound: the bytes written could otherwise alias the captured width.
        const png_uint_32 n = width;
        const std::uint8_t* source = bytes + (static_cast<std::size_t>(height - 1 - r) * n);
        if (!palette) {
            std::memcpy(out, source, n);
            return;
        }
        for (png_uint_32 c = 0; c < n; ++c) out[c] = std::min(source[c], png_byte{kNoneIndex});
    };
}

// The chunks before the image data of an 8-bit image: with a palette when `palette` is given,
// else grey.
bool EncodeHeader(png_structp png, png_infop info, Sink* sink, png_uint_32 width,
                  png_uint_32 height, png_colorp palette, png_bytep alpha, png_textp texts,
                  int textCount) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, sink, Append, NoFlush);
    // A scan may have a million cells and more along one axis, past libpng's default limit.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_IHDR(png, info, width, height, 8,
                 palette != nullptr ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette != nullptr) {
        png_set_PLTE(png, info, palette, kPaletteSize);
        png_set_tRNS(png, info, alpha, kPaletteSize, nullptr);
    }
    png_set_text(png, info, texts, textCount);
    png_write_info(png, info);
    return true;
}

struct Source {
    const std::string& bytes;
    std::size_t at = 0;
};

void Take(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (source->bytes.size() - source->at < length) png_error(png, "truncated");
    std::memcpy(data, source->bytes.data() + source->at, length);
    source->at += length;
}

// Reads the header; false for anything but an 8-bit palette image, and for one larger than any
// scan's raster.
bool ReadHeader(png_structp png, png_infop info, Source* source, png_uint_32* width,
                png_uint_32* height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, source, Take);
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(png, info);
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, width, height, &depth, &colour, nullptr, nullptr, nullptr);
    return depth == 8 && colour == PNG_COLOR_TYPE_PALETTE &&
           std::uint64_t{*width} * *height <= kMaxScanCells;
}

bool ReadImage(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

PngTexts TextsOf(png_structp png, png_infop info) {
    png_textp texts = nullptr;
    int count = 0;
    png_get_text(png, info, &texts, &count);
    PngTexts out;
    for (int i = 0; i < count; ++i) {
        out.emplace_back(texts[i].key, std::string(texts[i].text, texts[i].itxt_length != 0
                                                                      ? texts[i].itxt_length
                                                                      : texts[i].text_length));
    }
    return out;
}

}  // namespace

namespace {

// Encodes `pixels`, rows bottom to top (verdict codes when there is a palette), and writes the
// PNG to `out`: libpng writes the chunks before the image data, which the pool's threads
// deflate.
void WritePng(std::ostream& out, std::uint64_t columns, std::uint64_t rows,
              const std::uint8_t* pixels, png_colorp palette, png_bytep alpha,
              const PngTexts& texts, WorkerPool* pool) {
    if (columns == 0 || rows == 0 || columns > PNG_UINT_31_MAX || rows > PNG_UINT_31_MAX) {
        throw Exception("Рисунок пуст или слишком велик для PNG: " + std::to_string(columns) +
                        " × " + std::to_string(rows));
    }
    const auto width = static_cast<png_uint_32>(columns);
    const auto height = static_cast<png_uint_32>(rows);
    std::vector<png_text> chunks(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        chunks[i] = {};
        chunks[i].compression = PNG_ITXT_COMPRESSION_NONE;
        chunks[i].key = const_cast<char*>(texts[i].first.c_str());
        chunks[i].text = const_cast<char*>(texts[i].second.c_str());
        chunks[i].itxt_length = texts[i].second.size();
        chunks[i].lang = const_cast<char*>("");
        chunks[i].lang_key = const_cast<char*>("");
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    Sink sink;
    const bool encoded =
        info != nullptr && EncodeHeader(png, info, &sink, width, height, palette, alpha,
                                        chunks.data(), static_cast<int>(chunks.size()));
    png_destroy_write_struct(&png, &info);
    if (!encoded) throw Exception("Не удалось закодировать рисунок PNG");
    sink.bytes +=
        PngDataChunks(width, height, RowsOf(pixels, width, height, palette != nullptr), pool);
    out.write(sink.bytes.data(), static_cast<std::streamsize>(sink.bytes.size()));
}

}  // namespace

void WritePeriodMapPng(std::ostream& out, const VerdictRaster& raster, const PngTexts& texts,
                       WorkerPool* pool) {
    std::array<png_color, kPaletteSize> palette{};
    std::array<png_byte, kPaletteSize> alpha{};
    for (int k = 0; k < kVerdictCount; ++k) {
        const TColor c = InfoOf(static_cast<Verdict>(k)).colour;
        palette[k] = {static_cast<png_byte>(RedOf(c)), static_cast<png_byte>(GreenOf(c)),
                      static_cast<png_byte>(BlueOf(c))};
        alpha[k] = 255;
    }
    WritePng(out, raster.columns, raster.rows,
             reinterpret_cast<const std::uint8_t*>(raster.cells.data()), palette.data(),
             alpha.data(), texts, pool);
}

void WriteGreyPng(std::ostream& out, std::uint64_t columns, std::uint64_t rows,
                  const std::vector<std::uint8_t>& levels, const PngTexts& texts,
                  WorkerPool* pool) {
    WritePng(out, columns, rows, levels.data(), nullptr, nullptr, texts, pool);
}

std::optional<PeriodMap> ReadPeriodMapPng(const std::string& bytes) {
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8)) {
        return std::nullopt;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    Source source{bytes};
    png_uint_32 width = 0, height = 0;
    std::optional<PeriodMap> map;
    if (info != nullptr && ReadHeader(png, info, &source, &width, &height)) {
        map.emplace();
        map->raster.columns = width;
        map->raster.rows = height;
        std::vector<png_byte> pixels(static_cast<std::size_t>(width) * height);
        std::vector<png_bytep> rows = RowsTopDown(pixels, width, height);
        if (ReadImage(png, info, rows.data())) {
            map->raster.cells.reserve(pixels.size());
            for (const png_byte index : pixels) {
                map->raster.cells.push_back(index == kNoneIndex ? VerdictRaster::kNone
                                                                : static_cast<std::int8_t>(index));
            }
            map->texts = TextsOf(png, info);
        } else {
            map.reset();
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return map;
}

}  // namespace orbitscope
