#pragma once
// Report files: the options read from the window, the save dialog with the
// proposed name, and the GenerateReportFile / GenerateReportCombined
// commands. UI thread only; the dialog blocks the caller.
#include "common/channel.h"
#include "db/commands.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vurnal::globals {
class SharedGlobals;
}

namespace vurnal::handlers {

// A worker of a selection: the listed name and, when the list knows it, the
// database id, which tells apart two workers of one display name.
struct ChosenWorker {
    std::string name;
    std::optional<int64_t> id;
};
// The workers whose flag is 1, in list order (an empty name past the names'
// end, no id past the ids' end or for a negative one).
std::vector<ChosenWorker> chosen_workers(const QList<int>& flags, const globals::SharedGlobals& g);
// The same for the shared selection of the events and reports pages.
std::vector<ChosenWorker> chosen_workers(const globals::SharedGlobals& g);

// The range, scheme and limits of the shared filter; nullopt when a date of
// the range is not a calendar date.
std::optional<db::ReportOptions> report_options(const globals::SharedGlobals& g);

// One worker's report: proposes "<name without blanks>_<yymmdd>_<yymmdd>".
// When the name is that of the one selected worker, the command carries the
// worker's id.
void export_report(globals::SharedGlobals& g, const Sender<db::DbCommand>& db, const std::string& worker);
// The workers whose flag is 1: one combined file ("raport_zbiorczy_...") or
// one file per worker in the chosen folder ("raport_..." proposed; workers
// whose files would share a name get "_2", "_3", ...; each command carries
// its worker's id).
void export_report_combined(globals::SharedGlobals& g, const Sender<db::DbCommand>& db, const QList<int>& flags,
                            bool combined);

}  // namespace vurnal::handlers
