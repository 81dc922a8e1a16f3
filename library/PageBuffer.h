#pragma once

#include <cstddef>

namespace verbamatic {

// A large zero-filled block of memory taken straight from the kernel, for the parser's file text
// and item table. Page faults, one per 4 KiB page, cost more than reading and parsing a library on
// the machines we measured; asking for transparent huge pages cuts them by a factor of 512.
class PageBuffer {
public:
    PageBuffer() = default;
    ~PageBuffer();
    PageBuffer(PageBuffer&& other) noexcept;
    PageBuffer& operator=(PageBuffer&& other) noexcept;
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    // False when the memory cannot be had; the buffer then stays empty.
    bool Allocate(std::size_t size);
    // Grows the block, keeping its contents; false (and the block unchanged) when it cannot.
    bool Grow(std::size_t size);
    void Release();

    char* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;  // usable bytes
    std::size_t m_mapped = 0;
};

}  // namespace verbamatic
