#include "ImportPreviewModel.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

#include "GradedMeanings.h"
#include "Texts.h"
#include "WordCollector.h"

namespace verbamatic {

void CImportPreviewModel::SetWords(std::vector<ImportedWord> words) {
    beginResetModel();
    m_words = std::move(words);
    m_dropped = 0;
    endResetModel();
}

void CImportPreviewModel::DropRows(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : rows) {
        if (row < 0 || row >= rowCount()) {
            continue;
        }
        beginRemoveRows({}, row, row);
        m_words.erase(m_words.begin() + row);
        endRemoveRows();
        ++m_dropped;
    }
}

int CImportPreviewModel::FilledIn() const {
    return static_cast<int>(std::count_if(m_words.begin(), m_words.end(), [](const auto& word) {
        return word.source == MeaningSource::GradedList;
    }));
}

int CImportPreviewModel::WithoutMeaning() const {
    return static_cast<int>(std::count_if(m_words.begin(), m_words.end(),
                                          [](const auto& word) { return word.meaning.empty(); }));
}

int CImportPreviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_words.size());
}

int CImportPreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant CImportPreviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const ImportedWord& word = m_words[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
            case WordColumn:
                return QString::fromStdString(word.word);
            case MeaningColumn:
                return QString::fromStdString(word.meaning);
            case SourceColumn:
                switch (word.source) {
                    case MeaningSource::File:
                        return QString::fromUtf8(texts::kImportSourceFile);
                    case MeaningSource::GradedList:
                        return QString::fromUtf8(texts::kImportSourceGradedFormat)
                            .arg(QString::fromStdString(CGradedMeanings::LevelName(word.level)));
                    case MeaningSource::None:
                        return QString::fromUtf8(texts::kImportSourceNone);
                }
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
    if (orientation == Qt::Vertical) {
        return section + 1;
    }
    switch (section) {
        case WordColumn:
            return QString::fromUtf8(texts::kImportColumnWord);
        case MeaningColumn:
            return QString::fromUtf8(texts::kImportColumnMeaning);
        case SourceColumn:
            return QString::fromUtf8(texts::kImportColumnSource);
    }
    return {};
}

Qt::ItemFlags CImportPreviewModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() != SourceColumn) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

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
    } else {
        word.meaning = text;
        word.source = text.empty() ? MeaningSource::None : MeaningSource::File;
    }
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), SourceColumn));
    return true;
}

}  // namespace verbamatic
