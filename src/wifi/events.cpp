// Event download: the recorder's memory read page by page from /api/allevents.
#include "wifi/events.h"

#include "common/civil_time_check.h"
#include "wifi/worker_context.h"

#include <thread>

namespace vurnal::wifi {

// Types 1 to 4 index kTypes; 0 and anything above 4 become "NA". An RFID frame with
// simple_recording and type 0 is relabelled NA_SIMPLE after the general mapping.
FetchedEventRow event_row(const RfidEvent& e) {
    static const char* const kTypes[] = {"NA", "Start", "Stop", "Remote", "Break"};
    FetchedEventRow row;
    row.date_time = civil_time_text(e.year, e.month, e.day, e.hour, e.minute, e.second);
    row.event_type = e.type >= 1 && e.type <= 4 ? kTypes[e.type] : "NA";
    row.record_kind = e.frame == 254 ? "RFID" : e.frame == 253 ? "Date" : e.frame == 252 ? "PowerON" : "Unknown";
    if (e.frame == 254 && e.simple_recording && e.type == 0) row.event_type = "NA_SIMPLE";
    row.card_id = e.rfid;
    return row;
}

// Accepts a page only when it holds exactly one metadata record, that record's start equals the
// start asked for, and its sent count equals the events present. Event indices must also rise
// strictly within [start, total).
net::Result<EventPage> check_event_page(const std::vector<AllEventsItem>& items, uint32_t start) {
    const EventsMeta* meta = nullptr;
    std::vector<const RfidEvent*> events;
    for (const auto& item : items) {
        if (const auto* m = std::get_if<EventsMeta>(&item)) {
            if (meta != nullptr) return net::Error::other("Powtorzone metadane zdarzen WiFi");
            meta = m;
        } else {
            events.push_back(&std::get<RfidEvent>(item));
        }
    }
    if (meta == nullptr) return net::Error::other("Brak metadanych zdarzen WiFi");
    if (meta->start != start || meta->sent != events.size())
        return net::Error::other("Niespojne metadane zdarzen WiFi");
    for (size_t i = 0; i < events.size(); ++i) {
        uint32_t idx = events[i]->idx;
        if (idx < start || idx >= meta->total || (i > 0 && idx <= events[i - 1]->idx))
            return net::Error::other("Nieprawidlowy indeks zdarzenia WiFi");
    }
    // Computed in 64 bits so idx + 1 cannot wrap when idx is the largest uint32_t.
    uint64_t next;
    // The recorder's own continuation wins. Without it, an empty page is the end only if start has
    // already reached total; otherwise reading resumes after the last event. Example: start 200,
    // events 200..399 and total 450 give next 400 and more true.
    if (meta->next) {
        next = *meta->next;
    } else if (events.empty()) {
        if (start < meta->total) return net::Error::other("Brak wskaznika kontynuacji zdarzen WiFi");
        next = meta->total;
    } else {
        next = static_cast<uint64_t>(events.back()->idx) + 1;
    }
    if (next > meta->total || (!events.empty() && next <= events.back()->idx))
        return net::Error::other("Nieprawidlowy wskaznik kontynuacji WiFi");
    // A next at or below start while events remain would ask for the same page again forever.
    if (next < meta->total && next <= start) return net::Error::other("Brak postepu odczytu WiFi");
    EventPage page;
    page.next = static_cast<uint32_t>(next);
    page.more = next < meta->total;
    // Events with an impossible date or time keep their fields as sent, and the first bad field,
    // in refused; only the others become rows.
    for (const auto* e : events) {
        if (const char* field = invalid_civil_field(e->year, e->month, e->day, e->hour, e->minute, e->second))
            page.refused.push_back({e->idx,
                                    std::to_string(e->year) + "-" + std::to_string(e->month) + "-" + std::to_string(e->day) +
                                        "T" + std::to_string(e->hour) + ":" + std::to_string(e->minute) + ":" +
                                        std::to_string(e->second) + "Z",
                                    field});
        else
            page.rows.push_back(event_row(*e));
    }
    return page;
}

FetchFailure fetch_failure_of(const net::Error& error) {
    switch (error.kind) {
    case net::ErrorKind::Timeout: return FetchFailure::NoAnswer;
    case net::ErrorKind::Connect:
    case net::ErrorKind::Send:
    case net::ErrorKind::Receive:
    case net::ErrorKind::UnexpectedEof: return FetchFailure::LinkLost;
    default: return FetchFailure::BadAnswer;
    }
}

// Reads pages of kEventPageCount from start 0 until a page reports no more. Each page gets up to
// three tries, with cx.delays.event_retry between them. Rows collect across pages, and the UI gets
// the running count after each page; a page that fails every try ends the read with only a failure
// report.
void handle_read_events(WorkerContext& cx, const ReadEvents& cmd) {
    const std::string identity = resolve_wifi_identity(cx.shared->addresses, cmd.address);
    cx.log()->info("WIFI: RX ReadEvents {}", identity);
    const std::string base = wifi_base_url(cmd.address);
    std::vector<FetchedEventRow> rows;
    size_t refused = 0;
    uint32_t start = 0;
    for (;;) {
        std::optional<EventPage> page;
        // Each failed try overwrites this, so the report names the cause of the third failure.
        FetchFailure why = FetchFailure::LinkLost;  // of the last try
        for (int attempt = 1; attempt <= 3 && !page; ++attempt) {
            const std::string path =
                "/api/allevents?start=" + std::to_string(start) + "&count=" + std::to_string(kEventPageCount);
            auto items = cx.link.get<std::vector<AllEventsItem>>(base, path, "allevents", cx.link.timeouts().allevents,
                                                                 event_page_bound(kEventPageCount));
            // Transport errors and page check errors share the same retry path.
            net::Result<EventPage> checked = items ? check_event_page(*items, start) : net::Result<EventPage>(items.error());
            if (checked) {
                page = std::move(*checked);
                break;
            }
            why = fetch_failure_of(checked.error());
            cx.log()->warn("WiFi: blad strony start={}, proba {}/3: {}", start, attempt, checked.error().text);
            if (attempt < 3) std::this_thread::sleep_for(cx.delays.event_retry);
        }
        if (!page) {
            cx.log()->error("WiFi ReadEvents failed for {} at start={}", cmd.address, start);
            // The pages read before the bad one are dropped: the events stay
            // on the recorder for the next fetch, and the window takes one
            // outcome per recorder.
            (void)cx.post([identity, why](WifiUiSink& sink) { sink.report_event_fetch_failure(identity, why); });
            return;
        }
        for (const auto& r : page->refused)
            cx.log()->warn("WiFi: pominieto zdarzenie idx={} z {}: nieprawidlowa data lub godzina {} ({} poza zakresem)",
                           r.idx, identity, r.time, r.field);
        refused += page->refused.size();
        rows.insert(rows.end(), std::make_move_iterator(page->rows.begin()), std::make_move_iterator(page->rows.end()));
        (void)cx.post([n = rows.size()](WifiUiSink& sink) { sink.apply_event_fetch_progress(n); });
        if (!page->more) break;
        start = page->next;
    }
    cx.log()->debug("WiFi ReadEvents: {} events fetched from {}", rows.size(), cmd.address);
    if (refused > 0)
        cx.log()->warn("WiFi ReadEvents: pominieto {} zdarzen z nieprawidlowa data lub godzina z {}", refused, identity);
    // post returns false when the UI loop no longer takes work; the rows are then dropped, and
    // only a log line remains.
    if (!cx.post([identity, rows = std::move(rows), refused](WifiUiSink& sink) {
            sink.apply_fetched_events(identity, rows, refused);
        }))
        cx.log()->error("WiFi ReadEvents UI update error: {}", "the event loop is gone");
}

}  // namespace vurnal::wifi
