#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "LearnerRecord.h"
#include "LocalDays.h"
#include "ProgressFigures.h"
#include "ReviewBook.h"
#include "TempDir.h"

namespace verbamatic {
namespace {

// Runs a test in one time zone and puts the old one back.
class InZone {
public:
    explicit InZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            m_old = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~InZone() {
        if (m_old) {
            setenv("TZ", m_old->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> m_old;
};

// Seconds since the epoch of a local time in the zone in force.
std::int64_t Local(int year, int month, int day, int hour = 0, int minute = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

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
    EXPECT_EQ(apple->dueDay, Local(2026, 12, 18)) << "two days after the evening's day";
    EXPECT_EQ(record->Scheduled("pear")->dueDay, Local(2026, 12, 17)) << "the next morning";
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
    // Marked 生词 again after its review: due at once, and counted once.
    ASSERT_TRUE(record->SetMark({"Apple", "", "", WordMark::New, 0}, morning + 60));
    EXPECT_EQ(book.CountDueToday(morning + 120), 2) << "fresh and apple";
    EXPECT_EQ(book.DueToday(morning + 120, 20).size(), 2u);
    EXPECT_EQ(record->CountDue(LocalDayStart(Local(2026, 12, 18, 9))), 2)
        << "fresh, and apple on its own due day: once, not twice";
    // A clock set back a day: no negative days, the review still counts.
    ASSERT_TRUE(book.Review({"apple", "", ""}, Grade::Good, evening - 86400));
    EXPECT_GE(record->Scheduled("apple")->state->stability, apple->state->stability);
}

// A record of the first version gains the schedule and keeps everything it had.
TEST_F(Progress, AFirstVersionRecordIsMigrated) {
    ASSERT_TRUE(record->SavePosition("四级.lib", {5, 10}, 1));
    const auto file = record->File();
    record.reset();
    {
        sqlite3* database = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
        sqlite3_exec(database, "DROP TABLE review; DROP TABLE schedule; PRAGMA user_version=1; "
                     "PRAGMA application_id=0",
                     nullptr, nullptr, nullptr);
        sqlite3_close(database);
    }
    record = CLearnerRecord::Open(file);
    ASSERT_TRUE(record);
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

}  // namespace
}  // namespace verbamatic
