#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "LibraryFolder.h"

namespace verbamatic {

// A library's file name as the list shows it: UTF-8, or GB18030 where the bytes are no UTF-8.
QString LibraryDisplayName(const std::string& fileName);

// The library page's list: number, name and size of each entry of the library folder, in the
// order of the last sort.
class CLibraryListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(std::vector<LibraryRow> rows);
    // Sorts by the row order of the list (CompareLibraryRows).
    void SortRows(int column, bool reverse);
    const LibraryRow& Row(int index) const { return m_rows.at(static_cast<std::size_t>(index)); }
    const std::vector<LibraryRow>& Rows() const { return m_rows; }

    // The row found by its file name, or -1.
    int RowOf(const std::string& name) const;

    // How many words a library holds, counted off the window thread: kept with the size the file
    // had, so that a library changed since is counted again.
    struct WordCount {
        std::uint64_t size = 0;
        std::optional<std::uint32_t> words;  // none: the file could not be read as a library
    };
    void SetWordCount(const std::string& name, WordCount count);
    // The count of the library on `row` while its size is the one counted; none when it is still
    // to be counted.
    std::optional<WordCount> CountedWords(int row) const;

    // The row a context menu is open for, shown marked without becoming the chosen one; -1: none.
    void SetMenuRow(int row);
    int MenuRow() const { return m_menuRow; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<LibraryRow> m_rows;
    std::map<std::string, WordCount> m_wordCounts;
    int m_menuRow = -1;
};

}  // namespace verbamatic
