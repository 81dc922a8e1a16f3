#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "AtomicFile.h"

struct sf_private_tag;

namespace verbamatic {

enum class AudioFileType { Mp3, OggVorbis, Opus, Flac, Wav };

// The type a file name asks for by its extension (any case), or nothing for any other.
std::optional<AudioFileType> AudioFileTypeFor(const std::filesystem::path& path);
// The extensions that AudioFileTypeFor knows, for messages: ".mp3 .ogg .opus .flac .wav".
const char* KnownAudioExtensions();

// Writes 16-bit mono audio at the export rate into a compressed or plain sound file through
// libsndfile. The file appears under its name only when Commit succeeds; until then it is a
// hidden temporary file beside it, removed on Discard or destruction.
class CSoundFileWriter {
public:
    CSoundFileWriter();
    ~CSoundFileWriter();
    CSoundFileWriter(const CSoundFileWriter&) = delete;
    CSoundFileWriter& operator=(const CSoundFileWriter&) = delete;

    // `title` (UTF-8) goes into the file's tags where the format has them.
    bool Open(const std::filesystem::path& path, AudioFileType type, const std::string& title);
    bool Write(const std::int16_t* samples, std::size_t count);
    // Writes what the encoder holds and flushes the file to disk, not yet under its name.
    bool Finish();
    // Finishes if still to do, and puts the file under its name.
    bool Commit();
    void Discard();

    // What went wrong, in the program's words, after a false return.
    const std::string& Error() const { return m_error; }

private:
    static std::int64_t FileLength(void* self);
    static std::int64_t SeekTo(std::int64_t offset, int whence, void* self);
    static std::int64_t ReadBytes(void* buffer, std::int64_t count, void* self);
    static std::int64_t WriteBytes(const void* buffer, std::int64_t count, void* self);
    static std::int64_t Tell(void* self);
    bool Fail(const std::string& what);

    // What libsndfile's file functions work on.
    struct FileHandle {
        int fd = -1;
        int writeErrno = 0;  // the first failed write's errno
    };

    std::optional<CAtomicFile> m_file;
    FileHandle m_handle;
    sf_private_tag* m_sound = nullptr;
    std::string m_error;
};

}  // namespace verbamatic
