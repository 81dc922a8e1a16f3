/*
 * Builds WebVTT text in memory and writes it out in pieces. A cue's end is known only when the
 * next one starts, so one cue is held open in the members and turned into text by the call that
 * begins the next, or by Finish. The calls run Open, then Begin with SetText and BeginPart for
 * each item, then Finish and Commit. A failed write drops the file; Begin, BeginPart, Finish and
 * Commit then return false, and Error() keeps the reason.
 */
#include "CueList.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "SystemErrorText.h"

namespace verbamatic {

namespace {

constexpr std::size_t kFlushBytes = 64 * 1024;

}  // namespace

// Recordings that differ only in extension share one cue file: a.mp3 and a.wav both give a.vtt.
std::filesystem::path CCueList::PathFor(const std::filesystem::path& recording) {
    std::filesystem::path cues = recording;
    cues.replace_extension(".vtt");
    return cues;
}

bool CCueList::Open(const std::filesystem::path& path) {
    Discard();
    m_error.clear();
    m_file.emplace(path);
    if (!m_file->Open()) {
        m_error = "无法创建文件 " + path.string() + ": " + SystemErrorText(errno);
        m_file.reset();
        return false;
    }
    // One newline is enough: each cue starts with its own, which makes the blank line WebVTT needs
    // between blocks.
    m_buffer = "WEBVTT\n";
    return true;
}

// Negative times count as 0. 3723004 gives 1 hour, 62 % 60 = 2 minutes, 3723 % 60 = 3 seconds and
// 4 ms: 01:02:03.004.
std::string CCueList::Timestamp(std::int64_t ms) {
    if (ms < 0) {
        ms = 0;
    }
    char text[48];
    std::snprintf(text, sizeof(text), "%02lld:%02lld:%02lld.%03lld",
                  static_cast<long long>(ms / 3600000), static_cast<long long>(ms / 60000 % 60),
                  static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
    return text;
}

// Going byte by byte is fine for UTF-8: the bytes of a multi-byte character are all 0x80 or above,
// so none matches a case here.
std::string CCueList::CueText(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                result += "&amp;";
                break;
            case '<':
                result += "&lt;";
                break;
            case '>':
                result += "&gt;";
                break;
            case '\n':
            case '\r':
                result += ' ';  // a line break could end the cue, an empty line the whole block
                break;
            default:
                result += c;
        }
    }
    return result;
}

bool CCueList::WriteOpenCue(std::int64_t endMs) {
    if (!m_position) {
        return true;
    }
    const std::string name = std::to_string(*m_position) +
                             (m_part > 0 ? "-" + std::to_string(m_part) : std::string());
    m_buffer += "\n" + name + "\n" + Timestamp(m_startMs) + " --> " +
                Timestamp(std::max(endMs, m_startMs)) + "\n" + CueText(m_text) + "\n";
    // Marks the cue as closed; otherwise the next call would write it a second time.
    m_position.reset();
    return m_buffer.size() < kFlushBytes || Flush();
}

bool CCueList::Flush() {
    std::string_view rest = m_buffer;
    // write() may take only part of the data, so the loop goes on with what is left.
    while (!rest.empty()) {
        const ssize_t written = ::write(m_file->Descriptor(), rest.data(), rest.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // The message needs the file's name, so it is built before Discard resets m_file. A
            // write of 0 bytes sets no errno and is reported as a full disk.
            m_error = "写入文件失败 " + m_file->Target().string() + ": " +
                      SystemErrorText(written < 0 ? errno : ENOSPC);
            Discard();
            return false;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    m_buffer.clear();
    return true;
}

bool CCueList::Begin(std::uint32_t position, std::int64_t startMs) {
    if (!m_file) {
        return false;
    }
    if (!WriteOpenCue(startMs)) {
        return false;
    }
    m_position = position;
    m_part = 0;
    m_startMs = startMs;
    m_text.clear();
    return true;
}

bool CCueList::BeginPart(std::int64_t startMs, std::string text) {
    if (!m_file || !m_position) {
        return m_file.has_value();
    }
    // WriteOpenCue resets m_position, so the number is copied first: closing "12" opens "12-1",
    // and closing that opens "12-2".
    const std::uint32_t position = *m_position;
    const std::uint32_t part = m_part + 1;
    if (!WriteOpenCue(startMs)) {
        return false;
    }
    m_position = position;
    m_part = part;
    m_startMs = startMs;
    m_text = std::move(text);
    return true;
}

void CCueList::SetText(std::string text) {
    m_text = std::move(text);
}

// On success m_file stays set, because Commit still has to put it in place.
bool CCueList::Finish(std::int64_t endMs) {
    if (!m_file || !WriteOpenCue(endMs) || !Flush()) {
        return false;
    }
    if (!m_file->Finish()) {
        m_error = "写入文件失败 " + m_file->Target().string() + ": " + SystemErrorText(errno);
        m_file.reset();
        return false;
    }
    return true;
}

bool CCueList::Commit() {
    if (!m_file) {
        return false;
    }
    const std::filesystem::path target = m_file->Target();
    if (!m_file->Commit()) {
        m_error = "写入文件失败 " + target.string() + ": " + SystemErrorText(errno);
        m_file.reset();
        return false;
    }
    m_file.reset();
    return true;
}

void CCueList::Discard() {
    m_file.reset();
    m_buffer.clear();
    m_position.reset();
}

}  // namespace verbamatic
