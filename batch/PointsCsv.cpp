// CSV writing for the batch tool's points. A scan may write millions of lines: each line is
// formatted straight into a character buffer, slices of the points on several threads.
#include "batch/PointsCsv.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Verdict.h"

namespace orbitscope {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";
// Enough lines per slice that claiming one costs nothing beside formatting it.
constexpr std::size_t kSlicePoints = 1 << 13;
constexpr std::size_t kLongestLine = 2 * 24 + 9 + 16;  // two doubles, colour, commas, verdict

char* PutHexByte(char* at, int byte) {
    *at++ = kHex[(byte >> 4) & 0xF];
    *at++ = kHex[byte & 0xF];
    return at;
}

char* PutLine(char* at, const PlotPoint& point) {
    at = std::to_chars(at, at + 24, point.x).ptr;
    *at++ = ',';
    at = std::to_chars(at, at + 24, point.y).ptr;
    *at++ = ',';
    *at++ = '#';
    at = PutHexByte(at, RedOf(point.colour));
    at = PutHexByte(at, GreenOf(point.colour));
    at = PutHexByte(at, BlueOf(point.colour));
    *at++ = ',';
    if (point.verdict != PlotPoint::kNoVerdict) {
        const std::string_view member = InfoOf(static_cast<Verdict>(point.verdict)).member;
        at = std::copy(member.begin(), member.end(), at);
    }
    *at++ = '\n';
    return at;
}

// Consecutive chunks, formatted together.
struct Slice {
    std::span<const PointBatch> chunks;
    std::string text;
    bool ready = false;  // guarded by the writer's mutex
};

std::vector<Slice> SlicesOf(std::span<const PointBatch> chunks) {
    std::vector<Slice> slices;
    std::size_t first = 0, points = 0;
    for (std::size_t chunk = 0; chunk < chunks.size(); ++chunk) {
        points += chunks[chunk].points.size();
        if (points >= kSlicePoints || chunk + 1 == chunks.size()) {
            slices.push_back({chunks.subspan(first, chunk + 1 - first), {}});
            first = chunk + 1;
            points = 0;
        }
    }
    return slices;
}

void Format(Slice& slice) {
    std::size_t points = 0;
    for (const PointBatch& chunk : slice.chunks) points += chunk.points.size();
    slice.text.resize(points * kLongestLine);
    char* at = slice.text.data();
    for (const PointBatch& chunk : slice.chunks) {
        for (const PlotPoint& point : chunk.points) at = PutLine(at, point);
    }
    slice.text.resize(static_cast<std::size_t>(at - slice.text.data()));
}

void Write(std::ostream& out, const Slice& slice) {
    out.write(slice.text.data(), static_cast<std::streamsize>(slice.text.size()));
}

// Workers format the slices in turn; this thread writes each as soon as it is done. Written
// slices give their buffers back for later slices: fresh pages cost more than formatting.
void FormatAndWriteInOrder(std::ostream& out, std::vector<Slice>& slices, int threads) {
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable formatted;
    std::vector<std::string> spare;  // guarded by mutex
    std::vector<std::jthread> team;
    for (int i = 0; i < threads; ++i) {
        team.emplace_back([&] {
            for (std::size_t k = next++; k < slices.size(); k = next++) {
                Slice& slice = slices[k];
                {
                    std::lock_guard lock(mutex);
                    if (!spare.empty()) {
                        slice.text = std::move(spare.back());
                        spare.pop_back();
                    }
                }
                Format(slice);
                {
                    std::lock_guard lock(mutex);
                    slice.ready = true;
                }
                formatted.notify_one();
            }
        });
    }
    for (Slice& slice : slices) {
        std::unique_lock lock(mutex);
        formatted.wait(lock, [&slice] { return slice.ready; });
        lock.unlock();
        Write(out, slice);
        lock.lock();
        spare.push_back(std::move(slice.text));
    }
}

}  // namespace

void WritePointsCsv(std::ostream& out, std::span<const PointBatch> chunks, int threads) {
    out << "x,y,colour,verdict\n";
    std::vector<Slice> slices = SlicesOf(chunks);
    if (threads > 1 && slices.size() > 1) {
        FormatAndWriteInOrder(out, slices, threads);
        return;
    }
    std::string text;  // one buffer for every slice
    for (Slice& slice : slices) {
        slice.text = std::move(text);
        Format(slice);
        Write(out, slice);
        text = std::move(slice.text);
    }
}

}  // namespace orbitscope
