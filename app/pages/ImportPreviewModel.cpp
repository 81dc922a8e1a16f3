/*
 * Holds the words of an import in a vector and serves them to a table view as text, colours and
 * edit rights. SetWords replaces the list and DropRows thins it, both as a model reset, while
 * setData changes one field in place and announces its row. The number of dropped rows is stored
 * and starts again at 0 with a new list; the other two counts are worked out from the current
 * words at each call, so they follow edits and drops.
 */
#include "ImportPreviewModel.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

#include "FieldShapes.h"
#include "GradedMeanings.h"
#include "Texts.h"
#include "WordCollector.h"

namespace verbamatic {

namespace {

// Kept as its three UTF-8 bytes so that data() can search the stored strings directly, without
// converting them first.
constexpr std::string_view kUndecoded = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

void CImportPreviewModel::SetWords(std::vector<ImportedWord> words) {
    beginResetModel();
    m_words = std::move(words);
    m_dropped = 0;
    endResetModel();
}

// Marks the rows to go, then closes the gaps in place, keeping the order of the rest. Rows out of
// range and repeats are skipped: with 10 words, {3, 3, 12, -1} drops one row and adds 1 to the
// dropped count.
void CImportPreviewModel::DropRows(const std::vector<int>& rows) {
    // One pass over the words, not one removal each: dropping 50,000 rows one by one moves the
    // rest 50,000 times and tells the view as often.
    std::vector<bool> drop(m_words.size(), false);
    std::size_t count = 0;
    for (const int row : rows) {
        if (row >= 0 && row < rowCount() && !drop[static_cast<std::size_t>(row)]) {
            drop[static_cast<std::size_t>(row)] = true;
            ++count;
        }
    }
    // Nothing valid to drop: return before the reset, which would cost the view its selection and
    // current row.
    if (count == 0) {
        return;
    }
    beginResetModel();
    std::size_t kept = 0;
    // `kept` is the next free slot and never passes `at`, so a move cannot overwrite a word still
    // to be looked at. Dropping b from a, b, c, d moves c to slot 1 and d to slot 2, then the
    // resize cuts the list to 3.
    for (std::size_t at = 0; at < m_words.size(); ++at) {
        if (!drop[at]) {
            // Until the first dropped row both positions are equal, and a word must not be moved
            // onto itself.
            if (kept != at) {
                m_words[kept] = std::move(m_words[at]);
            }
            ++kept;
        }
    }
    m_words.resize(kept);
    // Counted before the view hears of it, so that what it shows then is already right.
    m_dropped += static_cast<int>(count);
    endResetModel();
}

// Goes by the source, which setData changes to File or None when a meaning is edited, so a graded
// meaning the learner has edited no longer counts here.
int CImportPreviewModel::FilledIn() const {
    return static_cast<int>(std::count_if(m_words.begin(), m_words.end(), [](const auto& word) {
        return word.source == MeaningSource::GradedList;
    }));
}

int CImportPreviewModel::WithoutMeaning() const {
    return static_cast<int>(std::count_if(m_words.begin(), m_words.end(),
                                          [](const auto& word) { return word.meaning.empty(); }));
}

// The table is flat: a valid parent is a cell, and cells have no children.
int CImportPreviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_words.size());
}

int CImportPreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CImportPreviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const ImportedWord& word = m_words[static_cast<std::size_t>(index.row())];
    // The edit role gives the same text as the display role, so an editor opens with what the cell
    // shows.
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
            case WordColumn:
                return QString::fromStdString(word.word);
            case PhoneticColumn:
                return QString::fromStdString(word.phonetic);
            case MeaningColumn:
                return QString::fromStdString(word.meaning);
            case SourceColumn:
                switch (word.source) {
                    case MeaningSource::File:
                        return QString::fromUtf8(texts::kImportSourceFile);
                    case MeaningSource::GradedList:
                        // The level is read only for graded meanings; an edited row keeps its old
                        // level but no longer shows it.
                        return QString::fromUtf8(texts::kImportSourceGradedFormat)
                            .arg(QString::fromStdString(CGradedMeanings::LevelName(word.level)));
                    case MeaningSource::None:
                        return QString::fromUtf8(texts::kImportSourceNone);
                }
        }
    }
    if (role == Qt::BackgroundRole && index.column() != SourceColumn) {
        // A character that did not decode: the learner sees where, before saving.
        const std::string& text = index.column() == WordColumn       ? word.word
                                  : index.column() == PhoneticColumn ? word.phonetic
                                                                     : word.meaning;
        if (text.find(kUndecoded) != std::string::npos) {
            return QBrush(QColor(0xff, 0xd8, 0xd0));
        }
    }
    if (role == Qt::ForegroundRole && index.column() == SourceColumn) {
        // A meaning the learner did not bring stands out, one that nobody had more so.
        if (word.source == MeaningSource::GradedList) {
            return QBrush(QColor(0x1f, 0x5f, 0xbf));
        }
        if (word.source == MeaningSource::None) {
            return QBrush(QColor(0xc0, 0x30, 0x20));
        }
    }
    return {};
}

QVariant CImportPreviewModel::headerData(int section, Qt::Orientation orientation,
                                         int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    // Row headings count from 1, so row 0 is headed 1.
    if (orientation == Qt::Vertical) {
        return section + 1;
    }
    switch (section) {
        case WordColumn:
            return QString::fromUtf8(texts::kImportColumnWord);
        case PhoneticColumn:
            return QString::fromUtf8(texts::kImportColumnPhonetic);
        case MeaningColumn:
            return QString::fromUtf8(texts::kImportColumnMeaning);
        case SourceColumn:
            return QString::fromUtf8(texts::kImportColumnSource);
    }
    return {};
}

Qt::ItemFlags CImportPreviewModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // The source column stays read-only because it follows from the meaning; setData refuses it as
    // well.
    if (index.isValid() && index.column() != SourceColumn) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

// Stores one edited field after cleaning it. Returns false, with nothing changed, for another
// role, an invalid or outdated row, the source column or a word that is empty once cleaned.
bool CImportPreviewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount() ||
        index.column() == SourceColumn) {
        return false;
    }
    ImportedWord& word = m_words[static_cast<std::size_t>(index.row())];
    const std::string text = CleanField(value.toString().toStdString());
    if (index.column() == WordColumn) {
        if (text.empty()) {
            return false;  // drop the row instead
        }
        word.word = text;
    } else if (index.column() == PhoneticColumn) {
        // Starts again from the raw value, since a transcription has its own cleaning, and is then
        // brought to IPA. An empty result is not refused here, unlike for a word.
        word.phonetic = TranscriptionAsIpa(CleanPhonetic(value.toString().toStdString()));
    } else {
        word.meaning = text;
        // A meaning typed by the learner counts as their own, like one from the file. Clearing it
        // sets None, which keeps the source in step with WithoutMeaning(), where empty text is
        // what counts.
        word.source = text.empty() ? MeaningSource::None : MeaningSource::File;
    }
    // The whole row is announced, not just the edited cell, because a new meaning also changes the
    // text and colour of the source column.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), SourceColumn));
    return true;
}

}  // namespace verbamatic
