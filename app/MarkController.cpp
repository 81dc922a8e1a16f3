#include "MarkController.h"

#include "GbkCodec.h"
#include "MarkedLibraries.h"
#include "MarkingShowBox.h"
#include "RecordKeeper.h"
#include "Texts.h"

namespace verbamatic {

CMarkController::CMarkController(CRecordKeeper& records, CWordShowBox& showBox,
                                 const COptions& options, const ITranscriber& transcriber,
                                 QObject* parent)
    : QObject(parent),
      m_records(records),
      m_showBox(showBox),
      m_options(options),
      m_transcriber(transcriber) {}

bool CMarkController::MarkWord(WordMark mark, const ShowBoxContent& shown) {
    if (!shown.wordMode || shown.word.empty()) {
        return false;
    }
    return MarkWord({shown.word, shown.phonetic, shown.meaning, mark, CRecordKeeper::Now()});
}

bool CMarkController::MarkWord(const MarkedWord& word) {
    CLearnerRecord* record = m_records.Record();
    const WordMark mark = word.mark;
    const std::optional<MarkedWord> before = record ? record->Marked(word.word) : std::nullopt;
    // A mark kept back (a full disk, the record held) is the learner's all the same: it is
    // written as soon as the record takes it.
    const std::optional<WriteOutcome> outcome =
        record ? std::optional(record->SetMark(word, word.markedAt)) : std::nullopt;
    if (!outcome || !m_records.Took(*outcome)) {
        emit Status(QString::fromUtf8(texts::kMarkNotSaved));
        return false;
    }
    m_lastMark.emplace(word, before);
    AfterMarkChange(word.word, mark);
    // Kept in memory is not yet saved: the learner is not to take it for written.
    const char* said =
        outcome->kind() == WriteOutcome::Kept ? texts::kMarkedUnsavedFormat : texts::kMarkedFormat;
    TellMark(QString::fromUtf8(said).arg(
                 QString::fromUtf8(mark == WordMark::Known ? kMarkKnownText : kMarkNewText),
                 QString::fromStdString(GbkToUtf8(word.word))),
             CMarkingShowBox::SignFor(mark));
    return true;
}

void CMarkController::TellMark(const QString& text, ShowBoxContent::Sign sign) {
    // Seen wherever the learner looks: on the box, and on the page when the window is open.
    m_showBox.ShowNote(Utf8ToGbk(text.toStdString()).value_or(std::string()), sign);
    emit Note(text);
}

bool CMarkController::UndoMark() {
    CLearnerRecord* record = m_records.Record();
    if (!m_lastMark || !record) {
        return false;
    }
    const auto& [word, before] = *m_lastMark;
    const WriteOutcome outcome = record->UndoMark(word, before);
    if (!m_records.Took(outcome)) {
        emit Status(QString::fromUtf8(texts::kMarkNotSaved));
        return false;
    }
    // Another trainer's later mark stays: the word shows what the record holds.
    const WordMark restored = outcome.kind() == WriteOutcome::Written
                                  ? record->MarkOf(word.word)
                                  : (before ? before->mark : WordMark::None);
    const std::string text = word.word;
    m_lastMark.reset();
    AfterMarkChange(text, restored);
    TellMark(
        QString::fromUtf8(texts::kMarkUndoneFormat).arg(QString::fromStdString(GbkToUtf8(text))),
        ShowBoxContent::Sign::None);
    return true;
}

void CMarkController::AfterMarkChange(const std::string& word, WordMark mark) {
    if (!m_knownWordsRead) {
        // Nothing to follow: the words are read from the record when first needed.
    } else if (mark == WordMark::Known) {
        m_knownWords.Add(word);
    } else {
        m_knownWords.Remove(word);
    }
    if (!m_records.WriteLibraries()) {
        emit Status(QString::fromUtf8(texts::kMarkedLibrariesNotWritten));
    }
    if (m_showBox.Content().wordMode && m_showBox.Content().word == word) {
        m_showBox.SetSign(CMarkingShowBox::SignFor(mark));
    }
    m_showBox.SetUndoAvailable(m_lastMark.has_value());
    emit MarksChanged();
}

WordState CMarkController::StateOf(std::string_view word) const {
    return ReadWordState(m_records.Record(), word);
}

WordMark CMarkController::MarkOf(const std::string& word) const {
    const CLearnerRecord* record = m_records.Record();
    return record ? record->MarkOf(word) : WordMark::None;
}

const IWordFilter* CMarkController::WordsToPassOver(const std::string& library) {
    // 熟词本 holds nothing but known words: it is never passed over.
    const bool skip = m_records.Record() != nullptr && m_options.SkipKnown.load() != 0 &&
                      library != kKnownWordsLibrary;
    if (!skip) {
        return nullptr;
    }
    // Read when first needed rather than at start-up: a long-kept record holds tens of
    // thousands of them.
    if (!m_knownWordsRead) {
        m_knownWords.Assign(m_records.Record()->KnownWordKeys());
        m_knownWordsRead = true;
    }
    return &m_knownFilter;
}

}  // namespace verbamatic
