#pragma once
// Contact details of the supplier, read from company-info.json in the
// installation folder (else the current directory), with built-in defaults.
#include <string>

namespace vurnal::globals {
class CompanyContact;
}

namespace vurnal::app {

struct CompanyInfo {
    std::string name;
    std::string address;
    std::string phone;
    std::string email;
    std::string www;  // as shown, without scheme
    std::string url;  // full link
    bool operator==(const CompanyInfo&) const = default;
};

CompanyInfo company_defaults();

// The path read: the installation folder's file when it exists, else the relative name.
std::string company_info_path();

CompanyInfo load_company_info_from(const std::string& path);
CompanyInfo load_company_info();

// Writes the six fields into the contact global.
void apply_company_info(globals::CompanyContact& contact, const CompanyInfo& info);

}  // namespace vurnal::app
