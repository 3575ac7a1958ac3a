/*
 * Reads the update service's manifest strictly and answers the update thread's questions about it.
 * Every record accepts either an object with named fields or an array holding the same fields by
 * position. positions enforces the array length, json::Fields the object keys, and
 * parse_update_manifest turns any json::ReadError into an error result. The optional parts become
 * nullopt when absent or null.
 */
#include "update/manifest.h"

#include "common/json_reader.h"

#include <cctype>
#include <charconv>

namespace vurnal::update {

using json::Fields;
using json::Value;

namespace {

// Array form: values in declared order; "min" positions are needed.
const std::vector<Value>& positions(const Value& v, size_t min, size_t max, std::string_view count_text) {
    // The count text only feeds the message; min and max decide, so trailing optional positions
    // may be left out.
    const size_t n = v.items.size();
    if (n < min || n > max)
        json::fail("invalid length " + std::to_string(n) + ", expected " + std::string(count_text), v.end);
    return v.items;
}

// A download entry of the manifest: object or array form; `read_version`
// reads the version field, the only one whose type differs between entries.
template <class Info, class ReadVersion>
Info download_info(const Value& v, std::string_view name, ReadVersion read_version) {
    Info a;
    // Index i is the same field in both forms, so the array order equals the order of names given
    // to Fields below.
    const auto read = [&](size_t i, const Value& x) {
        switch (i) {
        case 0: a.version = read_version(x); break;
        case 1: a.download_url = json::read_string(x); break;
        case 2: a.checksum_sha256 = json::read_string(x); break;
        case 3: a.file_size_bytes = json::read_u64(x); break;
        case 4: a.release_notes = json::read_string(x); break;
        }
    };
    if (v.is_array()) {
        const auto& p = positions(v, 5, 5, "struct " + std::string(name) + " with 5 elements");
        for (size_t i = 0; i < 5; ++i) read(i, p[i]);
        return a;
    }
    Fields f(v, {{"version"}, {"download_url"}, {"checksum_sha256"}, {"file_size_bytes"}, {"release_notes"}},
             "struct " + std::string(name));
    for (size_t i = 0; i < 5; ++i)
        if (auto x = f.req(i)) read(i, *x);
    f.finish();
    return a;
}

AppUpdateInfo app_info(const Value& v) {
    return download_info<AppUpdateInfo>(v, "AppUpdateInfo", [](const Value& x) { return json::read_string(x); });
}

FirmwareInfo firmware_info(const Value& v) {
    return download_info<FirmwareInfo>(v, "FirmwareInfo", [](const Value& x) { return json::read_u8(x); });
}

std::optional<FirmwareInfo> opt_firmware(const Value* v) {
    if (v == nullptr || v->is_null()) return std::nullopt;
    return firmware_info(*v);
}

FirmwareManifest firmware_manifest(const Value& v) {
    FirmwareManifest m;
    // Same order as the field names and the array positions, so one index fills a slot in either
    // form.
    std::optional<FirmwareInfo>* slots[] = {&m.m562w, &m.m563w, &m.m572w, &m.m562w_debug, &m.m563w_debug, &m.m572w_debug};
    if (v.is_array()) {
        // An array of 2 to 6 entries fills the slots from the front: three entries set the three
        // non-debug models and leave the debug ones nullopt.
        const auto& p = positions(v, 2, 6, "struct FirmwareManifest with 6 elements");
        for (size_t i = 0; i < p.size(); ++i) *slots[i] = opt_firmware(&p[i]);
        return m;
    }
    Fields f(v, {{"m562w"}, {"m563w"}, {"m572w"}, {"m562w_debug"}, {"m563w_debug"}, {"m572w_debug"}},
             "struct FirmwareManifest");
    // opt_firmware treats a null pointer and a JSON null alike as no entry.
    for (size_t i = 0; i < 6; ++i) *slots[i] = opt_firmware(f.get(i));
    return m;
}

AuxFileInfo aux_file(const Value& v) {
    AuxFileInfo a;
    if (v.is_array()) {
        const auto& p = positions(v, 4, 4, "struct AuxFileInfo with 4 elements");
        a.rel_path = json::read_string(p[0]);
        a.download_url = json::read_string(p[1]);
        a.checksum_sha256 = json::read_string(p[2]);
        a.file_size_bytes = json::read_u64(p[3]);
        return a;
    }
    Fields f(v, {{"rel_path"}, {"download_url"}, {"checksum_sha256"}, {"file_size_bytes"}}, "struct AuxFileInfo");
    if (auto x = f.req(0)) a.rel_path = json::read_string(*x);
    if (auto x = f.req(1)) a.download_url = json::read_string(*x);
    if (auto x = f.req(2)) a.checksum_sha256 = json::read_string(*x);
    if (auto x = f.req(3)) a.file_size_bytes = json::read_u64(*x);
    f.finish();
    return a;
}

std::optional<std::vector<AuxFileInfo>> aux_files(const Value* v) {
    if (v == nullptr || v->is_null()) return std::nullopt;
    std::vector<AuxFileInfo> out;
    // Each element must be an AuxFileInfo record; an empty array gives an empty list, not nullopt.
    for (const Value& e : json::items_of(*v, "a sequence")) out.push_back(aux_file(e));
    return out;
}

std::optional<AppUpdateInfo> opt_app(const Value* v) {
    if (v == nullptr || v->is_null()) return std::nullopt;
    return app_info(*v);
}

std::optional<FirmwareManifest> opt_firmware_manifest(const Value* v) {
    if (v == nullptr || v->is_null()) return std::nullopt;
    return firmware_manifest(*v);
}

UpdateManifest manifest(const Value& v) {
    UpdateManifest m;
    if (v.is_array()) {
        // Only app is required; an array of 1 to 4 entries leaves the missing trailing parts
        // nullopt.
        const auto& p = positions(v, 1, 4, "struct UpdateManifest with 4 elements");
        m.app = app_info(p[0]);
        if (p.size() > 1) m.app_debug = opt_app(&p[1]);
        if (p.size() > 2) m.firmware = opt_firmware_manifest(&p[2]);
        if (p.size() > 3) m.files = aux_files(&p[3]);
        return m;
    }
    Fields f(v, {{"app"}, {"app_debug"}, {"firmware"}, {"files"}}, "struct UpdateManifest");
    if (auto x = f.req(0)) m.app = app_info(*x);
    m.app_debug = opt_app(f.get(1));
    m.firmware = opt_firmware_manifest(f.get(2));
    m.files = aux_files(f.get(3));
    f.finish();
    return m;
}

// Splits on dots and keeps only pieces that are whole decimal numbers after an optional leading
// '+': "1.+2.x.3" gives [1, 2, 3], and "1.2-beta" gives [1].
std::vector<uint32_t> version_numbers(std::string_view text) {
    std::vector<uint32_t> out;
    size_t start = 0;
    for (;;) {
        size_t dot = text.find('.', start);
        std::string_view piece = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
        uint32_t n = 0;
        if (!piece.empty()) {
            auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), n);
            // from_chars must consume the whole piece, and a number beyond uint32_t sets ec, so
            // such pieces are dropped rather than cut.
            if (ec == std::errc() && p == piece.data() + piece.size()) out.push_back(n);
        }
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return out;
}

}  // namespace

