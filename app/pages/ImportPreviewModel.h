#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "ImportedWord.h"

namespace verbamatic {

// The words of an import before they are saved: word, the file's transcription, meaning and where
// the meaning came from. Word, transcription and meaning can be edited in place, and rows
// dropped. Text holding a character that did not decode stands out.
class CImportPreviewModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { WordColumn, PhoneticColumn, MeaningColumn, SourceColumn, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;

    void SetWords(std::vector<ImportedWord> words);
    const std::vector<ImportedWord>& Words() const { return m_words; }
    // Drops the rows given (in any order, repeats allowed), in one reset of the model however
    // many they are.
    void DropRows(const std::vector<int>& rows);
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
