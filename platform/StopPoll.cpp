#include "platform/StopPoll.h"

#include "platform/Errors.h"

namespace orbitscope {

namespace {

thread_local const std::atomic<bool>* stopOfThisThread = nullptr;

}  // namespace

StopScope::StopScope(const std::atomic<bool>* flag) : outer_(stopOfThisThread) {
    stopOfThisThread = flag;
}

StopScope::~StopScope() {
    stopOfThisThread = outer_;
}

void PollStop() {
    const std::atomic<bool>* flag = stopOfThisThread;
    if (flag != nullptr && flag->load(std::memory_order_relaxed)) throw RunStopped();
}

}  // namespace orbitscope
