/*
 * Installs a downloaded program update. install_app_update first checks the program file and every
 * staged file against their digests and resolves each staged destination below the executable's
 * folder, writing nothing until all of that passes. Each file then goes through replace_file, and
 * the staged files are placed before the executable, which is replaced last. The restart callback
 * runs only after every replacement succeeded.
 */
#include "update/install.h"

#include "common/log.h"
#include "update/sha256.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace vurnal::update {

namespace {

namespace fs = std::filesystem;

// Takes its text from errno, so it has to be called before any other system call can overwrite
// errno.
net::Error sys_error(const std::string& what, const fs::path& p) {
    return net::Error{what + " " + p.string() + ": " + std::strerror(errno), net::ErrorKind::File, 0};
}

// Copies src next to dst under a temporary name, flushes it to disk and renames it over dst.
net::Result<net::Unit> replace_file(const fs::path& src, const fs::path& dst, mode_t mode) {
    // The temporary sits in the target's own folder, e.g. /opt/app/zen gets /opt/app/.zen.new, so
    // the final rename stays on one filesystem and swaps the file in one step.
    std::string name = ".";
    name += dst.filename().string();
    name += ".new";
    const fs::path tmp = dst.parent_path() / name;
    std::ifstream in(src, std::ios::binary);
    if (!in) return sys_error("cannot read", src);
    // O_TRUNC drops a leftover from an earlier failed run, and O_NOFOLLOW makes open fail if that
    // name is a symbolic link.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return sys_error("cannot create", tmp);
    char buf[65536];
    bool ok = true;
    // The last read falls short and sets failbit, but gcount still holds the tail: a 100000-byte
    // file is written as 65536 and then 34464 bytes.
    while (ok && (in.read(buf, sizeof buf) || in.gcount() > 0)) {
        const char* p = buf;
        auto left = static_cast<size_t>(in.gcount());
        while (left > 0) {
            ssize_t n = ::write(fd, p, left);
            if (n < 0) {
                if (errno == EINTR) continue;
                ok = false;
                break;
            }
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    // fchmod sets the exact mode, which the umask may have narrowed at open, and fsync puts the
    // data on disk before the rename makes it visible.
    if (ok && (in.bad() || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)) ok = false;
    // Built before close, so errno still belongs to the call that failed.
    auto err = sys_error("cannot write", tmp);
    ::close(fd);
    if (!ok) {
        ::unlink(tmp.c_str());
        return err;
    }
    if (::rename(tmp.c_str(), dst.c_str()) != 0) {
        auto e = sys_error("cannot replace", dst);
        ::unlink(tmp.c_str());
        return e;
    }
    return net::Unit{};
}

bool is_link(const fs::path& p) {
    struct stat st{};
    return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The destination of rel below base, refusing links on the way.
net::Result<fs::path> destination(const fs::path& base, const std::string& rel_path) {
    auto rel = confined_rel_path(rel_path);
    if (!rel) return rel.error();
    fs::path p = base;
    for (const auto& part : *rel) {
        // Each prefix is checked in turn, so a link anywhere on the way is refused: lib/x.so
        // checks base/lib and then base/lib/x.so.
        p /= part;
        if (is_link(p)) return net::Error::other("Nieprawidlowa sciezka pliku " + rel_path + ": dowiazanie");
    }
    return p;
}

}  // namespace

fs::path current_exe_path() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : p;
}

void restart_program(const fs::path& exe) {
    if (!QProcess::startDetached(QString::fromStdString(exe.string()), QStringList{}))
        log::get("update")->error("Failed to apply elevated update: {}", "cannot start " + exe.string());
    // The process ends at once, as after the installer took over.
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& l) { l->flush(); });
    // _Exit runs no destructors or atexit handlers, hence the explicit flush of every logger just
    // before it.
    std::_Exit(0);
}

net::Result<net::Unit> install_app_update(const DownloadedProgram& program, const std::vector<StagedFile>& staged,
                                          const fs::path& exe, const RestartFn& restart) {
    if (exe.empty()) return net::Error::other("Failed to get current exe path");
    // Everything is checked before anything is replaced.
    if (!checksum_matches(sha256_file_hex(program.path.string()), program.checksum))
        return net::Error::other("Weryfikacja sumy kontrolnej nie powiodla sie");
    const fs::path base = exe.parent_path();
    std::vector<fs::path> targets;
    for (const auto& f : staged) {
        if (!checksum_matches(sha256_file_hex(f.staged.string()), f.checksum))
            return net::Error::other("Weryfikacja sumy kontrolnej pliku " + f.rel_path + " nie powiodla sie");
        auto dst = destination(base, f.rel_path);
        if (!dst) return dst.error();
        targets.push_back(*dst);
    }

    for (size_t i = 0; i < staged.size(); ++i) {
        std::error_code ec;
        fs::create_directories(targets[i].parent_path(), ec);
        if (ec) return net::Error{ec.message(), net::ErrorKind::File, 0};
        if (auto r = replace_file(staged[i].staged, targets[i], 0644); !r) return r;
        fs::remove(staged[i].staged, ec);
    }
    struct stat st{};
    // The executable keeps its permission bits, e.g. st_mode 0100755 gives 0755; if stat fails it
    // gets 0755.
    mode_t mode = ::stat(exe.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0755;
    if (auto r = replace_file(program.path, exe, mode); !r) return r;
    std::error_code ec;
    fs::remove(program.path, ec);
    if (restart) restart(exe);
    return net::Unit{};
}

}  // namespace vurnal::update
