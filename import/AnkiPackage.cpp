/*
 * Reads the words out of an Anki package, which is a zip around an SQLite collection. The
 * collection is unpacked into a private temporary file, with a guard counting the bytes before
 * they are written; SQLite then opens that file read-only, and each note's fields are picked by
 * its note type, turned from HTML into text and handed to the collector. Failures leave as
 * CImportError and a cancel as CImportCancelled, and the owning objects clean up on the way out.
 * Notes added before either one stay in the collector.
 */
#include "AnkiPackage.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <zip.h>
#include <zstd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AnkiNoteTypes.h"
#include "HtmlText.h"
#include "ImportedWord.h"
#include "SystemErrorText.h"
#include "WordCollector.h"

namespace verbamatic {

namespace {

// A note with this text in its word or meaning is counted as a placeholder and not collected.
constexpr std::string_view kPlaceholderText = "update to the latest Anki version";

// Has no full stop, so that each throw can add either one or a colon and the library's own
// message.
const std::string kDamaged = "这个 Anki 词库包已损坏, 无法读取";

// A folder only we can enter, with the collection in it; both go when this does, whatever
// happened meanwhile.
class CPrivateTempFile {
public:
    // mkdtemp makes the folder with access for its owner alone and writes the final name into
    // `pattern`. The destructor does not run when a constructor throws, so a failed open has to
    // remove the folder here.
    CPrivateTempFile() {
        std::error_code error;
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / "verbamatic-import-XXXXXX").string();
        if (error || ::mkdtemp(pattern.data()) == nullptr) {
            throw CImportError("无法建立临时文件: " + SystemErrorText(errno));
        }
        m_folder = pattern;
        m_path = m_folder / "collection";
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0) {
            // Kept before rmdir, which may change errno.
            const int code = errno;
            ::rmdir(m_folder.c_str());
            throw CImportError("无法建立临时文件: " + SystemErrorText(code));
        }
    }
    // The order counts: rmdir removes only an empty folder, so the file has to go first.
    ~CPrivateTempFile() {
        Close();
        ::unlink(m_path.c_str());
        ::rmdir(m_folder.c_str());
    }
    CPrivateTempFile(const CPrivateTempFile&) = delete;
    CPrivateTempFile& operator=(const CPrivateTempFile&) = delete;

    void Write(const char* data, std::size_t size) {
        // One write may take only part of the data, so the loop goes on from where it stopped. An
        // interrupted call is repeated. A result of 0 sets no errno and is reported as a full
        // disk.
        while (size > 0) {
            const ssize_t written = ::write(m_fd, data, size);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                throw CImportError("无法写入临时文件: " + SystemErrorText(written < 0 ? errno : ENOSPC));
            }
            data += written;
            size -= static_cast<std::size_t>(written);
        }
    }
    // May be called twice: Unpack closes the file when it is complete, and the destructor calls
    // this again for the cases where Unpack threw.
    void Close() {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_path;
    int m_fd = -1;
};

struct ZipCloser {
    // zip_discard closes the archive without writing anything back to the package.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
struct ZstdFreer {
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};
struct SqliteCloser {
    // sqlite3_close refuses while a statement is still open, so each statement has to be finalized
    // before the database goes.
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

bool Cancelled(const ImportControl& control) {
    // Relaxed order is enough, as no other data is passed along with the flag. Without a flag the
    // import cannot be cancelled.
    return control.cancel != nullptr && control.cancel->load(std::memory_order_relaxed);
}

// Counts what is unpacked and stops a bomb before it fills the disk.
class CUnpackGuard {
public:
    CUnpackGuard(const UnpackLimits& limits, std::uint64_t packageSize, const ImportControl& control)
        : m_limits(limits), m_packageSize(packageSize), m_control(control) {}
    // A size the package itself declares: beyond the limits, it is refused before a byte is
    // written (the count below would stop it only once the disk had taken that much).
    void Declared(std::uint64_t size) const {
        if (Beyond(size)) {
            throw CImportError(kTooLarge);
        }
    }
    // To be called before the bytes are written, so that a block going over the limit never
    // reaches the disk. It is also where unpacking notices a cancel and reports progress; the done
    // part is capped so that it cannot pass `expected`.
    void Add(std::uint64_t bytes, std::uint64_t expected) {
        m_unpacked += bytes;
        if (Beyond(m_unpacked)) {
            throw CImportError(kTooLarge);
        }
        if (Cancelled(m_control)) {
            throw CImportCancelled();
        }
        if (m_control.progress) {
            m_control.progress(std::min(m_unpacked, expected), expected);
        }
    }

private:
    static constexpr const char* kTooLarge =
        "这个 Anki 词库包解压后过大 (超过 1 GB 或者是原文件的 100 倍以上), 可能是恶意文件, "
        "已停止读取.";
    bool Beyond(std::uint64_t size) const {
        // The ratio counts only above ratioFrom, since small collections may well compress
        // strongly. Dividing avoids the overflow that packageSize * maxRatio could have, and needs
        // a maxRatio other than 0. With a ratio of 100 and a package of 1000 bytes, 100099 still
        // passes (1000 is not above 1000) and 100100 does not (1001).
        return size > m_limits.maxBytes ||
               (size > m_limits.ratioFrom && size / m_limits.maxRatio > m_packageSize);
    }

