#include "ShownName.h"

#include <cstdint>

#include "com/WideText.h"

namespace ostrel {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendByteEscape(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

// The length of the valid UTF-8 sequence at text[pos], or 0 when the byte
// there does not begin one. The same rule as the wide texts' decoding:
// shortest forms only, no surrogates, nothing past U+10FFFF.
std::size_t SequenceLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    else return 0;
    if (pos + length > text.size()) return 0;
    return IsUtf8(text.substr(pos, length)) ? length : 0;
}

bool EscapedControl(std::string& out, unsigned char byte) {
    switch (byte) {
        case '\n':
            out += "\\n";
            return true;
        case '\r':
            out += "\\r";
            return true;
        case '\t':
            out += "\\t";
            return true;
        default:
            break;
    }
    if (byte >= 0x20 && byte != 0x7F) return false;
    AppendByteEscape(out, byte);
    return true;
}

// A C1 control (U+0080..U+009F) is C2 80..C2 9F; U+2028 and U+2029 are
// E2 80 A8 and E2 80 A9.
bool EscapedSequence(std::string& out, std::string_view sequence) {
    const auto first = static_cast<unsigned char>(sequence[0]);
    const auto second = static_cast<unsigned char>(sequence[1]);
    if (sequence.size() == 2 && first == 0xC2 && second <= 0x9F) {
        AppendByteEscape(out, first);
        AppendByteEscape(out, second);
        return true;
    }
    if (sequence == "\xE2\x80\xA8" || sequence == "\xE2\x80\xA9") {
        out += sequence.back() == '\xA8' ? "\\u2028" : "\\u2029";
        return true;
    }
    return false;
}

std::string Escaped(std::string_view text, bool doubleBackslash) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = SequenceLength(text, pos);
        if (length == 0) {
            AppendByteEscape(out, static_cast<unsigned char>(text[pos++]));
            continue;
        }
        const std::string_view sequence = text.substr(pos, length);
        pos += length;
        if (length == 1) {
            if (sequence[0] == '\\' && doubleBackslash) out += "\\\\";
            else if (!EscapedControl(out, static_cast<unsigned char>(sequence[0]))) out += sequence;
            continue;
        }
        if (!EscapedSequence(out, sequence)) out += sequence;
    }
    return out;
}

}  // namespace

std::string ShownName(std::string_view name) { return Escaped(name, true); }

std::string PrintableText(std::string_view text) { return Escaped(text, false); }

}  // namespace ostrel
