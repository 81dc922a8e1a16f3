#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "ImportedWord.h"

namespace verbamatic {

// The words of an import before they are saved: word, meaning and where the meaning came from.
// Word and meaning can be edited in place, and rows dropped.
class CImportPreviewModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { WordColumn, MeaningColumn, SourceColumn };
    using QAbstractTableModel::QAbstractTableModel;

    void SetWords(std::vector<ImportedWord> words);
    const std::vector<ImportedWord>& Words() const { return m_words; }
    // Drops the rows given (in any order).
    void DropRows(std::vector<int> rows);
    int Dropped() const { return m_dropped; }
    int FilledIn() const;
    int WithoutMeaning() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    std::vector<ImportedWord> m_words;
    int m_dropped = 0;
};

}  // namespace verbamatic
