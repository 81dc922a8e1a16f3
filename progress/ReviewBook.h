#pragma once

#include <cstdint>
#include <vector>

#include "DictationWord.h"
#include "LearnerRecord.h"
#include "ReviewScheduler.h"

namespace verbamatic {

// The schedule kept in the learner's record: a review's grade goes in, the word's next due day
// comes out, by local days (a word reviewed late in the evening and due in one day is due the
// next morning).
class CReviewBook {
public:
    CReviewBook(CLearnerRecord& record, const CReviewScheduler& scheduler)
        : m_record(record), m_scheduler(scheduler) {}

    // Keeps the review of `word` at `now` and schedules it.
    WriteOutcome Review(const DictationWord& word, Grade grade, std::int64_t now);
    // The words due today, the most overdue first, then those marked new; at most `limit`.
    std::vector<DictationWord> DueToday(std::int64_t now, std::size_t limit) const;
    std::int64_t CountDueToday(std::int64_t now) const;
    // Under a daily limit of different words answered (0: none): the words today still allows,
    // the most overdue first, then the lowest retrievability, then those marked new; at most
    // `count`. The rest stay due.
    std::vector<DictationWord> OfferedToday(std::int64_t now, std::size_t count,
                                            std::int64_t dailyLimit) const;
    std::int64_t CountOfferedToday(std::int64_t now, std::int64_t dailyLimit) const {
        return CountOfferedToday(m_record, now, dailyLimit);
    }
    static std::int64_t CountOfferedToday(const CLearnerRecord& record, std::int64_t now,
                                          std::int64_t dailyLimit);
    // Words falling due on each of the `days` days after today.
    std::vector<std::int64_t> Forecast(std::int64_t now, int days) const;

private:
    CLearnerRecord& m_record;
    const CReviewScheduler& m_scheduler;
};

}  // namespace verbamatic