    // Held by reference, like m_control: both must outlive the guard.
    const UnpackLimits& m_limits;
    std::uint64_t m_packageSize;
    const ImportControl& m_control;
    std::uint64_t m_unpacked = 0;
};

// Writes the collection `index` of `archive` into `target`, through zstd when `compressed`.
void Unpack(zip_t* archive, zip_int64_t index, bool compressed, CPrivateTempFile& target,
            CUnpackGuard& guard) {
    zip_stat_t status;
    zip_stat_init(&status);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &status) != 0) {
        throw CImportError(kDamaged + ".");
    }
    // An entry that declares no size counts as 0 here; the running count still limits it.
    const std::uint64_t expected = (status.valid & ZIP_STAT_SIZE) != 0 ? status.size : 0;
    // For a compressed collection this is the size of the zstd data, not of what comes out of it,
    // so it says nothing about the limit.
    if (!compressed) {
        guard.Declared(expected);
    }
    // Adds nothing, but reports the start and lets a cancel stop the work before the first read.
    guard.Add(0, expected);
    std::unique_ptr<zip_file_t, ZipFileCloser> entry(
        zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
    if (!entry) {
        throw CImportError(kDamaged + ": " + zip_strerror(archive));
    }
    std::unique_ptr<ZSTD_DCtx, ZstdFreer> zstd(compressed ? ZSTD_createDCtx() : nullptr);
    std::vector<char> input(64 * 1024);
    std::vector<char> output(ZSTD_DStreamOutSize());
    bool first = true;
    for (;;) {
        const zip_int64_t got = zip_fread(entry.get(), input.data(), input.size());
        if (got < 0) {
            throw CImportError(kDamaged + ": " + zip_file_strerror(entry.get()));
        }
        if (got == 0) {
            break;
        }
        if (!compressed) {
            guard.Add(static_cast<std::uint64_t>(got), expected);
            target.Write(input.data(), static_cast<std::size_t>(got));
            continue;
        }
        if (first) {
            // The zstd frame may declare its size too.
            first = false;
            const unsigned long long declared =
                ZSTD_getFrameContentSize(input.data(), static_cast<std::size_t>(got));
            // Neither value is a size. Without one, only the running count in Add holds the limit.
            if (declared != ZSTD_CONTENTSIZE_UNKNOWN && declared != ZSTD_CONTENTSIZE_ERROR) {
                guard.Declared(declared);
            }
        }
        ZSTD_inBuffer in{input.data(), static_cast<std::size_t>(got), 0};
        // A small input block can unpack to many output blocks, so the same input is offered until
        // it is used up, and each output block is counted before it is written.
        while (in.pos < in.size) {
            ZSTD_outBuffer out{output.data(), output.size(), 0};
            const std::size_t result = ZSTD_decompressStream(zstd.get(), &out, &in);
            if (ZSTD_isError(result) != 0) {
                throw CImportError(kDamaged + ": " + ZSTD_getErrorName(result));
            }
            guard.Add(out.pos, 0);
            target.Write(output.data(), out.pos);
        }
    }
    if (compressed) {
        // Whatever the decoder still holds once the input has ended.
        for (;;) {
            // The decoder can take the last input while its output block is full, with more still
            // to come. Empty input draws out the rest; a block that is not filled means nothing is
            // left.
            ZSTD_inBuffer in{nullptr, 0, 0};
            ZSTD_outBuffer out{output.data(), output.size(), 0};
            const std::size_t result = ZSTD_decompressStream(zstd.get(), &out, &in);
            if (ZSTD_isError(result) != 0) {
                throw CImportError(kDamaged + ": " + ZSTD_getErrorName(result));
            }
            guard.Add(out.pos, 0);
            target.Write(output.data(), out.pos);
            if (out.pos < out.size) {
                break;
            }
        }
    }
    // The collection is complete; the write descriptor is closed before SQLite opens the file by
    // its path.
    target.Close();
}

// The path becomes a URI, where a '?', '#' or '%' in the temporary folder's name would be read as
// syntax; everything outside a short list is therefore escaped: "/tmp/a b" gives
// "file:/tmp/a%20b?immutable=1". The immutable parameter makes SQLite skip locks and journals,
// which is right only because nobody writes the file any more, and it keeps extra files out of the
// folder that rmdir must find empty.
std::string UriPath(const std::filesystem::path& path) {
    std::string uri = "file:";
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : path.string()) {
        // Unsigned, so that the shift below gives an index from 0 to 15 for bytes above 0x7F too.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || c == '/' || c == '-' || c == '_' || c == '.') {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 15];
        }
    }
    return uri + "?immutable=1";
}

