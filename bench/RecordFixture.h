#pragma once

// A learner's record as years of use leave it, written straight into SQLite in one transaction
// (through the record's own calls it would take minutes).

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "LearnerRecord.h"
#include "LocalDays.h"

namespace verbamatic::bench {

// The zone the figures are counted in: a learner in China, where glibc's conversions are at
// their slowest (the zone's rule is parsed again for every instant after its last change).
inline void UseLearnersZone(const char* zone = "Asia/Shanghai") {
    setenv("TZ", zone, 1);
    tzset();
}

// `words` words marked (seven in ten known), `days` days with `perDay` words heard each, ending
// at `now`, and a hundred libraries' positions.
inline bool WriteBigRecord(const std::filesystem::path& file, int words, int days, int perDay,
                           std::int64_t now) {
    { CLearnerRecord::Open(file); }  // the schema
    sqlite3* database = nullptr;
    if (sqlite3_open(file.c_str(), &database) != SQLITE_OK) {
        return false;
    }
    sqlite3_exec(database, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* mark = nullptr;
    sqlite3_prepare_v2(database,
                       "INSERT INTO word_mark VALUES (?1, ?1, 'p', 'n. meaning', ?2, ?3)", -1,
                       &mark, nullptr);
    for (int i = 0; i < words; ++i) {
        const std::string word = "word" + std::to_string(i);
        sqlite3_bind_text(mark, 1, word.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(mark, 2, i % 10 < 7 ? 1 : 2);
        sqlite3_bind_int64(mark, 3, now - static_cast<std::int64_t>(days) * 86400 + i * 100);
        sqlite3_step(mark);
        sqlite3_reset(mark);
    }
    sqlite3_finalize(mark);
    sqlite3_stmt* heard = nullptr;
    sqlite3_prepare_v2(database, "INSERT INTO heard (word_key, library, at, listened_ms) "
                                 "VALUES (?1, 'big.lib', ?2, 9000)",
                       -1, &heard, nullptr);
    for (int day = 0; day < days; ++day) {
        for (int i = 0; i < perDay; ++i) {
            const std::string word = "word" + std::to_string(i);
            sqlite3_bind_text(heard, 1, word.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(heard, 2, now - static_cast<std::int64_t>(day) * 86400 - i * 10);
            sqlite3_step(heard);
            sqlite3_reset(heard);
        }
    }
    sqlite3_finalize(heard);
    for (int i = 0; i < 100; ++i) {
        const std::string sql = "INSERT INTO library_position VALUES ('lib" + std::to_string(i) +
                                ".lib', " + std::to_string(i + 1) + ", 200, " +
                                std::to_string(now - i) + ")";
        sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr);
    }
    // The dates' figures, as the record's own calls would have kept them.
    CRecordSchema::AddFunctions(database);
    CRecordSchema::Summarise(database);
    const bool committed = sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(database);
    return committed;
}

}  // namespace verbamatic::bench

namespace verbamatic::bench {

// `words` words in the review schedule, due over the days around `now`, with `reviews` reviews
// between them.
inline bool WriteBigSchedule(const std::filesystem::path& file, int words, int reviews,
                             std::int64_t now) {
    { CLearnerRecord::Open(file); }  // the schema
    sqlite3* database = nullptr;
    if (sqlite3_open(file.c_str(), &database) != SQLITE_OK) {
        return false;
    }
    sqlite3_exec(database, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* place = nullptr;
    sqlite3_prepare_v2(database,
                       "INSERT INTO schedule (word_key, word, phonetic, meaning, stability, "
                       "difficulty, last_review, due_day) "
                       "VALUES (?1, ?1, 'p', 'n. meaning', 12.5, 5.5, ?2, ?3)",
                       -1, &place, nullptr);
    for (int i = 0; i < words; ++i) {
        const std::string word = "word" + std::to_string(i);
        sqlite3_bind_text(place, 1, word.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(place, 2, now - 86400 * (i % 300));
        // Spread over a year either side of today.
        sqlite3_bind_int64(place, 3, LocalDayNumber(now) + (i % 730) - 365);
        sqlite3_step(place);
        sqlite3_reset(place);
    }
    sqlite3_finalize(place);
    sqlite3_stmt* review = nullptr;
    sqlite3_prepare_v2(database,
                       "INSERT INTO review (word_key, at, grade, stability_before, "
                       "difficulty_before, stability, difficulty, interval_days) "
                       "VALUES (?1, ?2, 3, 10.0, 5.0, 12.5, 5.5, 12)",
                       -1, &review, nullptr);
    for (int i = 0; i < reviews; ++i) {
        const std::string word = "word" + std::to_string(i % words);
        sqlite3_bind_text(review, 1, word.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(review, 2, now - (reviews - i) * 30);
        sqlite3_step(review);
        sqlite3_reset(review);
    }
    sqlite3_finalize(review);
    // The dates' figures, as the record's own calls would have kept them.
    CRecordSchema::AddFunctions(database);
    CRecordSchema::Summarise(database);
    const bool committed = sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(database);
    return committed;
}

}  // namespace verbamatic::bench
