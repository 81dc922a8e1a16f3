#include "SoundFileWriter.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "AudioTimeline.h"
#include "SystemErrorText.h"

namespace verbamatic {

namespace {

struct TypeEntry {
    const char* extension;
    AudioFileType type;
    int format;
};

constexpr std::array<TypeEntry, 5> kTypes{{
    {".mp3", AudioFileType::Mp3, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
    {".ogg", AudioFileType::OggVorbis, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    {".opus", AudioFileType::Opus, SF_FORMAT_OGG | SF_FORMAT_OPUS},
    {".flac", AudioFileType::Flac, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    // RF64 that turns itself into a plain WAV file below 4 GiB: a long library can go past
    // what a WAV header can count.
    {".wav", AudioFileType::Wav, SF_FORMAT_RF64 | SF_FORMAT_PCM_16},
}};

const TypeEntry& EntryFor(AudioFileType type) {
    return *std::find_if(kTypes.begin(), kTypes.end(),
                         [&](const TypeEntry& entry) { return entry.type == type; });
}

std::string Lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

}  // namespace

std::optional<AudioFileType> AudioFileTypeFor(const std::filesystem::path& path) {
    const std::string extension = Lowered(path.extension().string());
    for (const TypeEntry& entry : kTypes) {
        if (extension == entry.extension) {
            return entry.type;
        }
    }
    return std::nullopt;
}

const char* KnownAudioExtensions() {
    return ".mp3 .ogg .opus .flac .wav";
}

CSoundFileWriter::CSoundFileWriter() = default;

CSoundFileWriter::~CSoundFileWriter() {
    Discard();
}

// libsndfile reaches the file only through these, so that a failed write keeps its errno and
// the file stays ours to flush and rename.
std::int64_t CSoundFileWriter::FileLength(void* self) {
    struct stat status {};
    return ::fstat(static_cast<FileHandle*>(self)->fd, &status) == 0 ? status.st_size : -1;
}

std::int64_t CSoundFileWriter::SeekTo(std::int64_t offset, int whence, void* self) {
    return ::lseek(static_cast<FileHandle*>(self)->fd, offset, whence);
}

std::int64_t CSoundFileWriter::ReadBytes(void* buffer, std::int64_t count, void* self) {
    const ssize_t got =
        ::read(static_cast<FileHandle*>(self)->fd, buffer, static_cast<std::size_t>(count));
    return got < 0 ? 0 : got;
}

std::int64_t CSoundFileWriter::WriteBytes(const void* buffer, std::int64_t count, void* self) {
    auto* file = static_cast<FileHandle*>(self);
    const auto* bytes = static_cast<const char*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t written =
            ::write(file->fd, bytes + done, static_cast<std::size_t>(count - done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (file->writeErrno == 0) {
                file->writeErrno = written < 0 ? errno : ENOSPC;
            }
            break;
        }
        done += written;
    }
    return done;
}

std::int64_t CSoundFileWriter::Tell(void* self) {
    return ::lseek(static_cast<FileHandle*>(self)->fd, 0, SEEK_CUR);
}

bool CSoundFileWriter::Fail(const std::string& what) {
    m_error = what;
    Discard();
    return false;
}

bool CSoundFileWriter::Open(const std::filesystem::path& path, AudioFileType type,
                            const std::string& title) {
    Discard();
    m_error.clear();
    m_file.emplace(path);
    if (!m_file->Open()) {
        return Fail("无法创建文件 " + path.string() + ": " + SystemErrorText(errno));
    }
    m_handle = FileHandle{m_file->Descriptor(), 0};
    static SF_VIRTUAL_IO io{&FileLength, &SeekTo, &ReadBytes, &WriteBytes, &Tell};
    SF_INFO info{};
    info.samplerate = kExportRate;
    info.channels = 1;
    info.format = EntryFor(type).format;
    m_sound = sf_open_virtual(&io, SFM_WRITE, &info, &m_handle);
    if (m_sound == nullptr) {
        return Fail("无法写入音频文件 " + path.string() + ": " +
                    (m_handle.writeErrno != 0 ? SystemErrorText(m_handle.writeErrno)
                                              : sf_strerror(nullptr)));
    }
    switch (type) {
        case AudioFileType::Mp3: {
            // Speech in mono: a variable rate around 30 kbit/s sounds clean and stays small.
            int mode = SF_BITRATE_MODE_VARIABLE;
            sf_command(m_sound, SFC_SET_BITRATE_MODE, &mode, sizeof(mode));
            double level = 0.6;
            sf_command(m_sound, SFC_SET_COMPRESSION_LEVEL, &level, sizeof(level));
            break;
        }
        case AudioFileType::Opus: {
            // libsndfile maps the level to a bit rate. 0.8 gives about 30 kbit/s, plenty for mono
            // speech; from 0.85 on (below about 28 kbit/s) the encoder turns to its speech mode,
            // which is five times slower here.
            double level = 0.8;
            sf_command(m_sound, SFC_SET_COMPRESSION_LEVEL, &level, sizeof(level));
            break;
        }
        case AudioFileType::OggVorbis: {
            double level = 0.6;  // about 30 kbit/s for speech
            sf_command(m_sound, SFC_SET_COMPRESSION_LEVEL, &level, sizeof(level));
            break;
        }
        case AudioFileType::Wav: {
            int downgrade = SF_TRUE;
            sf_command(m_sound, SFC_RF64_AUTO_DOWNGRADE, &downgrade, sizeof(downgrade));
            break;
        }
        case AudioFileType::Flac:
            break;
    }
    if (!title.empty()) {
        sf_set_string(m_sound, SF_STR_TITLE, title.c_str());
    }
    sf_set_string(m_sound, SF_STR_SOFTWARE, "Verbamatic");
    return true;
}

bool CSoundFileWriter::Write(const std::int16_t* samples, std::size_t count) {
    if (m_sound == nullptr) {
        return false;
    }
    const sf_count_t written = sf_write_short(m_sound, samples, static_cast<sf_count_t>(count));
    if (written != static_cast<sf_count_t>(count) || m_handle.writeErrno != 0) {
        const std::string reason =
            m_handle.writeErrno != 0 ? SystemErrorText(m_handle.writeErrno) : sf_strerror(m_sound);
        return Fail("写入音频文件失败 " + m_file->Target().string() + ": " + reason);
    }
    return true;
}

bool CSoundFileWriter::Finish() {
    if (m_sound == nullptr) {
        return m_file.has_value();  // finished already, or never opened
    }
    // Closing writes what the encoder still holds and the final header.
    const int closed = sf_close(m_sound);
    m_sound = nullptr;
    const std::filesystem::path target = m_file->Target();
    if (closed != 0 || m_handle.writeErrno != 0) {
        const std::string reason = m_handle.writeErrno != 0 ? SystemErrorText(m_handle.writeErrno)
                                                            : sf_error_number(closed);
        return Fail("写入音频文件失败 " + target.string() + ": " + reason);
    }
    if (!m_file->Finish()) {
        return Fail("写入音频文件失败 " + target.string() + ": " + SystemErrorText(errno));
    }
    return true;
}

bool CSoundFileWriter::Commit() {
    if (!Finish()) {
        return false;
    }
    const std::filesystem::path target = m_file->Target();
    if (!m_file->Commit()) {
        return Fail("写入音频文件失败 " + target.string() + ": " + SystemErrorText(errno));
    }
    m_file.reset();
    return true;
}

void CSoundFileWriter::Discard() {
    if (m_sound != nullptr) {
        sf_close(m_sound);
        m_sound = nullptr;
    }
    m_file.reset();
}

}  // namespace verbamatic
