// libpng reports errors by longjmp: each call into it stands in a function whose frame holds
// nothing with a destructor between setjmp and the calls, and the C++ objects live outside.
#include "output/PeriodMapPng.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "engine/Regime.h"
#include "engine/Verdict.h"
#include "modes/RunningSum.h"
#include "output/MapScale.h"
#include "output/PeriodPalette.h"
#include "output/PngImageData.h"
#include "platform/Errors.h"
#include "platform/MessageText.h"

namespace orbitscope {

namespace {

// A map's palette: its codes' colours, then a transparent entry for a cell without a code, which
// the raster holds as a byte of 255 (a verdict raster's kNone, -1). A true-period map's codes
// are its palette's indices, the last of them not computed.
constexpr int kPaletteSize = kNoVerdictIndex + 1;
constexpr int kPeriodPaletteSize = 256;
constexpr int kRegimePaletteSize = static_cast<int>(kRegimes.size()) + 1;
constexpr png_byte kNoCode = 255;
static_assert(kNotComputedCode == kNoCode && VerdictRaster::kNone == -1);

int PaletteSizeOf(MapKind kind) {
    switch (kind) {
        case MapKind::Verdicts:
            return kPaletteSize;
        case MapKind::TruePeriods:
            return kPeriodPaletteSize;
        case MapKind::Regimes:
            return kRegimePaletteSize;
        case MapKind::Rotation:
        case MapKind::Lambda1:
        case MapKind::Lambda2:
            return kPeriodPaletteSize;
        case MapKind::Attractors:
        case MapKind::Proved:
            break;
    }
    return 0;
}

struct Sink {
    std::string bytes;
};

void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    sink->bytes.append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

// Row `r` from the top of an image whose bytes run row by row upward; with a palette of
// `paletteSize` entries the codes become its indices. A code is below the last index, or a byte
// of 255 for none: the smaller of the byte and the last index is the index, in vector minima.
PngRowSource RowsOf(const std::uint8_t* bytes, png_uint_32 width, png_uint_32 height,
                    int paletteSize) {
    const auto none = static_cast<png_byte>(paletteSize - 1);
    return [=](std::uint32_t r, std::uint8_t* out) {
        // A local bound: the bytes written could otherwise alias the captured width.
        const png_uint_32 n = width;
        const std::uint8_t* source = bytes + (static_cast<std::size_t>(height - 1 - r) * n);
        if (paletteSize == 0 || none == kNoCode) {
            std::memcpy(out, source, n);
            return;
        }
        for (png_uint_32 c = 0; c < n; ++c) out[c] = std::min(source[c], none);
    };
}

// The chunks before the image data of an 8-bit image: with a palette when `palette` is given,
// else grey.
bool EncodeHeader(png_structp png, png_infop info, Sink* sink, png_uint_32 width,
                  png_uint_32 height, png_colorp palette, png_bytep alpha, int paletteSize,
                  png_textp texts, int textCount) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, sink, Append, NoFlush);
    // A scan may have a million cells and more along one axis, past libpng's default limit.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_IHDR(png, info, width, height, 8,
                 palette != nullptr ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette != nullptr) {
        png_set_PLTE(png, info, palette, paletteSize);
        png_set_tRNS(png, info, alpha, paletteSize, nullptr);
    }
    png_set_text(png, info, texts, textCount);
    png_write_info(png, info);
    return true;
}

// Bounds on what reading a map takes besides its pixels: a text chunk's size once inflated, the
// text and unknown chunks kept (a map has fourteen), and the bytes of everything but the image
// data, skipped chunks included.
constexpr png_alloc_size_t kMostChunkBytes = png_alloc_size_t{1} << 20;
constexpr png_uint_32 kMostKeptChunks = 64;
constexpr std::uint64_t kMostOtherBytes = std::uint64_t{64} << 20;
// Rows are decoded a band of about this many bytes at a time, their indices checked after each.
constexpr std::uint64_t kBandBytes = std::uint64_t{1} << 20;

