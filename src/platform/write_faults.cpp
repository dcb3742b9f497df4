/*
 * Keeps the injected errno in one relaxed atomic, readable from any thread without a lock.
 */
#include "platform/write_faults.h"

#include <atomic>

namespace {
std::atomic<int> injected{0};
}

void injectWriteError(int error)
{
    injected.store(error, std::memory_order_relaxed);
}

int injectedWriteError()
{
    return injected.load(std::memory_order_relaxed);
}
