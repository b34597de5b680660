/*
 * Offers COM-style creation of the XML reader and the schema cache, built on Xerces. CoInitialize
 * and CoUninitialize count their users and hold the Xerces platform while the count is above 0,
 * and CoCreateInstance refuses to create objects outside that span. The two functions at the end
 * go through CoCreateInstance and turn a failing status into a raised error.
 */
#include "MSXML6_TLB.h"

#include <atomic>
#include <mutex>
#include <new>

#include "xerces/SaxReader.h"
#include "xerces/SchemaCache.h"
#include "xerces/XercesPlatform.h"

// Identifiers of our own for the base interfaces and the attributes view.
const IID IID_IUnknown = {0xE2192334, 0x86DE, 0x4522, {0x95, 0x71, 0xA0, 0xB9, 0x64, 0x1A, 0xF7, 0xE7}};
const IID IID_IDispatch = {0x636CD745, 0x0E96, 0x4437, {0x90, 0xFC, 0x67, 0xFD, 0x65, 0x27, 0x77, 0x02}};

const IID IID_IVBSAXXMLReader = {0x8C033CAA, 0x6CD6, 0x4F73, {0xB7, 0x28, 0x45, 0x31, 0xAF, 0x74, 0x94, 0x5F}};
const IID IID_IXMLDOMSchemaCollection2 = {0x50EA08B0, 0xDD1B, 0x4664, {0x9A, 0x50, 0xC2, 0xF4, 0x0F, 0x4B, 0xD7, 0x9A}};
const IID IID_IVBSAXContentHandler = {0x2ED7290A, 0x4DD5, 0x4B46, {0xBB, 0x26, 0x4E, 0x41, 0x55, 0xE7, 0x7F, 0xAA}};
const IID IID_IVBSAXErrorHandler = {0xD963D3FE, 0x173C, 0x4862, {0x90, 0x95, 0xB9, 0x2F, 0x66, 0x99, 0x5F, 0x52}};
const IID IID_IVBSAXLocator = {0x796E7AC5, 0x5AA2, 0x4EFF, {0xAC, 0xAD, 0x3F, 0xAA, 0xF0, 0x1A, 0x32, 0x88}};
const IID IID_IVBSAXAttributes = {0x287D88F6, 0x65EC, 0x4ABD, {0xA5, 0x60, 0x30, 0x5A, 0x22, 0x7F, 0x8B, 0x03}};
const IID IID_IMXSchemaDeclHandler = {0xFA4BB38C, 0xFAF9, 0x4CCA, {0x93, 0x02, 0xD1, 0xDD, 0x0F, 0xE5, 0x20, 0xDB}};

const CLSID CLSID_SAXXMLReader60 = {0x88D96A0C, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};
const CLSID CLSID_XMLSchemaCache60 = {0x88D96A07, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};

namespace {

// Held across acquiring and releasing the platform too, so one thread's last release cannot
// overlap another's first acquire.
std::mutex apartmentLock;
int apartmentUsers = 0;
// Atomic because CoCreateInstance reads it without the lock.
std::atomic<HRESULT> creationFailure{S_OK};

// The answer holds only for the moment of the call, so a caller must keep its own CoInitialize in
// force while it creates objects.
bool ApartmentReady() {
    std::lock_guard guard(apartmentLock);
    return apartmentUsers > 0;
}

template <class Object>
HRESULT CreateAndQuery(REFIID iid, void** object) {
    auto* created = new (std::nothrow) Object();
    if (!created) return E_OUTOFMEMORY;
    // This reference keeps the object alive during the query. After Release, the reference handed
    // to the caller remains, or none does when the query failed and the object goes.
    created->AddRef();
    const HRESULT status = created->QueryInterface(iid, object);
    created->Release();
    return status;
}

}  // namespace

HRESULT CoInitialize(void*) {
    std::lock_guard guard(apartmentLock);
    if (apartmentUsers > 0) {
        ++apartmentUsers;
        // S_FALSE is still a success code: the call was counted and needs its own CoUninitialize.
        return S_FALSE;
    }
    // On failure the count stays 0, so there is nothing to undo and a later call tries again.
    if (!ostrel::xerces::AcquirePlatform()) return E_FAIL;
    apartmentUsers = 1;
    return S_OK;
}

void CoUninitialize() {
    std::lock_guard guard(apartmentLock);
    // A surplus call is ignored, which keeps the count from going below 0.
    if (apartmentUsers == 0) return;
    if (--apartmentUsers == 0) ostrel::xerces::ReleasePlatform();
}

// A failing status makes later CoCreateInstance calls return it before any object is made, until a
// success code such as S_OK is set.
void SetCreationFailure(HRESULT status) { creationFailure = status; }

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, std::uint32_t, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (const HRESULT failure = creationFailure.load(); FAILED(failure)) return failure;
    if (!ApartmentReady()) return CO_E_NOTINITIALIZED;
    if (outer) return E_INVALIDARG;  // aggregation is not offered
    if (clsid == CLSID_SAXXMLReader60) return CreateAndQuery<ostrel::xerces::SAXXMLReader60>(iid, object);
    if (clsid == CLSID_XMLSchemaCache60) return CreateAndQuery<ostrel::xerces::XMLSchemaCache60>(iid, object);
    return REGDB_E_CLASSNOTREG;
}

namespace {

template <class Interface>
ComPtr<Interface> CreateOrRaise(REFCLSID clsid, REFIID iid) {
    void* object = nullptr;
    const HRESULT status = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, &object);
    // Tested first because E_NOINTERFACE is itself a failure code, which the next test would
    // catch.
    if (status == E_NOINTERFACE) throw EIntfCastError();
    if (FAILED(status)) RaiseCreationError(status);
    return ComPtr<Interface>::Adopt(static_cast<Interface*>(object));
}

}  // namespace

ComPtr<IVBSAXXMLReader> CreateSAXXMLReader60() {
    return CreateOrRaise<IVBSAXXMLReader>(CLSID_SAXXMLReader60, IID_IVBSAXXMLReader);
}

ComPtr<IXMLDOMSchemaCollection2> CreateXMLSchemaCache60() {
    return CreateOrRaise<IXMLDOMSchemaCollection2>(CLSID_XMLSchemaCache60, IID_IXMLDOMSchemaCollection2);
}
