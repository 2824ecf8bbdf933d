#pragma once
#include <cstdint>
#include <ctime>

// Nanoseconds of the monotonic clock, for timing single requests: a vDSO call, no system call.
inline uint64_t MonotonicNanos()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}