// The chunks' headers as the bytes pass: libpng takes the memory a text chunk claims before
// it looks at the text, so an ancillary chunk longer than kMostChunkBytes is refused from its
// header, before libpng sees it.
class ChunkHeaders {
  public:
    // False when `bytes` end a header that claims too much; its name and length are kept.
    bool Pass(png_const_bytep bytes, std::size_t count) {
        for (std::size_t i = 0; i < count;) {
            if (dataLeft_ > 0) {
                const std::uint64_t step = std::min<std::uint64_t>(dataLeft_, count - i);
                dataLeft_ -= step;
                i += static_cast<std::size_t>(step);
                continue;
            }
            header_[have_++] = bytes[i++];
            if (have_ < header_.size()) continue;
            have_ = 0;
            claimed_ = png_get_uint_32(header_.data());
            dataLeft_ = std::uint64_t{claimed_} + 4;  // the data and its CRC
            const bool ancillary = (header_[4] & 0x20) != 0;
            if (ancillary && claimed_ > kMostChunkBytes) return false;
        }
        return true;
    }

    // The refused chunk's type, when it is four letters as a chunk's type must be.
    std::string Name() const {
        std::string name(header_.begin() + 4, header_.end());
        const bool letters = std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        });
        return letters ? "«" + name + "» " : std::string();
    }
    png_uint_32 Claimed() const { return claimed_; }

  private:
    std::array<png_byte, 8> header_{};  // the length, then the type
    std::size_t have_ = 0;
    std::uint64_t dataLeft_ = 0;
    png_uint_32 claimed_ = 0;
};

// The file as libpng reads it, and why a read ended in error.
struct Reading {
    enum class End { kDamaged, kShort, kUnreadable, kTooLong, kLongChunk, kStopped };

    std::istream& in;
    const std::atomic<bool>* stopRequested;
    std::uint64_t left;  // bytes the file may still give
    End end = End::kDamaged;
    std::array<char, 160> message{};       // libpng's, for a damaged file
    std::array<char, 160> skipped{};       // libpng's first warning: a chunk it did not keep
    std::optional<ChunkHeaders> chunks{};  // once the signature is read

    // Null, or why `length` bytes could not be read. Nothing escapes into libpng's frames.
    const char* Read(png_bytep data, std::size_t length) noexcept {
        if (stopRequested != nullptr && stopRequested->load(std::memory_order_relaxed)) {
            return Ended(End::kStopped);
        }
        if (length > left) return Ended(End::kTooLong);
        left -= length;
        try {
            in.read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(length));
        } catch (...) {
            return Ended(End::kUnreadable);
        }
        const auto got = static_cast<std::size_t>(in.gcount());
        if (chunks && !chunks->Pass(data, got)) return Ended(End::kLongChunk);
        if (got == length) return nullptr;
        return Ended(in.bad() ? End::kUnreadable : End::kShort);
    }

    const char* Ended(End why) noexcept {
        end = why;
        return "read ended";
    }

    // A chunk libpng skipped (one past its limits, say) could hold a text of the run: a map is
    // read whole or not at all, and a text dropped is not reported as missing.
    void RequireWhole() const {
        if (skipped[0] == '\0') return;
        throw MapFileError(
            "в рисунке кусок, который не прочитан (libpng: " + std::string(skipped.data()) + ")");
    }

    [[noreturn]] void Raise() const {
        switch (end) {
            case End::kStopped:
                throw RunStopped();
            case End::kTooLong:
                throw MapFileError("файл длиннее, чем бывает карта такого размера");
            case End::kLongChunk:
                throw MapFileError("в рисунке кусок " + chunks->Name() + "длиной " +
                                   Thousands(chunks->Claimed()) +
                                   " байт, а вспомогательные куски карты не длиннее " +
                                   Thousands(kMostChunkBytes) + " байт");
            case End::kUnreadable:
                throw MapFileError("файл не читается");
            case End::kShort:
                throw MapFileError("файл обрывается раньше, чем кончается рисунок");
            case End::kDamaged:
                break;
        }
        throw MapFileError("рисунок PNG повреждён (libpng: " + std::string(message.data()) + ")");
    }
};

void Take(png_structp png, png_bytep data, png_size_t length) {
    if (const char* failure = static_cast<Reading*>(png_get_io_ptr(png))->Read(data, length)) {
        png_error(png, failure);
    }
}