net::Result<UpdateManifest> parse_update_manifest(std::string_view body) {
    try {
        return manifest(json::parse(body));
    } catch (const json::ReadError& e) {
        return net::Error::other(e.what());
    }
}

bool is_newer_app_version(std::string_view version, std::string_view program_version) {
    // Example: "4.2" against "4.1.22" compares [4, 1, 22] < [4, 2], true at the second number
    // since 1 < 2.
    auto a = version_numbers(version);
    auto b = version_numbers(program_version);
    return b < a;  // lexicographic: a longer list with the same beginning is newer
}

const FirmwareInfo* firmware_for_model(const UpdateManifest& m, uint32_t model_code) {
    if (!m.firmware) return nullptr;
    const std::optional<FirmwareInfo>* e = nullptr;
    // Only the three non-debug slots are reachable here; any other model code gives nullptr.
    switch (model_code) {
        case 562: e = &m.firmware->m562w; break;
        case 563: e = &m.firmware->m563w; break;
        case 572: e = &m.firmware->m572w; break;
        default: return nullptr;
    }
    // Points into the manifest, so the result is valid only while m lives and is unchanged.
    return e->has_value() ? &**e : nullptr;
}

bool checksum_matches(std::string_view computed, std::string_view expected) {
    // The length check rejects the empty text sha256_file_hex gives for an unreadable file against
    // a full digest.
    if (computed.size() != expected.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i)
        if (static_cast<char>(std::tolower(static_cast<unsigned char>(expected[i]))) != computed[i]) return false;
    return true;
}

}  // namespace vurnal::update
