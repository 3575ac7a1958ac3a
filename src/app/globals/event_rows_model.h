#pragma once
// The events table's rows. The program hands the model a source that knows
// how many rows there are and builds the texts of one row when asked, so a
// table of a million events costs its view only the rows it shows.
#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vurnal::globals {

// Rows of one table, never changed once made: a sort or a refresh hands the
// model a new source.
class EventRowSource {
public:
    virtual ~EventRowSource() = default;
    virtual int count() const = 0;
    // The row's texts in the model's field order.
    virtual QStringList row(int row) const = 0;
    // The event's id, or -1 for a row without one.
    virtual qint64 event_id(int row) const = 0;
};

class EventRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a UI global")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // Grows with every new source, so bindings on a row's texts follow a
    // refresh or a sort that keeps the row count.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    EventRowsModel(QList<QByteArray> fields, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return source_ ? source_->count() : 0; }
    int revision() const { return revision_; }
    const QList<QByteArray>& fields() const { return fields_; }
    const std::shared_ptr<const EventRowSource>& source() const { return source_; }

    void set_source(std::shared_ptr<const EventRowSource> source);
    // Rows given whole, one value per field (texts), for small tables.
    void replace(QList<QVariantList> rows);

    // The row as a map of field name to text; an empty map for a missing row.
    Q_INVOKABLE QVariantMap get(int row) const;
    // One field's text of a row; empty for a missing row or field.
    Q_INVOKABLE QString value(int row, const QString& field) const;
    QString text(int row, qsizetype field) const;
    qint64 event_id(int row) const;
    // The row of the event with this id, or -1.
    int row_of_event(qint64 id) const;

Q_SIGNALS:
    void countChanged();
    void revisionChanged();
    void replaced();

private:
    const QStringList& cached_row(int row) const;

    QList<QByteArray> fields_;
    std::shared_ptr<const EventRowSource> source_;
    int revision_ = 0;
    // The rows built for the view since the last source; a view shows a few
    // dozen, so the cache is dropped whole when it grows past that by far.
    mutable QHash<int, QStringList> cache_;
};

}  // namespace vurnal::globals
