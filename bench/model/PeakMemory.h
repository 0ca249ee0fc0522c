#pragma once

#include <cstddef>

// Heap use of the whole process (every malloc, C++ and Qt alike), counted by the allocator
// wrappers in PeakMemory.cpp while a measurement runs; outside one the wrappers only pass the
// calls on, so timed runs do not pay for the counting.
namespace peakmemory {

// Starts counting from zero.
void Start();
// Stops counting and returns the highest heap use above the start that was seen meanwhile.
std::size_t Stop();

} // namespace peakmemory
