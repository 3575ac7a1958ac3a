#pragma once
// The events table over a posted event list: which events it shows, in which
// order, and the texts of a row built when the view asks for that row.
// UI thread only; a table never changes once made.
#include "db/rows.h"
#include "db/sink.h"
#include "event_rows_model.h"

#include <memory>
#include <vector>

namespace vurnal::handlers {

class EventTable final : public globals::EventRowSource {
public:
    EventTable(db::EventList events, std::shared_ptr<const db::EventListIndex> index, std::vector<uint32_t> rows,
               db::EventFilter filter, db::EventRowTexts texts);

    // The rows of `events` that pass `filter`; the list's index is taken
    // from `previous` when it was made for the same list.
    static std::shared_ptr<const EventTable> build(db::EventList events, db::EventFilter filter,
                                                   db::EventRowTexts texts, const EventTable* previous);

    int count() const override { return static_cast<int>(rows_.size()); }
    // Texts in the field order of EventsState::event_row_fields().
    QStringList row(int row) const override;
    qint64 event_id(int row) const override;

    // The same rows stably ordered by one column's text.
    std::shared_ptr<const EventTable> sorted(db::EventSortColumn column, bool ascending) const;

    const db::EventList& events() const { return events_; }
    const std::vector<uint32_t>& rows() const { return rows_; }

private:
    db::EventList events_;
    std::shared_ptr<const db::EventListIndex> index_;
    std::vector<uint32_t> rows_;  // positions in events_
    db::EventFilter filter_;
    db::EventRowTexts texts_;
};

}  // namespace vurnal::handlers
