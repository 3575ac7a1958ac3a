/*
 * Loads the company contact details from a JSON file shipped with the program and copies them into
 * the UI's contact global. When the file cannot be opened or read, is not valid UTF-8, or fails to
 * parse, the built-in defaults are used. A file that parses starts from the defaults and overrides
 * only the keys it names.
 */
#include "company.h"

#include "app_paths.h"
#include "common/json_reader.h"
#include "common/log.h"
#include "theme_globals.h"

#include <QMetaObject>
#include <QVariant>
#include <QObject>
#include <QString>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vurnal::app {
namespace {

constexpr const char* kFileName = "company-info.json";

std::variant<CompanyInfo, std::string> parse_company(std::string_view text) {
    CompanyInfo info = company_defaults();
    // Pairs each JSON key with the field it fills. A key not in this table changes nothing.
    const std::array<std::pair<const char*, std::string*>, 6> fields = {{
        {"name", &info.name}, {"address", &info.address}, {"phone", &info.phone},
        {"email", &info.email}, {"www", &info.www}, {"url", &info.url},
    }};
    try {
        const json::Value root = json::parse(text);
        json::for_each_member(root, "struct CompanyInfo", [&](const std::string& key, const json::Value& value) {
            for (const auto& [name, field] : fields)
                if (key == name) *field = json::read_string(value);
        });
    } catch (const json::ReadError& e) {
        // One read error discards every field already read, and the caller then falls back to the
        // defaults.
        return std::string(e.what());
    }
    return info;
}

}  // namespace

CompanyInfo company_defaults() {
    return CompanyInfo{
        "Zenthrovak Sp. z o.o.",
        "ul. Przemysłowa 12, 60-001 Poznań",
        "+48 61 000 00 00",
        "biuro@zenthrovak.pl",
        "www.zenthrovak.pl",
        "https://www.zenthrovak.pl",
    };
}

std::string company_info_path() { return shipped_path(kFileName); }

CompanyInfo load_company_info_from(const std::string& path) {
    auto log = vurnal::log::get("company");
    std::ifstream in(path, std::ios::binary);
    std::string text;
    bool ok = in.is_open();
    if (ok) {
        std::ostringstream buf;
        buf << in.rdbuf();
        text = buf.str();
        // A failed read, or text that is not UTF-8, is treated like a missing file and logged as
        // one.
        ok = !in.bad() && json::valid_utf8(text);
    }
    if (!ok) {
        log->info("Brak pliku {} — używam danych domyślnych firmy", path);
        return company_defaults();
    }
    auto parsed = parse_company(text);
    if (auto* err = std::get_if<std::string>(&parsed)) {
        log->warn("Nie można sparsować {}: {}", path, *err);
        return company_defaults();
    }
    return std::get<CompanyInfo>(parsed);
}

CompanyInfo load_company_info() { return load_company_info_from(company_info_path()); }

// Each field is converted from UTF-8 for its own setter. The www value becomes the shown web text
// and url becomes the link.
void apply_company_info(globals::CompanyContact& contact, const CompanyInfo& info) {
    contact.set_name(QString::fromStdString(info.name));
    contact.set_address(QString::fromStdString(info.address));
    contact.set_phone(QString::fromStdString(info.phone));
    contact.set_email(QString::fromStdString(info.email));
    contact.set_web_text(QString::fromStdString(info.www));
    contact.set_web_link(QString::fromStdString(info.url));
}

}  // namespace vurnal::app
