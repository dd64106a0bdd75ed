/*
 * Holds each thread's stop flag pointer; scopes nest, each restoring the outer flag when it ends,
 * also during an exception.
 */
#include "platform/StopPoll.h"

#include "platform/Errors.h"

namespace orbitscope {

thread_local constinit const std::atomic<bool>* stopOfThisThread = nullptr;

StopScope::StopScope(const std::atomic<bool>* flag) : outer_(stopOfThisThread) {
    stopOfThisThread = flag;
}

StopScope::~StopScope() {
    stopOfThisThread = outer_;
}

void ThrowStopped() {
    throw RunStopped();
}

}  // namespace orbitscope
