/*
 * Joins two sources of examples, the pairs file and WordNet, behind a single lazy load. Calls that
 * may wait go through Build, which fills the index and WordNet once and sets `m_ready` last; the
 * const calls test that flag instead and do without what is not loaded yet. Prepare only moves the
 * same Build to a background thread, which the destructor joins because it uses this object.
 */
#include "ExampleBook.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "ExampleChoice.h"

namespace verbamatic {

CExampleBook::CExampleBook(std::filesystem::path pairsFile, std::filesystem::path wordNetFolder)
    : m_file(std::move(pairsFile)), m_wordNetFolder(std::move(wordNetFolder)) {}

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
    // A program at /usr/bin/x gives /usr/share/verbamatic/examples/eng-cmn.tsv. Without a readable
    // /proc/self/exe the current folder stands in for bin.
    return bin.parent_path() / "share" / "verbamatic" / "examples" / "eng-cmn.tsv";
}

void CExampleBook::Build() {
    std::call_once(m_built, [this] {
        auto loaded = CExampleIndex::Load(m_file);
        m_loaded = loaded.has_value();
        // The index is set even when loading fails, so Index and FindReady can dereference it;
        // `m_loaded` remembers the failure.
        m_index.emplace(loaded ? std::move(*loaded) : CExampleIndex());
        if (!m_wordNetFolder.empty()) {
            m_wordNet = CWordNet::Load(m_wordNetFolder);
        }
        // Must stay last: a thread that sees true reads `m_index` and `m_wordNet` without a lock.
        m_ready = true;
    });
}

const CExampleIndex& CExampleBook::Index() {
    Build();
    return *m_index;
}

const CWordNet* CExampleBook::WordNet() {
    Build();
    return m_wordNet ? &*m_wordNet : nullptr;
}

const CIrregularForms* CExampleBook::Irregular() const {
    return m_ready.load() && m_wordNet ? &m_wordNet->Irregular() : nullptr;
}

// Needs a finished Build, since it dereferences `m_index` unchecked; Find and FindIfReady both see
// to that.
std::vector<ExampleSentence> CExampleBook::FindReady(std::string_view word,
                                                     std::size_t most) const {
    const CWordNet* wordNet = m_wordNet ? &*m_wordNet : nullptr;
    std::vector<ExampleSentence> found = m_index->Find(
        word, most, Irregular(), [wordNet](std::string_view other) {
            return wordNet != nullptr && wordNet->Knows(other);
        });
    if (found.size() >= most || !m_wordNet) {
        return found;
    }
    // The pairs come first: they have a translation. WordNet fills what they leave.
    for (ExampleSentence& more : m_wordNet->Find(word, most)) {
        // WordNet is asked for the full `most` because some of its phrases may be dropped here,
        // being close to a pair or to a phrase already added.
        const bool repeated = std::any_of(found.begin(), found.end(), [&](const ExampleSentence& e) {
            return ExampleChoice::NearlySame(e.english, more.english);
        });
        if (!repeated) {
            found.push_back(std::move(more));
            if (found.size() == most) {
                break;
            }
        }
    }
    return found;
}

std::vector<ExampleSentence> CExampleBook::Find(std::string_view word, std::size_t most) {
    Build();
    return FindReady(word, most);
}

std::optional<std::vector<ExampleSentence>> CExampleBook::FindIfReady(std::string_view word,
                                                                      std::size_t most) const {
    if (!m_ready.load()) {
        return std::nullopt;
    }
    return FindReady(word, most);
}

std::vector<std::string> CExampleBook::Definitions(std::string_view word, WordClass wordClass) {
    Build();
    return m_wordNet ? m_wordNet->Definitions(word, wordClass) : std::vector<std::string>{};
}

std::string CExampleBook::Blanked(std::string_view sentence, std::string_view word) const {
    return CExampleIndex::Blanked(sentence, word, Irregular());
}

void CExampleBook::Prepare() {
    std::lock_guard lock(m_preparing);
    // The thread stays joinable after its work is done, as only the destructor joins it, so a
    // second one is never started.
    if (m_preparer.joinable() || m_ready.load()) {
        return;
    }
    m_preparer = std::thread([this] { Build(); });
}

bool CExampleBook::IsAvailable() {
    Build();
    return m_loaded || m_wordNet.has_value();
}

bool CExampleBook::HasWordNet() {
    return WordNet() != nullptr;
}

}  // namespace verbamatic