void KeepError(png_structp png, png_const_charp message) {
    auto* reading = static_cast<Reading*>(png_get_error_ptr(png));
    std::snprintf(reading->message.data(), reading->message.size(), "%s", message);
    png_longjmp(png, 1);
}

void KeepWarning(png_structp png, png_const_charp message) {
    auto* reading = static_cast<Reading*>(png_get_error_ptr(png));
    if (reading->skipped[0] != '\0') return;
    std::snprintf(reading->skipped.data(), reading->skipped.size(), "%s", message);
}

// libpng's read and info structures, destroyed however the reading ends.
class PngReader {
  public:
    explicit PngReader(Reading* reading)
        : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, reading, KeepError, KeepWarning)),
          info_(png_ != nullptr ? png_create_info_struct(png_) : nullptr) {
        if (info_ == nullptr) {
            png_destroy_read_struct(&png_, &info_, nullptr);
            throw MapFileError("не хватает памяти, чтобы читать PNG");
        }
        png_set_sig_bytes(png_, 8);
        png_set_read_fn(png_, reading, Take);
        png_set_user_limits(png_, kMostSide, kMostSide);
        png_set_chunk_malloc_max(png_, kMostChunkBytes);
        png_set_chunk_cache_max(png_, kMostKeptChunks);
    }
    ~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

  private:
    // No side of a map is longer than a scan has cells.
    static constexpr png_uint_32 kMostSide = kMaxScanCells;
    static_assert(kMaxScanCells <= PNG_UINT_31_MAX);

    png_structp png_;
    png_infop info_;
};

// The chunks up to the image data: the header, the palette, the texts.
bool ReadHead(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    return true;
}

// libpng's row buffers, a row or two long, are taken here, once the head is accepted.
bool StartImage(png_structp png) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_start_read_image(png);
    return true;
}

// Rows `first` to `end` counted from the top, each straight into its place in `cells`, which
// run upward.
bool ReadRows(png_structp png, png_bytep cells, png_uint_32 width, png_uint_32 height,
              png_uint_32 first, png_uint_32 end) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (png_uint_32 r = first; r < end; ++r) {
        png_read_row(png, cells + (static_cast<std::size_t>(height - 1 - r) * width), nullptr);
    }
    return true;
}

// The rest of the image data, checked, and the chunks after it to the end, their texts added to
// `info`'s.
bool ReadEnd(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_end(png, info);
    return true;
}

// Palette indices become codes in place, the last entry a byte of 255; an index past the
// palette is no cell of a map.
void IndicesToCodes(png_bytep cells, std::size_t count, int paletteSize) {
    const auto none = static_cast<png_byte>(paletteSize - 1);
    png_byte most = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const png_byte index = cells[i];
        most = std::max(most, index);
        cells[i] = index == none ? kNoCode : index;
    }
    if (most > none) {
        throw MapFileError("в рисунке пиксель с индексом палитры " + std::to_string(most) +
                           ", а у карты их " + std::to_string(paletteSize));
    }
}

// A true-period map's indices are its codes: a period up to the longest, or one of the codes
// that are no period.
void CheckPeriodCodes(png_const_bytep cells, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const png_byte code = cells[i];
        if (code <= kMostTruePeriod || code >= kDivergesCode) continue;
        throw MapFileError("в рисунке пиксель с индексом палитры " + std::to_string(code) +
                           ", а периоды карты не длиннее " + std::to_string(kMostTruePeriod));
    }
}

// The kind of map a palette of `entries` colours belongs to.
MapKind KindOfPalette(int entries) {
    for (const MapKind kind : {MapKind::Verdicts, MapKind::TruePeriods, MapKind::Regimes}) {
        if (entries == PaletteSizeOf(kind)) return kind;
    }
    throw MapFileError("в рисунке палитра из " + std::to_string(entries) +
                       " цветов, а у карты их " + std::to_string(kPaletteSize) + ", " +
                       std::to_string(kRegimePaletteSize) + " или " +
                       std::to_string(kPeriodPaletteSize));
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
              const std::uint8_t* pixels, png_colorp palette, png_bytep alpha, int paletteSize,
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
    const bool encoded = info != nullptr &&
                         EncodeHeader(png, info, &sink, width, height, palette, alpha, paletteSize,
                                      chunks.data(), static_cast<int>(chunks.size()));
    png_destroy_write_struct(&png, &info);
    if (!encoded) throw Exception("Не удалось закодировать рисунок PNG");
    sink.bytes += PngDataChunks(width, height, RowsOf(pixels, width, height, paletteSize), pool);
    out.write(sink.bytes.data(), static_cast<std::streamsize>(sink.bytes.size()));
}

}  // namespace

