/*
 * Turns graded answers into stored due days and picks the words to ask, by local day numbers.
 * Review reads the word's earlier state, lets the scheduler work out the next one and saves both;
 * the other methods only read the record. OfferedToday and CountOfferedToday subtract the words
 * already reviewed today from the daily limit, so they depend on reviews having been saved.
 */
#include "ReviewBook.h"

#include <algorithm>

#include "LocalDays.h"
#include "ReviewLimit.h"

namespace verbamatic {

WriteOutcome CReviewBook::Review(const DictationWord& word, Grade grade, std::int64_t now) {
    const std::optional<ScheduledWord> scheduled = m_record.Scheduled(word.word);
    std::optional<MemoryState> before;
    double elapsedDays = 0;
    // A scheduled word may have no state yet. It then goes to the scheduler as a first review,
    // with no elapsed days.
    if (scheduled && scheduled->state) {
        before = scheduled->state;
        elapsedDays = LocalDaysBetween(scheduled->lastReview, now);
    }
    const ReviewOutcome outcome = m_scheduler.Next(before, elapsedDays, grade);
    // The entry keeps the state before and after the answer. The due day is a day number: an
    // interval of 3 on day 100 gives 103.
    ReviewEntry entry{word.word,    word.phonetic,        word.meaning,
                      now,          grade,                before,
                      outcome.state, outcome.intervalDays,
                      LocalDayNumber(now) + outcome.intervalDays};
    return m_record.SaveReview(entry);
}

std::vector<DictationWord> CReviewBook::DueToday(std::int64_t now, std::size_t limit) const {
    std::vector<DictationWord> words;
    for (ScheduledWord& due : m_record.DueWords(LocalDayNumber(now), limit)) {
        words.push_back({std::move(due.word), std::move(due.phonetic), std::move(due.meaning)});
    }
    return words;
}

std::int64_t CReviewBook::CountDueToday(std::int64_t now) const {
    return m_record.CountDue(LocalDayNumber(now));
}

std::vector<DictationWord> CReviewBook::OfferedToday(std::int64_t now, std::size_t count,
                                                    std::int64_t dailyLimit) const {
    const std::int64_t today = LocalDayStart(now);
    const std::int64_t left =
        ReviewsLeftToday(dailyLimit, m_record.CountWordsReviewedBetween(today, LocalDayAfter(today)));
    // `count` is capped before the cast so that a huge value cannot turn negative. With a limit of
    // 20, 15 words reviewed and a count of 10, 5 words are fetched.
    const auto limit = static_cast<std::size_t>(
        std::min<std::int64_t>(left, static_cast<std::int64_t>(std::min<std::size_t>(count, INT64_MAX))));
    std::vector<DictationWord> words;
    if (limit == 0) {
        return words;
    }
    for (ScheduledWord& due : m_record.DueWordsMostUrgent(LocalDayNumber(now), now, limit)) {
        words.push_back({std::move(due.word), std::move(due.phonetic), std::move(due.meaning)});
    }
    return words;
}

std::int64_t CReviewBook::CountOfferedToday(const CLearnerRecord& record, std::int64_t now,
                                            std::int64_t dailyLimit) {
    const std::int64_t today = LocalDayStart(now);
    // Without a limit the allowance is the largest integer, so the due count stands. With 30 due,
    // a limit of 20 and 5 reviewed, the result is 15.
    return std::min(record.CountDue(LocalDayNumber(now)),
                    ReviewsLeftToday(dailyLimit, record.CountWordsReviewedBetween(
                                                     today, LocalDayAfter(today))));
}

std::vector<std::int64_t> CReviewBook::Forecast(std::int64_t now, int days) const {
    std::vector<std::int64_t> counts;
    const std::int64_t today = LocalDayNumber(now);
    // Starts tomorrow and applies no daily limit; zero or fewer days give an empty list.
    for (std::int64_t day = today + 1; day <= today + days; ++day) {
        counts.push_back(m_record.CountDueBetween(day, day + 1, today));
    }
    return counts;
}

}  // namespace verbamatic
