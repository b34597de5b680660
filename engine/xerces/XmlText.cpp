/*
 * Makes text fit to stand inside XML: it is widened to UTF-16, units that XML forbids become
 * U+FFFD, and the formatter escapes markup characters while writing UTF-8.
 */
#include "../XmlText.h"

#include <algorithm>

#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/XMLFormatter.hpp>

#include "../com/WideText.h"

namespace {

bool AllowedInXml(char16_t unit) {
    if (unit < 0x20) return unit == u'\t' || unit == u'\n' || unit == u'\r';
    return unit != 0xFFFE && unit != 0xFFFF;
}

}  // namespace

std::string XmlEscaped(std::string_view text) {
    std::u16string wide = ToWide(text);
    // Has to happen before formatting, since XML 1.0 does not allow most control characters even
    // as references.
    std::replace_if(wide.begin(), wide.end(), [](char16_t unit) { return !AllowedInXml(unit); }, u'\uFFFD');
    xercesc::MemBufFormatTarget target;
    xercesc::XMLFormatter formatter("UTF-8", &target, xercesc::XMLFormatter::StdEscapes,
                                    xercesc::XMLFormatter::UnRep_CharRef);
    formatter.formatBuf(wide.c_str(), wide.size());
    return {reinterpret_cast<const char*>(target.getRawBuffer()), static_cast<std::size_t>(target.getLen())};
}
