// The JSON answers of a Wi-Fi recorder: every record reader, and the check of
// an event page, which must always move the download forward and pass on
// only events whose time the database takes.
#include "db/text.h"
#include "fuzz_support.h"
#include "wifi/events.h"
#include "wifi/records.h"

namespace {

using namespace vurnal::wifi;

template <class T>
void read(std::string_view body) {
    (void)read_record<T>(body);
}

void event_page(std::string_view body, uint32_t start) {
    auto items = read_record<std::vector<AllEventsItem>>(body);
    if (!items) return;
    auto page = check_event_page(*items, start);
    if (!page) return;
    FUZZ_RULE(page->rows.size() + page->refused.size() + 1 == items->size());  // the metadata is one of the items
    FUZZ_RULE(!page->more || page->next > start);
    for (const auto& row : page->rows) FUZZ_RULE(vurnal::db::is_valid_time_text(row.date_time));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vurnal::fuzz::quiet_logs();
    return 0;
}

// First byte: which answer; for event pages two more bytes give the page's start.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vurnal::fuzz::Input in(data, size);
    const uint8_t kind = in.byte();
    switch (kind % 13) {
    case 0: {
        const uint32_t start = in.byte() | (uint32_t(in.byte()) << 8);
        event_page(in.rest(), start);
        break;
    }
    case 1: read<SystemInfo>(in.rest()); break;
    case 2: read<IdResponse>(in.rest()); break;
    case 3: read<ClockRegisters>(in.rest()); break;
    case 4: read<BatteryRegisters>(in.rest()); break;
    case 5: read<ConfigurationRegisters>(in.rest()); break;
    case 6: read<Written>(in.rest()); break;
    case 7: read<StatusResponse>(in.rest()); break;
    case 8: read<OtaDataResponse>(in.rest()); break;
    case 9: read<LastRfidResponse>(in.rest()); break;
    case 10: read<WifiStatusResponse>(in.rest()); break;
    case 11: read<WifiScanResponse>(in.rest()); break;
    case 12: (void)read_policy_written(in.rest()); break;
    }
    return 0;
}
