/*
 * Tests reading of the company-info JSON file. Missing keys take their defaults one by one, and
 * any fault in the file gives the whole default record with the cause logged. The current
 * directory is searched when the installation has no file, and a loaded record is copied into the
 * contact global.
 */
#include "company.h"
#include "test_support.h"
#include "theme_globals.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace vurnal::app;
using vurnal::test::LogCapture;
using vurnal::test::TempDir;
using vurnal::test::write_file;

// Unknown keys such as "other" are ignored and only name overrides its default; an empty object
// gives exactly the defaults, and neither case logs anything.
TEST(CompanyInfoFile, MissingKeysTakeTheirDefaults) {
    TempDir dir;
    LogCapture log;
    const std::string path = dir.str("company-info.json");
    write_file(path, R"({"name":"Serwis Nowak","other":[1,2]})");
    CompanyInfo expected = company_defaults();
    expected.name = "Serwis Nowak";
    EXPECT_EQ(load_company_info_from(path), expected);

    write_file(path, "{}");
    EXPECT_EQ(load_company_info_from(path), company_defaults());
    EXPECT_EQ(log.text(), "");
}

TEST(CompanyInfoFile, AnyFaultGivesTheWholeDefaultRecord) {
    TempDir dir;
    LogCapture log;
    const std::string path = dir.str("company-info.json");
    struct Case {
        std::string text;
        std::string message;
    };
    // A wrong type, a repeated key, truncated text, an empty file and a top level that is not an
    // object each discard the whole file, valid fields included.
    const Case cases[] = {
        {R"({"name":"A","phone":123})", "invalid type: integer `123`, expected a string"},
        {R"({"name":"A","name":"B"})", "duplicate field `name`"},
        {R"({"name":"A")", "syntax error while parsing object - unexpected end of input; expected '}' at line 1 column 11"},
        {"", "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal at line 1 column 0"},
        {"[]", "invalid type: sequence"},
    };
    for (const auto& c : cases) {
        write_file(path, c.text);
        EXPECT_EQ(load_company_info_from(path), company_defaults()) << c.text;
        EXPECT_TRUE(log.contains("[WARN] Nie można sparsować " + path + ": " + c.message)) << c.text;
    }
    // A file with an invalid UTF-8 byte is expected to log the INFO message otherwise used for a
    // missing file, not the WARN parse message.
    write_file(path, "{\"name\":\"\xff\"}");
    EXPECT_EQ(load_company_info_from(path), company_defaults());
    EXPECT_TRUE(log.contains("[INFO] Brak pliku " + path + " — używam danych domyślnych firmy"));
}

// Only www and url come from the file; name still has its default.
TEST(CompanyInfoFile, FileInTheCurrentDirectoryIsUsedWithoutOneInTheInstallation) {
    TempDir dir;
    write_file(dir.str("company-info.json"), R"({"www":"example.org","url":"https://example.org"})");
    char old[4096];
    // getcwd fails on a path longer than the 4096-byte buffer, so the test stops there instead of
    // failing to restore it.
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.str().c_str()), 0);
    const CompanyInfo info = load_company_info();
    // The working directory is restored right after loading, before any check, so that later tests
    // do not run inside the temporary folder.
    ASSERT_EQ(chdir(old), 0);
    EXPECT_EQ(info.www, "example.org");
    EXPECT_EQ(info.url, "https://example.org");
    EXPECT_EQ(info.name, company_defaults().name);
}

// The six fields, in order, feed name, address, phone, email, the web text and the web link.
TEST(CompanyInfoFile, AppliedToTheContactGlobal) {
    vurnal::globals::CompanyContact contact(nullptr);
    CompanyInfo info{"N", "A", "P", "E", "W", "U"};
    apply_company_info(contact, info);
    EXPECT_EQ(contact.name(), "N");
    EXPECT_EQ(contact.address(), "A");
    EXPECT_EQ(contact.phone(), "P");
    EXPECT_EQ(contact.email(), "E");
    EXPECT_EQ(contact.web_text(), "W");
    EXPECT_EQ(contact.web_link(), "U");
}
