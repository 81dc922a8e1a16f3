/*
 * Owns one private anonymous mapping, rounded up to whole huge pages, and unmaps it on destruction
 * or before taking another. The usable size and the mapped length are kept apart: callers see the
 * first, while munmap and mremap work with the second. Moving empties the source, so a mapping has
 * one owner.
 */
#include "PageBuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <utility>

namespace verbamatic {

namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;

// 1 byte gives 2 MiB, 2 MiB + 1 byte gives 4 MiB, and 0 stays 0.
std::size_t RoundUp(std::size_t size) {
    return (size + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

PageBuffer::~PageBuffer() {
    Release();
}

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_mapped(std::exchange(other.m_mapped, 0)) {}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept {
    if (this != &other) {
        Release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, 0);
    }
    return *this;
}

bool PageBuffer::Allocate(std::size_t size) {
    Release();
    if (size == 0) {
        return true;
    }
    const std::size_t mapped = RoundUp(size);
    void* block =
        ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        return false;
    }
    ::madvise(block, mapped, MADV_HUGEPAGE);  // a hint; ignored where huge pages are off
    m_data = static_cast<char*>(block);
    m_size = size;
    m_mapped = mapped;
    return true;
}

bool PageBuffer::Grow(std::size_t size) {
    // The slack left by rounding is already mapped, so no system call is needed; a smaller request
    // never lowers the size.
    if (size <= m_mapped) {
        m_size = std::max(m_size, size);
        return true;
    }
    if (m_data == nullptr) {
        return Allocate(size);
    }
    const std::size_t mapped = RoundUp(size);
    // The block may move, which leaves pointers taken from data() earlier dangling. On failure the
    // old mapping and the members stay as they were.
    void* block = ::mremap(m_data, m_mapped, mapped, MREMAP_MAYMOVE);
    if (block == MAP_FAILED) {
        return false;
    }
    ::madvise(block, mapped, MADV_HUGEPAGE);
    m_data = static_cast<char*>(block);
    m_size = size;
    m_mapped = mapped;
    return true;
}

void PageBuffer::Release() {
    if (m_data != nullptr) {
        ::munmap(m_data, m_mapped);
    }
    m_data = nullptr;
    m_size = 0;
    m_mapped = 0;
}

}  // namespace verbamatic
