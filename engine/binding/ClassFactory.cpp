// Creation of the parser objects by class identifier, and the apartment
// that must be entered before any of them can be made.
#include <atomic>
#include <new>

#include "MSXML6_TLB.h"
#include "ErrorCodes.h"
#include "SaxReader.h"
#include "SchemaCache.h"
#include "XercesPlatform.h"

namespace {

// While this holds a failure, CoCreateInstance returns it instead of creating anything; a success
// status such as S_OK lifts that.
std::atomic<HRESULT> creationFailure{S_OK};

// The temporary reference keeps the object alive during QueryInterface. After Release, only the
// reference that a successful query gave the caller remains.
template <class Object>
HRESULT CreateAndQuery(REFIID iid, void** object) {
    auto* created = new (std::nothrow) Object();
    if (!created) return E_OUTOFMEMORY;
    created->AddRef();
    const HRESULT status = created->QueryInterface(iid, object);
    created->Release();
    return status;
}

// Turns a failed status into an exception: a missing interface becomes EIntfCastError, any other
// failure goes to RaiseCreationError.
template <class Interface>
ComPtr<Interface> CreateOrRaise(REFCLSID clsid, REFIID iid) {
    void* object = nullptr;
    const HRESULT status = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, &object);
    if (status == E_NOINTERFACE) throw EIntfCastError();
    if (FAILED(status)) RaiseCreationError(status);
    return ComPtr<Interface>::Adopt(static_cast<Interface*>(object));
}

}  // namespace

// The apartment is the parser library itself: entering it is one more user
// of the library, and leaving it as the last user shuts the library down.
HRESULT CoInitialize(void*) {
    // S_FALSE is a success code too, so FAILED() is true only for the last case. Each successful
    // call needs its own CoUninitialize.
    switch (ostrel::binding::AcquirePlatform()) {
        case ostrel::binding::PlatformUse::First:
            return S_OK;
        case ostrel::binding::PlatformUse::Again:
            return S_FALSE;
        case ostrel::binding::PlatformUse::Failed:
            break;
    }
    return E_FAIL;
}

void CoUninitialize() { ostrel::binding::ReleasePlatform(); }

void SetCreationFailure(HRESULT status) { creationFailure = status; }

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, std::uint32_t, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // Checked before the platform, so a set failure is reported even when CoInitialize was not
    // called. From here on every failure leaves `*object` null, unless QueryInterface itself
    // stores something.
    if (const HRESULT failure = creationFailure.load(); FAILED(failure)) return failure;
    if (!ostrel::binding::PlatformReady()) return CO_E_NOTINITIALIZED;
    if (outer) return E_INVALIDARG;  // aggregation is not offered
    if (clsid == CLSID_SAXXMLReader60) return CreateAndQuery<ostrel::binding::SAXXMLReader60>(iid, object);
    if (clsid == CLSID_XMLSchemaCache60) return CreateAndQuery<ostrel::binding::XMLSchemaCache60>(iid, object);
    return REGDB_E_CLASSNOTREG;
}

ComPtr<IVBSAXXMLReader> CreateSAXXMLReader60() {
    return CreateOrRaise<IVBSAXXMLReader>(CLSID_SAXXMLReader60, IID_IVBSAXXMLReader);
}

ComPtr<IXMLDOMSchemaCollection2> CreateXMLSchemaCache60() {
    return CreateOrRaise<IXMLDOMSchemaCollection2>(CLSID_XMLSchemaCache60, IID_IXMLDOMSchemaCollection2);
}

bool IsUnreadDocument(HRESULT status) {
    using namespace ostrel::codes;
    // A bound that stopped the parse says nothing of what the rest of the
    // document holds: it is no reason to call the document invalid.
    return status == kReadFailed || status == kMemoryBudget || status == kOutOfMemory || status == kTooDeep ||
           status == kExpansionLimit || status == kEntityTooLarge;
}

bool IsCancelledParse(HRESULT status) { return status == ostrel::codes::kCancelled; }

// Recovers the system error number carried in a status as an offset from kDocumentNotOpenedBase:
// base + 2 gives 2, which is ENOENT on Linux. The base itself gives 0, a value distinct from
// nullopt, so callers must test for presence and not for zero.
std::optional<int> UnopenedDocumentError(HRESULT status) {
    using namespace ostrel::codes;
    // Both ends of the range are included, and the bounds keep the difference small enough for an
    // int.
    if (status < kDocumentNotOpenedBase || status > kDocumentNotOpenedBase + kMostOpenErrorNumber) return std::nullopt;
    return static_cast<int>(status - kDocumentNotOpenedBase);
}
