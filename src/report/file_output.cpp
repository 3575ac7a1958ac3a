#include "report/file_output.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QSaveFile>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace vurnal::report {

ReportResult write_file_whole(const std::filesystem::path& target, std::string_view bytes) {
    QSaveFile file(QString::fromStdString(target.string()));
    if (!file.open(QIODevice::WriteOnly)) return ReportResult::failure(file.errorString().toStdString());
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        const auto msg = file.errorString().toStdString();
        file.cancelWriting();
        return ReportResult::failure(msg);
    }
    if (!file.commit()) return ReportResult::failure(file.errorString().toStdString());
    return ReportResult::success();
}

std::filesystem::path temporary_sibling(const std::filesystem::path& target, std::string& error) {
    const auto dir = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    std::string templ = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(templ.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return {};
    }
    ::close(fd);
    return templ;
}

ReportResult commit_temporary(const std::filesystem::path& temp, const std::filesystem::path& target) {
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        const std::string msg = ec.message();
        std::filesystem::remove(temp, ec);
        return ReportResult::failure(msg);
    }
    return ReportResult::success();
}

FileOpener system_file_opener() {
    return [](const std::filesystem::path& p) {
        const QUrl url = QUrl::fromLocalFile(QString::fromStdString(p.string()));
        if (auto* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [url] { QDesktopServices::openUrl(url); }, Qt::QueuedConnection);
    };
}

}  // namespace vurnal::report
