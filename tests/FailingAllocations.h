#pragma once

// The test program's allocations with new, Qt's among them, made to fail on demand. Included by
// exactly one source of a test program, which defines AllocationFails(): while it returns true,
// every allocation with new throws std::bad_alloc, as when memory has run out.

#include <cstdlib>
#include <new>

bool AllocationFails();

namespace failing_allocations {
inline void* Allocate(std::size_t size) {
    if (AllocationFails())
        throw std::bad_alloc();
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
} // namespace failing_allocations

void* operator new(std::size_t size) {
    return failing_allocations::Allocate(size);
}
void* operator new[](std::size_t size) {
    return failing_allocations::Allocate(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
