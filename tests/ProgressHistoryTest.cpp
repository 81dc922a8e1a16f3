#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "ChartAxes.h"
#include "LearnerRecord.h"
#include "LocalDays.h"
#include "LocalTime.h"
#include "ProgressHistory.h"
#include "ReviewBook.h"
#include "ReviewLimit.h"
#include "TempDir.h"

namespace verbamatic {
namespace {

using test::InZone;
using test::Local;

class History : public ::testing::Test {
protected:
    explicit History(const char* zone = "Asia/Shanghai") : m_zone(zone) {
        record = CLearnerRecord::Open(dir.path() / "record.sqlite");
        EXPECT_TRUE(record);
    }
    void Heard(std::int64_t at, std::int64_t ms = 60000, const char* library = "四级.lib",
               const std::string& word = "w") {
        ASSERT_TRUE(record->RecordHeard(word, library, at, ms));
    }
    // A review at `at` that leaves the word due on the local day holding `dueOn`.
    void Reviewed(const std::string& word, std::int64_t at, std::int64_t dueOn,
                  double stability = 5) {
        ReviewEntry entry{word, "", "", at, Grade::Good, std::nullopt, {stability, 5}, 1,
                          LocalDayNumber(dueOn)};
        ASSERT_TRUE(record->SaveReview(entry));
    }

