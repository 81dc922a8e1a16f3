#pragma once

#include <QAbstractTableModel>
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

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<LibraryRow> m_rows;
};

}  // namespace verbamatic
