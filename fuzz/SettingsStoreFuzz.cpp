// Reads any bytes as the settings file, saves the settings and reads them again: every field must
// come back as it was, and the document format must read back as itself.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Options.h"
#include "RegistryFile.h"

namespace {

using verbamatic::COptions;

bool SameFields(COptions& a, COptions& b) {
    return a.ShowWordBox == b.ShowWordBox && a.ShowWordBoxTopMost == b.ShowWordBoxTopMost &&
           a.Spell == b.Spell && a.Kind == b.Kind && a.Meaning == b.Meaning && a.Read == b.Read &&
           a.BGColor == b.BGColor && a.FrontColor == b.FrontColor &&
           a.BorderColor == b.BorderColor && a.BorderWidth == b.BorderWidth &&
           a.ActorEN == b.ActorEN && a.ActorCN == b.ActorCN && a.RateEN == b.RateEN &&
           a.RateCN == b.RateCN && a.Quality == b.Quality && a.Font.Get() == b.Font.Get();
}

// One folder for the whole run, removed when the fuzzer exits.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The text form is stable: what it writes, it reads back as the same text.
    const std::string once = verbamatic::CRegistryDocument::Parse(bytes).Format();
    if (verbamatic::CRegistryDocument::Parse(once).Format() != once) {
        std::abort();
    }

    static const ScratchFolder scratch;
    const std::filesystem::path file = scratch.path / "Verbamatic.reg";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    COptions first(file);
    if (!first.Save()) {
        // Refused only when the saved text would pass the size limit, and then the old file
        // must be left exactly as it was.
        std::ifstream in(file, std::ios::binary);
        const std::string kept{std::istreambuf_iterator<char>(in), {}};
        if (kept != bytes) {
            std::abort();
        }
    }
    COptions second(file);
    if (!SameFields(first, second)) {
        std::abort();
    }
    return 0;
}
