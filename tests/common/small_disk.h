#pragma once
// A small tmpfs mounted for one test: a full disk, or a read-only folder
// (root ignores file permissions, a read-only mount it cannot). Tests skip
// when the system does not let them mount.
#include <sys/mount.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace vurnal::test {

class SmallDisk {
public:
    explicit SmallDisk(size_t bytes) {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("vurnal_disk_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        const std::string options = "size=" + std::to_string(bytes);
        mounted = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted) ::umount2(dir.c_str(), MNT_DETACH);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool read_only() { return ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }
    // Writes a file of `n` bytes, to take most of the room.
    void fill(const std::string& name, size_t n) {
        std::ofstream(dir / name, std::ios::binary) << std::string(n, 'x');
    }
    // Every file in the folder, by its path inside it, sorted.
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
            if (!e.is_directory()) out.push_back(std::filesystem::relative(e.path(), dir).string());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::filesystem::path dir;
    bool mounted = false;
};

}  // namespace vurnal::test
