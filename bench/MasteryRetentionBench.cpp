// What mastered words and the retention figure cost over a record of 100,000 words (30,000 of
// them 生词), 1,000,000 reviews in the last 347 days and 1,000 days of listening: each read the
// pages make, the median of 7 after a first (cold) one.
//
//   mastery_retention_bench

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "LocalDays.h"
#include "ProgressFigures.h"
#include "RecordFixture.h"
#include "TempDir.h"

using namespace verbamatic;
using Clock = std::chrono::steady_clock;

namespace {

void Measure(const char* what, const std::function<std::size_t()>& read) {
    std::vector<double> times;
    std::size_t result = 0;
    for (int i = 0; i < 8; ++i) {
        const auto start = Clock::now();
        result = read();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    const double cold = times.front();
    std::sort(times.begin() + 1, times.end());
    std::printf("%-52s %8.1f ms cold, %8.1f ms (median of 7)  [%zu]\n", what, cold, times[4],
                result);
}

}  // namespace

int main() {
    test::TempDir dir;
    const auto file = dir.path() / "record.sqlite";
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    if (!bench::WriteBigRecord(file, 100000, 1000, 100, now) ||
        !bench::WriteBigSchedule(file, 100000, 1000000, now)) {
        std::fprintf(stderr, "could not write the record\n");
        return 1;
    }
    auto record = CLearnerRecord::OpenForReading(file);
    if (!record) {
        std::fprintf(stderr, "could not read the record\n");
        return 1;
    }
    // The progress window's days: a year of weeks up to today.
    std::vector<std::int64_t> bounds{LocalDayAfter(LocalDayStart(now))};
    for (int i = 0; i < 371; ++i) {
        bounds.insert(bounds.begin(), LocalDayBefore(bounds.front()));
    }
    std::vector<DayFigures> days;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        days.push_back({bounds[i]});
    }
    // What the pages read already, for scale.
    Measure("reviews counted, 371 days one by one (for scale)", [&] {
        std::int64_t all = 0;
        for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
            all += record->CountReviewsBetween(bounds[i], bounds[i + 1]);
        }
        return static_cast<std::size_t>(all);
    });
    Measure("words marked new (for scale)",
            [&] { return record->WordsMarked(WordMark::New).size(); });
    Measure("reviews by day, 371 days (retention)",
            [&] { return record->ReviewsByDay(bounds).size(); });
    Measure("reviews by day, 30 days (the tab's retention)", [&] {
        return record->ReviewsByDay({bounds.end() - 31, bounds.end()}).size();
    });
    Measure("new words of 371 days", [&] {
        AddNewWords(*record, days);
        return days.size();
    });
    Measure("mastered words counted", [&] {
        return static_cast<std::size_t>(record->CountMastered());
    });
    Measure("生词本's words (not mastered)", [&] { return record->WordsToLearn().size(); });
    return 0;
}