    InZone m_zone;
    test::TempDir dir;
    std::unique_ptr<CLearnerRecord> record;
};

// Round scales: the top holds the largest value in at most the steps that fit.
TEST(ChartAxes, RoundScales) {
    const struct {
        std::int64_t largest;
        int steps;
        RoundScale scale;
    } cases[] = {
        {0, 4, {1, 1}},        {1, 4, {1, 1}},          {3, 4, {3, 1}},
        {7, 4, {8, 2}},        {98, 4, {100, 50}},      {101, 4, {150, 50}},
        {1234, 5, {1500, 500}}, {250000, 3, {300000, 100000}}, {5, 1, {5, 5}},
        {1000000, 10, {1000000, 100000}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundScaleFor(c.largest, c.steps), c.scale) << c.largest << " in " << c.steps;
    }
}

// Dates under the axis: daily for 30 days, Mondays for 90, the first of the month for a year;
// thinned from the newest when they do not fit; days of 23 and 25 hours change nothing.
TEST(ChartAxes, DateLabelsAtSensibleSteps) {
    InZone zone("Europe/Berlin");
    const auto daysUpTo = [](std::int64_t today, int count) {
        std::vector<std::int64_t> starts{LocalDayStart(today)};
        while (static_cast<int>(starts.size()) < count) {
            starts.insert(starts.begin(), LocalDayBefore(starts.front()));
        }
        return starts;
    };
    const std::int64_t today = Local(2026, 12, 16, 10);  // a Wednesday
    const auto month = daysUpTo(today, 30);
    EXPECT_EQ(DateLabelDays(month, 100).size(), 30u);
    const auto everyOther = DateLabelDays(month, 15);
    EXPECT_EQ(everyOther.size(), 15u);
    EXPECT_EQ(everyOther.back(), 29u) << "today keeps its date";
    EXPECT_LE(DateLabelDays(month, 4).size(), 4u);

    const auto quarter = daysUpTo(today, 90);
    for (const std::size_t i : DateLabelDays(quarter, 100)) {
        EXPECT_EQ(CalendarOf(quarter[i]).weekday, 0) << "Mondays";
    }
    EXPECT_EQ(DateLabelDays(quarter, 100).size(), 13u);

    // A year over both changes of the clocks.
    const auto year = daysUpTo(today, 365);
    const auto months = DateLabelDays(year, 100);
    ASSERT_EQ(months.size(), 12u);
    for (const std::size_t i : months) {
        EXPECT_EQ(CalendarOf(year[i]).day, 1);
    }
    EXPECT_EQ(CalendarOf(year[months.back()]).month, 12);
    EXPECT_EQ(DateLabelDays(year, 4).size(), 4u) << "every third month";
    EXPECT_EQ(CalendarOf(year[364]).day, 16);
}

// The year behind the calendar: 53 weeks from a Monday to today, each day's minutes, reviews and
// words; the runs over a year with gaps; known words as a line.
TEST_F(History, AYearWithGaps) {
    const std::int64_t now = Local(2026, 12, 16, 21);  // a Wednesday
    // Three days in a row in March, a run of five in June, then the last four days up to today.
    for (const int day : {10, 11, 12}) {
        Heard(Local(2026, 3, day, 20), 30 * 60000);
    }
    for (int day = 1; day <= 5; ++day) {
        Heard(Local(2026, 6, day, 8), 90000);
    }
    Heard(Local(2026, 12, 13, 23, 59), 120000);
    Heard(Local(2026, 12, 14, 7));
    Reviewed("apple", Local(2026, 12, 15, 12), Local(2026, 12, 18));  // a review-only day
    Heard(Local(2026, 12, 16, 0, 0));
    Heard(Local(2025, 1, 5, 12));  // long before the calendar: counts for the longest run only
    ASSERT_TRUE(record->SetMark({"a", "", "", WordMark::Known, 0}, Local(2026, 6, 3, 9)));

    const ProgressHistory history = ReadProgressHistory(*record, now, 100);
    ASSERT_EQ(history.days.size(), 52u * 7 + 3);
    EXPECT_EQ(CalendarOf(history.days.front().dayStart).weekday, 0);
    EXPECT_EQ(history.days.back().dayStart, Local(2026, 12, 16));
    for (std::size_t i = 1; i < history.days.size(); ++i) {
        ASSERT_EQ(LocalDayAfter(history.days[i - 1].dayStart), history.days[i].dayStart);
    }
    EXPECT_EQ(history.runs, (StudyRuns{4, 5}));
    const auto dayOf = [&](int month, int day) {
        for (const DayFigures& figures : history.days) {
            if (figures.dayStart == Local(2026, month, day)) {
                return figures;
            }
        }
        ADD_FAILURE() << month << "/" << day << " not in the calendar";
        return DayFigures{};
    };
    EXPECT_EQ(dayOf(3, 11), (DayFigures{Local(2026, 3, 11), 1, 0, 0, 30 * 60000}));
    EXPECT_EQ(dayOf(6, 3).knownTotal, 1);
    // Its review, right at the first try, is the day's retention too.
    EXPECT_EQ(dayOf(12, 15), (DayFigures{Local(2026, 12, 15), 0, 1, 1, 0, 1, 1}));
    EXPECT_EQ(dayOf(12, 13).listenedMs, 120000) << "a minute before midnight is that day's";

    const std::vector<CalendarCell> cells = CalendarCells(history.days);
    ASSERT_EQ(cells.size(), history.days.size());
    EXPECT_EQ(cells.back().column, 52);
    EXPECT_EQ(cells.back().row, 2) << "Wednesday";
    int studied = 0;
    for (const CalendarCell& cell : cells) {
        studied += cell.level > 0 ? 1 : 0;
        EXPECT_EQ(cell.level > 0, StudyWeight(history.days[cell.day]) > 0 ||
                                      history.days[cell.day].wordsHeard > 0);
    }
    EXPECT_EQ(studied, 3 + 5 + 4);
    for (const CalendarCell& cell : cells) {
        if (history.days[cell.day].dayStart == Local(2026, 3, 11)) {
            EXPECT_EQ(cell.level, 4) << "the busiest day";
        }
        if (history.days[cell.day].dayStart == Local(2026, 12, 15)) {
            EXPECT_EQ(cell.level, 1) << "one review shows";
        }
    }

    // Before today's first word the run up to yesterday stands; with a day missed it is over.
    EXPECT_EQ(ReadStudyRuns(*record, Local(2026, 12, 17, 10)), (StudyRuns{4, 5}));
    EXPECT_EQ(ReadStudyRuns(*record, Local(2026, 12, 18, 10)), (StudyRuns{0, 5}));
}

// An empty record: every chart has its days, all zero, and nothing breaks.
TEST_F(History, AnEmptyRecord) {
    const std::int64_t now = Local(2026, 12, 14, 9);  // a Monday
    const ProgressHistory history = ReadProgressHistory(*record, now, 100);
    EXPECT_EQ(history.days.size(), 52u * 7 + 1);
    for (const DayFigures& day : history.days) {
        EXPECT_EQ(day, (DayFigures{day.dayStart, 0, 0, 0, 0}));
    }
    EXPECT_EQ(history.runs, (StudyRuns{0, 0}));
    ASSERT_EQ(history.forecast.size(), 30u);
    for (const ForecastDay& day : history.forecast) {
        EXPECT_EQ(day, (ForecastDay{day.dayStart, 0, 0, 0}));
    }
    EXPECT_EQ(history.forecast.front().dayStart, Local(2026, 12, 14));
    EXPECT_TRUE(history.libraries.empty());
    for (const CalendarCell& cell : CalendarCells(history.days)) {
        EXPECT_EQ(cell.level, 0);
    }
}

// Where the clocks change, and where the clock was set back: days stay calendar days.
class HistoryInBerlin : public History {
protected:
    HistoryInBerlin() : History("Europe/Berlin") {}
};

TEST_F(HistoryInBerlin, DaysWhereTheClockJumps) {
    // 2026-03-29 has 23 hours, 2026-10-25 has 25.
    Heard(Local(2026, 3, 28, 23, 30));
    Heard(Local(2026, 3, 29, 3, 30));  // after the jump
    Heard(Local(2026, 3, 30, 0, 10));
    Heard(Local(2026, 10, 25, 2, 30));  // the hour that comes twice
    Heard(Local(2026, 10, 25, 23, 59));
    Heard(Local(2026, 10, 26, 0, 0));
    Heard(Local(2026, 12, 20, 10));  // the future: a clock set back since
    const std::int64_t now = Local(2026, 12, 16, 10);
    const ProgressHistory history = ReadProgressHistory(*record, now, 0);
    for (const DayFigures& day : history.days) {
        const CalendarDay calendar = CalendarOf(day.dayStart);
        if ((calendar.month == 3 && calendar.day >= 28 && calendar.day <= 30) ||
            (calendar.month == 10 && calendar.day >= 25 && calendar.day <= 26)) {
            EXPECT_EQ(day.wordsHeard, calendar.month == 10 && calendar.day == 25 ? 2 : 1)
                << calendar.month << "/" << calendar.day;
        } else {
            EXPECT_EQ(day.wordsHeard, 0) << calendar.month << "/" << calendar.day;
        }
        EXPECT_EQ(calendar.year == 2026 && calendar.month == 12 && calendar.day == 16,
                  day.dayStart == LocalDayStart(now));
    }
    EXPECT_EQ(history.runs, (StudyRuns{0, 3}));
    // The chart's 90 and 30 days are the calendar's last ones.
    EXPECT_EQ(history.days[history.days.size() - 90].dayStart, Local(2026, 9, 18));
}

// 复习 under a daily limit: the most overdue first, then the lowest retrievability; the rest stay
// due; words answered today use up the day's allowance; 0 means no limit.
TEST_F(History, TheDailyReviewLimit) {
    const std::int64_t now = Local(2026, 12, 16, 9);
    const std::int64_t today = LocalDayStart(now);
    // Due on the 10th: "old"; on the 14th: "weak" (stability 2) and "firm" (stability 50), both
    // last reviewed on the 4th; today: "plain".
    Reviewed("firm", Local(2026, 12, 4, 10), Local(2026, 12, 14), 50);
    Reviewed("weak", Local(2026, 12, 4, 10), Local(2026, 12, 14), 2);
    Reviewed("old", Local(2026, 12, 1, 10), Local(2026, 12, 10), 9);
    Reviewed("plain", Local(2026, 12, 6, 10), today, 9);
    Reviewed("later", Local(2026, 12, 6, 10), Local(2026, 12, 18), 9);
    ASSERT_TRUE(record->SetMark({"fresh", "", "", WordMark::New, 0}, now - 60));
    const CReviewScheduler scheduler(0.9);
    CReviewBook book(*record, scheduler);
    const auto words = [](const std::vector<DictationWord>& list) {
        std::vector<std::string> names;
        for (const auto& word : list) {
            names.push_back(word.word);
        }
        return names;
    };
    EXPECT_EQ(words(book.OfferedToday(now, 20, 0)),
              (std::vector<std::string>{"old", "weak", "firm", "plain", "fresh"}));
    EXPECT_EQ(words(book.OfferedToday(now, 20, 3)), (std::vector<std::string>{"old", "weak", "firm"}));
    EXPECT_EQ(words(book.OfferedToday(now, 2, 3)), (std::vector<std::string>{"old", "weak"}));
    EXPECT_EQ(book.CountOfferedToday(now, 3), 3);
    EXPECT_EQ(book.CountOfferedToday(now, 0), 5);

    // Two answered today (one of them twice): one left of three; the rest still due.
    ASSERT_TRUE(book.Review({"old", "", ""}, Grade::Good, now + 60));
    ASSERT_TRUE(book.Review({"weak", "", ""}, Grade::Again, now + 120));
    ASSERT_TRUE(book.Review({"weak", "", ""}, Grade::Good, now + 180));
    EXPECT_EQ(words(book.OfferedToday(now + 240, 20, 3)), (std::vector<std::string>{"firm"}));
    EXPECT_EQ(book.CountOfferedToday(now + 240, 3), 1);
    EXPECT_EQ(record->CountDue(LocalDayNumber(now)), 3) << "firm, plain and fresh stay due";
    EXPECT_EQ(book.CountOfferedToday(now + 240, 2), 0);
    EXPECT_TRUE(book.OfferedToday(now + 240, 20, 2).empty());
    // The next day the allowance is whole again, and the held-over words come first.
    const std::int64_t tomorrow = Local(2026, 12, 17, 9);
    EXPECT_EQ(words(book.OfferedToday(tomorrow, 20, 3)).front(), "firm");

    // The forecast: today's due (with the overdue and the fresh) under the limit, the rest held
    // over to the next days.
    const ProgressHistory history = ReadProgressHistory(*record, now + 240, 2);
    EXPECT_EQ(history.overdue, 1) << "firm";
    EXPECT_EQ(history.reviewedToday, 2);
    ASSERT_EQ(history.forecast.size(), 30u);
    EXPECT_EQ(history.forecast[0], (ForecastDay{today, 3, 0, 3}));
    EXPECT_EQ(history.forecast[1].offered, 2) << "the held-over three first";
    EXPECT_EQ(history.forecast[1].heldOver, 3 + history.forecast[1].due - 2);
    EXPECT_EQ(history.forecast[2].dayStart, LocalDayPlus(today, 2));
}

// The forecast's arithmetic on its own: a limit spreads a peak over the days after it.
TEST(ReviewLimit, SpreadsAPeak) {
    const std::vector<std::int64_t> days{1, 2, 3, 4, 5};
    EXPECT_EQ(ForecastWithLimit(days, {250, 30, 0, 120, 0}, 100, 40),
              (std::vector<ForecastDay>{{1, 250, 60, 190}, {2, 30, 100, 120}, {3, 0, 100, 20},
                                        {4, 120, 100, 40}, {5, 0, 40, 0}}));
    EXPECT_EQ(ForecastWithLimit(days, {250, 30, 0, 120, 0}, 0, 40),
              (std::vector<ForecastDay>{{1, 250, 250, 0}, {2, 30, 30, 0}, {3, 0, 0, 0},
                                        {4, 120, 120, 0}, {5, 0, 0, 0}}));
    EXPECT_EQ(ReviewsLeftToday(100, 130), 0);
    EXPECT_EQ(ReviewsLeftToday(-5, 130), ReviewsLeftToday(0, 0)) << "no limit";
}

// Each library's row: position, the different words heard there, and the known among them.
TEST_F(History, LibraryShares) {
    const std::int64_t now = Local(2026, 12, 16, 9);
    Heard(now - 100, 1000, "四级.lib", "a");
    Heard(now - 90, 1000, "四级.lib", "a");
    Heard(now - 80, 1000, "四级.lib", "B");
    Heard(now - 70, 1000, "六级.lib", "b");
    ASSERT_TRUE(record->SetMark({"b", "", "", WordMark::Known, 0}, now));
    ASSERT_TRUE(record->SavePosition("四级.lib", {3, 10}, now - 50));
    ASSERT_TRUE(record->SavePosition("六级.lib", {2, 4}, now - 40));
    ASSERT_TRUE(record->SavePosition("新.lib", {1, 4}, now - 60));
    const ProgressHistory history = ReadProgressHistory(*record, now, 100);
    EXPECT_EQ(history.libraries,
              (std::vector<LibraryShare>{{"六级.lib", {2, 4}, now - 40, 1, 1},
                                         {"四级.lib", {3, 10}, now - 50, 2, 1},
                                         {"新.lib", {1, 4}, now - 60, 0, 0}}));
}

}  // namespace
}  // namespace verbamatic
