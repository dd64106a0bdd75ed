// Drawn at the first report, so that even a short run shows it has begun, then at most ten
// times a second, so that a fast run pays nothing for its bar.
#include "batch/ProgressBar.h"

#include <string>

#include "modes/RunOptions.h"

namespace orbitscope {

namespace {
constexpr int kWidth = 30;
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
}  // namespace

ProgressBar::ProgressBar(std::FILE* terminal)
    : terminal_(terminal), start_(std::chrono::steady_clock::now()), lastDrawn_(start_) {}

ProgressBar::~ProgressBar() {
    if (drawn_) std::fputs("\r\033[K", terminal_);
}

void ProgressBar::Update(std::uint64_t done, std::uint64_t total) {
    const auto now = std::chrono::steady_clock::now();
    if (total == 0 || (drawn_ && now - lastDrawn_ < kRedrawEvery)) return;
    lastDrawn_ = now;
    drawn_ = true;
    const double fraction = static_cast<double>(done) / static_cast<double>(total);
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double left = fraction > 0 ? elapsed * (1 - fraction) / fraction : 0;
    const int filled = static_cast<int>(fraction * kWidth);
    std::fprintf(terminal_, "\r[%s%s] %3d%%  осталось %.0f с\033[K",
                 std::string(filled, '#').c_str(), std::string(kWidth - filled, ' ').c_str(),
                 static_cast<int>(fraction * 100), left);
    std::fflush(terminal_);
}

std::unique_ptr<ProgressBar> ShowProgress(bool shown, RunOptions& run) {
    if (!shown) return nullptr;
    auto bar = std::make_unique<ProgressBar>(stderr);
    run.onProgress = [drawn = bar.get()](std::uint64_t done, std::uint64_t total) {
        drawn->Update(done, total);
    };
    return bar;
}

}  // namespace orbitscope
