/*
 * Defines two interface identifiers and obtains the schema cache's second interface through
 * QueryInterface.
 */
#include "OstrelParser.h"

const IID IID_IRunObserver = {0x3B1E6F42, 0x9C0D, 0x4A57, {0x8E, 0x21, 0x6D, 0x4F, 0xA3, 0x90, 0x5B, 0x17}};
const IID IID_IOstrelSchemaCache = {0x7D2A9C14, 0x4B6E, 0x4F0D, {0x9A, 0x3C, 0x51, 0xE8, 0x20, 0x6B, 0xD4, 0x93}};

ComPtr<IOstrelSchemaCache> OstrelSide(IXMLDOMSchemaCollection2& cache) {
    ComPtr<IOstrelSchemaCache> side;
    const HRESULT status = cache.QueryInterface(IID_IOstrelSchemaCache, reinterpret_cast<void**>(side.put()));
    // A success status with a null pointer also raises, so callers can use the result unchecked.
    if (FAILED(status) || !side) throw EIntfCastError();
    return side;
}
