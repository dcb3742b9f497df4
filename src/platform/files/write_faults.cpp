/*
 * Keeps the injected errors in atomics, one for writes and one per flush kind, so any thread may
 * set or read them without a lock.
 */
#include "platform/files/write_faults.h"

#include <atomic>

namespace {
std::atomic<int> injected{0};
std::atomic<int> injectedFlush[2]{0, 0};

std::atomic<int>& flushSlot(FlushKind kind)
{
    return injectedFlush[kind == FlushKind::File ? 0 : 1];
}
}   // namespace

void injectWriteError(int error)
{
    injected.store(error, std::memory_order_relaxed);
}

int injectedWriteError()
{
    return injected.load(std::memory_order_relaxed);
}

void injectFlushError(FlushKind kind, int error)
{
    flushSlot(kind).store(error, std::memory_order_relaxed);
}

int injectedFlushError(FlushKind kind)
{
    return flushSlot(kind).load(std::memory_order_relaxed);
}
