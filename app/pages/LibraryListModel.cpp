/*
 * Keeps the libraries in the order shown and gives a view their number, name and size. SetRows
 * takes over a fresh list and SortRows reorders it in place, carrying the view's indexes and the
 * marked menu row along. Word counts are held apart, by file name rather than by row, so they
 * outlast both; the size stored with a count tells whether it still fits the file.
 */
#include "LibraryListModel.h"

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QStringDecoder>
#include <algorithm>

namespace verbamatic {

QString LibraryDisplayName(const std::string& fileName) {
    // File names are bytes in the file system's encoding, UTF-8. Names unpacked from a zip file
    // made on Chinese Windows are GBK: shown as such, while the bytes on disk stay as they are.
    const QByteArray bytes = QByteArray::fromStdString(fileName);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString name = utf8(bytes);
    // Errors are known only after the decoding above, so the check must follow it. The bytes D6
    // D0, for example, are no valid UTF-8 but read as 中 in GB18030.
    if (!utf8.hasError()) {
        return name;
    }
    QStringDecoder gb18030("GB18030");
    const QString chinese = gb18030(bytes);
    // The GB18030 decoder may be absent from the Qt build, hence isValid(); then, or when these
    // bytes fail too, Qt's own file name decoding gives the text.
    return gb18030.isValid() && !gb18030.hasError() ? chinese : QFile::decodeName(bytes);
}

void CLibraryListModel::SetRows(std::vector<LibraryRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    // A row number means nothing in the new list, so the mark goes with the old one.
    m_menuRow = -1;
    endResetModel();
}

// Compares the stored bytes of the name, not the text LibraryDisplayName makes of them.
int CLibraryListModel::RowOf(const std::string& name) const {
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].name == name) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

void CLibraryListModel::SetWordCount(const std::string& name, WordCount count) {
    m_wordCounts[name] = count;
}

// Two kinds of "none" must be told apart: no result means still to be counted, while a result
// whose `words` is empty means the file was tried and could not be read. A count taken at 1200
// bytes is not returned once the row says 1300.
std::optional<CLibraryListModel::WordCount> CLibraryListModel::CountedWords(int row) const {
    if (row < 0 || row >= rowCount()) {
        return std::nullopt;
    }
    const LibraryRow& library = m_rows[static_cast<std::size_t>(row)];
    const auto found = m_wordCounts.find(library.name);
    if (found == m_wordCounts.end() || found->second.size != library.size) {
        return std::nullopt;
    }
    return found->second;
}

void CLibraryListModel::SetMenuRow(int row) {
    const int before = m_menuRow;
    // Set before the signals below, so that a view repainting at once already gets the new colours
    // from data().
    m_menuRow = row >= 0 && row < rowCount() ? row : -1;
    if (before == m_menuRow) {
        return;
    }
    // Both the row losing the mark and the one gaining it need repainting; going from 2 to 5
    // announces rows 2 and 5, and -1 is skipped.
    for (const int changed : {before, m_menuRow}) {
        if (changed >= 0) {
            emit dataChanged(index(changed, 0), index(changed, columnCount() - 1),
                             {Qt::BackgroundRole});
        }
    }
}

// Sorts a list of keys and old positions first and moves the rows only afterwards, because the
// comparison still reads them by old position. The signals around it let views keep their state,
// which a reset would discard.
void CLibraryListModel::SortRows(int column, bool reverse) {
    emit layoutAboutToBeChanged();
    // Each name's sort key is worked out once, not at every comparison.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        keys.emplace_back(column == 1 ? LibraryNameSortKey(m_rows[i].name) : std::string(), i);
    }
    std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        if (column == 1) {
            const int result = CompareLibraryNameKeys(a.first, b.first);
            // Negating the result, rather than reversing the sorted list, leaves equal names at 0,
            // so the stable sort keeps their present order in both directions.
            return (reverse ? -result : result) < 0;
        }
        return CompareLibraryRows(m_rows[a.second], m_rows[b.second], column, reverse) < 0;
    });
    std::vector<LibraryRow> sorted;
    sorted.reserve(m_rows.size());
    // Maps old row to new row. If rows C, A, B sort to A, B, C, it holds 2, 0, 1, and a menu mark
    // on row 0 moves to row 2.
    std::vector<int> newRowOf(m_rows.size());
    for (const auto& key : keys) {
        newRowOf[key.second] = static_cast<int>(sorted.size());
        sorted.push_back(std::move(m_rows[key.second]));
    }
    m_rows = std::move(sorted);
    if (m_menuRow >= 0) {
        m_menuRow = newRowOf[static_cast<std::size_t>(m_menuRow)];
    }
    // The selection and the current row follow their library, not the row number.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    // Both lists must match entry by entry, so an invalid index is passed through rather than left
    // out.
    for (const QModelIndex& index : before) {
        after.append(index.isValid() ? createIndex(newRowOf[static_cast<std::size_t>(index.row())],
                                                   index.column())
                                     : index);
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

int CLibraryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CLibraryListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant CLibraryListModel::data(const QModelIndex& index, int role) const {
    // The row is checked before it is used, as m_rows is indexed without a bounds check.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const LibraryRow& row = m_rows[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
            case 0:
                return QString::number(row.number);
            case 1:
                return LibraryDisplayName(row.name);
            case 2:
                return QString::fromStdString(FormatLibrarySize(row.size));
            default:
                return {};
        }
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (index.column() == 2 ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role == Qt::BackgroundRole && index.row() == m_menuRow) {
        // Lighter than the selection's colour, so the chosen library still stands out.
        QColor marked = QGuiApplication::palette().color(QPalette::Highlight);
        marked.setAlpha(80);
        return marked;
    }
    return {};
}

QVariant CLibraryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        static const char* const kHeadings[] = {"序号", "名称", "大小"};
        // The section is checked before it picks from the three headings; others get an empty
        // value.
        return section >= 0 && section < 3 ? QString::fromUtf8(kHeadings[section]) : QVariant();
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (section == 2 ? Qt::AlignRight : Qt::AlignLeft));
    }
    return {};
}

}  // namespace verbamatic
