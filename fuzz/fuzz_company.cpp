// company-info.json: what is read back from the contact fields written out is the same record.
#include "app/company.h"
#include "common/json_reader.h"
#include "fuzz_support.h"

// Loads the fuzzer's bytes as company-info.json and requires each of the six contact fields to be
// valid UTF-8. The fields are then written back as a JSON object through quote, overwriting the
// same scratch file, and a second load must equal the first record. Logs are silenced once at
// start.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vurnal::fuzz::quiet_logs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vurnal::json::quote;
    const auto path = vurnal::fuzz::write_scratch("company-info.json", vurnal::fuzz::as_text(data, size));
    const auto info = vurnal::app::load_company_info_from(path.string());
    for (const auto* field : {&info.name, &info.address, &info.phone, &info.email, &info.www, &info.url})
        FUZZ_RULE(vurnal::json::valid_utf8(*field));
    const std::string text = "{\"name\":" + quote(info.name) + ",\"address\":" + quote(info.address) +
                             ",\"phone\":" + quote(info.phone) + ",\"email\":" + quote(info.email) +
                             ",\"www\":" + quote(info.www) + ",\"url\":" + quote(info.url) + "}";
    vurnal::fuzz::write_scratch("company-info.json", text);
    FUZZ_RULE(vurnal::app::load_company_info_from(path.string()) == info);
    return 0;
}
