// The parser library, initialised for the lifetime of this object: programs
// hold one around everything that parses. Every reader must be gone before
// it ends.
#pragma once

#include "MSXML6_TLB.h"

class TParserLibrary {
public:
    TParserLibrary() : ready_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~TParserLibrary() {
        if (ready_) CoUninitialize();
    }
    TParserLibrary(const TParserLibrary&) = delete;
    TParserLibrary& operator=(const TParserLibrary&) = delete;

    bool Ready() const { return ready_; }

private:
    bool ready_;
};
