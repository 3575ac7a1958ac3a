#include "platform/documents.h"
#include "platform/message_box.h"
#include "platform/user_locale.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vurnal::platform;

TEST(UserLocale, PosixNamesBecomeLanguageAndRegion) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"de_AT.UTF-8", "de-AT"}, {"pl_PL", "pl-PL"}, {"sr_RS@latin", "sr-RS"}, {"en", "en"},
        {"C", std::nullopt},      {"POSIX", std::nullopt}, {"C.UTF-8", std::nullopt}, {"", std::nullopt}};
    for (const auto& [in, out] : cases) EXPECT_EQ(locale_name_from_posix(in), out) << in;
}

TEST(UserLocale, EnvironmentDecides) {
    ::setenv("LC_ALL", "cs_CZ.UTF-8", 1);
    EXPECT_EQ(user_locale_name(), std::optional<std::string>("cs-CZ"));
    ::unsetenv("LC_ALL");
}

TEST(Documents, FoldersFollowHome) {
    ::setenv("HOME", "/tmp/vurnal-home-test", 1);
    ::setenv("XDG_CONFIG_HOME", "/tmp/vurnal-home-test/.config", 1);
    EXPECT_EQ(documents_dir(), std::optional<std::string>("/tmp/vurnal-home-test/Documents"));
    EXPECT_EQ(desktop_dir(), std::optional<std::string>("/tmp/vurnal-home-test/Desktop"));
}

TEST(ErrorBox, ReplaceableAndNonBlockingWhenHeadless) {
    std::vector<std::pair<std::string, std::string>> shown;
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
    QGuiApplication app(argc, argv);
    testing::internal::CaptureStderr();
    show_error_box("Tytuł", "Treść");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Tytuł\nTreść"), std::string::npos);
}
