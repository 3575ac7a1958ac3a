// Report files are the user's files: they get the permissions the user's
// umask gives any new file, whatever the format.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "report/report_files.h"
#include "report_fixtures.h"

namespace vurnal::report {
namespace {

using namespace test;

// Sets the process umask for the life of the object.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : saved_(::umask(mask)) {}
    ~UmaskScope() { ::umask(saved_); }

private:
    mode_t saved_;
};

mode_t mode_of(const std::filesystem::path& p) {
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(ReportFileModes, FollowTheUmask) {
    DateFormatScope date_format{0};
    TempDir dir;
    const ReportOptions options{ymd(2025, 3, 1), ymd(2025, 3, 31), true, false, 15, {10, 10, 10, 10}};
    const WorkerReport acts = {activity("Work", "2025-03-03 08:00:00", "2025-03-03 16:00:00")};
    const FileOpener none = [](const std::filesystem::path&) {};
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}}) {
        UmaskScope scope(mask);
        for (const char* ext : {"csv", "xlsx", "pdf"}) {
            SCOPED_TRACE(std::string(ext) + " under umask " + std::to_string(mask));
            const auto target = dir / ("r" + std::to_string(mask) + "." + ext);
            ASSERT_TRUE(generate_report_file("Jan Kowalski", acts, target, ReportCompany{}, options, none).ok());
            EXPECT_EQ(mode_of(target), 0666 & ~mask);
        }
    }
    // The combined workbook goes through the same temporary file.
    UmaskScope scope(027);
    const auto combined = dir / "zbiorczy.xlsx";
    ASSERT_TRUE(generate_combined_file({{"Jan Kowalski", acts}}, 0, combined, ReportCompany{}, options, none).ok());
    EXPECT_EQ(mode_of(combined), 0640u);
}

}  // namespace
}  // namespace vurnal::report
