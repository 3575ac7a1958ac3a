#pragma once
// Installation of a downloaded program update without a shell: every file is
// checked against its digest again, auxiliary files are confined to the
// program's folder, files are replaced by rename, then the program restarts.
#include "update/downloads.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vurnal::update {

struct DownloadedProgram {
    std::filesystem::path path;  // the verified "app_update.exe"
    std::string checksum;        // the manifest's digest of it
};

// Starts the installed program again and ends this one.
using RestartFn = std::function<void(const std::filesystem::path& exe)>;

// The running executable; empty on failure.
std::filesystem::path current_exe_path();
// Starts exe detached (argument list, no shell) and ends the process with code 0.
void restart_program(const std::filesystem::path& exe);

// Puts the program file at exe and the staged files below exe's folder, then
// calls restart. On an error nothing of the failing file is left half-written.
net::Result<net::Unit> install_app_update(const DownloadedProgram& program, const std::vector<StagedFile>& staged,
                                          const std::filesystem::path& exe, const RestartFn& restart);

}  // namespace vurnal::update
