/*
 * Keeps the known words as a set of WordKey keys behind a mutex; a word is turned into its key
 * before the mutex is taken, so that it is held for the set's own work alone.
 */
#include "KnownWords.h"

#include "WordKey.h"

namespace verbamatic {

void CKnownWords::Assign(std::vector<std::string> keys) {
    // Built before locking; after the swap the old keys are freed with `fresh`, once `lock` has
    // let go.
    std::unordered_set<std::string> fresh(std::make_move_iterator(keys.begin()),
                                          std::make_move_iterator(keys.end()));
    std::lock_guard lock(m_mutex);
    m_keys.swap(fresh);
}

void CKnownWords::Add(std::string_view word) {
    std::string key = WordKey(word);
    std::lock_guard lock(m_mutex);
    m_keys.insert(std::move(key));
}

void CKnownWords::Remove(std::string_view word) {
    const std::string key = WordKey(word);
    std::lock_guard lock(m_mutex);
    m_keys.erase(key);
}

bool CKnownWords::Contains(std::string_view word) const {
    const std::string key = WordKey(word);
    std::lock_guard lock(m_mutex);
    return m_keys.contains(key);
}

std::size_t CKnownWords::Size() const {
    std::lock_guard lock(m_mutex);
    return m_keys.size();
}

}  // namespace verbamatic
