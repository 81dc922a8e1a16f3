#pragma once

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace verbamatic::test {

// SQLite's own files on a disk that fills up on demand: while Full() is set, every write fails
// as SQLite's files fail on a full disk (SQLITE_FULL). A tiny disk likewise: with SetRoom, only
// so many bytes more may be written past the ends of the files, and a file cut short gives its
// bytes back, so that a checkpoint that cuts the log back makes room for the next change.
// Installed as SQLite's default for as long as it lives, so that connections opened meanwhile
// write through it; one at a time.
class CFillingDisk {
public:
    CFillingDisk() {
        s_real = sqlite3_vfs_find(nullptr);
        s_vfs = *s_real;
        s_vfs.zName = "filling-disk";
        s_vfs.szOsFile = static_cast<int>(sizeof(File)) + s_real->szOsFile;
        s_vfs.xOpen = &Open;
        sqlite3_vfs_register(&s_vfs, 1);
    }
    ~CFillingDisk() {
        s_full = false;
        s_room = -1;
        sqlite3_vfs_unregister(&s_vfs);
        sqlite3_vfs_register(s_real, 1);
    }
    CFillingDisk(const CFillingDisk&) = delete;
    CFillingDisk& operator=(const CFillingDisk&) = delete;

    static void SetFull(bool full) { s_full = full; }
    // Negative: as much room as the real disk has.
    static void SetRoom(long long bytes) { s_room = bytes; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags) {
        auto* wrapper = reinterpret_cast<File*>(file);
        wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
        wrapper->base.pMethods = nullptr;
        const int code = s_real->xOpen(s_real, name, wrapper->real, flags, outFlags);
        if (wrapper->real->pMethods != nullptr) {
            // Built once (other threads call through them meanwhile); each call goes to the
            // real file's own methods, which differ between a database and its log.
            std::call_once(s_built, [&] { Build(wrapper->real->pMethods); });
            wrapper->base.pMethods = &s_methods;
        }
        return code;
    }

    static void Build(const sqlite3_io_methods* real) {
        s_methods = *real;
        s_methods.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
        s_methods.xRead = [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
            return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
        };
        s_methods.xWrite = [](sqlite3_file* f, const void* data, int amount,
                              sqlite3_int64 offset) {
            if (s_full) {
                return SQLITE_FULL;
            }
            if (s_room.load() >= 0) {
                sqlite3_int64 size = 0;
                Real(f)->pMethods->xFileSize(Real(f), &size);
                const long long grows = offset + amount > size ? offset + amount - size : 0;
                if (grows > s_room.load()) {
                    return SQLITE_FULL;
                }
                s_room -= grows;
            }
            return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
        };
        s_methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            sqlite3_int64 before = 0;
            Real(f)->pMethods->xFileSize(Real(f), &before);
            const int code = Real(f)->pMethods->xTruncate(Real(f), size);
            if (code == SQLITE_OK && size < before && s_room.load() >= 0) {
                s_room += before - size;
            }
            return code;
        };
        s_methods.xSync = [](sqlite3_file* f, int flags) {
            return Real(f)->pMethods->xSync(Real(f), flags);
        };
        s_methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return Real(f)->pMethods->xFileSize(Real(f), size);
        };
        s_methods.xLock = [](sqlite3_file* f, int lock) {
            return Real(f)->pMethods->xLock(Real(f), lock);
        };
        s_methods.xUnlock = [](sqlite3_file* f, int lock) {
            return Real(f)->pMethods->xUnlock(Real(f), lock);
        };
        s_methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
        };
        s_methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return Real(f)->pMethods->xFileControl(Real(f), op, arg);
        };
        s_methods.xSectorSize = [](sqlite3_file* f) {
            return Real(f)->pMethods->xSectorSize(Real(f));
        };
        s_methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
        };
        s_methods.xShmMap = [](sqlite3_file* f, int page, int size, int extend,
                               void volatile** out) {
            return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
        };
        s_methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
        };
        s_methods.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
        s_methods.xShmUnmap = [](sqlite3_file* f, int remove) {
            return Real(f)->pMethods->xShmUnmap(Real(f), remove);
        };
        s_methods.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
            return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
        };
        s_methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
            return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
        };
    }

    static inline std::once_flag s_built;
    static inline sqlite3_vfs* s_real = nullptr;
    static inline sqlite3_vfs s_vfs{};
    static inline sqlite3_io_methods s_methods{};
    static inline std::atomic<bool> s_full{false};
    static inline std::atomic<long long> s_room{-1};
};

}  // namespace verbamatic::test
