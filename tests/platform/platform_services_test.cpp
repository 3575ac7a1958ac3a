/*
 * Tests the platform helpers: turning POSIX locale names into language-region tags, finding the
 * documents and desktop folders from HOME, detecting GPU device files under a given device folder,
 * choosing the Qt Quick scene graph, recognising software OpenGL renderers and showing error
 * boxes. Several tests set environment variables the helpers read, and only some unset them
 * afterwards. The error-box test is the only one that builds a QGuiApplication.
 */
#include "platform/documents.h"
#include "platform/message_box.h"
#include "platform/renderer.h"
#include "platform/user_locale.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace vurnal::platform;

TEST(UserLocale, PosixNamesBecomeLanguageAndRegion) {
    // The codeset after the dot and the modifier after @ are dropped and the underscore becomes a
    // hyphen, so sr_RS@latin gives sr-RS. C, POSIX, C.UTF-8 and the empty name give no locale.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"de_AT.UTF-8", "de-AT"}, {"pl_PL", "pl-PL"}, {"sr_RS@latin", "sr-RS"}, {"en", "en"},
        {"C", std::nullopt},      {"POSIX", std::nullopt}, {"C.UTF-8", std::nullopt}, {"", std::nullopt}};
    for (const auto& [in, out] : cases) EXPECT_EQ(locale_name_from_posix(in), out) << in;
}

TEST(UserLocale, EnvironmentDecides) {
    ::setenv("LC_ALL", "cs_CZ.UTF-8", 1);
    // LC_ALL alone decides here: cs_CZ.UTF-8 is expected to come back as cs-CZ. It is unset again
    // afterwards so it cannot leak into other tests.
    EXPECT_EQ(user_locale_name(), std::optional<std::string>("cs-CZ"));
    ::unsetenv("LC_ALL");
}

TEST(Documents, FoldersFollowHome) {
    ::setenv("HOME", "/tmp/vurnal-home-test", 1);
    ::setenv("XDG_CONFIG_HOME", "/tmp/vurnal-home-test/.config", 1);
    // Both folders are expected to be the fixed names Documents and Desktop under HOME. These
    // variables stay set for the rest of the process.
    EXPECT_EQ(documents_dir(), std::optional<std::string>("/tmp/vurnal-home-test/Documents"));
    EXPECT_EQ(desktop_dir(), std::optional<std::string>("/tmp/vurnal-home-test/Desktop"));
}

// A folder of device files standing in for /dev.
struct DeviceFolder {
    // Creates each listed relative path as an empty file inside a fresh temporary folder, making
    // its parent folders first; e.g. "dri/renderD128" makes the dri folder, then the file.
    explicit DeviceFolder(const std::vector<const char*>& files) {
        for (const char* f : files) {
            const auto path = std::filesystem::path(dir.path().toStdString()) / f;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream{path};
        }
    }
    std::filesystem::path path() const { return dir.path().toStdString(); }
    // Removed with all its files when the DeviceFolder goes out of scope, so each case starts from
    // an empty folder.
    QTemporaryDir dir;
};

TEST(SceneGraph, GpuDevicesAreRenderNodesOrNvidiaFiles) {
    // Only a render node under dri or the NVIDIA files count. Card nodes, fb0 and null alone do
    // not, nor does a renderD128 outside dri.
    const std::pair<std::vector<const char*>, bool> cases[] = {
        {{}, false},
        {{"dri/card0", "dri/by-path/pci-0000:00:02.0-card", "fb0", "null"}, false},  // a display without a GPU
        {{"dri/card0", "dri/renderD128"}, true},
        {{"nvidiactl", "nvidia0"}, true},
        {{"renderD128"}, false},  // not under dri
    };
    for (const auto& [files, present] : cases) {
        const DeviceFolder dev(files);
        // The file count is printed to tell the failing case apart.
        EXPECT_EQ(gpu_device_present(dev.path()), present) << files.size();
    }
    // A device folder that does not exist counts as having no GPU.
    EXPECT_FALSE(gpu_device_present("/nonexistent/dev"));
}

// Without a GPU device the software scene graph is picked without asking
// OpenGL (no application exists here to make a context with); a scene graph
// set in the environment is left alone.
TEST(SceneGraph, SoftwareWithoutAGpuDevice) {
    const DeviceFolder dev({"dri/card0"});
    ::setenv("QSG_RHI_BACKEND", "opengl", 1);
    // While QSG_RHI_BACKEND is set, the choice is left to the environment and false is returned,
    // even with no GPU device.
    EXPECT_FALSE(choose_scene_graph(dev.path()));
    ::unsetenv("QSG_RHI_BACKEND");
    // With the variable gone and only a card node present, the software scene graph is set, and Qt
    // then reports it as the backend.
    EXPECT_TRUE(choose_scene_graph(dev.path()));
    EXPECT_EQ(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));
}

TEST(SceneGraph, SoftwareRendererNames) {
    // Renderer strings naming llvmpipe, softpipe, swrast or a software rasterizer count as
    // software. Hardware drivers and the empty string do not.
    for (const char* name : {"llvmpipe (LLVM 15.0.6, 256 bits)", "Software Rasterizer", "softpipe", "Mesa swrast"})
        EXPECT_TRUE(is_software_gl_renderer(QString::fromLatin1(name))) << name;
    for (const char* name : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "NVIDIA GeForce GTX 1060/PCIe/SSE2", ""})
        EXPECT_FALSE(is_software_gl_renderer(QString::fromLatin1(name))) << name;
}

TEST(ErrorBox, ReplaceableAndNonBlockingWhenHeadless) {
    std::vector<std::pair<std::string, std::string>> shown;
    // The replacement handler receives the title and message instead of a box being shown.
    // Resetting it to nullptr brings back the default box.
    set_error_box_handler([&](const std::string& t, const std::string& m) { shown.emplace_back(t, m); });
    show_error_box("Błąd uruchomienia", "tekst");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "Błąd uruchomienia");
    set_error_box_handler(nullptr);

    // The default box on the offscreen platform prints and returns.
    int argc = 1;
    char name[] = "test_platform";
    char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QT_QPA_PLATFORM must be set before the application is built, since the platform is chosen at
    // construction. argc and argv are locals that outlive the app.
    QGuiApplication app(argc, argv);
    testing::internal::CaptureStderr();
    show_error_box("Tytuł", "Treść");
    const std::string err = testing::internal::GetCapturedStderr();
    // The default box is expected to write the title and message on two lines of stderr and return
    // without waiting for a user.
    EXPECT_NE(err.find("Tytuł\nTreść"), std::string::npos);
}
