#include "documents.h"

#include <QStandardPaths>

namespace vurnal::platform {

std::optional<std::string> documents_dir() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty()) return std::nullopt;
    return dir.toStdString();
}

}  // namespace vurnal::platform
