#pragma once
#include <cstddef>

// Records the largest single operator-new request made while it lives, to show that a
// hostile length never turns into an allocation.
class AllocationProbe {
public:
    AllocationProbe();
    ~AllocationProbe();
    size_t Largest() const;
};
