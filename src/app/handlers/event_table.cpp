/*
 * Builds an immutable view of a posted event list: build keeps the positions of the events that
 * pass the filter, reuses the list's index when the previous table was made for the same list, and
 * row turns a position into its texts only when asked. Sorting copies the positions into a new
 * table that shares the list, index, filter and texts.
 */
#include "event_table.h"

namespace vurnal::handlers {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

EventTable::EventTable(db::EventList events, std::shared_ptr<const db::EventListIndex> index, std::vector<uint32_t> rows,
                       db::EventFilter filter, db::EventRowTexts texts)
    : events_(std::move(events)),
      index_(std::move(index)),
      rows_(std::move(rows)),
      filter_(std::move(filter)),
      texts_(std::move(texts)) {}

std::shared_ptr<const EventTable> EventTable::build(db::EventList events, db::EventFilter filter,
                                                    db::EventRowTexts texts, const EventTable* previous) {
    // A null list becomes an empty one, so the indexing and selection below always have a vector
    // to read.
    if (!events) events = std::make_shared<const std::vector<db::Event>>();
    // A list is posted again unchanged until a command touches its events:
    // what is known of it holds for as long.
    auto index = previous && previous->events_ == events
                     ? previous->index_
                     : std::make_shared<const db::EventListIndex>(db::index_event_list(*events));
    auto rows = db::select_event_rows(*events, filter, index.get());
    return std::make_shared<const EventTable>(std::move(events), std::move(index), std::move(rows), std::move(filter),
                                              std::move(texts));
}

QStringList EventTable::row(int r) const {
    // r is a view row in [0, count()); rows_ maps it to the event's position in events_.
    const db::Event& e = (*events_)[rows_[static_cast<size_t>(r)]];
    const db::EventRowData d = db::build_event_row(e, filter_, texts_);
    // Field order of EventsState::event_row_fields().
    return {q(d.notes), q(d.raw_datetime), q(d.id),      q(d.marker), q(d.type_label),      q(d.origin),
            q(d.source), q(d.tag),         q(e.eventType.str()), q(d.worker), q(d.display_datetime),
            e.workerID ? QString::number(*e.workerID) : QString()};
}

qint64 EventTable::event_id(int r) const { return (*events_)[rows_[static_cast<size_t>(r)]].id; }

std::shared_ptr<const EventTable> EventTable::sorted(db::EventSortColumn column, bool ascending) const {
    // The positions are copied so this table stays unchanged, and earlier holders of it still see
    // the old order.
    std::vector<uint32_t> rows = rows_;
    db::sort_event_rows(*events_, rows, column, ascending, filter_, texts_);
    return std::make_shared<const EventTable>(events_, index_, std::move(rows), filter_, texts_);
}

}  // namespace vurnal::handlers
