#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "LearnerRecord.h"
#include "LocalDays.h"
#include "LocalTime.h"
#include "ProgressFigures.h"
#include "ProgressHistory.h"
#include "ReviewBook.h"
#include "TempDir.h"
#include "WordCard.h"
#include "WordsOfLibraries.h"

namespace verbamatic {
namespace {

using test::InZone;
using test::Local;

// Days start at local midnight and last what the clocks make them last.
TEST(LocalDays, StartAtLocalMidnight) {
    struct Case {
        const char* zone;
        int year, month, day;
        std::int64_t hours;  // the day's length
    };
    const Case cases[] = {
        {"Asia/Shanghai", 2026, 12, 16, 24},
        {"Europe/Berlin", 2026, 3, 29, 23},   // clocks go forward at 02:00
        {"Europe/Berlin", 2026, 10, 25, 25},  // and back at 03:00
        {"America/Sao_Paulo", 2018, 11, 4, 23},  // midnight itself was skipped: the day starts at 01:00
        {"UTC", 2024, 2, 29, 24},
        {"America/Havana", 2026, 11, 1, 25},  // 01:00 back to 00:00: midnight comes twice
        {"America/Havana", 2026, 3, 8, 23},   // 00:00 on to 01:00: no midnight
        {"America/Santiago", 2026, 4, 4, 25},  // 00:00 of the 5th back to 23:00 of the 4th
        {"Pacific/Apia", 2011, 12, 29, 24},    // across the date line: the 30th never came
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.month) + "/" +
                     std::to_string(c.day));
        InZone zone(c.zone);
        const std::int64_t start = LocalDayStart(Local(c.year, c.month, c.day, 12));
        EXPECT_EQ(LocalDayStart(start), start);
        EXPECT_EQ(LocalDayStart(Local(c.year, c.month, c.day, 23, 59)), start);
        const std::int64_t next = LocalDayAfter(start);
        EXPECT_EQ(next - start, c.hours * 3600);
        EXPECT_EQ(LocalDayStart(next - 1), start) << "the last second belongs to the day";
        EXPECT_EQ(LocalDayBefore(next), start);
        EXPECT_EQ(LocalDayAfter(LocalDayBefore(start)), start);
        // The same day as a date.
        const std::int64_t date = LocalDayNumber(start);
        EXPECT_EQ(DayNumberStart(date), start);
        EXPECT_EQ(LocalDayNumber(next - 1), date);
        EXPECT_EQ(LocalDayNumber(start - 1), date - 1);
    }
}

// Where a zone skipped a whole date (Apia crossed the date line after 29 December 2011), the
// date starts where the next does: a day of no length, whatever was converted before it.
TEST(LocalDays, ADateTheZoneSkippedHasNoLength) {
    InZone zone("Pacific/Apia");
    const std::int64_t skipped = LocalDayNumber(Local(2011, 12, 29, 12)) + 1;
    for (const int hintYear : {2011, 2012}) {
        // glibc's mktime guesses from the offset of what it converted last.
        Local(hintYear, hintYear == 2011 ? 6 : 1, 15, 12);
        SCOPED_TRACE(hintYear);
        EXPECT_EQ(DayNumberStart(skipped), DayNumberStart(skipped + 1));
        EXPECT_EQ(LocalDayNumber(DayNumberStart(skipped)), skipped + 1);
        EXPECT_EQ(DayNumberStart(skipped + 1) - DayNumberStart(skipped - 1), 24 * 3600);
    }
}

class Progress : public ::testing::Test {
protected:
    Progress() : zone("Asia/Shanghai") {
        std::string problem;
        record = CLearnerRecord::Open(dir.path() / "record.sqlite", &problem);
        EXPECT_TRUE(record) << problem;
    }
    InZone zone;
    test::TempDir dir;
    std::unique_ptr<CLearnerRecord> record;
};

// The page's figures: today's, the run of days, the totals, 30 days of bars with no gaps, and
// the libraries; words just before and after midnight fall on their own days.
TEST_F(Progress, FiguresComeFromTheRecordByLocalDay) {
    const std::int64_t now = Local(2026, 12, 16, 9, 30);
    const auto heard = [&](std::int64_t at, std::int64_t ms = 6000) {
        ASSERT_TRUE(record->RecordHeard("w", "四级.lib", at, ms));
    };
    heard(Local(2026, 12, 16, 0, 0));             // today's first second
    heard(Local(2026, 12, 16, 9, 0), 84000);
    heard(Local(2026, 12, 15, 23, 59) + 59);      // yesterday's last
    heard(Local(2026, 12, 14, 12, 0));
    heard(Local(2026, 12, 12, 12, 0));            // a gap on the 13th ends the run
    heard(Local(2026, 11, 1, 12, 0));             // before the chart's 30 days
    heard(Local(2026, 12, 17, 8, 0));             // tomorrow: a clock set back since
    ASSERT_TRUE(record->SetMark({"a", "", "", WordMark::Known, 0}, Local(2026, 12, 1, 10)));
    ASSERT_TRUE(record->SetMark({"b", "", "", WordMark::Known, 0}, Local(2026, 12, 15, 10)));
    ASSERT_TRUE(record->SetMark({"c", "", "", WordMark::New, 0}, Local(2026, 12, 16, 8)));
    ASSERT_TRUE(record->SavePosition("六级.lib", {5, 10}, 100));
    ASSERT_TRUE(record->SavePosition("四级.lib", {2159, 7497}, 200));

    const ProgressFigures figures = ReadProgressFigures(*record, now);
    EXPECT_EQ(figures.today, (CLearnerRecord::Listening{2, 90000}));
    EXPECT_EQ(ListenedMinutes(figures.today.listenedMs), 2);
    EXPECT_EQ(figures.markedToday, 1);
    EXPECT_EQ(figures.daysInARow, 3);
    EXPECT_EQ(figures.knownWords, 2);
    EXPECT_EQ(figures.newWords, 1);
    ASSERT_EQ(figures.days.size(), 30u);
    EXPECT_EQ(figures.days.back(), (DayFigures{Local(2026, 12, 16), 2, 0, 2, 90000}));
    EXPECT_EQ(figures.days[28], (DayFigures{Local(2026, 12, 15), 1, 0, 2, 6000}));
    EXPECT_EQ(figures.days[27], (DayFigures{Local(2026, 12, 14), 1, 0, 1, 6000}));
    EXPECT_EQ(figures.days[26], (DayFigures{Local(2026, 12, 13), 0, 0, 1})) << "a zero bar";
    EXPECT_EQ(figures.days.front(), (DayFigures{Local(2026, 11, 17), 0, 0, 0}));
    for (std::size_t i = 1; i < figures.days.size(); ++i) {
        EXPECT_EQ(LocalDayAfter(figures.days[i - 1].dayStart), figures.days[i].dayStart);
    }
    ASSERT_EQ(figures.libraries.size(), 2u);
    EXPECT_EQ(figures.libraries[0].library, "四级.lib") << "the last played first";
    EXPECT_EQ(figures.libraries[0].position, (LibraryPosition{2159, 7497}));

    // Before a day's first word the run up to the day before still stands; a day later it is over.
    EXPECT_EQ(ReadProgressFigures(*record, Local(2026, 12, 18, 10)).daysInARow, 4);
    EXPECT_EQ(ReadProgressFigures(*record, Local(2026, 12, 19, 10)).daysInARow, 0);
}

