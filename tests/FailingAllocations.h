#pragma once

// The test program's allocations with new, Qt's among them, made to fail on demand. Included by
// exactly one source of a test program, which defines AllocationFails(): while it returns true,
// every allocation with new fails (std::bad_alloc, or a null pointer from the forms that throw
// nothing), as when memory has run out. Every form of new and delete is replaced, so that none
// of them pairs with another allocator's.

#include <cstddef>
#include <cstdlib>
#include <new>

bool AllocationFails();

namespace failing_allocations {
inline void* TryAllocate(std::size_t size, std::size_t alignment) {
    if (AllocationFails())
        return nullptr;
    size = size ? size : 1;
    if (alignment <= alignof(std::max_align_t))
        return std::malloc(size);
    void* memory = nullptr;
    return posix_memalign(&memory, alignment, size) == 0 ? memory : nullptr;
}

inline void* Allocate(std::size_t size, std::size_t alignment) {
    if (void* memory = TryAllocate(size, alignment))
        return memory;
    throw std::bad_alloc();
}
} // namespace failing_allocations

void* operator new(std::size_t size) {
    return failing_allocations::Allocate(size, 0);
}
void* operator new[](std::size_t size) {
    return failing_allocations::Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return failing_allocations::Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return failing_allocations::Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return failing_allocations::TryAllocate(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return failing_allocations::TryAllocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return failing_allocations::TryAllocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return failing_allocations::TryAllocate(size, static_cast<std::size_t>(alignment));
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
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
