#include "ExampleBook.h"

#include <system_error>
#include <utility>

namespace verbamatic {

CExampleBook::CExampleBook(std::filesystem::path file) : m_file(std::move(file)) {}

CExampleBook::~CExampleBook() {
    std::lock_guard lock(m_preparing);
    if (m_preparer.joinable()) {
        m_preparer.join();
    }
}

std::filesystem::path CExampleBook::InstalledFile() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path bin = error ? std::filesystem::current_path(error)
                                            : program.parent_path();
    return bin.parent_path() / "share" / "verbamatic" / "examples" / "eng-cmn.tsv";
}

const CExampleIndex& CExampleBook::Index() {
    std::call_once(m_built, [this] {
        auto loaded = CExampleIndex::Load(m_file);
        m_loaded = loaded.has_value();
        m_index.emplace(loaded ? std::move(*loaded) : CExampleIndex());
        m_ready = &*m_index;
    });
    return *m_index;
}

void CExampleBook::Prepare() {
    std::lock_guard lock(m_preparing);
    if (m_preparer.joinable() || m_ready.load() != nullptr) {
        return;
    }
    m_preparer = std::thread([this] { Index(); });
}

bool CExampleBook::IsAvailable() {
    Index();
    return m_loaded;
}

}  // namespace verbamatic
