#include "XmlText.h"

#include <algorithm>

#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/XMLFormatter.hpp>

#include "com/WideText.h"

namespace {

bool AllowedInXml(char16_t unit) {
    if (unit < 0x20) return unit == u'\t' || unit == u'\n' || unit == u'\r';
    return unit != 0xFFFE && unit != 0xFFFF;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A surrogate that is not half of a pair is no character: it stands for a
// byte that is not UTF-8 (see WideText.h), which no XML document can hold.
void ReplaceLoneSurrogates(std::u16string& wide) {
    for (std::size_t i = 0; i < wide.size(); ++i) {
        if (IsHighSurrogate(wide[i]) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1])) {
            ++i;
            continue;
        }
        if (IsHighSurrogate(wide[i]) || IsLowSurrogate(wide[i])) wide[i] = u'\uFFFD';
    }
}

}  // namespace

std::string XmlEscaped(std::string_view text) {
    std::u16string wide = ToWide(text);
    std::replace_if(
        wide.begin(), wide.end(), [](char16_t unit) { return !AllowedInXml(unit); }, u'\uFFFD');
    ReplaceLoneSurrogates(wide);
    xercesc::MemBufFormatTarget target;
    xercesc::XMLFormatter formatter("UTF-8", &target, xercesc::XMLFormatter::StdEscapes,
                                    xercesc::XMLFormatter::UnRep_CharRef);
    formatter.formatBuf(wide.c_str(), wide.size());
    return {reinterpret_cast<const char*>(target.getRawBuffer()), static_cast<std::size_t>(target.getLen())};
}
