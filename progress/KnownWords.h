#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace verbamatic {

// The words the learner knows, by WordKey, as playback asks for them on its own thread while the
// user-interface thread marks words: a lookup costs a hash, never a trip to the record.
class CKnownWords {
public:
    void Assign(std::vector<std::string> keys);
    void Add(std::string_view word);
    void Remove(std::string_view word);
    bool Contains(std::string_view word) const;
    std::size_t Size() const;

private:
    mutable std::mutex m_mutex;
    std::unordered_set<std::string> m_keys;
};

}  // namespace verbamatic
