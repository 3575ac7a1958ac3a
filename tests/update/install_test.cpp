// Installation of a downloaded program update into a temporary program folder.
#include "service_fixture.h"
#include "update/install.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace vurnal::testing {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << s;
}

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = make_temp_dir();
        program_dir = root / "program";
        exe = program_dir / "vurnal";
        write(exe, "old program");
        ::chmod(exe.c_str(), 0750);
        write(root / "tmp" / "app_update.exe", "new program");
        program = {root / "tmp" / "app_update.exe", update::sha256_hex("new program")};
    }
    void TearDown() override { fs::remove_all(root); }

    update::StagedFile stage(const std::string& rel, const std::string& content) {
        fs::path p = root / "tmp" / update::staged_name(staged_count++);
        write(p, content);
        return {rel, p, update::sha256_hex(content)};
    }
    net::Result<net::Unit> install(const std::vector<update::StagedFile>& staged) {
        return update::install_app_update(program, staged, exe, [this](const fs::path& p) { restarted.push_back(p); });
    }

    fs::path root, program_dir, exe;
    update::DownloadedProgram program;
    std::vector<fs::path> restarted;
    size_t staged_count = 0;
};

TEST_F(InstallTest, ReplacesFilesAndRestarts) {
    auto r = install({stage("lang\\de.json", "{\"x\":1}"), stage("plugins/a.so", "so")});
    ASSERT_TRUE(r.ok()) << r.error().text;
    EXPECT_EQ(read(exe), "new program");
    EXPECT_EQ(read(program_dir / "lang" / "de.json"), "{\"x\":1}");
    EXPECT_EQ(read(program_dir / "plugins" / "a.so"), "so");
    struct stat st{};
    ASSERT_EQ(::stat(exe.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);
    EXPECT_EQ(restarted, std::vector<fs::path>{exe});
    EXPECT_FALSE(fs::exists(program.path));
    EXPECT_FALSE(fs::exists(root / "tmp" / update::staged_name(0)));
    for (const auto& e : fs::directory_iterator(program_dir))
        EXPECT_EQ(e.path().filename().string().find(".new"), std::string::npos) << e.path();
}

TEST_F(InstallTest, RefusesAndChangesNothing) {
    struct Case {
        const char* name;
        std::function<std::vector<update::StagedFile>()> staged;
        const char* error;
    };
    const Case cases[] = {
        {"parent folder", [&] { return std::vector{stage("../evil", "x")}; }, "Nieprawidlowa sciezka pliku ../evil"},
        {"absolute", [&] { return std::vector{stage("/tmp/evil", "x")}; }, "Nieprawidlowa sciezka pliku /tmp/evil"},
        {"link on the way",
         [&] {
             fs::create_directories(root / "elsewhere");
             fs::create_directory_symlink(root / "elsewhere", program_dir / "lang");
             return std::vector{stage("lang/de.json", "x")};
         },
         "dowiazanie"},
        {"staged file changed",
         [&] {
             auto s = stage("ok.txt", "x");
             write(s.staged, "y");
             return std::vector{s};
         },
         "Weryfikacja sumy kontrolnej pliku ok.txt nie powiodla sie"},
    };
    for (const auto& c : cases) {
        auto r = install(c.staged());
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_NE(r.error().text.find(c.error), std::string::npos) << c.name << ": " << r.error().text;
        EXPECT_EQ(read(exe), "old program") << c.name;
        EXPECT_FALSE(fs::exists(root / "evil")) << c.name;
        EXPECT_FALSE(fs::exists(root / "elsewhere" / "de.json")) << c.name;
    }
    write(program.path, "tampered");
    auto r = install({});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().text, "Weryfikacja sumy kontrolnej nie powiodla sie");
    EXPECT_EQ(read(exe), "old program");
    EXPECT_TRUE(restarted.empty());
}

}  // namespace
}  // namespace vurnal::testing
