// .npy arrays in a zip, as numpy.load reads them with allow_pickle=False.
#include "output/NpzFile.h"

#include <zip.h>

#include <cstring>
#include <memory>

#include "platform/MessageText.h"

namespace orbitscope {

namespace {

// The eighth byte is a zero, so this text is used with kMagicSize and not as a C string, whose
// length would stop one byte short.
constexpr char kMagic[] = "\x93NUMPY\x01\x00";
constexpr std::size_t kMagicSize = 8;
constexpr std::size_t kPreamble = kMagicSize + 2;  // the magic, then the header's length
constexpr std::size_t kAlignment = 64;             // as NumPy pads its headers
// A bound for reading: ParseNpy refuses a longer header, and ArraysOf adds this much to an entry's
// limit, since the size in the zip covers header and data together.
constexpr std::size_t kLongestHeader = 4096;
constexpr zip_int64_t kMostEntries = 64;
// 4 MiB: the most that is held beside the archive while it is copied out, and the most that is
// read between two looks at the stop flag.
constexpr std::size_t kReadPiece = std::size_t{1} << 22;
// 1980-01-01 00:00 in DOS time: the first a zip can say.
constexpr zip_uint16_t kDosTime = 0;
// The day is in the low five bits and the month in the next four; the year above them counts from
// 1980 and so is 0 here.
constexpr zip_uint16_t kDosDate = (1 << 5) | 1;

// The shape as Python prints a tuple: {2, 3} gives "(2, 3)" and {7} gives "(7,)", since one side
// without its comma would be a plain number in brackets. ParseNpy compares headers byte for byte,
// so the spacing matters.
std::string ShapeText(const std::vector<std::uint64_t>& shape) {
    std::string text = "(";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(shape[i]);
    }
    return text + (shape.size() == 1 ? ",)" : ")");
}

// The header NumPy writes for the array: its dictionary padded with spaces to a line ending on
// the alignment.
std::string HeaderOf(const NpyArray& array) {
    std::string dictionary = "{'descr': '" + array.type +
                             "', 'fortran_order': False, 'shape': " + ShapeText(array.shape) +
                             ", }";
    // Rounds up to a multiple of 64, counting the preamble and the line end. For "|u1" of shape
    // (5,) the dictionary is 57 characters: 10 + 57 + 1 = 68 becomes 128, so 60 spaces are added
    // and the data starts at byte 128.
    const std::size_t padded =
        (kPreamble + dictionary.size() + 1 + kAlignment - 1) / kAlignment * kAlignment;
    dictionary.append(padded - kPreamble - dictionary.size() - 1, ' ');
    dictionary += '\n';
    std::string header(kMagic, kMagicSize);
    // The length goes low byte first and counts the padding and the line end but not the preamble:
    // 118 in the example of 128 bytes.
    header += static_cast<char>(dictionary.size() & 0xFF);
    header += static_cast<char>(dictionary.size() >> 8);
    return header + dictionary;
}

// The bytes are put out one by one, lowest first, so that they suit "<U" whatever the machine's
// own order: U+0416 becomes 16 04 00 00.
void AppendUtf32(std::string& out, char32_t code) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((code >> (8 * i)) & 0xFF);
}

[[noreturn]] void NotUtf8(const std::string& text) {
    throw Exception("текст не в UTF-8: " + Quoted(text));
}

// The code points of UTF-8 `text`; raises Exception where it is not UTF-8.
std::u32string CodePointsOf(const std::string& text) {
    // The least code point that needs 0, 1, 2 or 3 further bytes. A smaller one was written longer
    // than it has to be, as E0 80 80 for zero, and is refused.
    constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    std::u32string points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The number of bytes that follow the lead, tested from the greatest down. 0x80 to 0xBF
        // can only continue a character, and 0xC0 and 0xC1 could only start one that fits a single
        // byte, so they give -1.
        const int more = lead < 0x80    ? 0
                         : lead >= 0xF0 ? 3
                         : lead >= 0xE0 ? 2
                         : lead >= 0xC2 ? 1
                                        : -1;
        if (more < 0 || lead > 0xF4) NotUtf8(text);
        // The mask keeps the lead's own bits: 0x1F, 0x0F or 0x07 for one, two or three further
        // bytes. E2 82 AC gives 2, then 0x82, then 0x20AC.
        char32_t code = more == 0 ? lead : lead & (0x3F >> more);
        for (int k = 1; k <= more; ++k) {
            // The length is tested before the byte is read, so a text cut off inside a character
            // is refused and not read past its end.
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                NotUtf8(text);
            }
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        // Surrogates are halves of UTF-16 pairs and no characters of their own; TextsOf refuses
        // them too, so what is written here can be read back.
        if (code < kLeast[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            NotUtf8(text);
        }
        points += code;
        i += static_cast<std::size_t>(more) + 1;
    }
    return points;
}