// Opens the unpacked collection so that nothing in it can act: read-only, no triggers or views,
// an untrusted schema, and bounded memory.
std::unique_ptr<sqlite3, SqliteCloser> OpenCollection(const std::filesystem::path& path) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(UriPath(path).c_str(), &raw,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI |
                                           SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE,
                                       nullptr);
    // Takes the handle before the check, because SQLite usually hands one out even when opening
    // fails, and it must be closed as well.
    std::unique_ptr<sqlite3, SqliteCloser> db(raw);
    if (opened != SQLITE_OK) {
        throw CImportError(kDamaged + ".");
    }
    int ignored = 0;
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, &ignored);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &ignored);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &ignored);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &ignored);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &ignored);
    // A text or blob over 16 MiB makes the step fail, which ReadNotes reports as damage. With no
    // attached databases allowed, no other file can be brought in.
    sqlite3_limit(raw, SQLITE_LIMIT_LENGTH, 16 * 1024 * 1024);
    sqlite3_limit(raw, SQLITE_LIMIT_ATTACHED, 0);
    // A negative cache size is in KiB, so this is 16 MiB. Without memory mapping a read error
    // comes back as an error code and not as a signal, and temporary tables go to files so that
    // they do not use up memory.
    if (sqlite3_exec(raw,
                     "PRAGMA trusted_schema=OFF; PRAGMA query_only=ON; PRAGMA cache_size=-16384;"
                     " PRAGMA mmap_size=0; PRAGMA temp_store=FILE;",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw CImportError(kDamaged + ": " + sqlite3_errmsg(raw));
    }
    return db;
}

// Throws where the SQL does not fit the collection, unlike the lookup of field names in
// CAnkiNoteTypes, which may fail without harm.
std::unique_ptr<sqlite3_stmt, StatementFinalizer> Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        throw CImportError(kDamaged + ": " + sqlite3_errmsg(db));
    }
    return std::unique_ptr<sqlite3_stmt, StatementFinalizer>(raw);
}

// The field `index` of a note's fields (apart at 0x1F); empty when it has no such field.
std::string_view NoteField(std::string_view fields, int index) {
    // ColumnChoice uses -1 for a column that was not found, such as a missing transcription.
    if (index < 0) {
        return {};
    }
    // `at` is the start of the wanted field: for "a", "b" and "c" joined by 0x1F and index 1 it
    // moves from 0 to 2, the next separator is at 3, and the result is "b". The last field has no
    // separator after it and runs to the end.
    std::size_t at = 0;
    for (int skipped = 0; skipped < index; ++skipped) {
        const std::size_t next = fields.find('\x1f', at);
        if (next == std::string_view::npos) {
            return {};
        }
        at = next + 1;
    }
    const std::size_t end = fields.find('\x1f', at);
    return fields.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
}

// Whether the notes are a plain table, as SQLite itself has parsed the schema: a view, a virtual
// table or another's shadow table could compute anything. (Searching the schema's text would
// miss "create virtual table" written in lower case, and refuse a table with a generated column.)
bool NotesArePlainTable(sqlite3* db) {
    auto kind = Prepare(db,
                        "SELECT s.type, l.type FROM sqlite_schema AS s JOIN pragma_table_list AS l"
                        " ON l.name = s.name AND l.schema = 'main'"
                        " WHERE s.name = 'notes' COLLATE NOCASE");
    std::size_t found = 0;
    for (;;) {
        const int step = sqlite3_step(kind.get());
        if (step == SQLITE_DONE) {
            // No rows at all means there is no such table, which is refused like a wrong type.
            return found == 1;
        }
        if (step != SQLITE_ROW) {
            return false;
        }
        for (const int column : {0, 1}) {
            const auto* type = sqlite3_column_text(kind.get(), column);
            if (type == nullptr ||
                std::string_view(reinterpret_cast<const char*>(type)) != "table") {
                return false;
            }
        }
        ++found;
    }
}

