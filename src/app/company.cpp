#include "company.h"

#include "app_paths.h"
#include "common/log.h"
#include "json/json_value.h"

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
    auto parsed = json::parse(text);
    if (auto* err = std::get_if<std::string>(&parsed)) return *err;
    const json::Value& root = std::get<json::Value>(parsed);
    if (!root.is_object())
        return json::at("invalid type: " + root.describe() + ", expected struct CompanyInfo", root.end);
    CompanyInfo info = company_defaults();
    const std::array<std::pair<const char*, std::string*>, 6> fields = {{
        {"name", &info.name}, {"address", &info.address}, {"phone", &info.phone},
        {"email", &info.email}, {"www", &info.www}, {"url", &info.url},
    }};
    std::array<bool, 6> seen{};
    for (const auto& [key, value] : root.members) {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (key != fields[i].first) continue;
            if (seen[i]) return json::at("duplicate field `" + key + "`", value.end);
            seen[i] = true;
            if (!value.is_string())
                return json::at("invalid type: " + value.describe() + ", expected a string", value.end);
            *fields[i].second = value.text;
        }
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

std::string company_info_path() {
    if (auto install = install_dir()) {
        std::error_code ec;
        std::string path = *install + "/" + kFileName;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return kFileName;
}

CompanyInfo load_company_info_from(const std::string& path) {
    auto log = vurnal::log::get("company");
    std::ifstream in(path, std::ios::binary);
    std::string text;
    bool ok = in.is_open();
    if (ok) {
        std::ostringstream buf;
        buf << in.rdbuf();
        text = buf.str();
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

void apply_company_info(QObject& contact, const CompanyInfo& info) {
    contact.setProperty("name", QString::fromStdString(info.name));
    contact.setProperty("address", QString::fromStdString(info.address));
    contact.setProperty("phone", QString::fromStdString(info.phone));
    contact.setProperty("email", QString::fromStdString(info.email));
    contact.setProperty("web_text", QString::fromStdString(info.www));
    contact.setProperty("web_link", QString::fromStdString(info.url));
    // The same two addresses under their file names, where the object declares them.
    if (contact.metaObject()->indexOfProperty("www") >= 0) contact.setProperty("www", QString::fromStdString(info.www));
    if (contact.metaObject()->indexOfProperty("url") >= 0) contact.setProperty("url", QString::fromStdString(info.url));
}

}  // namespace vurnal::app