namespace {

// An image of codes whose colours `colourOf` gives, the last entry of the palette transparent.
template <class ColourOf>
void WriteCodes(std::ostream& out, std::uint64_t columns, std::uint64_t rows,
                const std::uint8_t* codes, int paletteSize, ColourOf colourOf,
                const PngTexts& texts, WorkerPool* pool) {
    std::array<png_color, kPeriodPaletteSize> palette{};
    std::array<png_byte, kPeriodPaletteSize> alpha{};
    for (int code = 0; code + 1 < paletteSize; ++code) {
        const TColor c = colourOf(code);
        palette[code] = {static_cast<png_byte>(RedOf(c)), static_cast<png_byte>(GreenOf(c)),
                         static_cast<png_byte>(BlueOf(c))};
        alpha[code] = 255;
    }
    WritePng(out, columns, rows, codes, palette.data(), alpha.data(), paletteSize, texts, pool);
}

}  // namespace

void WritePeriodMapPng(std::ostream& out, const VerdictRaster& raster, const PngTexts& texts,
                       WorkerPool* pool) {
    WriteCodes(
        out, raster.columns, raster.rows,
        reinterpret_cast<const std::uint8_t*>(raster.cells.data()), kPaletteSize,
        [](int code) { return InfoOf(static_cast<Verdict>(code)).colour; }, texts, pool);
}

void WriteTruePeriodPng(std::ostream& out, std::uint64_t columns, std::uint64_t rows,
                        const std::uint8_t* codes, const PngTexts& texts, WorkerPool* pool) {
    WriteCodes(
        out, columns, rows, codes, kPeriodPaletteSize,
        [](int code) { return PeriodColour(static_cast<std::uint8_t>(code)); }, texts, pool);
}

void WriteRegimePng(std::ostream& out, std::uint64_t columns, std::uint64_t rows,
                    const std::uint8_t* codes, const PngTexts& texts, WorkerPool* pool) {
    WriteCodes(
        out, columns, rows, codes, kRegimePaletteSize,
        [](int code) { return kRegimes[static_cast<std::size_t>(code)].colour; }, texts, pool);
}

void WriteScalePng(std::ostream& out, std::uint64_t columns, std::uint64_t rows,
                   const std::uint8_t* pixels, const PngTexts& texts, WorkerPool* pool) {
    WriteCodes(
        out, MapScaleImageColumns(columns), rows, pixels, kPeriodPaletteSize,
        [](int level) { return ScaleColour(static_cast<std::uint8_t>(level)); }, texts, pool);
}

void WriteGreyPng(std::ostream& out, std::uint64_t columns, std::uint64_t rows,
                  const std::vector<std::uint8_t>& levels, const PngTexts& texts,
                  WorkerPool* pool) {
    WritePng(out, columns, rows, levels.data(), nullptr, nullptr, 0, texts, pool);
}

std::optional<MapKind> StatedKindOf(const PngTexts& texts) {
    std::optional<MapKind> kind;
    for (const auto& [key, text] : texts) {
        if (key != kMapKindKey) continue;
        if (kind) throw MapFileError("в рисунке дважды записано " + Quoted(std::string(key)));
        kind = MapKindOfText(text);
        if (!kind) throw MapFileError("в рисунке неизвестная карта " + Quoted(text));
    }
    return kind;
}

