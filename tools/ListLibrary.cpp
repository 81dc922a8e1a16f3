// verbamatic-list: prints the items of a word library as the trainer reads them.

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "CmuTranscriber.h"
#include "GbkCodec.h"
#include "Options.h"
#include "PhoneticText.h"
#include "SystemErrorText.h"
#include "WordParser.h"

namespace {

void PrintUsage(std::FILE* out, const char* program) {
    std::fprintf(out,
                 "用法: %s 词库文件\n"
                 "按训练时读到的样子列出词库的单词: 序号, 单词 [音标], 词意, 每行一个.\n"
                 "  --help  显示这段说明\n",
                 program);
}

}  // namespace

int main(int argc, char** argv) {
    using verbamatic::GbkToUtf8;
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        PrintUsage(stdout, argv[0]);
        return 0;
    }
    // A library whose name starts with '-' is named ./-name, as for any program.
    if (argc != 2 || std::string_view(argv[1]).starts_with("-")) {
        PrintUsage(stderr, argv[0]);
        return 2;
    }
    verbamatic::CWordParser parser;
    if (!parser.Load(argv[1])) {
        std::fprintf(stderr, "无法打开词库: %s: %s\n", argv[1],
                     verbamatic::ReadErrorText(parser.LoadError()).c_str());
        return 1;
    }
    // As the box shows it: an item without a transcription of its own gets the looked-up one
    // while the trainer's setting says so.
    const verbamatic::COptions options;
    const bool lookUp = options.ShowTranscription.load() != 0;
    const verbamatic::CCmuTranscriber transcriber;
    std::string line;
    for (std::uint32_t position = parser.GetPosition(); auto entry = parser.Next();
         position = parser.GetPosition()) {
        line = std::to_string(position) + "\t" + GbkToUtf8(entry->word);
        // The library's own transcription as IPA, the old notation's font letters included; a
        // looked-up one follows the meaning's part of speech (record n. against v.).
        if (!entry->phonetic.empty()) {
            line += " [" + verbamatic::PhoneticForReading(entry->phonetic) + "]";
        } else if (lookUp) {
            if (const std::string ipa = transcriber.TranscribeItem(entry->word, entry->meaning).ipa;
                !ipa.empty()) {
                line += " [" + ipa + "]";
            }
        }
        line += "\t" + GbkToUtf8(entry->meaning) + "\n";
        // The whole item, a NUL byte inside it included.
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    // Output that never arrived (a full disk, a closed pipe) is a failure, found only once the
    // last of it is flushed.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "无法写出单词列表: %s\n",
                     verbamatic::SystemErrorText(errno != 0 ? errno : EIO).c_str());
        return 1;
    }
    std::fprintf(stderr, "共 %u 个单词, 编码: %s\n", parser.GetCount(),
                 verbamatic::LibraryEncodingName(parser.Encoding()));
    return 0;
}
