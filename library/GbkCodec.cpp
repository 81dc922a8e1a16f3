#include "GbkCodec.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace verbamatic {

namespace {

// iconv descriptors are not thread-safe and costly to open: one per thread and direction.
class Converter {
public:
    Converter(const char* to, const char* from) : m_handle(iconv_open(to, from)) {
        if (m_handle == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " +
                                     to);
        }
    }
    ~Converter() { iconv_close(m_handle); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can; stops at an invalid or cut-off sequence.
    // Returns false when it stopped early; `input` then starts at the offending bytes.
    bool Convert(std::string_view& input, std::string& output) {
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);  // reset shift state
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char buffer[4096];
        bool complete = true;
        while (inLeft > 0) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(m_handle, &in, &inLeft, &out, &outLeft);
            output.append(buffer, out - buffer);
            if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
                complete = false;
                break;
            }
        }
        input = std::string_view(in, inLeft);
        return complete;
    }

private:
    iconv_t m_handle;
};

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
    thread_local Converter converter("UTF-8", "GB18030");
    std::string result;
    result.reserve(gbk.size() * 3 / 2);
    while (!converter.Convert(gbk, result)) {
        result += "\xEF\xBF\xBD";  // U+FFFD for the byte that did not decode
        gbk.remove_prefix(1);
    }
    return result;
}

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
    thread_local Converter converter("GBK", "UTF-8");
    std::string result;
    if (!converter.Convert(utf8, result)) {
        return std::nullopt;
    }
    return result;
}

std::optional<std::string> Utf8ToGb18030(std::string_view utf8) {
    thread_local Converter converter("GB18030", "UTF-8");
    std::string result;
    if (!converter.Convert(utf8, result)) {
        return std::nullopt;
    }
    return result;
}

}  // namespace verbamatic
