#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "KnownWords.h"
#include "KnownWordsFilter.h"
#include "LearnerRecord.h"
#include "Options.h"
#include "WordCardHost.h"
#include "WordShowBox.h"

namespace verbamatic {

class CRecordKeeper;

// The learner's marks: a word marked known or new (from the show box, the keys, the progress page,
// the card) goes into the record, 生词本 and 熟词本 are written again, the box shows its sign, and
// the mark is said for a moment; the last mark can be undone. The known words are kept at hand for
// a playback that passes over them.
class CMarkController : public QObject, public IWordCardHost {
    Q_OBJECT

public:
    CMarkController(CRecordKeeper& records, CWordShowBox& showBox, const COptions& options,
                    const ITranscriber& transcriber, QObject* parent = nullptr);

    // The word on the show box marked known or new, or the last mark undone. False when nothing
    // was marked or it was not saved.
    bool MarkShownWord(WordMark mark) { return MarkWord(mark, m_showBox.Content()); }
    // The word of `shown` (what the box showed when the mark was asked for), likewise.
    bool MarkWord(WordMark mark, const ShowBoxContent& shown);
    // Marks any word, as MarkShownWord marks the one on the show box.
    bool MarkWord(const MarkedWord& word) override;
    WordState StateOf(std::string_view word) const override;
    const ITranscriber* Transcriber() const override { return &m_transcriber; }
    bool UndoMark();
    bool CanUndoMark() const { return m_lastMark.has_value(); }
    // The word's mark in the record; none without a record.
    WordMark MarkOf(const std::string& word) const;
    // A word's mark changed in the record (a mark, its undo, a word graded Again): the known
    // words, the two libraries and the box follow.
    void AfterMarkChange(const std::string& word, WordMark mark);
    // The words that playing the library of that name in Lib passes over; null for none.
    const IWordFilter* WordsToPassOver(const std::string& library);

signals:
    // For the library page's status line (UTF-8 texts).
    void Status(const QString& text);
    // A mark made or undone: said beside what the status line holds (the position played).
    void Note(const QString& text);
    // A word's mark changed: what shows the record's figures follows.
    void MarksChanged();

private:
    // A mark made or undone, said for a moment.
    void TellMark(const QString& text, ShowBoxContent::Sign sign);

    CRecordKeeper& m_records;
    CWordShowBox& m_showBox;
    const COptions& m_options;
    const ITranscriber& m_transcriber;
    CKnownWords m_knownWords;
    bool m_knownWordsRead = false;
    CKnownWordsFilter m_knownFilter{m_knownWords};
    // What the last mark replaced, for its undo: the word and its mark before.
    std::optional<std::pair<MarkedWord, std::optional<MarkedWord>>> m_lastMark;
};

}  // namespace verbamatic
