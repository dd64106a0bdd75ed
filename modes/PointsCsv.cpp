// CSV writing of the plot's points. A scan may write millions of lines: each line is
// formatted straight into a character buffer, slices of the points on several threads.
#include "modes/PointsCsv.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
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

// Consecutive chunks, formatted together.
struct Slice {
    std::span<const PointChunk> chunks;
    std::size_t firstPoint = 0;
    std::string text;
    bool ready = false;  // formatted; guarded by the writers' mutex
};

std::vector<Slice> SlicesOf(std::span<const PointChunk> chunks) {
    std::vector<Slice> slices;
    std::size_t first = 0, points = 0, firstPoint = 0;
    for (std::size_t chunk = 0; chunk < chunks.size(); ++chunk) {
        points += chunks[chunk].points.size();
        if (points >= kSlicePoints || chunk + 1 == chunks.size()) {
            slices.push_back({chunks.subspan(first, chunk + 1 - first), firstPoint, {}});
            first = chunk + 1;
            firstPoint += points;
            points = 0;
        }
    }
    return slices;
}

void Format(Slice& slice, DoubleTexts& numbers, const ExtraColumns* extra) {
    std::size_t points = 0;
    for (const PointChunk& chunk : slice.chunks) points += chunk.points.size();
    slice.text.resize(points * (kLongestLine + (extra != nullptr ? extra->longest : 0)));
    char* at = slice.text.data();
    std::size_t index = slice.firstPoint;
    for (const PointChunk& chunk : slice.chunks) {
        for (const PlotPoint& point : chunk.points) {
            at = PutLine(at, point, numbers);
            if (extra != nullptr) {
                const std::string_view cells = extra->cellsOf(index++);
                at = std::copy(cells.begin(), cells.end(), at);
            }
            *at++ = '\n';
        }
    }
    slice.text.resize(static_cast<std::size_t>(at - slice.text.data()));
}

void Write(std::ostream& out, const Slice& slice) {
    out.write(slice.text.data(), static_cast<std::streamsize>(slice.text.size()));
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

// Workers (the pool's threads, or this one) format the slices in turn; whichever finishes the
// next slice to be written writes it, and every finished one after it, so no writer has to
// wait for a free core. Written slices give their buffers back for later slices: fresh pages
// cost more than formatting.
void WritePointsCsvLines(std::ostream& out, std::span<const PointChunk> chunks, WorkerPool* pool,
                         const ExtraColumns* extra) {
    std::vector<Slice> slices = SlicesOf(chunks);
    std::atomic<std::size_t> next{0};
    std::mutex mutex;  // guards the fields below and the writing
    std::size_t nextToWrite = 0;
    std::vector<std::string> spare;
    const auto work = [&] {
        auto numbers = std::make_unique<DoubleTexts>();
        for (std::size_t k = next++; k < slices.size(); k = next++) {
            Slice& slice = slices[k];
            {
                std::lock_guard lock(mutex);
                if (!spare.empty()) {
                    slice.text = std::move(spare.back());
                    spare.pop_back();
                }
            }
            Format(slice, *numbers, extra);
            std::lock_guard lock(mutex);
            slice.ready = true;
            for (; nextToWrite < slices.size() && slices[nextToWrite].ready; ++nextToWrite) {
                Write(out, slices[nextToWrite]);
                spare.push_back(std::move(slices[nextToWrite].text));
            }
        }
    };
    if (pool != nullptr && pool->Size() > 1 && slices.size() > 1) {
        pool->Start(work);
        pool->Wait();
    } else {
        work();
    }
}

}  // namespace orbitscope