PeriodMap ReadPeriodMap(std::istream& in, const AcceptHead& accept,
                        const std::atomic<bool>* stopRequested) {
    Reading reading{in, stopRequested, kMostOtherBytes};
    std::array<png_byte, 8> signature{};
    if (reading.Read(signature.data(), signature.size()) != nullptr &&
        reading.end != Reading::End::kShort) {
        reading.Raise();
    }
    if (png_sig_cmp(signature.data(), 0, signature.size()) != 0) {
        throw MapFileError("не рисунок PNG");
    }
    reading.chunks.emplace();
    PngReader reader(&reading);
    png_structp png = reader.png();
    if (!ReadHead(png, reader.info())) reading.Raise();
    reading.RequireWhole();
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, reader.info(), &width, &height, &depth, &colour, &interlace, nullptr,
                 nullptr);
    if (depth != 8 || colour != PNG_COLOR_TYPE_PALETTE || interlace != PNG_INTERLACE_NONE) {
        throw MapFileError("не рисунок PNG с палитрой из 8 бит без чересстрочности");
    }
    const std::uint64_t cells = std::uint64_t{width} * height;
    if (cells > kMaxScanCells) {
        throw MapFileError("рисунок " + std::to_string(width) + " × " + std::to_string(height) +
                           " больше любой карты: в ней не больше " + Thousands(kMaxScanCells) +
                           " клеток");
    }
    png_colorp palette = nullptr;
    int entries = 0;
    png_get_PLTE(png, reader.info(), &palette, &entries);
    PeriodMap map;
    map.texts = TextsOf(png, reader.info());
    const std::optional<MapKind> stated = StatedKindOf(map.texts);
    map.kind = stated ? *stated : KindOfPalette(entries);
    if (stated && PaletteSizeOf(*stated) != entries) {
        throw MapFileError("в рисунке палитра из " + std::to_string(entries) +
                           " цветов, а у карты " + std::string(RowOf(*stated).title) + " их " +
                           std::to_string(PaletteSizeOf(*stated)));
    }
    accept({width, height, map.kind, map.texts});

    // Deflated rows take a little more than the rows at worst; twice that leaves room for
    // small chunks.
    reading.left += 2 * (cells + height);
    map.raster.columns = width;
    map.raster.rows = height;
    map.raster.cells.resize(cells);
    auto* pixels = reinterpret_cast<png_bytep>(map.raster.cells.data());
    if (!StartImage(png)) reading.Raise();
    const auto band = static_cast<png_uint_32>(std::max<std::uint64_t>(1, kBandBytes / width));
    for (png_uint_32 first = 0; first < height;) {
        const png_uint_32 end = first + std::min(band, height - first);
        if (!ReadRows(png, pixels, width, height, first, end)) reading.Raise();
        png_bytep rowsRead = pixels + (std::size_t{height - end} * width);
        const std::size_t count = std::size_t{end - first} * width;
        if (map.kind == MapKind::TruePeriods) {
            CheckPeriodCodes(rowsRead, count);
        } else if (RowOf(map.kind).value != MapValue::Real) {
            IndicesToCodes(rowsRead, count, PaletteSizeOf(map.kind));
        }
        first = end;
    }
    if (!ReadEnd(png, reader.info())) reading.Raise();
    reading.RequireWhole();
    // Other readers show texts after the image data as the file's own: the head is taken again
    // with them, so that one repeating or contradicting an earlier text refuses the file.
    PngTexts texts = TextsOf(png, reader.info());
    if (texts.size() != map.texts.size()) {
        map.texts = std::move(texts);
        accept({width, height, map.kind, map.texts});
    }
    return map;
}

namespace {

// Bytes in memory as a stream, not copied.
class BytesBuffer : public std::streambuf {
  public:
    explicit BytesBuffer(const std::string& bytes) {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }
};

}  // namespace

std::optional<PeriodMap> ReadPeriodMapPng(const std::string& bytes) {
    // Deflate makes at most 1032 bytes of one: a header claiming more rows than the bytes could
    // give is refused before its cells are taken.
    constexpr std::uint64_t kMostInflation = 1032;
    const auto accept = [&bytes](const PeriodMapHead& head) {
        if ((std::uint64_t{head.columns} + 1) * head.rows > kMostInflation * bytes.size()) {
            throw MapFileError("рисунок больше, чем могут дать его байты");
        }
    };
    BytesBuffer buffer(bytes);
    std::istream in(&buffer);
    try {
        return ReadPeriodMap(in, accept);
    } catch (const MapFileError&) {
        return std::nullopt;
    }
}

}  // namespace orbitscope
