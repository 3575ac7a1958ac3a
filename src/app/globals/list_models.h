#pragma once
// Plain list models held by the UI globals. Their rows are replaced whole by
// the program or changed one row at a time; the model objects themselves
// live as long as their global.
#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace vurnal::globals {

// A list of texts (worker names, language codes, network names, ...).
class TextListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a UI global")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Roles { TextRole = Qt::UserRole + 1 };
    Q_ENUM(Roles)

    explicit TextListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(rows_.size()); }
    const QStringList& rows() const { return rows_; }
    // The text of a row, or the empty text for a row the list does not have.
    Q_INVOKABLE QString get(int row) const;

    // Replaces every row; emits `replaced` even when the texts are equal.
    Q_INVOKABLE void replace(const QStringList& rows);
    Q_INVOKABLE bool set(int row, const QString& text);

Q_SIGNALS:
    void countChanged();
    void replaced();

private:
    QStringList rows_;
};

// A list of integers (worker ids, selection flags).
class IntListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a UI global")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Roles { ValueRole = Qt::UserRole + 1 };
    Q_ENUM(Roles)

    explicit IntListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(rows_.size()); }
    const QList<int>& rows() const { return rows_; }
    // The value of a row, or 0 for a row the list does not have.
    Q_INVOKABLE int get(int row) const;

    Q_INVOKABLE void replace(const QList<int>& rows);
    Q_INVOKABLE bool set(int row, int value);

Q_SIGNALS:
    void countChanged();
    void replaced();

private:
    QList<int> rows_;
};

// Rows of records whose fields the program's handlers define: one role per
// field name, a row is one value per field in the same order.
class RecordListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a UI global")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    RecordListModel(QList<QByteArray> fields, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(rows_.size()); }
    const QList<QByteArray>& fields() const { return fields_; }
    const QList<QVariantList>& rows() const { return rows_; }
    // The row as a map of field name to value; an empty map for a missing row.
    Q_INVOKABLE QVariantMap get(int row) const;

    // Rows shorter than the field list read as empty values for the rest.
    void replace(QList<QVariantList> rows);
    bool set_row(int row, QVariantList values);

Q_SIGNALS:
    void countChanged();
    void replaced();

private:
    QList<QByteArray> fields_;
    QList<QVariantList> rows_;
};

}  // namespace vurnal::globals
