// Times importing a plain word list whose words have no meaning, every meaning filled in from the
// graded lists, and reports the peak resident memory of a process that does only that. Then the
// preview of that list: all its rows selected and dropped at once, as select-all and Delete do.
//
//   QT_QPA_PLATFORM=offscreen import_bench [lines]        (default 50,000)
//
// The words are those of the graded lists themselves, then made-up ones that no list has, each
// line a word of its own; the file has CR LF line ends.

#include <QApplication>
#include <QEventLoop>
#include <QTableView>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>

#include "GbkCodec.h"
#include "ImportDialog.h"
#include "MessageBoxes.h"
#include "GradedMeanings.h"
#include "ImportedLibraryWriter.h"
#include "WordCollector.h"
#include "WordListImporter.h"
#include "WordParser.h"

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path WriteList(const std::filesystem::path& folder, std::size_t lines) {
    std::vector<std::string> words;
    std::unordered_set<std::string> seen;
    verbamatic::CWordParser parser;
    for (const std::string& name : verbamatic::CGradedMeanings::ListNames()) {
        for (const auto& graded : verbamatic::GradedListFolders({}, {})) {
            if (parser.Load((graded / name).string())) {
                while (const auto entry = parser.Next()) {
                    std::string word = verbamatic::GbkToUtf8(entry->word);
                    if (seen.insert(verbamatic::MatchKey(word)).second) {
                        words.push_back(std::move(word));
                    }
                }
                break;
            }
        }
    }
    const std::filesystem::path file = folder / "list.txt";
    std::ofstream out(file, std::ios::binary);
    for (std::size_t i = 0; i < lines; ++i) {
        // Past the lists' own words, made-up ones that no list has: every line a word of its own.
        std::string word = words[i % words.size()];
        if (i >= words.size()) {
            word += std::to_string(i / words.size());
        }
        out << word << "\r\n";
    }
    return file;
}

struct Times {
    double read = 0;  // reading the file and filling in the meanings (the graded lists read too)
    double save = 0;  // writing the library, flushed to the disk
};

// One import and one save, as verbamatic-import does them.
Times ImportOnce(const std::filesystem::path& file, const std::filesystem::path& folder,
                 std::size_t* words, std::uint64_t* filled) {
    const auto start = Clock::now();
    verbamatic::CGradedMeanings meanings(verbamatic::GradedListFolders({}, folder));
    const verbamatic::WordListImport import = verbamatic::ImportWordList(file, &meanings);
    const auto read = Clock::now();
    if (import.outcome != verbamatic::WordListImport::Outcome::Read ||
        verbamatic::SaveImportedLibrary(folder, "bench", import.words, true) !=
            verbamatic::SaveImportResult::Saved) {
        std::fprintf(stderr, "import failed: %s\n", import.error.c_str());
        std::exit(1);
    }
    *words = import.words.size();
    *filled = import.counts.filledIn;
    return {std::chrono::duration<double>(read - start).count(),
            std::chrono::duration<double>(Clock::now() - read).count()};
}

// Messages go nowhere: a benchmark asks nothing.
class SilentBoxes : public verbamatic::IMessageBoxes {
public:
    void Show(QWidget*, const QString&, const QString&, Icon) override {}
    bool AskOkCancel(QWidget*, const QString&, const QString&) override { return false; }
    bool AskRetryAbandon(QWidget*, const QString&, const QString&) override { return false; }
};

// The preview of `file` read, every row selected, all dropped; the best of `runs`, in seconds.
double DropAllRows(const std::filesystem::path& file, const std::filesystem::path& folder,
                   int* rows) {
    double best = 1e9;
    SilentBoxes boxes;
    for (int run = 0; run < 3; ++run) {
        auto meanings = std::make_shared<verbamatic::CGradedMeanings>(
            verbamatic::GradedListFolders({}, folder));
        verbamatic::CImportDialog dialog(file, folder, meanings, boxes);
        QEventLoop loop;
        QObject::connect(&dialog, &verbamatic::CImportDialog::ReadingEnded, &loop,
                         &QEventLoop::quit);
        dialog.show();
        dialog.Start();
        loop.exec();
        *rows = dialog.Preview().rowCount();
        dialog.Table()->selectAll();
        const auto start = Clock::now();
        dialog.DropSelectedRows();
        QApplication::processEvents();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
        if (dialog.Preview().rowCount() != 0) {
            std::fprintf(stderr, "rows left after dropping all\n");
            std::exit(1);
        }
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t lines = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50000;
    char pattern[] = "/tmp/import-bench-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(pattern);
    const std::filesystem::path file = WriteList(folder, lines);
    std::size_t words = 0;
    std::uint64_t filled = 0;
    Times best{1e9, 1e9};
    double bestTotal = 1e9;
    for (int run = 0; run < 5; ++run) {
        const Times times = ImportOnce(file, folder, &words, &filled);
        best.read = std::min(best.read, times.read);
        best.save = std::min(best.save, times.save);
        bestTotal = std::min(bestTotal, times.read + times.save);
    }
    // Peak memory of a fresh process that imports once.
    const pid_t child = ::fork();
    if (child == 0) {
        ImportOnce(file, folder, &words, &filled);
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    struct rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    std::printf("import of %zu lines: %zu words, %llu meanings filled in\n", lines, words,
                static_cast<unsigned long long>(filled));
    std::printf("best of 5: read and fill in %.3f s, write the library %.3f s, in all %.3f s\n",
                best.read, best.save, bestTotal);
    std::printf("peak resident memory of one import: %.1f MB\n", usage.ru_maxrss / 1024.0);
    {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
        int qtArgc = 1;
        QApplication app(qtArgc, argv);
        int rows = 0;
        const double dropped = DropAllRows(file, folder, &rows);
        std::printf("preview: select all and Delete of %d rows, best of 3: %.1f ms\n", rows,
                    dropped * 1000);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
