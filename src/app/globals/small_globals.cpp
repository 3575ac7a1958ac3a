/*
 * Defines the field lists of the tag, worker and new-tag tables, and the small globals' methods
 * that need code: a reassignment question filled from the shared texts, and the firmware panel's
 * opening and MAC rename.
 */
#include "panel_states.h"
#include "shared_globals.h"
#include "tags_workers_state.h"

namespace vurnal::globals {

QList<QByteArray> TagsState::tag_row_fields() { return {"token", "worker", "has_events"}; }

QString TagsState::reassign_question(const QString& tag, const QString& worker) const {
    const SharedGlobals* globals = shared();
    // A global not yet attached to a SharedGlobals has no texts, so the question is empty.
    if (globals == nullptr) return {};
    QString question = globals->ui_texts()->popup_reassign_tag_question();
    question.replace(QStringLiteral("{tag}"), tag);
    question.replace(QStringLiteral("{worker}"), worker);
    return question;
}

QList<QByteArray> WorkersState::worker_row_fields() {
    return {"id", "first_name", "last_name", "position", "department", "display_name", "tags_text", "tag_lines"};
}

QList<QByteArray> NewTagState::new_tag_row_fields() { return {"field_1", "field_2", "field_3", "field_4"}; }

void DevicePanel::open_firmware_panel(const QString& mac, const QString& device_text, const QString& text_a,
                                      const QString& text_b, bool from_service) {
    set_firmware_device_mac(mac);
    set_firmware_device_text(device_text);
    set_firmware_text_a(text_a);
    set_firmware_text_b(text_b);
    set_panel_open(from_service);
    set_firmware_stage(0);
    set_firmware_progress_a(0);
    set_firmware_progress_b(0);
    // The counter goes up last, after every field is set, so whatever reacts to it sees the new
    // device and the reset progress. It changes on each call, so reopening the same device still
    // notifies.
    set_panel_open_seq(panel_open_seq() + 1);
}

void DevicePanel::replace_device_mac(const QString& old_mac, const QString& new_mac) {
    if (old_mac.isEmpty() || old_mac == new_mac) return;
    if (firmware_device_mac() == old_mac) set_firmware_device_mac(new_mac);
    QString text = firmware_device_text();
    // Every occurrence in the text is replaced; for example, "Reader AA:BB" with AA:BB renamed to
    // CC:DD becomes "Reader CC:DD".
    set_firmware_device_text(text.replace(old_mac, new_mac));
}

}  // namespace vurnal::globals