void ReadNotes(sqlite3* db, CWordCollector& collector, const ImportControl& control) {
    if (!NotesArePlainTable(db)) {
        throw CImportError(kDamaged + ": 没有笔记表 (notes).");
    }
    // Built before the walk, as every note looks up its columns here by its note type.
    const CAnkiNoteTypes noteTypes(db);
    // A cancel also ends a single step that runs long (a damaged or made-up collection).
    sqlite3_progress_handler(
        db, 1000,
        [](void* cancel) { return Cancelled(*static_cast<const ImportControl*>(cancel)) ? 1 : 0; },
        const_cast<ImportControl*>(&control));
    auto notes = Prepare(db, "SELECT mid, flds FROM notes");
    for (;;) {
        const int step = sqlite3_step(notes.get());
        if (step == SQLITE_DONE) {
            break;
        }
        // Asked before the step's result is judged: the progress handler ends a cancelled step
        // with an error, which would otherwise be reported as a damaged package.
        if (Cancelled(control)) {
            throw CImportCancelled();
        }
        if (step != SQLITE_ROW) {
            throw CImportError(kDamaged + ": " + sqlite3_errmsg(db));
        }
        // The text is fetched before its length, since fetching may convert the value and so
        // change the byte count. A NULL gives an empty view. The pointer holds only until the next
        // step, so the fields are turned into strings of their own below.
        const auto* text = sqlite3_column_text(notes.get(), 1);
        const std::string_view fields(text == nullptr ? "" : reinterpret_cast<const char*>(text),
                                      static_cast<std::size_t>(sqlite3_column_bytes(notes.get(), 1)));
        const ColumnChoice choice = noteTypes.For(sqlite3_column_int64(notes.get(), 0));
        const std::string word = HtmlToText(NoteField(fields, choice.word));
        const std::string meaning = HtmlToText(NoteField(fields, choice.meaning));
        if (word.find(kPlaceholderText) != std::string::npos ||
            meaning.find(kPlaceholderText) != std::string::npos) {
            ++collector.Counts().placeholders;
            continue;
        }
        collector.Add(word, HtmlToText(NoteField(fields, choice.phonetic)), meaning);
    }
}

}  // namespace

bool LooksLikeZip(std::string_view start) {
    // The second signature is the end record, with which a zip without entries begins.
    return start.starts_with("PK\x03\x04") || start.starts_with("PK\x05\x06");
}

void ReadAnkiPackage(const std::filesystem::path& file, CWordCollector& collector,
                     const ImportControl& control, const UnpackLimits& limits) {
    int error = 0;
    // ZIP_CHECKCONS has libzip compare the archive's own records with each other and refuse it
    // when they disagree.
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        throw CImportError("这个文件不是完整的 zip 文件, 不能作为 Anki 词库包读取.");
    }
    // The current format first: a package that has it keeps only an "update Anki" note in the
    // older files.
    struct Candidate {
        const char* name;
        bool compressed;
    };
    static constexpr Candidate kCollections[] = {{"collection.anki21b", true},
                                                 {"collection.anki21", false},
                                                 {"collection.anki2", false}};
    // Only the first collection found is read; if it is damaged, the error goes to the caller and
    // the older ones are not tried.
    for (const Candidate& candidate : kCollections) {
        const zip_int64_t index = zip_name_locate(archive.get(), candidate.name, 0);
        if (index < 0) {
            continue;
        }
        std::error_code sizeError;
        const std::uint64_t packageSize = std::filesystem::file_size(file, sizeError);
        // When the file size cannot be read, 0 makes the ratio check as strict as it can be.
        CUnpackGuard guard(limits, sizeError ? 0 : packageSize, control);
        // Declared before `db`, so that the database is closed first and the file and its folder
        // are removed afterwards, also when reading throws.
        CPrivateTempFile collection;
        Unpack(archive.get(), index, candidate.compressed, collection, guard);
        // The collection is on disk now, so the package need not stay open while the notes are
        // read.
        archive.reset();
        const auto db = OpenCollection(collection.Path());
        ReadNotes(db.get(), collector, control);
        return;
    }
    // Reached only when the zip holds none of the three names.
    throw CImportError("这个 zip 文件里没有 Anki 的牌组 (collection.anki2), 不是 Anki 词库包.");
}

}  // namespace verbamatic