TEST(ProgressMinutes, Round) {
    for (const auto& [ms, minutes] : std::initializer_list<std::pair<std::int64_t, std::int64_t>>{
             {0, 0}, {29999, 0}, {30000, 1}, {89999, 1}, {90000, 2}, {3600000, 60}}) {
        EXPECT_EQ(ListenedMinutes(ms), minutes) << ms;
    }
}

}  // namespace
}  // namespace verbamatic

namespace verbamatic {
namespace {

// Reviews go into the record with their states and the word's due day in local days; Again puts
// the word into 生词本; words marked new are due at once; the forecast counts the days ahead.
TEST_F(Progress, ReviewsScheduleWordsByLocalDay) {
    const CReviewScheduler scheduler(0.9);
    CReviewBook book(*record, scheduler);
    const std::int64_t evening = Local(2026, 12, 16, 23, 30);
    ASSERT_TRUE(record->SetMark({"fresh", "", "new", WordMark::New, 0}, evening - 100));
    EXPECT_EQ(book.CountDueToday(evening), 1) << "marked new: due at once";

    ASSERT_TRUE(book.Review({"Apple", "'aepl", "n. apple"}, Grade::Good, evening));
    ASSERT_TRUE(book.Review({"pear", "", "n. pear"}, Grade::Again, evening));
    const auto apple = record->Scheduled("apple");
    ASSERT_TRUE(apple && apple->state);
    EXPECT_DOUBLE_EQ(apple->state->stability, CReviewScheduler::kDefaultParameters[2]);
    EXPECT_EQ(apple->dueDayNumber, LocalDayNumber(Local(2026, 12, 18)))
        << "two days after the evening's day";
    EXPECT_EQ(record->Scheduled("pear")->dueDayNumber, LocalDayNumber(Local(2026, 12, 17)))
        << "the next morning";
    EXPECT_EQ(record->MarkOf("pear"), WordMark::New) << "Again goes into 生词本";
    EXPECT_EQ(book.Forecast(evening, 7), (std::vector<std::int64_t>{1, 1, 0, 0, 0, 0, 0}));
    const ProgressFigures figures = ReadProgressFigures(*record, evening);
    EXPECT_EQ(figures.dueToday, 1) << "the word marked new";
    EXPECT_EQ(figures.dueAhead, book.Forecast(evening, 7));
    EXPECT_EQ(figures.days.back().reviews, 2);

    // The next morning: pear is due, then the word marked new.
    const std::int64_t morning = Local(2026, 12, 17, 8);
    std::vector<std::string> due;
    for (const auto& word : book.DueToday(morning, 20)) {
        due.push_back(word.word);
    }
    EXPECT_EQ(due, (std::vector<std::string>{"pear", "fresh"}));
    EXPECT_EQ(book.DueToday(morning, 1).size(), 1u);
    // A review the next morning counts one day, not the eight and a half hours.
    ASSERT_TRUE(book.Review({"pear", "", "n. pear"}, Grade::Good, morning));
    EXPECT_EQ(record->CountReviewsBetween(evening, morning + 1), 3);
    // Marked 生词 again after its review: due at once, and counted once, today, not again on its
    // due day among the days ahead.
    const std::vector<std::int64_t> aheadBefore = book.Forecast(morning + 120, 7);
    ASSERT_EQ(aheadBefore[0], 1) << "apple, due on the 18th";
    ASSERT_TRUE(record->SetMark({"Apple", "", "", WordMark::New, 0}, morning + 60));
    EXPECT_EQ(book.CountDueToday(morning + 120), 2) << "fresh and apple";
    std::vector<std::int64_t> aheadNow = aheadBefore;
    aheadNow[0] = 0;
    EXPECT_EQ(book.Forecast(morning + 120, 7), aheadNow);
    const ProgressFigures marked = ReadProgressFigures(*record, morning + 120);
    EXPECT_EQ(marked.dueToday, 2);
    EXPECT_EQ(marked.dueAhead, aheadNow);
    EXPECT_EQ(ReadProgressHistory(*record, morning + 120, 0).forecast[1].due, 0);
    EXPECT_EQ(book.DueToday(morning + 120, 20).size(), 2u);
    EXPECT_EQ(record->CountDue(LocalDayNumber(Local(2026, 12, 18, 9))), 2)
        << "fresh, and apple on its own due day: once, not twice";
    // A clock set back a day: no negative days, the review still counts.
    ASSERT_TRUE(book.Review({"apple", "", ""}, Grade::Good, evening - 86400));
    EXPECT_GE(record->Scheduled("apple")->state->stability, apple->state->stability);
}

// A wrong answer puts a word into 生词本 but is no mark of the learner's: "标记 N 个" counts the
// learner's marks alone, and a word already 生词 keeps its mark date, so 生词本 keeps its order.
TEST_F(Progress, AWrongAnswerIsNoMark) {
    const CReviewScheduler scheduler(0.9);
    const std::int64_t yesterday = Local(2026, 12, 15, 9);
    const std::int64_t today = Local(2026, 12, 16, 9);
    const struct {
        const char* word;
        WordMark markedBefore;
        std::int64_t markedAt;      // by the learner, before the review
        std::int64_t markedAfter;   // the mark's date after the wrong answer
        std::int64_t markedToday;   // today's marks, the learner's, after the review
    } cases[] = {
        {"unmarked", WordMark::None, 0, today + 60, 0},
        {"new since yesterday", WordMark::New, yesterday, yesterday, 0},
        {"known since yesterday", WordMark::Known, yesterday, today + 60, 0},
        {"new since this morning", WordMark::New, today, today, 1},
        {"known since this morning", WordMark::Known, today, today + 60, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        test::TempDir fresh;
        auto own = CLearnerRecord::Open(fresh.path() / "record.sqlite");
        ASSERT_TRUE(own);
        CReviewBook review(*own, scheduler);
        ASSERT_TRUE(own->SetMark({"first", "", "", WordMark::New, 0}, yesterday - 60));
        if (c.markedBefore != WordMark::None) {
            ASSERT_TRUE(own->SetMark({c.word, "", "", c.markedBefore, 0}, c.markedAt));
        }
        ASSERT_TRUE(own->SetMark({"last", "", "", WordMark::New, 0}, yesterday + 60));
        ASSERT_TRUE(review.Review({c.word, "", ""}, Grade::Again, today + 60));
        EXPECT_EQ(own->MarkOf(c.word), WordMark::New) << "into 生词本";
        EXPECT_EQ(own->Marked(c.word)->markedAt, c.markedAfter);
        EXPECT_EQ(ReadProgressFigures(*own, today + 120).markedToday, c.markedToday);
        // A second wrong answer changes nothing more.
        ASSERT_TRUE(review.Review({c.word, "", ""}, Grade::Again, today + 180));
        EXPECT_EQ(own->Marked(c.word)->markedAt, c.markedAfter);
        EXPECT_EQ(ReadProgressFigures(*own, today + 240).markedToday, c.markedToday);
    }
}

// A record of the first version gains the schedule and keeps everything it had.
TEST_F(Progress, AFirstVersionRecordIsMigrated) {
    ASSERT_TRUE(record->SavePosition("四级.lib", {5, 10}, 1));
    const auto file = record->File();
    record.reset();
    {
        sqlite3* database = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
        sqlite3_exec(database, "DROP TABLE review; DROP TABLE schedule; DROP TABLE day_summary; "
                     "DROP INDEX heard_by_word; DROP INDEX heard_by_library; "
                     "DROP INDEX word_mark_by_mark; PRAGMA user_version=1; "
                     "PRAGMA application_id=0",
                     nullptr, nullptr, nullptr);
        sqlite3_close(database);
    }
    record = CLearnerRecord::Open(file);
    ASSERT_TRUE(record);
    record->WaitForCheck();  // changes wait for the check of the pages
    EXPECT_EQ(record->Position("四级.lib"), (LibraryPosition{5, 10}));
    const CReviewScheduler scheduler(0.9);
    EXPECT_TRUE(CReviewBook(*record, scheduler).Review({"a", "", ""}, Grade::Good, 100));
    sqlite3* database = nullptr;
    sqlite3_open(file.c_str(), &database);
    sqlite3_stmt* version = nullptr;
    sqlite3_prepare_v2(database, "PRAGMA user_version", -1, &version, nullptr);
    sqlite3_step(version);
    EXPECT_EQ(sqlite3_column_int(version, 0), CLearnerRecord::kSchemaVersion);
    sqlite3_finalize(version);
    sqlite3_close(database);
}

// The local date of a calendar day, as the record keeps due days: the same in every zone.
std::int64_t Date(int year, int month, int day) {
    return LocalDayNumber(Local(year, month, day, 12));
}

// A learner who moves to another time zone (or whose clock's zone changes) between scheduling
// and counting finds every word due on its date: in today's reviews, dictation's list, the
// page's next days and the progress window's forecast. Reviewed at 20:00 of the day given in
// the first zone, "soon" (Again) falls due the next day and "later" (Good) the day after.
TEST(DueDays, KeepTheirDateWhenTheZoneChanges) {
    const struct {
        const char* scheduledIn;
        const char* countedIn;
        int year, month, day;
    } cases[] = {
        {"Asia/Shanghai", "UTC", 2026, 12, 16},
        {"UTC", "Asia/Shanghai", 2026, 12, 16},
        {"Asia/Shanghai", "America/New_York", 2026, 12, 16},
        // Havana's midnight of 1 November comes twice; Santiago's of 6 September never comes.
        {"Asia/Shanghai", "America/Havana", 2026, 10, 30},
        {"America/Havana", "Asia/Shanghai", 2026, 10, 31},
        {"UTC", "America/Santiago", 2026, 9, 4},
    };
    const CReviewScheduler scheduler(0.9);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scheduledIn) + " -> " + c.countedIn);
        test::TempDir dir;
        std::unique_ptr<CLearnerRecord> record;
        const std::int64_t reviewed = Date(c.year, c.month, c.day);
        {
            const InZone before(c.scheduledIn);
            record = CLearnerRecord::Open(dir.path() / "record.sqlite");
            ASSERT_TRUE(record);
            CReviewBook book(*record, scheduler);
            const std::int64_t evening = Local(c.year, c.month, c.day, 20);
            ASSERT_TRUE(book.Review({"soon", "", ""}, Grade::Again, evening));
            ASSERT_TRUE(book.Review({"later", "", ""}, Grade::Good, evening));
        }
        const InZone after(c.countedIn);
        CReviewBook book(*record, scheduler);
        EXPECT_EQ(record->Scheduled("soon")->dueDayNumber, reviewed + 1);
        EXPECT_EQ(ReadWordState(record.get(), "later").dueDayNumber, reviewed + 2);
        for (const std::int64_t ahead : {1, 2}) {
            SCOPED_TRACE(ahead);
            const std::int64_t now = DayNumberStart(reviewed + ahead) + 11 * 3600;
            ASSERT_EQ(LocalDayNumber(now), reviewed + ahead);
            const std::int64_t dueToday = ahead;
            const std::int64_t dueTomorrow = ahead == 1 ? 1 : 0;
            EXPECT_EQ(book.CountDueToday(now), dueToday);
            EXPECT_EQ(static_cast<std::int64_t>(book.DueToday(now, 10).size()), dueToday);
            EXPECT_EQ(static_cast<std::int64_t>(book.OfferedToday(now, 10, 0).size()), dueToday);
            EXPECT_EQ(book.Forecast(now, 2), (std::vector<std::int64_t>{dueTomorrow, 0}));
            const ProgressFigures figures = ReadProgressFigures(*record, now);
            EXPECT_EQ(figures.dueToday, dueToday);
            EXPECT_EQ(figures.dueAhead.front(), dueTomorrow);
            const ProgressHistory history = ReadProgressHistory(*record, now, 0);
            EXPECT_EQ(history.forecast[0].due, dueToday);
            EXPECT_EQ(history.forecast[1].due, dueTomorrow);
            EXPECT_EQ(history.forecast[1].dayStart, DayNumberStart(reviewed + ahead + 1));
        }
    }
}

