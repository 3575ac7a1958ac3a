/*
 * Renders a worker record as one log line, with each text field quoted and escaped so that control
 * characters cannot break the line.
 */
#include "db/worker_debug.h"

#include <cstdio>

namespace vurnal::db {

namespace {

void append_code_escape(std::string& out, unsigned code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\u{%x}", code);
    out += buf;
}

}  // namespace

std::string quoted_debug_text(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        case '\0': out += "\\0"; continue;
        default: break;
        }
        if (c < 0x20 || c == 0x7f) {
            append_code_escape(out, c);
        } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // C1 control character (U+0080..U+009F) in UTF-8
            append_code_escape(out, static_cast<unsigned char>(text[++i]));
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

std::string worker_debug_text(const Worker& w) {
    // The id is printed as a bare number, while every text field, each tag included, is quoted.
    std::string out = "Worker { id: " + std::to_string(w.id);
    out += ", firstName: " + quoted_debug_text(w.firstName);
    out += ", lastName: " + quoted_debug_text(w.lastName);
    out += ", position: " + quoted_debug_text(w.position);
    out += ", department: " + quoted_debug_text(w.department);
    out += ", temp_tags: [";
    for (size_t i = 0; i < w.temp_tags.size(); ++i) {
        if (i) out += ", ";
        out += quoted_debug_text(w.temp_tags[i]);
    }
    out += "] }";
    return out;
}

}  // namespace vurnal::db
