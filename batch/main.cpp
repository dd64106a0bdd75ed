// orbitscope-batch: one Start of the window, run from the command line.
#include <unistd.h>

#include <iostream>
#include <thread>

#include "batch/BatchOptions.h"
#include "batch/BatchRun.h"
#include "platform/FloatingPoint.h"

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

    SetNumericEnvironment();
    const int threads = options.threads > 0
                            ? options.threads
                            : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return RunBatch(options, threads, isatty(STDERR_FILENO) != 0);
}