// Runs of study days go by the dates the learner lived, in the zone in force when they are
// counted: days of 23 and 25 hours, a midnight skipped or twice, an hour of the evening twice, a
// date the zone skipped, and a learner who moved to another zone.
TEST(StudyRuns, GoByDatesWhereTheClocksAndZonesChange) {
    struct Study {
        const char* zone;
        int year, month, day, hour, minute;
        std::int64_t later = 0;  // seconds after that local time
    };
    const struct {
        const char* what;
        std::vector<Study> studied;
        const char* countedIn;
        Study now;
        StudyRuns runs;
    } cases[] = {
        {"Berlin, the clocks go forward",
         {{"Europe/Berlin", 2026, 3, 28, 23, 30}, {"Europe/Berlin", 2026, 3, 29, 3, 30},
          {"Europe/Berlin", 2026, 3, 30, 0, 10}},
         "Europe/Berlin", {"Europe/Berlin", 2026, 3, 30, 12, 0}, {3, 3}},
        {"Berlin, the clocks go back",
         {{"Europe/Berlin", 2026, 10, 24, 22, 0}, {"Europe/Berlin", 2026, 10, 25, 2, 30},
          {"Europe/Berlin", 2026, 10, 25, 2, 30, 3600}, {"Europe/Berlin", 2026, 10, 26, 0, 0}},
         "Europe/Berlin", {"Europe/Berlin", 2026, 10, 26, 9, 0}, {3, 3}},
        {"Berlin, a day missed where the clocks go forward",
         {{"Europe/Berlin", 2026, 3, 27, 20, 0}, {"Europe/Berlin", 2026, 3, 29, 3, 0}},
         "Europe/Berlin", {"Europe/Berlin", 2026, 3, 29, 12, 0}, {1, 1}},
        {"Havana, no midnight",
         {{"America/Havana", 2026, 3, 7, 23, 59}, {"America/Havana", 2026, 3, 8, 1, 0},
          {"America/Havana", 2026, 3, 9, 0, 30}},
         "America/Havana", {"America/Havana", 2026, 3, 9, 12, 0}, {3, 3}},
        {"Havana, midnight twice",
         {{"America/Havana", 2026, 10, 31, 23, 59}, {"America/Havana", 2026, 11, 1, 0, 30},
          {"America/Havana", 2026, 11, 1, 0, 30, 3600}, {"America/Havana", 2026, 11, 2, 0, 0}},
         "America/Havana", {"America/Havana", 2026, 11, 2, 8, 0}, {3, 3}},
        {"Santiago, 23:30 twice",
         {{"America/Santiago", 2026, 4, 4, 23, 30}, {"America/Santiago", 2026, 4, 4, 23, 30, 3600},
          {"America/Santiago", 2026, 4, 5, 10, 0}, {"America/Santiago", 2026, 4, 6, 10, 0}},
         "America/Santiago", {"America/Santiago", 2026, 4, 6, 12, 0}, {3, 3}},
        {"Apia, the 30th skipped",
         {{"Pacific/Apia", 2011, 12, 29, 10, 0}, {"Pacific/Apia", 2011, 12, 31, 10, 0},
          {"Pacific/Apia", 2012, 1, 1, 10, 0}},
         "Pacific/Apia", {"Pacific/Apia", 2012, 1, 1, 12, 0}, {3, 3}},
        {"Shanghai's mornings are Berlin's midnights",
         {{"Asia/Shanghai", 2026, 12, 14, 7, 0}, {"Asia/Shanghai", 2026, 12, 15, 7, 0},
          {"Europe/Berlin", 2026, 12, 16, 20, 0}},
         "Europe/Berlin", {"Europe/Berlin", 2026, 12, 16, 21, 0}, {3, 3}},
        {"Shanghai's early mornings are Berlin's evenings before",
         {{"Asia/Shanghai", 2026, 12, 14, 6, 0}, {"Asia/Shanghai", 2026, 12, 15, 6, 0},
          {"Europe/Berlin", 2026, 12, 16, 20, 0}},
         "Europe/Berlin", {"Europe/Berlin", 2026, 12, 16, 21, 0}, {1, 2}},
        {"Berlin's evenings are Shanghai's mornings after",
         {{"Europe/Berlin", 2026, 12, 13, 20, 0}, {"Europe/Berlin", 2026, 12, 14, 20, 0}},
         "Asia/Shanghai", {"Asia/Shanghai", 2026, 12, 15, 9, 0}, {2, 2}},
    };
    const auto instant = [](const Study& study) {
        const InZone zone(study.zone);
        return Local(study.year, study.month, study.day, study.hour, study.minute) + study.later;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        auto record = CLearnerRecord::Open(dir.path() / "record.sqlite");
        ASSERT_TRUE(record);
        bool review = false;
        for (const Study& study : c.studied) {
            // Heard and reviewed in turn: both are study.
            const std::int64_t at = instant(study);
            if (review) {
                ASSERT_TRUE(record->SaveReview({"r", "", "", at, Grade::Good, std::nullopt, {5, 5},
                                                1, 0}));
            } else {
                ASSERT_TRUE(record->RecordHeard("w", "四级.lib", at, 1000));
            }
            review = !review;
        }
        const std::int64_t now = instant(c.now);
        const InZone zone(c.countedIn);
        EXPECT_EQ(ReadStudyRuns(*record, now), c.runs);
        EXPECT_EQ(ReadProgressFigures(*record, now).daysInARow, c.runs.daysInARow);
        // With the chart's last days read already, as the progress window counts them.
        for (const int days : {1, 2, 3, 30}) {
            EXPECT_EQ(ReadStudyRuns(*record, now, ReadDayFigures(*record, now, days)), c.runs)
                << days << " days read";
        }
    }
}

