#pragma once
// In-memory rows of the database: workers, cards and events as listed for the
// UI tables and the reports. Plain values, copied whole between threads.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/shared_text.h"

namespace vurnal::db {

struct Worker {
    int64_t id = 0;
    std::string firstName;
    std::string lastName;
    std::string position;
    std::string department;
    std::vector<std::string> temp_tags;  // card tokens assigned to the worker
};

struct TagEntry {
    int64_t id = 0;
    std::string token;
    std::optional<int64_t> worker_id;
    std::optional<std::string> worker_name;  // "first last"
};

// One clock event as listed. A list holds years of them, so the texts that
// repeat across events are shared (one copy per distinct text of a list) and
// the time text is kept in place.
struct Event {
    std::optional<int64_t> tagID;     // card_id
    int64_t id = 0;
    std::optional<int64_t> workerID;  // worker of the event's card
    SharedText temp_workerName;       // "first last", empty when unknown
    SharedText temp_tag;              // card token, empty without a card
    int32_t temp_device_model = -1;   // -1 without a recorder
    int32_t temp_device_connection = 0;
    SharedText temp_device_alias;     // alias, else MAC, else empty
    SharedText eventType;             // RFID, Date, PowerON, Unknown
    SharedText eventMarker;           // Start, Stop, Break, Remote, NA, NA_SIMPLE or empty
    TimeText dateTime;                // occurred_at: "YYYY-MM-DDTHH:MM:SSZ", civil time, unconverted
    SharedText eventSource;           // USB, APP, DELETED or empty
};

struct DbState {
    std::vector<Worker> workers;
    std::vector<TagEntry> tags;
    std::vector<Event> events;  // newest first
};

}  // namespace vurnal::db
