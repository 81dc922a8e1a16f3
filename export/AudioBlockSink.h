#pragma once

#include <cstdint>
#include <vector>

namespace verbamatic {

// Takes finished audio in order, block after block: 16-bit mono at the export rate.
class IAudioBlockSink {
public:
    virtual ~IAudioBlockSink() = default;
    virtual void Write(std::vector<std::int16_t> block) = 0;
};

}  // namespace verbamatic
