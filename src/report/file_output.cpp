#include "report/file_output.h"

#include "common/file_sync.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace vurnal::report {

ReportResult write_file_whole(const std::filesystem::path& target, std::string_view bytes) {
    if (auto e = write_whole_file(target, bytes)) return ReportResult::failure(*e);
    return ReportResult::success();
}

std::filesystem::path temporary_sibling(const std::filesystem::path& target, std::string& error) {
    const auto dir = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    std::string stem = target.filename().string();
    stem.insert(stem.begin(), '.');
    stem.push_back('.');
    // Created as any new file is (0666 less the umask), since it becomes the
    // user's file by the rename; a random name, created exclusively.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
        std::filesystem::path path = dir / (stem + suffix);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) break;
    }
    error = std::strerror(errno);
    return {};
}

ReportResult commit_temporary(const std::filesystem::path& temp, const std::filesystem::path& target) {
    std::error_code ec;
    // On disk before it takes the target's name: a crash leaves the old file or the whole new one.
    if (auto e = fsync_path(temp)) {
        std::filesystem::remove(temp, ec);
        return ReportResult::failure(*e);
    }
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