// The layout of the record before due days were dates: each due day was the instant its local
// day started, in the zone of the day it was scheduled in.
constexpr const char* kVersion2Layout = R"sql(
CREATE TABLE library_position (library TEXT PRIMARY KEY, position INTEGER NOT NULL,
    item_count INTEGER NOT NULL, updated INTEGER NOT NULL);
CREATE TABLE word_mark (word_key TEXT PRIMARY KEY, word BLOB NOT NULL, phonetic BLOB NOT NULL,
    meaning BLOB NOT NULL, mark INTEGER NOT NULL, marked_at INTEGER NOT NULL);
CREATE INDEX word_mark_by_time ON word_mark (mark, marked_at);
CREATE TABLE heard (id INTEGER PRIMARY KEY, word_key TEXT NOT NULL, library TEXT NOT NULL,
    at INTEGER NOT NULL, listened_ms INTEGER NOT NULL);
CREATE INDEX heard_by_time ON heard (at);
CREATE TABLE review (id INTEGER PRIMARY KEY, word_key TEXT NOT NULL, at INTEGER NOT NULL,
    grade INTEGER NOT NULL, stability_before REAL, difficulty_before REAL,
    stability REAL NOT NULL, difficulty REAL NOT NULL, interval_days INTEGER NOT NULL);
