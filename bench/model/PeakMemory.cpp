#include "PeakMemory.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <malloc.h>

// The process's allocator entry points, wrapped: each adds or takes the usable size of its
// block and keeps the highest total. glibc's own functions do the work.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);
}

namespace {

// Signed: blocks made before the start and freed during the measurement take the count below
// zero, which is the true change.
std::atomic<bool> counting{false};
std::atomic<long long> current{0};
std::atomic<long long> peak{0};

void Added(void* p) {
    if (!p || !counting.load(std::memory_order_relaxed)) return;
    const long long size = static_cast<long long>(malloc_usable_size(p));
    const long long now = current.fetch_add(size, std::memory_order_relaxed) + size;
    long long seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}

void Removed(void* p) {
    if (p && counting.load(std::memory_order_relaxed))
        current.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}

} // namespace

extern "C" {

void* malloc(size_t size) {
    void* p = __libc_malloc(size);
    Added(p);
    return p;
}

void* calloc(size_t n, size_t size) {
    void* p = __libc_calloc(n, size);
    Added(p);
    return p;
}

void* realloc(void* old, size_t size) {
    Removed(old);
    void* p = __libc_realloc(old, size);
    if (p)
        Added(p);
    else if (old && size != 0)
        Added(old); // the old block stays when realloc fails
    return p;
}

void free(void* p) {
    Removed(p);
    __libc_free(p);
}

void* memalign(size_t alignment, size_t size) {
    void* p = __libc_memalign(alignment, size);
    Added(p);
    return p;
}

void* aligned_alloc(size_t alignment, size_t size) {
    return memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    void* p = memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

} // extern "C"

namespace peakmemory {

void Start() {
    current.store(0);
    peak.store(0);
    counting.store(true);
}

std::size_t Stop() {
    counting.store(false);
    return static_cast<std::size_t>(peak.load());
}

} // namespace peakmemory
