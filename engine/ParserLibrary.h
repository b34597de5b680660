// The parser library, initialised for the lifetime of this object: programs
// hold one around everything that parses. Every reader must be gone before
// it ends.
#pragma once

#include "MSXML6_TLB.h"

class ParserLibrary {
public:
    ParserLibrary() : ready_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ParserLibrary() {
        if (ready_) CoUninitialize();
    }
    ParserLibrary(const ParserLibrary&) = delete;
    ParserLibrary& operator=(const ParserLibrary&) = delete;

    bool Ready() const { return ready_; }

private:
    bool ready_;
};
