/*
 * Three list models for QML: texts, integers, and records with one role per field. Each keeps its
 * rows in a plain list. replace swaps the whole list inside a model reset, emits countChanged only
 * when the size differs, and then emits replaced every time. set and set_row change one row and
 * emit dataChanged for it. An out-of-range row reads as an empty value and makes the setters
 * return false.
 */
#include "list_models.h"

#include <utility>

namespace vurnal::globals {

namespace {
// Shared bounds test for data: an invalid index or a row outside 0..size-1 gives false.
bool valid_row(const QModelIndex& index, qsizetype size) {
    return index.isValid() && index.row() >= 0 && index.row() < size;
}
}  // namespace

// ---- TextListModel

int TextListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant TextListModel::data(const QModelIndex& index, int role) const {
    if (!valid_row(index, rows_.size())) return {};
    // The text answers both its own role and Qt::DisplayRole, so a plain view shows it without
    // naming a role.
    if (role == TextRole || role == Qt::DisplayRole) return rows_.at(index.row());
    return {};
}

QHash<int, QByteArray> TextListModel::roleNames() const {
    return {{TextRole, "text"}, {Qt::DisplayRole, "display"}};
}

QString TextListModel::get(int row) const {
    // An out-of-range row returns the empty text instead of reaching QList::at, which requires a
    // valid index.
    return row >= 0 && row < rows_.size() ? rows_.at(row) : QString();
}

void TextListModel::replace(const QStringList& rows) {
    // Compared before the swap, since afterwards both sizes are equal.
    const bool count_changes = rows.size() != rows_.size();
    beginResetModel();
    rows_ = rows;
    endResetModel();
    if (count_changes) Q_EMIT countChanged();
    Q_EMIT replaced();
}

bool TextListModel::set(int row, const QString& text) {
    if (row < 0 || row >= rows_.size()) return false;
    // An equal text returns true without dataChanged: true means the row exists, not that it
    // changed.
    if (rows_[row] == text) return true;
    rows_[row] = text;
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at);
    return true;
}

// ---- IntListModel

int IntListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant IntListModel::data(const QModelIndex& index, int role) const {
    if (!valid_row(index, rows_.size())) return {};
    if (role == ValueRole || role == Qt::DisplayRole) return rows_.at(index.row());
    return {};
}

QHash<int, QByteArray> IntListModel::roleNames() const {
    return {{ValueRole, "value"}, {Qt::DisplayRole, "display"}};
}

int IntListModel::get(int row) const {
    // A missing row gives 0, which cannot be told apart from a stored 0.
    return row >= 0 && row < rows_.size() ? rows_.at(row) : 0;
}

void IntListModel::replace(const QList<int>& rows) {
    const bool count_changes = rows.size() != rows_.size();
    beginResetModel();
    rows_ = rows;
    endResetModel();
    if (count_changes) Q_EMIT countChanged();
    Q_EMIT replaced();
}

bool IntListModel::set(int row, int value) {
    if (row < 0 || row >= rows_.size()) return false;
    if (rows_[row] == value) return true;
    rows_[row] = value;
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at);
    return true;
}

// ---- RecordListModel

RecordListModel::RecordListModel(QList<QByteArray> fields, QObject* parent)
    : QAbstractListModel(parent), fields_(std::move(fields)) {}

int RecordListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    if (!valid_row(index, rows_.size())) return {};
    // Role Qt::UserRole + 1 is field 0, matching roleNames.
    const int field = role - (Qt::UserRole + 1);
    const QVariantList& row = rows_.at(index.row());
    // A role outside the fields, or a field past the end of a short row, reads as an invalid
    // QVariant.
    if (field < 0 || field >= fields_.size() || field >= row.size()) return {};
    return row.at(field);
}

QHash<int, QByteArray> RecordListModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (int i = 0; i < fields_.size(); ++i) names.insert(Qt::UserRole + 1 + i, fields_.at(i));
    return names;
}

QVariantMap RecordListModel::get(int row) const {
    QVariantMap map;
    if (row < 0 || row >= rows_.size()) return map;
    const QVariantList& values = rows_.at(row);
    for (int i = 0; i < fields_.size(); ++i)
        map.insert(QString::fromLatin1(fields_.at(i)), i < values.size() ? values.at(i) : QVariant());
    return map;
}

void RecordListModel::replace(QList<QVariantList> rows) {
    const bool count_changes = rows.size() != rows_.size();
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    if (count_changes) Q_EMIT countChanged();
    Q_EMIT replaced();
}

bool RecordListModel::set_row(int row, QVariantList values) {
    if (row < 0 || row >= rows_.size()) return false;
    // The row is stored as given, without checking it against the field count or comparing it to
    // the old values, so dataChanged is emitted every time.
    rows_[row] = std::move(values);
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at);
    return true;
}

}  // namespace vurnal::globals
