// The validator's message list: formatted texts in arrival order, each kept
// beside the facts it was built from, so that other front ends can present
// the same messages in other forms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "com/ComTypes.h"

enum class TMessageKind { Error, FatalError, Warning };

struct TMessageDetail {
    TMessageKind Kind;
    std::int32_t Line;
    std::int32_t Column;
    HRESULT Code;
    std::string Message;      // the parser's own text, unformatted
    std::string ElementPath;  // the place the report is about; empty when not known
};

class TMessageList {
public:
    void Add(std::string text, TMessageDetail detail);

    std::size_t Count() const { return entries_.size(); }
    const std::string& Strings(std::size_t index) const { return entries_[index].text; }
    const TMessageDetail& Detail(std::size_t index) const { return entries_[index].detail; }

    // Every entry followed by CR LF, the last one included.
    std::string Text() const;
    // The same appended to `out`, and its length, for a caller that makes
    // room for it once.
    void AppendText(std::string& out) const;
    std::size_t TextSize() const;

private:
    struct Entry {
        std::string text;
        TMessageDetail detail;
    };
    std::vector<Entry> entries_;
};
