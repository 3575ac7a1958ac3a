/*
 * Carries the reader's state to the UI. A snapshot taken under the state lock becomes a tile.
 * Valid card ids and consent requests are posted to the UI thread, and the consent answer comes
 * back over a one-shot channel that the asking thread waits on.
 */
#include "device/time/reader_state.h"

#include <cctype>

#include "common/log.h"

namespace vurnal::device {

void ReaderConsentAnswer::answer(bool agreed) {
    std::lock_guard lock(mutex_);
    // tx_ is reset after the first send, so a second call, such as a double click, is ignored.
    if (!tx_) return;
    tx_->send(agreed);
    tx_.reset();
}

std::optional<ReaderTile> reader_tile_of(ReaderState& s) {
    std::lock_guard lock(s.mutex);
    if (!s.tracked) return std::nullopt;
    ReaderTile t;
    // The tile id is the handle in decimal; for example, handle 42 gives "42".
    t.id = std::to_string(s.handle);
    t.name = "Czytnik RFID M681";
    t.config_ok = s.status == ReaderStatus::FormatOk;
    t.connect_failed = s.status == ReaderStatus::ConnectFailed;
    t.connecting = s.status == ReaderStatus::Connecting;
    t.declined = !s.accepted;
    return t;
}

void rfid_update_tile(const ReaderUi& ui, ReaderState& state) {
    // The snapshot is taken before posting, so the UI thread gets a copy and never touches
    // ReaderState. An untracked reader gives nullopt, which empties the tile model.
    auto tile = reader_tile_of(state);
    if (!ui.sink) return;
    post_to_ui(ui.ui, [sink = ui.sink, tile](QObject&) { sink->apply_reader_tile(tile); });
}

std::string mask_card_id(const std::string& id) {
    // For example, "0012345678" becomes "******5678"; ids of four characters or fewer are all
    // stars.
    if (id.size() <= 4) return std::string(id.size(), '*');
    return std::string(id.size() - 4, '*') + id.substr(id.size() - 4);
}

void rfid_card_read(const ReaderUi& ui, const std::string& id) {
    if (id.size() != 10) return;
    for (unsigned char c : id)
        if (!std::isxdigit(c)) return;
    log::get("keyboard_rfid")->info("Czytnik RFID (klawiatura) odczytał kartę: {}", mask_card_id(id));
    if (!ui.sink) return;
    post_to_ui(ui.ui, [sink = ui.sink, id](QObject&) { sink->handle_card_read(id); });
}

bool rfid_ask_consent(const ReaderUi& ui) {
    auto [tx, rx] = make_channel<bool>();
    auto answer = std::make_shared<ReaderConsentAnswer>(std::move(tx));
    // A missing sink and a failed post both count as not queued.
    const bool queued = ui.sink && post_to_ui(ui.ui, [sink = ui.sink, answer](QObject&) {
                            sink->request_reader_consent(answer);
                        });
    if (!queued) {
        log::get("keyboard_rfid")->error("[keyboard_rfid] Nie udało się pokazać popupu konfiguracji czytnika");
        return false;
    }
    // After this only the posted task holds the answer object; an empty recv result is read as a
    // refusal.
    answer.reset();
    return rx.recv().value_or(false);
}

}  // namespace vurnal::device
