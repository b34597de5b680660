#include "FileUri.h"

#include <filesystem>
#include <system_error>

namespace ostrel::cli {
namespace {

namespace fs = std::filesystem;

bool KeptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

// Every byte but the unreserved characters and the path separator as %XX,
// so that spaces, '#', '?', '%' and UTF-8 survive.
std::string PercentEncoded(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (KeptAsIs(byte)) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

std::string FileScheme(const fs::path& absolute) { return "file://" + PercentEncoded(absolute.generic_string()); }

}  // namespace

FileUri UriOfFile(std::string_view name) {
    std::error_code error;
    const fs::path folder = fs::current_path(error);
    if (error) return {PercentEncoded(fs::path(name).generic_string()), !fs::path(name).is_absolute()};
    const fs::path absolute = (folder / fs::path(name)).lexically_normal();
    const fs::path inside = absolute.lexically_relative(folder);
    if (inside.empty() || *inside.begin() == "..") return {FileScheme(absolute), false};
    return {PercentEncoded(inside.generic_string()), true};
}

std::string WorkingFolderUri() {
    std::error_code error;
    const fs::path folder = fs::current_path(error);
    if (error) return {};
    std::string uri = FileScheme(folder);
    if (!uri.ends_with('/')) uri += '/';
    return uri;
}

}  // namespace ostrel::cli
