#pragma once
// Report files: the options read from the window, the save dialog with the
// proposed name, and the GenerateReportFile / GenerateReportCombined
// commands. UI thread only; the dialog blocks the caller.
#include "common/channel.h"
#include "db/commands.h"

#include <QList>
#include <QString>

#include <optional>
#include <string>

namespace vurnal::globals {
class SharedGlobals;
}

namespace vurnal::handlers {

// The range, scheme and limits of the shared filter; nullopt when a date of
// the range is not a calendar date.
std::optional<db::ReportOptions> report_options(const globals::SharedGlobals& g);

// One worker's report: proposes "<name without blanks>_<yymmdd>_<yymmdd>".
void export_report(globals::SharedGlobals& g, const Sender<db::DbCommand>& db, const std::string& worker);
// The workers whose flag is 1: one combined file ("raport_zbiorczy_...") or
// one file per worker in the chosen folder ("raport_..." proposed).
void export_report_combined(globals::SharedGlobals& g, const Sender<db::DbCommand>& db, const QList<int>& flags,
                            bool combined);

}  // namespace vurnal::handlers
