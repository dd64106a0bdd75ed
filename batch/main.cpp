// orbitscope-batch: one Start of the window, run from the command line.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <iostream>
#include <new>
#include <system_error>
#include <thread>

#include "batch/BatchOptions.h"
#include "batch/BatchRun.h"
#include "batch/ErrorLine.h"
#include "batch/Replay.h"
#include "platform/FloatingPoint.h"

namespace {

std::atomic<bool> stopRequested{false};
volatile sig_atomic_t stopSignal = 0;

extern "C" void RequestStop(int signal) {
    stopSignal = signal;
    stopRequested.store(true, std::memory_order_relaxed);
}

// Ctrl+C, SIGTERM and SIGHUP (a closed terminal) stop the run as the window's Stop does, and
// what was computed is still written, its temporary files put in place or removed; a repeated
// signal changes nothing (timeout(1) and a terminal may send one to the
// tool and its process group both). A closed pipe shows as a failed write instead of killing
// the tool before the results file is written.
void HandleSignals() {
    static_assert(std::atomic<bool>::is_always_lock_free);
    struct sigaction stop {};
    stop.sa_handler = RequestStop;
    stop.sa_flags = SA_RESTART;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGHUP, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace orbitscope;
    BatchOptions options;
    try {
        options = ParseBatchOptions({argv + 1, argv + argc});
    } catch (const UsageError& error) {
        std::cerr << "orbitscope-batch: " << error.what() << "\n\n" << BatchUsage();
        return 2;
    }
    if (options.help) {
        std::cout << BatchUsage();
        return 0;
    }
    if (options.version) {
        std::cout << "orbitscope-batch " ORBITSCOPE_VERSION "\n";
        return 0;
    }

    HandleSignals();
    SetNumericEnvironment();
    const int threads = options.threads > 0
                            ? options.threads
                            : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const bool onTerminal = isatty(STDERR_FILENO) != 0;
    int status = 1;
    try {
        status = options.replayFile   ? ReplayBatch(options, threads, &stopRequested)
                 : options.extra.mode ? RunBatchOnly(options, threads, onTerminal, &stopRequested)
                                      : RunBatch(options, threads, onTerminal, &stopRequested);
    } catch (const std::bad_alloc&) {
        // Unwinding let the run's memory go and removed its temporary files.
        std::cerr << "orbitscope-batch: " << kOutOfMemory << '\n';
    } catch (const std::system_error& error) {
        // A thread the address space has no room for.
        std::cerr << "orbitscope-batch: " << kOutOfMemory << " для потоков (" << error.what()
                  << ")\n";
    }
    // As a shell reports a command ended by the signal.
    return stopSignal != 0 ? 128 + stopSignal : status;
}
