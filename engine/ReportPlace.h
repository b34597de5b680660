// What a report's locator may tell beside the line and the column: the
// place in the document the report is about, as an element path
// ("/root/item[2]/@id"). A locator that knows it serves this interface
// through QueryInterface; a handler that finds it not served goes on
// without the path. For a child that a content model rejected, which the
// parser reports at the parent's end tag, it also tells which child that
// was and where it is.
#pragma once

#include <cstdint>

#include "com/ComTypes.h"
#include "com/WideText.h"

struct IReportPlace : IUnknown {
    // Empty when the report concerns no element (before the root, or the
    // document as a whole).
    virtual HRESULT get_elementPath(WideString* path) = 0;
    // For a report that the element's content model rejected one of its
    // children: that child's index among the element's element children
    // (from 0) and where the parser stood at its start tag (line 0 when
    // not known). Index -1 for any other report.
    virtual HRESULT get_rejectedChild(std::int32_t* index, std::int32_t* line, std::int32_t* column) = 0;

protected:
    ~IReportPlace() = default;
};

inline constexpr IID IID_IReportPlace = {0x5b0c2a61, 0x9d3e, 0x4f7a, {0x8c, 0x41, 0x2e, 0x6d, 0x93, 0xa7, 0x15, 0xc8}};
