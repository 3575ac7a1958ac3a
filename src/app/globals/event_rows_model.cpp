/*
 * A Qt list model that shows event rows from a shared, read-only source and builds a row's texts
 * only when a view or a QML call asks for it. Roles are numbered from Qt::UserRole + 1 in field
 * order. Built rows are kept in a hash cache, which set_source empties inside the model reset.
 * replace wraps whole rows in a local source, so new rows always arrive through set_source, which
 * also raises the revision and emits the signals.
 */
#include "event_rows_model.h"

namespace vurnal::globals {
namespace {

// Cache size at which cached_row drops every built row before adding the next, so at most 512 rows
// stay cached.
constexpr qsizetype kCacheRows = 512;

// Rows given whole.
class PlainRows final : public EventRowSource {
public:
    PlainRows(QList<QVariantList> rows, qsizetype fields, qsizetype id_field)
        : rows_(std::move(rows)), fields_(fields), id_field_(id_field) {}
    int count() const override { return static_cast<int>(rows_.size()); }
    QStringList row(int r) const override {
        QStringList out;
        out.reserve(fields_);
        const QVariantList& values = rows_.at(r);
        // A row shorter than the field count gives empty texts for the missing fields, because
        // QList::value returns a default QVariant out of range.
        for (qsizetype f = 0; f < fields_; ++f) out.append(values.value(f).toString());
        return out;
    }
    qint64 event_id(int r) const override {
        bool ok = false;
        // The id is read as text and parsed. An id_field_ of -1 (no "id" field) or a non-numeric
        // text gives -1.
        const qint64 id = rows_.at(r).value(id_field_).toString().toLongLong(&ok);
        return ok ? id : -1;
    }

private:
    QList<QVariantList> rows_;
    qsizetype fields_;
    qsizetype id_field_;
};

}  // namespace

EventRowsModel::EventRowsModel(QList<QByteArray> fields, QObject* parent)
    : QAbstractListModel(parent), fields_(std::move(fields)) {}

int EventRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant EventRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    // Roles map back to fields as roleNames numbers them: Qt::UserRole + 1 is field 0.
    // Qt::DisplayRole and other low roles give a negative field and an empty value.
    const qsizetype field = role - Qt::UserRole - 1;
    if (field < 0 || field >= fields_.size()) return {};
    return cached_row(index.row()).value(field);
}

QHash<int, QByteArray> EventRowsModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < fields_.size(); ++i) names.insert(Qt::UserRole + 1 + static_cast<int>(i), fields_[i]);
    return names;
}

void EventRowsModel::set_source(std::shared_ptr<const EventRowSource> source) {
    // The count is taken before the reset, so countChanged fires only when the new source has a
    // different number of rows.
    const int before = count();
    beginResetModel();
    source_ = std::move(source);
    // Clearing inside the reset stops texts of the old source from being served for the same row
    // numbers.
    cache_.clear();
    endResetModel();
    ++revision_;
    if (count() != before) Q_EMIT countChanged();
    Q_EMIT revisionChanged();
    Q_EMIT replaced();
}

void EventRowsModel::replace(QList<QVariantList> rows) {
    // The id column is found by name. Without an "id" field, indexOf gives -1 and every event_id
    // is -1.
    set_source(std::make_shared<PlainRows>(std::move(rows), fields_.size(), fields_.indexOf("id")));
}

const QStringList& EventRowsModel::cached_row(int row) const {
    auto it = cache_.constFind(row);
    if (it != cache_.cend()) return *it;
    // A full cache is emptied whole, so after 512 distinct rows the next new row starts an empty
    // cache.
    if (cache_.size() >= kCacheRows) cache_.clear();
    // The returned reference points into the hash. It stays good only until the next cached_row
    // call, which may clear or grow the hash.
    return *cache_.insert(row, source_->row(row));
}

QVariantMap EventRowsModel::get(int row) const {
    QVariantMap map;
    if (row < 0 || row >= count()) return map;
    const QStringList& texts = cached_row(row);
    for (qsizetype f = 0; f < fields_.size(); ++f) map.insert(QString::fromLatin1(fields_[f]), texts.value(f));
    return map;
}

QString EventRowsModel::value(int row, const QString& field) const {
    // An unknown field name gives index -1, which text turns into an empty string.
    return text(row, fields_.indexOf(field.toLatin1()));
}

QString EventRowsModel::text(int row, qsizetype field) const {
    if (row < 0 || row >= count() || field < 0) return {};
    // A field past the end of the row's texts also gives an empty string, through
    // QStringList::value.
    return cached_row(row).value(field);
}

qint64 EventRowsModel::event_id(int row) const {
    if (row < 0 || row >= count()) return -1;
    return source_->event_id(row);
}

int EventRowsModel::row_of_event(qint64 id) const {
    const int n = count();
    // A linear scan that asks the source for each row's id and bypasses the cache. The first match
    // wins, so a search for -1 finds the first row without an id.
    for (int r = 0; r < n; ++r)
        if (source_->event_id(r) == id) return r;
    return -1;
}

}  // namespace vurnal::globals
