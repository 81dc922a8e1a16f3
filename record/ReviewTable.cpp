/*
 * Saves dictation answers and counts them over spans of time. A save is one transaction that runs
 * through four tables in turn: the date's figures, the review row, the word's schedule and, for a
 * failed answer, its mark; the first error ends it and becomes its result. Figures by day come
 * from the kept daily summaries when these fit the bounds asked for, and otherwise from a walk
 * over the answers in time order.
 */
#include "ReviewTable.h"

#include <functional>
#include <string_view>
#include <unordered_set>

#include "DaySummaryTable.h"
#include "LocalDays.h"
#include "MarkTable.h"
#include "RecordFile.h"
#include "RecordStatement.h"
#include "ScheduleTable.h"

namespace verbamatic {

namespace {

constexpr const char* kKeep =
    "INSERT INTO review (word_key, at, grade, stability_before, "
    "difficulty_before, stability, difficulty, interval_days) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
constexpr const char* kCountBetween = "SELECT count(*) FROM review WHERE at >= ?1 AND at < ?2";
constexpr const char* kCountOf = "SELECT count(*) FROM review WHERE word_key = ?1";
constexpr const char* kFirstFrom = "SELECT at FROM review WHERE at >= ?1 ORDER BY at LIMIT 1";
constexpr const char* kWordsBetween =
    "SELECT count(DISTINCT word_key) FROM review WHERE at >= ?1 AND at < ?2";

// The walk in AnswersByDay depends on this order: days only move forward, and of two answers in
// the same second the one with the lower id counts as the first.
constexpr const char* kAnswersBetween =
    "SELECT at, grade, word_key FROM review WHERE at >= ?1 AND at < ?2 ORDER BY at, id";

}  // namespace

WriteOutcome CReviewTable::SaveReview(const ReviewEntry& review) {
    // The outer lambda holds its own copy of the review, so it does not depend on the caller's
    // object.
    return m_file.Write([this, review] {
        return m_file.InTransaction([&] {
            // Counted while the answer's own row is not yet in the review table. Hard and Again
            // are passed as not remembered.
            const int counted = m_days.CountAnswer(review.word, review.at,
                                                   review.grade >= Grade::Good);
            if (counted != SQLITE_OK) {
                return counted;
            }
            CRecordStatement keep(m_file, kKeep);
            keep.BindKey(1, review.word);
            keep.Bind(2, review.at).Bind(3, static_cast<std::int64_t>(review.grade));
            if (review.before) {
                keep.Bind(4, review.before->stability).Bind(5, review.before->difficulty);
            } else {
                // A word with no earlier state leaves both columns NULL, which the schema allows
                // for these two alone.
                keep.BindNull(4).BindNull(5);
            }
            keep.Bind(6, review.after.stability)
                .Bind(7, review.after.difficulty)
                .Bind(8, std::int64_t{review.intervalDays});
            int code = keep.Change();
            if (code == SQLITE_OK) {
                // Place clears the word's marked_since_review flag with a literal 0, whatever the
                // last field here holds.
                code = m_schedule.Place({review.word, review.phonetic, review.meaning, review.after,
                                         review.at, review.dueDayNumber, false});
            }
            if (code == SQLITE_OK && review.grade == Grade::Again) {
                code = m_marks.MarkNewByReview(
                    {review.word, review.phonetic, review.meaning, WordMark::New, 0}, review.at);
            }
            return code;
        });
    });
}

std::int64_t CReviewTable::CountReviewsBetween(std::int64_t from, std::int64_t to) const {
    CRecordStatement query(m_file, kCountBetween);
    // `from` is included and `to` is not, so adjoining spans count no answer twice. A query that
    // fails also gives 0.
    return query.Bind(1, from).Bind(2, to).Step() == SQLITE_ROW ? query.Integer(0) : 0;
}

std::int64_t CReviewTable::CountReviewsOf(std::string_view word) const {
    // Unlike the others, not watched for damage.
    CRecordStatement query(m_file.Database(), kCountOf);
    query.BindKey(1, word);
    return query.Step() == SQLITE_ROW ? query.Integer(0) : 0;
}

std::optional<std::int64_t> CReviewTable::FirstReviewFrom(std::int64_t time) const {
    CRecordStatement query(m_file, kFirstFrom);
    if (query.Bind(1, time).Step() != SQLITE_ROW || query.IsNull(0)) {
        return std::nullopt;
    }
    return query.Integer(0);
}

std::int64_t CReviewTable::CountWordsReviewedBetween(std::int64_t from, std::int64_t to) const {
    CRecordStatement query(m_file, kWordsBetween);
    return query.Bind(1, from).Bind(2, to).Step() == SQLITE_ROW ? query.Integer(0) : 0;
}

std::vector<DayReviews> CReviewTable::ReviewsByDay(const std::vector<std::int64_t>& bounds) const {
    // N bounds enclose N - 1 days. None or one encloses nothing, and returning early then is what
    // lets AnswersByDay subtract 1 and read front() and back().
    std::vector<DayReviews> days(bounds.size() > 1 ? bounds.size() - 1 : 0);
    if (days.empty()) {
        return days;
    }
    if (const auto summaries = m_days.WholeDays(bounds)) {
        for (std::size_t i = 0; i < days.size(); ++i) {
            const DaySummary& summary = (*summaries)[i];
            days[i] = {summary.reviews, summary.remembered, summary.answers};
        }
        return days;
    }
    return AnswersByDay(bounds);
}

std::vector<DayReviews> CReviewTable::AnswersByDay(const std::vector<std::int64_t>& bounds) const {
    std::vector<DayReviews> days(bounds.size() - 1);
    CRecordStatement query(m_file, kAnswersBetween);
    query.Bind(1, bounds.front()).Bind(2, bounds.back());
    std::size_t day = 0;
    // The words answered so far on `day`, by a hash of their key: a million answers a year are
    // not copied one by one, and two keys of one day sharing 64 bits is not to be expected.
    std::unordered_set<std::size_t> answered;
    const std::hash<std::string_view> hash;
    while (query.Step() == SQLITE_ROW) {
        const std::int64_t at = query.Integer(0);
        bool nextDay = false;
        // A loop, since days without answers must be stepped over: with bounds 0, 100, 200, 300
        // and answers at 50 and 250, `day` goes from 0 to 2 and day 1 stays all zeros. The last
        // day needs no upper check, as the query stops short of the last bound.
        while (day + 1 < days.size() && at >= bounds[day + 1]) {
            ++day;
            nextDay = true;
        }
        if (nextDay) {
            answered.clear();
        }
        ++days[day].answers;
        // Only a word's first answer of the day gets past this test: one answered Again and later
        // Good on the same day adds 2 to answers, 1 to reviews and 0 to remembered. The view is
        // hashed before the next step makes it invalid.
        if (answered.insert(hash(query.BytesView(2))).second) {
            ++days[day].reviews;
            if (query.Integer(1) >= static_cast<std::int64_t>(Grade::Good)) {
                ++days[day].remembered;
            }
        }
    }
    return days;
}

}  // namespace verbamatic
