// verbamatic-import: makes a word library of a word list from another program (text, CSV, TSV,
// Anki, 有道 word book), meanings the file lacks filled in from the graded lists.

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "DesktopHome.h"
#include "GradedMeanings.h"
#include "ImportedLibraryWriter.h"
#include "LibraryFolder.h"
#include "SystemErrorText.h"
#include "WordListImporter.h"

using namespace verbamatic;

namespace {

// Set by the signal handler and read in two places: by the import, through the pointer in its
// control, and by main once the reading is over. It starts false and is never reset, so one signal
// cancels the whole run.
std::atomic<bool> g_cancel{false};

// Storing to the atomic is all that happens here, because very little is allowed inside a signal
// handler; the message and the exit status are left to main.
void OnTerminationSignal(int) {
    g_cancel.store(true);
}

void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "用法: verbamatic-import [--name 名称] [--replace] 文件\n"
                 "把其他程序的单词表做成词库 Lib/名称.lib. 文件可以是:\n"
                 "  文本 (每行一个单词, 可以跟词意: 用 Tab, \" - \" 或空格隔开),\n"
                 "  CSV 或 TSV 表格 (可以有标题行: word/单词/English, meaning/释义/Chinese),\n"
                 "  Anki 导出的文本 (.txt) 或词库包 (.apkg, .colpkg),\n"
                 "  有道词典导出的单词本 (.xml).\n"
                 "编码: UTF-8, UTF-16 (带 BOM) 或 GBK/GB18030, 自动识别.\n"
                 "没有词意的单词从内置的七个分级词库 (初中 ... SAT) 补充词意.\n"
                 "\n"
                 "选项:\n"
                 "  --name 名称  词库名称 (默认: 文件名去掉扩展名)\n"
                 "  --replace    替换同名的已有词库 (默认不替换)\n"
                 "  --help       显示这段说明\n"
                 "\n"
                 "词库写在训练程序的工作文件夹里: 当前目录有 Lib 文件夹时是它,\n"
                 "否则是 %s/Lib.\n",
                 DesktopHomeFolder().c_str());
}

// The trainer's library folder as the trainer finds it: the working directory's Lib, else the
// desktop start's.
std::filesystem::path WorkingLibraryFolder() {
    std::error_code error;
    const std::filesystem::path here = LibraryFolder(std::filesystem::current_path(error));
    // The error_code overloads keep a deleted or unreadable working directory from throwing;
    // is_directory then answers false and the desktop folder is taken. That one is returned
    // unchecked, so main tests it.
    if (std::filesystem::is_directory(here, error)) {
        return here;
    }
    return LibraryFolder(DesktopHomeFolder());
}

// The link names the running executable, so the result depends on neither argv[0] nor the working
// directory. If it can't be read, the path is empty.
std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
    // Exit status: 0 for success or help, 1 when the import can't be done, 2 for a wrong command
    // line or name, 130 when cancelled.
    std::string name;
    bool replace = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            PrintUsage(stdout);
            return 0;
        }
        if (argument == "--name" || argument.starts_with("--name=")) {
            if (argument == "--name") {
                if (i + 1 >= argc) {
                    std::fprintf(stderr, "--name 要一个词库名称.\n");
                    return 2;
                }
                // Takes the next argument whatever it looks like, so "--name --replace" names the
                // library "--replace".
                name = argv[++i];
            } else {
                // "--name=" is seven characters long, so "--name=abc" gives "abc". With nothing
                // after the sign the name stays empty and the file's name is used below.
                name = argument.substr(7);
            }
        } else if (argument == "--replace") {
            replace = true;
        } else if (argument == "--") {
            // Shares i with the outer loop, which therefore ends too: everything after "--" is a
            // file, even with a leading dash.
            for (++i; i < argc; ++i) {
                files.emplace_back(argv[i]);
            }
        } else if (argument.size() > 1 && argument[0] == '-') {
            std::fprintf(stderr, "不认识的选项: %s\n\n", argument.c_str());
            PrintUsage(stderr);
            return 2;
        } else {
            files.push_back(argument);
        }
    }
    if (files.size() != 1) {
        PrintUsage(stderr);
        return 2;
    }
    const std::filesystem::path file = files.front();
    if (name.empty()) {
        // Only the last extension goes: "a.b.txt" gives "a.b".
        name = file.stem().string();
    }
    if (!IsPlainLibraryName(name)) {
        std::fprintf(stderr, "词库名称 \"%s\" 不能用: 名称不能为空, 不能是 . 或 .., 也不能包含 "
                     "/\\:*?\"<>\n", name.c_str());
        return 2;
    }
    const std::filesystem::path folder = WorkingLibraryFolder();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        std::fprintf(stderr, "找不到词库文件夹 %s. 请在有 Lib 文件夹的目录里运行, 或先启动一次 "
                     "verbamatic.\n", folder.c_str());
        return 1;
    }
    const std::string fileName = ImportedLibraryFileName(name);
    // Tested before the reading, so that a long import isn't done in vain. SaveImportedLibrary
    // gets the replace flag too and can still answer Exists.
    if (!replace && std::filesystem::exists(folder / fileName, error)) {
        std::fprintf(stderr, "词库 %s 已经存在. 换一个名称 (--name), 或用 --replace 替换它.\n",
                     fileName.c_str());
        return 1;
    }

    // The empty braces zero sa_flags, so SA_RESTART is off and a blocking call may return early
    // with EINTR. Until the handlers are installed, a signal has its inherited effect, normally
    // ending the program.
    struct sigaction action {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
    CGradedMeanings meanings(GradedListFolders(ProgramFolder(), folder));
    ImportControl control;
    control.cancel = &g_cancel;
    const WordListImport import = ImportWordList(file, &meanings, control);
    // A signal that came as the reading ended still means "write nothing"; after this point the
    // library is written in one step, which takes a moment.
    switch (g_cancel.load() ? WordListImport::Outcome::Cancelled : import.outcome) {
        case WordListImport::Outcome::Cancelled:
            std::fprintf(stderr, "导入已取消, 没有写入词库.\n");
            // The shell's convention of 128 plus the signal number, here SIGINT's 2; SIGTERM and
            // SIGHUP end with the same status.
            return 130;
        case WordListImport::Outcome::Failed:
            std::fprintf(stderr, "无法导入 %s: %s\n", file.c_str(), import.error.c_str());
            return 1;
        case WordListImport::Outcome::Read:
            break;
    }
    // Passed by address to the save and read only in the WriteFailed case.
    int writeError = 0;
    switch (SaveImportedLibrary(folder, name, import.words, replace, &writeError)) {
        case SaveImportResult::Saved:
            break;
        case SaveImportResult::BadName:
            std::fprintf(stderr, "词库名称 \"%s\" 不能用.\n", name.c_str());
            return 2;
        case SaveImportResult::Exists:
            std::fprintf(stderr, "词库 %s 已经存在. 换一个名称 (--name), 或用 --replace 替换它.\n",
                         fileName.c_str());
            return 1;
        case SaveImportResult::WriteFailed:
            std::fprintf(stderr, "无法写入词库 %s: %s. 没有留下任何文件.\n",
                         (folder / fileName).c_str(), SystemErrorText(writeError).c_str());
            return 1;
    }
    std::printf("已导入 %s\n%s\n词库: %s\n", file.c_str(), ImportSummary(import).c_str(),
                (folder / fileName).c_str());
    return 0;
}
