#include "WideText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

constexpr char32_t kReplacement = 0xFFFD;
// A byte that is not part of valid UTF-8 stands as the lone low surrogate
// U+DC00 + byte (U+DC80..U+DCFF), which no valid text holds, and goes back
// to that byte: a file name is whatever bytes the system keeps, and must
// name the same file after a trip through the parser's wide texts.
constexpr char32_t kEscapedByteBase = 0xDC00;

bool IsEscapedByte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

// Decodes one code point at text[pos] and advances pos; a byte that does
// not begin a valid sequence is consumed alone and gives its escape.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) return lead;
    const char32_t escaped = kEscapedByteBase + lead;
    int length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 1;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 2;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 3;
        value = lead & 0x07;
        minimum = 0x10000;
    } else return escaped;
    for (int i = 0; i < length; ++i) {
        if (pos >= text.size() || !IsContinuation(static_cast<unsigned char>(text[pos]))) {
            pos = start + 1;
            return escaped;
        }
        value = (value << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        pos = start + 1;
        return escaped;
    }
    return value;
}

void EncodeUtf16(std::u16string& out, char32_t value) {
    if (value < 0x10000) {
        out.push_back(static_cast<char16_t>(value));
        return;
    }
    value -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
}

void EncodeUtf8(std::string& out, char32_t value) {
    if (value < 0x80) {
        out.push_back(static_cast<char>(value));
    } else if (value < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (value >> 6)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else if (value < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (value >> 12)));
        out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (value >> 18)));
        out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
}

// Decodes one code point of UTF-16; a lone surrogate gives U+FFFD, except
// an escaped byte, which AppendNarrow writes as that byte.
char32_t DecodeUtf16(std::u16string_view text, std::size_t& pos) {
    const char16_t unit = text[pos++];
    if (unit < 0xD800 || unit > 0xDFFF) return unit;
    if (unit <= 0xDBFF && pos < text.size()) {
        const char16_t low = text[pos];
        if (low >= 0xDC00 && low <= 0xDFFF) {
            ++pos;
            return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return IsEscapedByte(unit) ? unit : kReplacement;
}

// Appends ASCII code units of one width as units of the other.
template <typename To, typename From>
void AppendUnits(std::basic_string<To>& out, std::basic_string_view<From> ascii) {
    const std::size_t at = out.size();
    out.resize(at + ascii.size());
    std::copy(ascii.begin(), ascii.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

// Paths, names and messages are mostly ASCII: runs of it are copied unit
// by unit, and only the rest goes through decoding and encoding.
void AppendWide(std::u16string& out, std::string_view text) {
    out.reserve(out.size() + text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t run = pos;
        while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) ++pos;
        AppendUnits(out, text.substr(run, pos - run));
        if (pos < text.size()) EncodeUtf16(out, DecodeUtf8(text, pos));
    }
}

void AppendNarrow(std::string& out, std::u16string_view text) {
    out.reserve(out.size() + text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t run = pos;
        while (pos < text.size() && text[pos] < 0x80) ++pos;
        AppendUnits(out, text.substr(run, pos - run));
        if (pos >= text.size()) break;
        const char32_t value = DecodeUtf16(text, pos);
        if (value >= 0xDC80 && value <= 0xDCFF) out.push_back(static_cast<char>(value - kEscapedByteBase));
        else EncodeUtf8(out, value);
    }
}

std::u16string ToWide(std::string_view text) {
    std::u16string out;
    AppendWide(out, text);
    return out;
}

std::string ToNarrow(std::u16string_view text) {
    std::string out;
    AppendNarrow(out, text);
    return out;
}

bool IsUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const char32_t value = DecodeUtf8(text, pos);
        if (value >= 0xDC80 && value <= 0xDCFF) return false;
    }
    return true;
}
