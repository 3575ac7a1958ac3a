#pragma once
// The tags page's lists as a list refresh of the database gives them. UI
// thread only.
#include <QList>
#include <QVariantList>

#include <cstdint>

namespace vurnal::db {
struct UiLists;
}

namespace vurnal::handlers {

// One row per card in the field order of TagsState::tag_row_fields(); a card's
// worker is named by his display name in the name order, as every worker list
// names him.
QList<QVariantList> card_rows(const db::UiLists& lists, int32_t name_order);

// The worker id of each entry of the worker choices: 0 for the two leading
// entries, then one id per name of `lists.names`. Workers who share a display
// name get one id each, in ascending order, so each entry names one worker.
QList<int> worker_choice_ids(const db::UiLists& lists, int32_t name_order);

}  // namespace vurnal::handlers