CREATE INDEX review_by_time ON review (at);
CREATE INDEX review_by_word ON review (word_key, at);
CREATE TABLE schedule (word_key TEXT PRIMARY KEY, word BLOB NOT NULL, phonetic BLOB NOT NULL,
    meaning BLOB NOT NULL, stability REAL NOT NULL, difficulty REAL NOT NULL,
    last_review INTEGER NOT NULL, due_day INTEGER NOT NULL);
CREATE INDEX schedule_by_due ON schedule (due_day);
PRAGMA application_id=1447185746;
PRAGMA user_version=2;
)sql";

// A record kept by the earlier version, opened after a move (or not), keeps every due word on
// its date; a reader sees the dates too, before the record is changed.
TEST(DueDays, AnEarlierRecordKeepsEveryDueWordOnItsDate) {
    const struct {
        const char* writtenIn;
        const char* openedIn;
        int year, month, day;  // "today", as written
    } cases[] = {
        {"Asia/Shanghai", "Asia/Shanghai", 2026, 12, 16},
        {"Asia/Shanghai", "UTC", 2026, 12, 16},
        {"Asia/Shanghai", "America/New_York", 2026, 12, 16},
        {"America/New_York", "Asia/Shanghai", 2026, 12, 16},
        {"America/Havana", "America/Havana", 2026, 11, 1},
        {"America/Havana", "Asia/Shanghai", 2026, 11, 1},
        {"America/Santiago", "UTC", 2026, 9, 6},
    };
    // Words and the days from "today" they fall due on. "fresh" was marked new after its last
    // review, "failed" by its review (answered wrong): only "fresh" is due at once.
    const std::vector<std::pair<std::string, int>> words{
        {"past", -6}, {"today", 0}, {"tomorrow", 1}, {"later", 4}, {"fresh", 3}, {"failed", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.writtenIn) + " -> " + c.openedIn);
        test::TempDir dir;
        const auto file = dir.path() / "record.sqlite";
        const std::int64_t today = Date(c.year, c.month, c.day);
        {
            const InZone before(c.writtenIn);
            sqlite3* database = nullptr;
            ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(database, kVersion2Layout, nullptr, nullptr, nullptr),
                      SQLITE_OK);
            for (const auto& [word, days] : words) {
                const std::int64_t dayStart = LocalDayPlus(
                    LocalDayStart(Local(c.year, c.month, c.day - 10, 12)), 10 + days);
                // Keys are kept as the bytes of the word.
                const std::string row = "INSERT INTO schedule VALUES (CAST('" + word +
                                        "' AS BLOB), '" + word + "', '', '', 5, 5, 1000, " +
                                        std::to_string(dayStart) + ")";
                ASSERT_EQ(sqlite3_exec(database, row.c_str(), nullptr, nullptr, nullptr),
                          SQLITE_OK);
            }
            ASSERT_EQ(sqlite3_exec(database,
                                   "INSERT INTO word_mark VALUES (CAST('fresh' AS BLOB), 'fresh', "
                                   "'', '', 2, 1001), (CAST('failed' AS BLOB), 'failed', '', '', "
                                   "2, 1000)",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(database);
        }
        const InZone after(c.openedIn);
        const auto expectDates = [&](const CLearnerRecord& record) {
            for (const auto& [word, days] : words) {
                const auto scheduled = record.Scheduled(word);
                ASSERT_TRUE(scheduled) << word;
                EXPECT_EQ(scheduled->dueDayNumber, today + days) << word;
            }
            EXPECT_EQ(record.CountDue(today), 3) << "past, today and fresh";
            EXPECT_EQ(record.CountDueBetween(today + 1, today + 2, today), 1);
            EXPECT_EQ(record.CountDueBetween(today + 3, today + 4, today), 1)
                << "failed; fresh is due today, not again on its due day";
            EXPECT_EQ(record.CountDueBetween(today + 4, today + 5, today), 1);
            EXPECT_EQ(record.CountDueBetween(today + 3, today + 4, today + 3), 2)
                << "on the day itself, both";
            EXPECT_TRUE(ReadWordState(&record, "fresh").dueNow);
            EXPECT_FALSE(ReadWordState(&record, "failed").dueNow);
        };
        {
            const auto reader = CLearnerRecord::OpenForReading(file);
            ASSERT_TRUE(reader);
            expectDates(*reader);
        }
        const auto record = CLearnerRecord::Open(file);
        ASSERT_TRUE(record);
        expectDates(*record);
        const ProgressHistory history =
            ReadProgressHistory(*record, DayNumberStart(today) + 9 * 3600, 0);
        EXPECT_EQ(history.overdue, 1);
        EXPECT_EQ(history.forecast[0].due, 3);
        EXPECT_EQ(history.forecast[1].due, 1);
    }
}

