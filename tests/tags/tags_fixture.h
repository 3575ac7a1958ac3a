#pragma once
// Test stand-in for the program side of the tags page: publishes cards and
// worker choices as the database refresh does, answers filter and sort with
// the program's own handlers, raises the dialog requests through the
// program's own result closures, and records every callback it saw.
#include <QObject>
#include <QVariantList>

#include <memory>

namespace vurnal::globals {
class SharedGlobals;
class TagsState;
}  // namespace vurnal::globals
namespace vurnal::handlers {
class GlobalsDbSink;
}

class TagsFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList calls READ calls NOTIFY callsChanged)

public:
    explicit TagsFixture(vurnal::globals::SharedGlobals* globals, QObject* parent = nullptr);
    ~TagsFixture() override;

    QVariantList calls() const { return calls_; }

    // Cards as maps {token, worker, has_events}, in the database's order; the
    // stored filter applies, the selection is cleared.
    Q_INVOKABLE void set_cards(const QVariantList& cards);
    // The worker choices: the leading entries, then `names` with the ids given
    // (1, 2, ... when `ids` is empty).
    Q_INVOKABLE void set_workers(const QStringList& names, const QVariantList& ids = {});
    Q_INVOKABLE void clear_calls();
    // The program's answers, through its result closures.
    Q_INVOKABLE void ask_reassign(const QString& tag, const QString& worker);
    Q_INVOKABLE void ask_delete(const QString& tag);
    Q_INVOKABLE void report_blocked();
    // A worker stored by the database: the choices grow by it, then it is
    // announced as added (the order of the program's refresh and reply).
    Q_INVOKABLE void report_added_worker(const QString& name, int id);
    // Makes the window report the dark (or the light) colour scheme.
    Q_INVOKABLE void set_dark(bool dark);
    // Renders the window of `item` into <build>/tags-shots/<name>.png; answers the path or "".
    Q_INVOKABLE QString grab(QObject* item, const QString& name) const;

Q_SIGNALS:
    void callsChanged();

private:
    void record(const QString& name, const QVariantList& args);

    vurnal::globals::SharedGlobals* globals_;
    vurnal::globals::TagsState* state_;
    std::unique_ptr<vurnal::handlers::GlobalsDbSink> sink_;
    QStringList names_;
    QList<int> ids_;
    QVariantList calls_;
};
