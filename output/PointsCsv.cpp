// CSV writing of the plot's points. A scan may write millions of lines: each line is
// formatted straight into a character buffer, slices of the points on several threads. A
// raster's lines are put together from the texts of its axes and of its verdicts, each
// formatted once.
#include "output/PointsCsv.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Verdict.h"
#include "modes/DoubleTexts.h"

namespace orbitscope {

namespace {

// Enough lines per slice that claiming one costs nothing beside formatting it.
constexpr std::size_t kSlicePoints = 1 << 11;
// Two doubles, commas, colour and verdict.
constexpr std::size_t kLongestLine = 2 * DoubleTexts::kLongest + 9 + 16;
// The longest shortest text of a double or an Extended: "-3.3621031431120935063e-4932".
constexpr std::size_t kLongestNumber = 32;

// ",#RRGGBB,Member": what follows y on a line.
std::string TailOf(TColor colour, std::int8_t verdict) {
    const std::array<char, 7> hex = HexOf(colour);
    std::string tail = "," + std::string(hex.begin(), hex.end()) + ",";
    if (verdict != PlotPoint::kNoVerdict) tail += InfoOf(static_cast<Verdict>(verdict)).member;
    return tail;
}

char* PutLine(char* at, const PlotPoint& point, DoubleTexts& numbers) {
    at = numbers.Put(at, point.x);
    *at++ = ',';
    at = numbers.Put(at, point.y);
    *at++ = ',';
    const std::array<char, 7> colour = HexOf(point.colour);
    at = std::copy(colour.begin(), colour.end(), at);
    *at++ = ',';
    if (point.verdict != PlotPoint::kNoVerdict) {
        const std::string_view member = InfoOf(static_cast<Verdict>(point.verdict)).member;
        at = std::copy(member.begin(), member.end(), at);
    }
    return at;
}

char* Put(char* at, std::string_view text) {
    return std::copy(text.begin(), text.end(), at);
}

// Consecutive items (chunks or raster pieces), formatted together.
template <class Item>
struct Slice {
    std::span<const Item> items;
    std::string text;
    bool ready = false;  // formatted; guarded by the writers' mutex
};

template <class Item, class Size>
std::vector<Slice<Item>> SlicesOf(std::span<const Item> items, Size sizeOf) {
    std::vector<Slice<Item>> slices;
    std::size_t first = 0, lines = 0;
    for (std::size_t item = 0; item < items.size(); ++item) {
        lines += sizeOf(items[item]);
        if (lines >= kSlicePoints || item + 1 == items.size()) {
            slices.push_back({items.subspan(first, item + 1 - first), {}});
            first = item + 1;
            lines = 0;
        }
    }
    return slices;
}

void Write(std::ostream& out, const std::string& text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Workers (the pool's threads, or this one) format the slices in turn; whichever finishes the
// next slice to be written writes it, and every finished one after it, so no writer has to
// wait for a free core. Written slices give their buffers back for later slices: fresh pages
// cost more than formatting. Each worker formats with a formatter of its own. The first error a
// worker meets (memory running out, a failed write) ends the others and is raised here.
template <class Item, class Size, class MakeFormatter>
void WriteInSlices(std::ostream& out, std::span<const Item> items, WorkerPool* pool, Size sizeOf,
                   MakeFormatter makeFormatter) {
    std::vector<Slice<Item>> slices = SlicesOf(items, sizeOf);
    std::atomic<std::size_t> next{0};
    std::mutex mutex;  // guards the fields below and the writing
    std::size_t nextToWrite = 0;
    std::vector<std::string> spare;
    std::exception_ptr error;
    const auto formatAll = [&] {
        auto format = makeFormatter();
        for (std::size_t k = next++; k < slices.size(); k = next++) {
            Slice<Item>& slice = slices[k];
            {
                std::lock_guard lock(mutex);
                if (!spare.empty()) {
                    slice.text = std::move(spare.back());
                    spare.pop_back();
                }
            }
            format(slice.items, slice.text);
            std::lock_guard lock(mutex);
            slice.ready = true;
            for (; nextToWrite < slices.size() && slices[nextToWrite].ready; ++nextToWrite) {
                Write(out, slices[nextToWrite].text);
                spare.push_back(std::move(slices[nextToWrite].text));
            }
        }
    };
    const auto work = [&] {
        try {
            formatAll();
        } catch (...) {
            next = slices.size();
            std::lock_guard lock(mutex);
            if (!error) error = std::current_exception();
        }
    };
    if (pool != nullptr && pool->Size() > 1 && slices.size() > 1) {
        pool->Start(work);
        pool->Wait();
    } else {
        work();
    }
    if (error) std::rethrow_exception(error);
}

// The shortest round-trip text of each value, a double's or an Extended's.
template <class Number>
std::vector<std::string> TextsOf(std::span<const Number> values) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const Number value : values) {
        std::array<char, kLongestNumber> text{};
        texts.emplace_back(text.data(),
                           std::to_chars(text.data(), text.data() + text.size(), value).ptr);
    }
    return texts;
}

std::size_t LongestOf(const std::vector<std::string>& texts) {
    std::size_t longest = 0;
    for (const std::string& text : texts) longest = std::max(longest, text.size());
    return longest;
}

}  // namespace

// The texts of one scan's raster: its axes' numbers and its verdicts' tails.
struct RasterTexts {
    RasterTexts(const RasterAxes& axes, const ExactAxes* exact)
        : columns(exact != nullptr ? TextsOf(exact->columns)
                                   : TextsOf(std::span<const double>(axes.columns))),
          rows(exact != nullptr ? TextsOf(exact->rows)
                                : TextsOf(std::span<const double>(axes.rows))) {
        for (std::string& row : rows) row.insert(row.begin(), ',');
        for (std::size_t code = 0; code < axes.colours.size(); ++code) {
            tails.push_back(TailOf(axes.colours[code], static_cast<std::int8_t>(code)));
            longestTail = std::max(longestTail, tails.back().size());
        }
        longestNumbers = LongestOf(columns) + LongestOf(rows);
    }
    std::vector<std::string> columns;
    std::vector<std::string> rows;  // each with its comma before it
    std::vector<std::string> tails;
    std::size_t longestTail = 0;
    std::size_t longestNumbers = 0;  // a column's text and a row's
};

namespace {

void FormatRaster(std::span<const RasterPiece> pieces, std::string& text, const RasterTexts& texts,
                  const ExtraColumns* extra) {
    std::size_t lines = 0;
    for (const RasterPiece& piece : pieces) lines += piece.codes.size() + piece.extras.size();
    text.resize(lines * (texts.longestNumbers + 1 + texts.longestTail +
                         (extra != nullptr ? extra->longest : 0)));
    char* at = text.data();
    const std::size_t columns = texts.columns.size();
    const auto putLine = [&](std::uint64_t cell, std::int8_t verdict) {
        at = Put(at, texts.columns[cell % columns]);
        at = Put(at, texts.rows[cell / columns]);
        at = Put(at, texts.tails[static_cast<std::size_t>(verdict)]);
        if (extra != nullptr) at = Put(at, extra->cellsOf(cell));
        *at++ = '\n';
    };
    for (const RasterPiece& piece : pieces) {
        auto next = piece.extras.begin();
        for (std::uint64_t cell = piece.firstCell; cell < piece.EndCell(); ++cell) {
            const std::int8_t code = piece.codes[cell - piece.firstCell];
            if (code != PlotPoint::kNoVerdict) putLine(cell, code);
            for (; next != piece.extras.end() && next->cell == cell; ++next) {
                putLine(cell, next->verdict);
            }
        }
    }
    text.resize(static_cast<std::size_t>(at - text.data()));
}

// The pieces' cells from `from` to `to`, cut to at most a slice's cells each, so that large
// ones are formatted on every thread and no slice's text grows large.
std::vector<RasterPiece> CutToSlices(std::span<const RasterPiece> raster, std::uint64_t from,
                                     std::uint64_t to) {
    std::vector<RasterPiece> cut;
    for (const RasterPiece& piece : raster) {
        if (piece.EndCell() <= from || piece.firstCell >= to) continue;
        const std::uint64_t begin = std::max(from, piece.firstCell);
        const std::uint64_t last = std::min(to, piece.EndCell());
        auto extra = std::find_if(piece.extras.begin(), piece.extras.end(),
                                  [begin](const RasterExtra& e) { return e.cell >= begin; });
        for (std::uint64_t first = begin; first < last; first += kSlicePoints) {
            const std::uint64_t end = std::min<std::uint64_t>(first + kSlicePoints, last);
            RasterPiece part{piece.axes,
                             first,
                             piece.storage,
                             piece.codes.subspan(first - piece.firstCell, end - first),
                             {}};
            for (; extra != piece.extras.end() && extra->cell < end; ++extra) {
                part.extras.push_back(*extra);
            }
            cut.push_back(std::move(part));
        }
    }
    return cut;
}

}  // namespace

void WritePointsCsv(std::ostream& out, std::span<const PointChunk> chunks, WorkerPool* pool) {
    WritePointsCsvHeader(out);
    WritePointsCsvLines(out, chunks, pool);
}

void WritePointsCsvHeader(std::ostream& out, const ExtraColumns* extra) {
    out << "x,y,colour,verdict";
    if (extra != nullptr) out << extra->header;
    out << '\n';
}

void WritePointsCsvLines(std::ostream& out, std::span<const PointChunk> chunks, WorkerPool* pool) {
    WriteInSlices(
        out, chunks, pool, [](const PointChunk& chunk) { return chunk.points.size(); },
        [] {
            return [numbers = std::make_unique<DoubleTexts>()](std::span<const PointChunk> slice,
                                                               std::string& text) {
                std::size_t points = 0;
                for (const PointChunk& chunk : slice) points += chunk.points.size();
                text.resize(points * (kLongestLine + 1));
                char* at = text.data();
                for (const PointChunk& chunk : slice) {
                    for (const PlotPoint& point : chunk.points) {
                        at = PutLine(at, point, *numbers);
                        *at++ = '\n';
                    }
                }
                text.resize(static_cast<std::size_t>(at - text.data()));
            };
        });
}

RasterCsvWriter::RasterCsvWriter(std::span<const RasterPiece> raster, const ExactAxes* exact)
    : raster_(raster) {
    if (raster.empty()) return;
    const RasterAxes& axes = *raster.front().axes;
    if (exact != nullptr &&
        (exact->columns.size() != axes.columns.size() || exact->rows.size() != axes.rows.size())) {
        throw std::logic_error("the exact axes are not the raster's");
    }
    texts_ = std::make_unique<RasterTexts>(axes, exact);
}

RasterCsvWriter::~RasterCsvWriter() = default;

std::uint64_t RasterCsvWriter::EndCell() const {
    return raster_.empty() ? 0 : raster_.back().EndCell();
}

void RasterCsvWriter::Write(std::ostream& out, std::uint64_t first, std::uint64_t end,
                            WorkerPool* pool, const ExtraColumns* extra) const {
    if (raster_.empty()) return;
    const std::vector<RasterPiece> pieces = CutToSlices(raster_, first, end);
    WriteInSlices(
        out, std::span<const RasterPiece>(pieces), pool,
        [](const RasterPiece& piece) { return piece.codes.size() + piece.extras.size(); },
        [&] {
            return [&](std::span<const RasterPiece> slice, std::string& text) {
                FormatRaster(slice, text, *texts_, extra);
            };
        });
}

void WriteRasterCsvLines(std::ostream& out, std::span<const RasterPiece> raster, WorkerPool* pool,
                         const ExtraColumns* extra, const ExactAxes* exact) {
    const RasterCsvWriter writer(raster, exact);
    writer.Write(out, 0, writer.EndCell(), pool, extra);
}

}  // namespace orbitscope
