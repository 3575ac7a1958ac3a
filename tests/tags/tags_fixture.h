#pragma once
// Test stand-in for the program side of the tags page: publishes cards and
// worker choices as the database refresh does, answers filter and sort with
// the program's own handlers, raises the dialog requests through the
// program's own result closures, and records every callback it saw.
#include "../qml/quick_fixture_support.h"

#include <memory>

namespace vurnal::globals {
class TagsState;
}  // namespace vurnal::globals
namespace vurnal::handlers {
class GlobalsDbSink;
}

class TagsFixture : public QuickFixture {
    Q_OBJECT

public:
    explicit TagsFixture(vurnal::globals::SharedGlobals* globals, QObject* parent = nullptr);
    ~TagsFixture() override;

    // Cards as maps {token, worker, has_events}, in the database's order; the
    // stored filter applies, the selection is cleared.
    Q_INVOKABLE void set_cards(const QVariantList& cards);
    // The worker choices: the leading entries, then `names` with the ids given
    // (1, 2, ... when `ids` is empty).
    Q_INVOKABLE void set_workers(const QStringList& names, const QVariantList& ids = {});
    // The program's answers, through its result closures.
    Q_INVOKABLE void ask_reassign(const QString& tag, const QString& worker);
    Q_INVOKABLE void ask_delete(const QString& tag);
    Q_INVOKABLE void report_blocked();
    // A worker stored by the database: the choices grow by it, then it is
    // announced as added (the order of the program's refresh and reply).
    Q_INVOKABLE void report_added_worker(const QString& name, int id);

private:
    vurnal::globals::TagsState* state_;
    std::unique_ptr<vurnal::handlers::GlobalsDbSink> sink_;
    QStringList names_;
    QList<int> ids_;
};
