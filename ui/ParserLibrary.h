// The parser library, initialised for the lifetime of this object. Every
// reader must be gone before it ends.
#pragma once

class TParserLibrary {
public:
    TParserLibrary();
    ~TParserLibrary();
    TParserLibrary(const TParserLibrary&) = delete;
    TParserLibrary& operator=(const TParserLibrary&) = delete;

    bool Ready() const { return ready_; }

private:
    bool ready_;
};