// Takes a code point already checked: it would encode a surrogate or a number past 0x10FFFF
// without complaint, so TextsOf tests for both first. U+0416 becomes D0 96.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Discarding frees the archive without writing anything, which suits both an archive opened for
// reading and one whose writing failed halfway.
struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ZipDiscard>;

[[noreturn]] void Damaged(const std::string& why) {
    throw MapFileError("не файл данных .npz: " + why);
}

// Bytes in one element, or 0 for a type that is not handled, which the callers treat as an error.
std::uint64_t ItemSize(const std::string& type) {
    if (type == "|u1") return 1;
    if (type == "<u4") return 4;
    if (type == "<f8") return 8;
    // At most six digits, so that stoull cannot fail nor the product overflow; a leading zero is
    // refused, and with it a width of 0. "<U12" gives 48.
    if (type.starts_with("<U") && type.size() > 2 && type.size() <= 8 && type[2] != '0' &&
        type.find_first_not_of("0123456789", 2) == std::string::npos) {
        return 4 * std::stoull(type.substr(2));
    }
    return 0;
}

// The array of an entry's bytes, its header exactly as HeaderOf writes one.
NpyArray ParseNpy(const std::string& name, std::string bytes) {
    if (bytes.size() < kPreamble || bytes.compare(0, kMagicSize, kMagic, kMagicSize) != 0) {
        Damaged(Quoted(name + ".npy") + " не массив NumPy 1.0");
    }
    // Through unsigned char, since a plain char may be signed and a byte of 0x80 or more would
    // then spoil the sum.
    const std::size_t length = static_cast<unsigned char>(bytes[8]) |
                               (std::size_t{static_cast<unsigned char>(bytes[9])} << 8);
    if (length > kLongestHeader || bytes.size() < kPreamble + length) {
        Damaged("у " + Quoted(name + ".npy") + " испорчен заголовок");
    }
    const std::string dictionary = bytes.substr(kPreamble, length);
    NpyArray array{name, {}, {}, {}};
    const std::string typeKey = "{'descr': '";
    const std::size_t typeEnd = dictionary.find('\'', typeKey.size());
    const std::string shapeKey = "'shape': (";
    const std::size_t shapeAt = dictionary.find(shapeKey);
    // If the key was not found, shapeAt is npos and this search finds nothing either, so one test
    // below covers both.
    const std::size_t shapeEnd = dictionary.find(')', shapeAt);
    if (!dictionary.starts_with(typeKey) || typeEnd == std::string::npos ||
        shapeAt == std::string::npos || shapeEnd == std::string::npos) {
        Damaged("у " + Quoted(name + ".npy") + " испорчен заголовок");
    }
    array.type = dictionary.substr(typeKey.size(), typeEnd - typeKey.size());
    std::uint64_t cells = 1;
    const std::string sides =
        dictionary.substr(shapeAt + shapeKey.size(), shapeEnd - shapeAt - shapeKey.size());
    // The parse may be loose: wherever it breaks off, the shape is left incomplete and the header
    // rebuilt from it no longer matches. "2, 3, 4" stops at {2, 3}, whose header differs from the
    // one read.
    for (std::size_t at = 0; at < sides.size();) {
        const std::size_t digits = sides.find_first_not_of("0123456789", at);
        if (digits == at || array.shape.size() == 2) break;
        const std::string side = sides.substr(at, digits - at);
        // A shape whose cells overflow the count is no array's: the header is refused below.
        if (side.size() > 12) break;
        const std::uint64_t extent = std::stoull(side);
        // The test for 0 comes first because the division needs it. A side of 0 makes the count 0,
        // and the array must then have no data.
        if (extent != 0 && cells > (UINT64_MAX >> 4) / extent) break;
        array.shape.push_back(extent);
        cells *= extent;
        // Steps over the separator to the next side. After the comma of "5," nothing is left, and
        // npos becomes the end of the text.
        at = digits == std::string::npos ? sides.size() : sides.find_first_not_of(", ", digits);
        if (at == std::string::npos) at = sides.size();
    }
    const std::uint64_t item = ItemSize(array.type);
    // Rebuilding the header and comparing it whole checks everything the parse skipped: the order
    // flag, the spacing, the padding and the line end. The subtraction cannot wrap, as the length
    // was checked against the bytes above.
    if (array.shape.empty() || item == 0 ||
        HeaderOf(array) != bytes.substr(0, kPreamble + length) ||
        bytes.size() - kPreamble - length != cells * item) {
        Damaged("у " + Quoted(name + ".npy") + " не тот заголовок или размер");
    }
    bytes.erase(0, kPreamble + length);
    array.data = std::move(bytes);
    return array;
}

}  // namespace