// A word marked 生词 after its last review is due at once, and a review after the mark makes it
// wait for its due day again, whatever the clock stamped on each (it may have been set back in
// between, and the review then seems to come after the mark).
TEST_F(Progress, AMarkAfterTheLastReviewMakesTheWordDue) {
    const std::int64_t morning = Local(2026, 12, 16, 9);
    const struct {
        const char* name;
        bool markedLast;
        std::int64_t reviewedAt;
        std::int64_t markedAt;
    } cases[] = {
        {"marked after the review", true, morning, morning + 60},
        {"marked in the same second", true, morning, morning},
        {"marked after a review stamped tomorrow (clock set back)", true, morning + 86400,
         morning},
        {"reviewed after the mark", false, morning + 60, morning},
        {"reviewed after a mark stamped tomorrow (clock set back)", false, morning,
         morning + 86400},
    };
    const CReviewScheduler scheduler(0.9);
    CReviewBook book(*record, scheduler);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string word = c.name;
        const auto review = [&] {
            ASSERT_TRUE(book.Review({word, "", ""}, Grade::Good, c.reviewedAt));
        };
        const auto mark = [&] {
            ASSERT_TRUE(record->SetMark({word, "", "", WordMark::New, 0}, c.markedAt));
        };
        const std::int64_t dueBefore = book.CountDueToday(morning + 120);
        if (c.markedLast) {
            review();
            mark();
        } else {
            mark();
            review();
        }
        const std::int64_t dueNow = c.markedLast ? 1 : 0;
        EXPECT_EQ(book.CountDueToday(morning + 120) - dueBefore, dueNow);
        const auto offered = book.OfferedToday(morning + 120, 100, 0);
        EXPECT_EQ(std::count_if(offered.begin(), offered.end(),
                                [&](const DictationWord& due) { return due.word == word; }),
                  dueNow);
        EXPECT_EQ(ReadWordState(record.get(), word).dueNow, c.markedLast);
        EXPECT_EQ(record->Scheduled(word)->markedSinceReview, c.markedLast);
    }
}

// A library's shares in the progress window go over its different words, a word by its English
// text without case (the graded lists repeat words), and 认识 counts its words known wherever
// they were marked.
TEST_F(Progress, LibrarySharesGoOverTheLibrarysDifferentWords) {
    const std::int64_t now = Local(2026, 12, 16, 9);
    const struct {
        const char* name;
        std::string lines;              // the library file
        std::vector<std::string> heard;  // in this library
        std::vector<std::string> known;  // marked known, in any library
        std::int64_t distinct, wordsHeard, wordsKnown;
    } cases[] = {
        {"repeated words count once", "[W]a[M]1\r\n[W]b[M]2\r\n[W]A[M]1\r\n[W]a [M]1\r\n",
         {"a", "b"}, {}, 2, 2, 0},
        {"known from another library", "[W]run[M]1\r\n[W]go[M]2\r\n[W]see[M]3\r\n[W]sit[M]4\r\n",
         {"run"}, {"Go", "see"}, 4, 1, 2},
        {"known, never heard here", "[W]x[M]1\r\n[W]y[M]2\r\n", {}, {"x", "y"}, 2, 0, 2},
        {"heard, then dropped from the file", "[W]p[M]1\r\n", {"p", "q"}, {"q"}, 1, 1, 0},
        {"a library that cannot be read", "", {"m"}, {"m"}, 0, 1, 1},
    };
    const std::filesystem::path folder = dir.path() / "Lib";
    std::filesystem::create_directory(folder);
    CWordsOfLibraries libraries(folder);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string library = "l" + std::to_string(++n) + ".lib";
        if (!c.lines.empty()) {
            dir.Write("Lib/" + library, c.lines);
        }
        for (const std::string& word : c.heard) {
            ASSERT_TRUE(record->RecordHeard(word, library, now - 100, 1000));
        }
        for (const std::string& word : c.known) {
            ASSERT_TRUE(record->SetMark({word, "", "", WordMark::Known, 0}, now - 50));
        }
        ASSERT_TRUE(record->SavePosition(library, {1, 4}, now - 10 + n));
        const ProgressHistory history = ReadProgressHistory(*record, now, 0, &libraries);
        ASSERT_FALSE(history.libraries.empty());
        const LibraryShare& share = history.libraries.front();
        ASSERT_EQ(share.library, library);
        EXPECT_EQ(share.distinctWords, c.distinct);
        EXPECT_EQ(share.wordsHeard, c.wordsHeard);
        EXPECT_EQ(share.wordsKnown, c.wordsKnown);
    }
}

// A library changed on disk is read again.
TEST_F(Progress, ALibraryChangedIsCountedAgain) {
    const std::filesystem::path folder = dir.path() / "Lib";
    std::filesystem::create_directory(folder);
    dir.Write("Lib/a.lib", "[W]a[M]1\r\n");
    CWordsOfLibraries libraries(folder);
    ASSERT_NE(libraries.Of("a.lib"), nullptr);
    EXPECT_EQ(libraries.Of("a.lib")->size(), 1u);
    dir.Write("Lib/a.lib", "[W]a[M]1\r\n[W]b[M]1\r\n[W]c[M]1\r\n");
    EXPECT_EQ(libraries.Of("a.lib")->size(), 3u);
    EXPECT_EQ(libraries.Of("../a.lib"), nullptr);
    EXPECT_EQ(libraries.Of("none.lib"), nullptr);
}

}  // namespace
}  // namespace verbamatic

#include "MarkedLibraries.h"

