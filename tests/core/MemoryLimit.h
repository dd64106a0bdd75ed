// Work run in a child process whose address space is limited (RLIMIT_AS), so that memory taken
// from what an input merely claims shows as an allocation that fails, whatever the machine has.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "BatchProcess.h"

namespace orbitscope::testing {

// The child's status when std::bad_alloc escaped the work.
inline constexpr int kOutOfMemoryStatus = 99;

// The calling process's address space, in bytes.
inline std::uint64_t AddressSpace() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) * 1024;
    }
    return 0;
}

// Runs `work` (returning an exit status) in a child whose address space may grow by at most
// `slack` bytes past its size at the fork (when kMemoryLimited); returns the child's status,
// kOutOfMemoryStatus when the work ran out of memory, -1 when a signal ended it.
template <class Work>
int StatusWithin(std::uint64_t slack, Work&& work) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const rlimit limit{AddressSpace() + slack, AddressSpace() + slack};
        if (kMemoryLimited && setrlimit(RLIMIT_AS, &limit) != 0) _exit(98);
        int status = 0;
        try {
            status = work();
        } catch (const std::bad_alloc&) {
            status = kOutOfMemoryStatus;
        }
        _exit(status);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace orbitscope::testing
