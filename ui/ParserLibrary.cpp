/*
 * Initialises COM, and uninitialises it only if that succeeded.
 */
#include "ParserLibrary.h"

#include "MSXML6_TLB.h"

TParserLibrary::TParserLibrary() : ready_(SUCCEEDED(CoInitialize(nullptr))) {}

TParserLibrary::~TParserLibrary() {
    if (ready_) CoUninitialize();
}
