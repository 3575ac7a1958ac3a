/*
 * Looks up the user's writable Documents or Desktop folder through Qt.
 */
#include "documents.h"

#include <QStandardPaths>

namespace vurnal::platform {
namespace {

std::optional<std::string> location(QStandardPaths::StandardLocation which) {
    QString dir = QStandardPaths::writableLocation(which);
    // Qt gives an empty path when the folder cannot be determined; that becomes nullopt.
    if (dir.isEmpty()) return std::nullopt;
    return dir.toStdString();
}

}  // namespace

std::optional<std::string> documents_dir() { return location(QStandardPaths::DocumentsLocation); }

std::optional<std::string> desktop_dir() { return location(QStandardPaths::DesktopLocation); }

}  // namespace vurnal::platform
