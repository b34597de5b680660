// The parser library, initialised for the lifetime of this object: programs
// hold one around everything that parses. Every reader must be gone before
// it ends.
#pragma once

#include "MSXML6_TLB.h"

class ParserLibrary {
public:
    // Scope: shut down when this object goes. Process: kept to the end of
    // the process, for a program that ends right after its last document;
    // the system then takes the library's memory back at once instead of
    // the library freeing its tables one by one.
    enum class Lifetime { Scope, Process };

    explicit ParserLibrary(Lifetime lifetime = Lifetime::Scope)
        : ready_(SUCCEEDED(CoInitialize(nullptr))), lifetime_(lifetime) {}
    ~ParserLibrary() {
        if (ready_ && lifetime_ == Lifetime::Scope) CoUninitialize();
    }
    ParserLibrary(const ParserLibrary&) = delete;
    ParserLibrary& operator=(const ParserLibrary&) = delete;

    bool Ready() const { return ready_; }

private:
    bool ready_;
    Lifetime lifetime_;
};