namespace verbamatic {
namespace {

// A 生词 whose current review interval has reached 21 days is mastered: 已掌握 on the tab, out of
// 生词本, 已掌握 on the card. The interval that counts is the one the last review kept gave;
// a lapse, the learner's own 生词 mark, or a mark 认识 ends it.
TEST_F(Progress, ALongIntervalMastersANewWord) {
    const std::int64_t morning = Local(2026, 12, 16, 9);
    struct Review {
        Grade grade;
        int intervalDays;
        std::int64_t at;
    };
    const struct {
        const char* name;
        WordMark markedBefore;
        std::vector<Review> reviews;
        std::optional<WordMark> markedAfter;  // by the learner, after the reviews
        bool mastered;
    } cases[] = {
        {"interval 20 days", WordMark::New, {{Grade::Good, 4, morning - 3000}, {Grade::Good, 20, morning}}, {}, false},
        {"interval 21 days", WordMark::New, {{Grade::Good, 6, morning - 3000}, {Grade::Good, 21, morning}}, {}, true},
        {"interval 180 days", WordMark::New, {{Grade::Easy, 180, morning}}, {}, true},
        {"21 days, then a wrong answer", WordMark::New, {{Grade::Good, 21, morning - 3000}, {Grade::Again, 1, morning}}, {}, false},
        {"21 days, then a hint", WordMark::New, {{Grade::Good, 30, morning - 3000}, {Grade::Hard, 12, morning}}, {}, false},
        {"21 days, then marked 生词 again", WordMark::New, {{Grade::Good, 21, morning}}, WordMark::New, false},
        {"21 days, then marked 认识", WordMark::New, {{Grade::Good, 21, morning}}, WordMark::Known, false},
        {"reviewed from a library, never marked", WordMark::None, {{Grade::Good, 25, morning}}, {}, false},
        {"two reviews stamped alike: the last kept decides", WordMark::New, {{Grade::Good, 5, morning}, {Grade::Good, 21, morning}}, {}, true},
        {"two reviews stamped alike, the short one last", WordMark::New, {{Grade::Good, 21, morning}, {Grade::Again, 1, morning}}, {}, false},
        {"the clock set back: the review kept last decides", WordMark::New, {{Grade::Good, 2, morning}, {Grade::Good, 40, morning - 86400}}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir fresh;
        auto own = CLearnerRecord::Open(fresh.path() / "record.sqlite");
        ASSERT_TRUE(own);
        const std::filesystem::path lib = fresh.path() / "Lib";
        std::filesystem::create_directory(lib);
        // Another 生词 beside it, so that 生词本 is there either way.
        ASSERT_TRUE(own->SetMark({"other", "", "", WordMark::New, 0}, morning - 90000));
        if (c.markedBefore != WordMark::None) {
            ASSERT_TRUE(own->SetMark({"word", "", "", c.markedBefore, 0}, morning - 86400 * 3));
        }
        for (const Review& review : c.reviews) {
            ASSERT_TRUE(own->SaveReview({"word", "", "", review.at, review.grade, MemoryState{5, 5},
                                         {10, 5}, review.intervalDays,
                                         LocalDayNumber(review.at) + review.intervalDays}));
        }
        if (c.markedAfter) {
            ASSERT_TRUE(own->SetMark({"word", "", "", *c.markedAfter, 0}, morning + 60));
        }
        const bool stillNew = own->MarkOf("word") == WordMark::New;
        EXPECT_EQ(own->IsMastered("Word"), c.mastered);
        const ProgressFigures figures = ReadProgressFigures(*own, morning + 120);
        EXPECT_EQ(figures.masteredWords, c.mastered ? 1 : 0);
        EXPECT_EQ(figures.newWords, stillNew && !c.mastered ? 2 : 1) << "生词 not mastered";
        EXPECT_EQ(ReadWordState(own.get(), "word").mastered, c.mastered);

        ASSERT_TRUE(WriteMarkedLibraries(*own, lib));
        const std::string listed = test::ReadAll(lib / kNewWordsLibrary);
        EXPECT_EQ(listed.find("[W]word") != std::string::npos, stillNew && !c.mastered) << listed;
        EXPECT_NE(listed.find("[W]other"), std::string::npos);
        EXPECT_TRUE(MarkedLibrariesMatch(*own, lib)) << "the start-time check agrees";
    }
}

// The start-time repair of 生词本 agrees with what it lists: a 生词本 written before the word was
// mastered, or one that leaves out a word that lapsed since, is written again.
TEST_F(Progress, TheStartTimeRepairFollowsMastery) {
    const std::int64_t morning = Local(2026, 12, 16, 9);
    const std::filesystem::path lib = dir.path() / "Lib";
    std::filesystem::create_directory(lib);
    ASSERT_TRUE(record->SetMark({"stay", "", "", WordMark::New, 0}, morning - 7200));
    ASSERT_TRUE(record->SetMark({"grow", "", "", WordMark::New, 0}, morning - 3600));
    ASSERT_TRUE(WriteMarkedLibraries(*record, lib));
    const auto review = [&](Grade grade, int interval, std::int64_t at) {
        ASSERT_TRUE(record->SaveReview({"grow", "", "", at, grade, MemoryState{5, 5}, {10, 5},
                                        interval, LocalDayNumber(at) + interval}));
    };
    review(Grade::Good, 21, morning);  // a kill before 生词本 was written again
    EXPECT_FALSE(MarkedLibrariesMatch(*record, lib)) << "still lists the mastered word";
    ASSERT_TRUE(WriteMarkedLibraries(*record, lib));
    EXPECT_TRUE(MarkedLibrariesMatch(*record, lib));
    EXPECT_EQ(test::ReadAll(lib / kNewWordsLibrary).find("grow"), std::string::npos);
    review(Grade::Again, 1, morning + 86400 * 21);
    EXPECT_FALSE(MarkedLibrariesMatch(*record, lib)) << "the lapsed word is missing";
    ASSERT_TRUE(WriteMarkedLibraries(*record, lib));
    EXPECT_NE(test::ReadAll(lib / kNewWordsLibrary).find("grow"), std::string::npos);
}

// A word spelt right review after review, each on its due day, is mastered once the schedule
// spaces it 21 days or more, and one wrong answer brings it back to 生词.
TEST_F(Progress, RightAnswersMasterAWordAndALapseBringsItBack) {
    const CReviewScheduler scheduler(0.9);
    CReviewBook book(*record, scheduler);
    std::int64_t now = Local(2026, 12, 1, 9);
    ASSERT_TRUE(record->SetMark({"apple", "", "n.", WordMark::New, 0}, now - 60));
    int reviews = 0;
    for (; reviews < 12 && !record->IsMastered("apple"); ++reviews) {
        ASSERT_TRUE(book.Review({"apple", "", "n."}, Grade::Good, now));
        const auto scheduled = record->Scheduled("apple");
        ASSERT_TRUE(scheduled);
        const std::int64_t interval = scheduled->dueDayNumber - LocalDayNumber(now);
        EXPECT_EQ(record->IsMastered("apple"), interval >= kMasteredIntervalDays) << interval;
        now = DayNumberStart(scheduled->dueDayNumber) + 9 * 3600;
    }
    ASSERT_TRUE(record->IsMastered("apple")) << "after " << reviews << " right answers";
    EXPECT_GE(reviews, 2) << "not at the first right answer";
    EXPECT_EQ(ReadProgressFigures(*record, now).masteredWords, 1);
    EXPECT_EQ(ReadProgressFigures(*record, now).newWords, 0);
    EXPECT_TRUE(record->WordsToLearn().empty());

    ASSERT_TRUE(book.Review({"apple", "", "n."}, Grade::Again, now));
    EXPECT_FALSE(record->IsMastered("apple"));
    EXPECT_EQ(record->MarkOf("apple"), WordMark::New);
    EXPECT_EQ(ReadProgressFigures(*record, now).newWords, 1);
    EXPECT_EQ(ReadProgressFigures(*record, now).masteredWords, 0);
    ASSERT_EQ(record->WordsToLearn().size(), 1u);
}

// Retention: a review is a word's first answer of a local day, remembered when spelt right at
// the first try without a hint; later answers that day do not count. Days are local days.
TEST(Retention, EachDaysFirstAnswers) {
    struct Answer {
        const char* word;
        int day;  // of December 2026
        int hour, minute;
        Grade grade;
    };
    const struct {
        const char* name;
        std::vector<Answer> answers;
        std::vector<std::pair<int, DayReviews>> days;  // (day, figures); others have none
        Retention month;
    } cases[] = {
        {"right first, wrong later: remembered",
         {{"a", 16, 9, 0, Grade::Good}, {"a", 16, 10, 0, Grade::Again}},
         {{16, {1, 1}}}, {1, 1}},
        {"wrong first, right later: not remembered",
         {{"a", 16, 9, 0, Grade::Again}, {"a", 16, 9, 5, Grade::Easy}},
         {{16, {1, 0}}}, {1, 0}},
        {"a hint is no remembering",
         {{"a", 16, 9, 0, Grade::Hard}, {"b", 16, 9, 1, Grade::Easy}},
         {{16, {2, 1}}}, {2, 1}},
        {"the next day counts anew",
         {{"a", 15, 23, 59, Grade::Again}, {"a", 16, 0, 0, Grade::Good}, {"A", 16, 0, 1, Grade::Again}},
         {{15, {1, 0}}, {16, {1, 1}}}, {2, 1}},
        {"before the 30 days",
         {{"a", 16, 9, 0, Grade::Good}, {"old", 16 - 30, 9, 0, Grade::Again}},
         {{16, {1, 1}}}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::InZone zone("Asia/Shanghai");
        test::TempDir fresh;
        auto own = CLearnerRecord::Open(fresh.path() / "record.sqlite");
        ASSERT_TRUE(own);
        const auto at = [](int day, int hour, int minute) {
            // Days before the 1st run back into November.
            return day >= 1 ? test::Local(2026, 12, day, hour, minute)
                            : test::Local(2026, 11, day + 30, hour, minute);
        };
        for (const Answer& answer : c.answers) {
            ASSERT_TRUE(own->SaveReview({answer.word, "", "", at(answer.day, answer.hour, answer.minute),
                                         answer.grade, std::nullopt, {5, 5}, 1, 0}));
        }
        const std::int64_t now = test::Local(2026, 12, 16, 20);
        const ProgressFigures figures = ReadProgressFigures(*own, now);
        ASSERT_EQ(figures.days.size(), 30u);
        for (const DayFigures& day : figures.days) {
            DayReviews expected;
            for (const auto& [number, reviews] : c.days) {
                if (LocalDayStart(at(number, 12, 0)) == day.dayStart) {
                    expected = reviews;
                }
            }
            EXPECT_EQ((DayReviews{day.firstAnswers, day.remembered}), expected)
                << "the day starting " << day.dayStart;
        }
        EXPECT_EQ(figures.retention, c.month);
    }
}

// The 25-hour day holds both answers: one review, a first answer at 00:30 that was right.
TEST(Retention, ADayOfTwentyFiveHoursIsOneDay) {
    test::InZone zone("America/Havana");
    test::TempDir fresh;
    auto own = CLearnerRecord::Open(fresh.path() / "record.sqlite");
    ASSERT_TRUE(own);
    const std::int64_t start = LocalDayStart(test::Local(2026, 11, 1, 12));
    ASSERT_EQ(LocalDayAfter(start) - start, 25 * 3600);
    for (const auto& [offset, grade] : {std::pair{1800, Grade::Good}, {24 * 3600 + 1800, Grade::Again},
                                        {25 * 3600 + 60, Grade::Again}}) {
        ASSERT_TRUE(own->SaveReview({"a", "", "", start + offset, grade, std::nullopt, {5, 5}, 1, 0}));
    }
    const auto days = own->ReviewsByDay({start, LocalDayAfter(start), LocalDayAfter(LocalDayAfter(start))});
    EXPECT_EQ(days, (std::vector<DayReviews>{{1, 1, 2}, {1, 0, 1}}));
    EXPECT_TRUE(own->ReviewsByDay({start}).empty());
}

TEST(Retention, WholePercentRounded) {
    const struct {
        Retention retention;
        std::optional<int> percent;
    } cases[] = {
        {{0, 0}, std::nullopt}, {{1, 1}, 100}, {{3, 2}, 67}, {{8, 7}, 88},
        {{200, 173}, 87},      {{1000, 895}, 90}, {{1000, 894}, 89}, {{7, 0}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RetentionPercent(c.retention), c.percent)
            << c.retention.remembered << " of " << c.retention.reviews;
    }
}

// New words per day in the progress window: words heard for the first time ever that day, each
// once, wherever it was heard; a word first heard before the chart's days is no new word in it.
TEST_F(Progress, NewWordsAreThoseFirstHeardThatDay) {
    const std::int64_t now = Local(2026, 12, 16, 20);
    const struct {
        const char* word;
        std::int64_t at;
    } heard[] = {
        {"old", Local(2025, 11, 1, 9)},   // before the window's year
        {"old", Local(2026, 12, 16, 9)},
        {"twice", Local(2026, 12, 15, 23, 59)},
        {"Twice", Local(2026, 12, 16, 0, 1)},
        {"today", Local(2026, 12, 16, 8)},
        {"today", Local(2026, 12, 16, 9)},
        {"again", Local(2026, 12, 16, 10)},
    };
    for (const auto& h : heard) {
        ASSERT_TRUE(record->RecordHeard(h.word, "四级.lib", h.at, 1000));
    }
    const ProgressHistory history = ReadProgressHistory(*record, now, 0);
    ASSERT_GE(history.days.size(), 2u);
    EXPECT_EQ(history.days.back().wordsHeard, 5);
    EXPECT_EQ(history.days.back().newWords, 2) << "today, again";
    EXPECT_EQ(history.days[history.days.size() - 2].newWords, 1) << "twice, before midnight";
    std::int64_t all = 0;
    for (const DayFigures& day : history.days) {
        all += day.newWords;
    }
    EXPECT_EQ(all, 3);
}

}  // namespace
}  // namespace verbamatic
