#pragma once
// Why reading a recorder's events ended without them stored; the window's
// failure popup names the cause.

namespace vurnal {

enum class FetchFailure {
    LinkLost,     // no connection, or it broke off
    NoAnswer,     // the recorder stopped answering in time
    BadAnswer,    // it answered with something that is not a valid event page
    StoreFailed,  // the events could not be stored in the database
};

// The cause as the window names it.
inline const char* fetch_failure_code(FetchFailure why) {
    switch (why) {
    case FetchFailure::LinkLost: return "link_lost";
    case FetchFailure::NoAnswer: return "no_answer";
    case FetchFailure::BadAnswer: return "bad_answer";
    case FetchFailure::StoreFailed: return "store_failed";
    }
    return "link_lost";
}

}  // namespace vurnal
