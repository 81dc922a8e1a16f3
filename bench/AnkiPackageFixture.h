#pragma once

// Anki packages made for the import benchmarks: a collection with the notes given, packed as
// Anki packs it, beside an incompressible media file when the package must not look like a zip
// bomb (the importer refuses more than 100 bytes unpacked per byte of package).

#include <sqlite3.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

namespace verbamatic::bench {

// A collection at `file` with `count` notes, the i-th note's fields given by `fields(i)` (apart at
// 0x1F). False when SQLite fails.
inline bool WriteCollection(const std::filesystem::path& file, std::size_t count,
                            const std::function<std::string(std::size_t)>& fields) {
    std::filesystem::remove(file);
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    bool ok = sqlite3_exec(db,
                           "CREATE TABLE notes (id INTEGER PRIMARY KEY, guid TEXT, mid INTEGER,"
                           " flds TEXT NOT NULL); CREATE TABLE col (id INTEGER PRIMARY KEY);"
                           " BEGIN;",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO notes (flds) VALUES (?)", -1, &insert,
                                  nullptr) == SQLITE_OK;
    for (std::size_t i = 0; ok && i < count; ++i) {
        const std::string note = fields(i);
        sqlite3_bind_text(insert, 1, note.data(), static_cast<int>(note.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Packs `collection` as collection.anki2 into `package`, with `padding` random bytes of media.
inline bool WritePackage(const std::filesystem::path& package,
                         const std::filesystem::path& collection, std::size_t padding) {
    int error = 0;
    zip_t* archive = zip_open(package.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        return false;
    }
    static std::string media;
    std::mt19937 random(7);
    media.resize(padding);
    for (char& c : media) {
        c = static_cast<char>(random());
    }
    zip_source_t* db = zip_source_file(archive, collection.c_str(), 0, -1);
    zip_source_t* bytes = zip_source_buffer(archive, media.data(), media.size(), 0);
    const bool ok = db != nullptr && bytes != nullptr &&
                    zip_file_add(archive, "collection.anki2", db, 0) >= 0 &&
                    zip_file_add(archive, "0", bytes, 0) >= 0 &&
                    zip_set_file_compression(archive, 1, ZIP_CM_STORE, 0) == 0;
    return zip_close(archive) == 0 && ok;
}

}  // namespace verbamatic::bench
