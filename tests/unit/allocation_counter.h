// Counts heap allocations made while a counting scope is open.
#pragma once

#include <cstddef>

namespace testing_support {

std::size_t AllocationsSoFar();

class CountAllocations {
public:
    CountAllocations();
    ~CountAllocations();
    std::size_t Count() const;

private:
    std::size_t start_;
};

}  // namespace testing_support