// Each text is padded to the longest, counted in code points. The shape is taken as given: rows ×
// columns must equal the number of texts, or ParseNpy will refuse the array when it is read back.
NpyArray TextArray(std::string name, const std::vector<std::string>& texts, std::uint64_t rows,
                   std::uint64_t columns) {
    std::vector<std::u32string> points;
    // Starts at 1, so that empty texts alone, or no texts, still give "<U1": ItemSize does not
    // accept a width of 0.
    std::size_t longest = 1;
    for (const std::string& text : texts) {
        points.push_back(CodePointsOf(text));
        longest = std::max(longest, points.back().size());
    }
    NpyArray array{std::move(name), "<U" + std::to_string(longest), {rows, columns}, {}};
    array.data.reserve(points.size() * longest * 4);
    for (const std::u32string& text : points) {
        for (const char32_t code : text) AppendUtf32(array.data, code);
        // Zeros fill the element, and TextsOf stops at the first of them. "ab" and "c" make "<U2"
        // with 8 bytes each, the last 4 of "c" zero.
        array.data.append((longest - text.size()) * 4, '\0');
    }
    return array;
}

std::vector<std::string> TextsOf(const NpyArray& array) {
    const std::uint64_t item = ItemSize(array.type);
    if (!array.type.starts_with("<U") || item == 0) {
        throw MapFileError("в " + Quoted(array.name + ".npy") + " не тексты");
    }
    std::vector<std::string> texts;
    for (std::size_t at = 0; at + item <= array.data.size(); at += item) {
        std::string text;
        for (std::size_t k = at; k < at + item; k += 4) {
            char32_t code = 0;
            for (int b = 0; b < 4; ++b) {
                code |= char32_t{static_cast<unsigned char>(array.data[k + b])} << (8 * b);
            }
            if (code == 0) break;
            if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                throw MapFileError("в " + Quoted(array.name + ".npy") + " испорчен текст");
            }
            AppendUtf8(text, code);
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

void WriteNpz(std::ostream& out, std::vector<NpyArray> arrays) {
    zip_error_t error;
    zip_error_init(&error);
    // With no data given, libzip makes a buffer in memory that grows as the archive is written
    // into it.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer == nullptr) throw Exception("Не удалось создать архив .npz");
    // Closing the archive gives up its reference to the buffer. This second one keeps the finished
    // bytes for the reading below, and `kept` gives it up at the end.
    zip_source_keep(buffer);
    const std::unique_ptr<zip_source_t, decltype(&zip_source_free)> kept(buffer, &zip_source_free);
    Archive archive(zip_open_from_source(buffer, ZIP_TRUNCATE, &error));
    zip_error_fini(&error);
    if (!archive) throw Exception("Не удалось создать архив .npz");
    // Each array becomes its file in place, which lives until the archive is closed.
    for (NpyArray& array : arrays) {
        array.data.insert(0, HeaderOf(array));
        // The last 0 leaves the bytes with `array`. libzip reads them only at zip_close, so
        // array.data must not change or move from here until then.
        zip_source_t* entry =
            zip_source_buffer(archive.get(), array.data.data(), array.data.size(), 0);
        const zip_int64_t index = entry == nullptr
                                      ? -1
                                      : zip_file_add(archive.get(), (array.name + ".npy").c_str(),
                                                     entry, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The archive takes the source over only when zip_file_add succeeds; after a failure
            // it is still ours to free.
            zip_source_free(entry);
            throw Exception("Не удалось добавить в архив " + Quoted(array.name));
        }
        const auto at = static_cast<zip_uint64_t>(index);
        // Stored without compression, with the time set explicitly, since libzip would otherwise
        // put in the current one and equal arrays would give different bytes.
        if (zip_set_file_compression(archive.get(), at, ZIP_CM_STORE, 0) != 0 ||
            zip_file_set_dostime(archive.get(), at, kDosTime, kDosDate, 0) != 0) {
            throw Exception("Не удалось добавить в архив " + Quoted(array.name));
        }
    }
    if (zip_close(archive.get()) != 0) {
        throw Exception(std::string("Не удалось записать архив .npz: ") +
                        zip_strerror(archive.get()));
    }
    // A successful zip_close has already freed the archive, so the pointer is let go without a
    // discard. After a failed one it is still valid, for the error text above and for ZipDiscard.
    archive.release();
    if (zip_source_open(buffer) != 0) throw Exception("Не удалось прочитать архив .npz");
    std::string piece(kReadPiece, '\0');
    for (;;) {
        const zip_int64_t n = zip_source_read(buffer, piece.data(), piece.size());
        if (n < 0) {
            zip_source_close(buffer);
            throw Exception("Не удалось прочитать архив .npz");
        }
        if (n == 0) break;
        out.write(piece.data(), static_cast<std::streamsize>(n));
    }
    zip_source_close(buffer);
}

namespace {

// The arrays of an open archive, in its order, each entry's size checked first.
std::vector<NpyArray> ArraysOf(const Archive& archive, const NpyLimit& limit,
                               const std::atomic<bool>* stopRequested) {
    const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
    if (entries <= 0 || entries > kMostEntries)
        Damaged("в нём " + std::to_string(entries) + " файлов");
    std::vector<NpyArray> arrays;
    for (zip_int64_t i = 0; i < entries; ++i) {
        const auto at = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        // libzip marks in `valid` which fields it filled in; both the name and the size are needed
        // below.
        if (zip_stat_index(archive.get(), at, 0, &stat) != 0 ||
            (stat.valid & (ZIP_STAT_NAME | ZIP_STAT_SIZE)) != (ZIP_STAT_NAME | ZIP_STAT_SIZE)) {
            Damaged("не читается его оглавление");
        }
        std::string name = stat.name;
        if (!name.ends_with(".npy")) Damaged("в нём " + Quoted(name) + ", а не массив .npy");
        name.resize(name.size() - 4);
        // The arrays already parsed are passed along, so a limit may depend on what they hold; the
        // order of entries in the archive therefore matters to the caller.
        const std::uint64_t most = limit(name, arrays);
        if (stat.size > kPreamble + kLongestHeader + most) {
            throw MapFileError("в файле данных " + Quoted(name + ".npy") + " в " +
                               std::to_string(stat.size) +
                               " байт, а у такого массива их не больше " +
                               std::to_string(kPreamble + kLongestHeader + most));
        }
        const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
            zip_fopen_index(archive.get(), at, 0), &zip_fclose);
        if (!file) Damaged("не читается " + Quoted(stat.name));
        // Memory is taken for the stated size only after that size has passed the limit.
        std::string bytes(stat.size, '\0');
        for (std::uint64_t done = 0; done < stat.size;) {
            if (stopRequested != nullptr && stopRequested->load(std::memory_order_relaxed)) {
                throw RunStopped();
            }
            const zip_int64_t n = zip_fread(file.get(), bytes.data() + done,
                                            std::min<std::uint64_t>(kReadPiece, stat.size - done));
            // Zero means the entry ended before its stated size, a negative number that reading
            // failed; either would otherwise keep the loop from finishing.
            if (n <= 0) Damaged("не читается " + Quoted(name + ".npy"));
            done += static_cast<std::uint64_t>(n);
        }
        // The end is read too, so that libzip checks the entry's CRC.
        char past = 0;
        // Only 0, a proper end, passes: 1 means there is more data than stated, and -1 an error
        // such as a wrong checksum.
        if (zip_fread(file.get(), &past, 1) != 0) Damaged("испорчен " + Quoted(name + ".npy"));
        arrays.push_back(ParseNpy(name, std::move(bytes)));
    }
    return arrays;
}

}  // namespace

std::vector<NpyArray> ReadNpz(const std::string& path, const NpyLimit& limit,
                              const std::atomic<bool>* stopRequested) {
    int code = 0;
    // ZIP_CHECKCONS makes libzip compare the archive's records with one another on opening and
    // fail if they disagree.
    const Archive archive(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) Damaged("не архив zip или он испорчен");
    return ArraysOf(archive, limit, stopRequested);
}

std::vector<NpyArray> ReadNpzBytes(const std::string& bytes, const NpyLimit& limit) {
    zip_error_t error;
    zip_error_init(&error);
    // The bytes are not copied, so `bytes` must outlive the archive; it does, as the archive is
    // closed before this function returns.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    const Archive archive(source == nullptr
                              ? nullptr
                              : zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    zip_error_fini(&error);
    if (!archive) {
        // A failed open leaves the source with the caller, while a successful one hands it to the
        // archive. It is null here if it could not be made, which zip_source_free accepts.
        zip_source_free(source);
        Damaged("не архив zip или он испорчен");
    }
    return ArraysOf(archive, limit, nullptr);
}

}  // namespace orbitscope
