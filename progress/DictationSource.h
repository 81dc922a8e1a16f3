#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "DictationWord.h"
#include "ReviewBook.h"
#include "WordParser.h"

namespace verbamatic {

// Where the words of dictation rounds come from.
class IDictationSource {
public:
    virtual ~IDictationSource() = default;
    // The next round's words, at most `count`; none when there are no more.
    virtual std::vector<DictationWord> Next(std::size_t count) = 0;
};

// A library, from a position on: each round takes the next words that can be dictated.
class CLibraryDictation : public IDictationSource {
public:
    CLibraryDictation(std::filesystem::path library, std::uint32_t startPosition);
    // False when the library cannot be read (LoadError says why).
    bool Load();
    int LoadError() const { return m_parser.LoadError(); }
    std::uint32_t Count() const { return m_parser.GetCount(); }
    std::vector<DictationWord> Next(std::size_t count) override;

private:
    std::filesystem::path m_library;
    std::uint32_t m_start;
    CWordParser m_parser;
};

// The words due today, as the schedule gives them at the time each round starts, within the
// daily limit (0: none).
class CDueDictation : public IDictationSource {
public:
    CDueDictation(const CReviewBook& book, std::function<std::int64_t()> now,
                  std::int64_t dailyLimit = 0)
        : m_book(book), m_now(std::move(now)), m_dailyLimit(dailyLimit) {}
    std::vector<DictationWord> Next(std::size_t count) override {
        return m_book.OfferedToday(m_now(), count, m_dailyLimit);
    }

private:
    const CReviewBook& m_book;
    std::function<std::int64_t()> m_now;
    std::int64_t m_dailyLimit;
};

}  // namespace verbamatic
