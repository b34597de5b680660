// The four late-bound operations of an automation interface, for objects
// that are only ever called through their interfaces: each gives
// E_NOTIMPL and clears its out-arguments.
#pragma once

#include <cstdint>

#include "ComTypes.h"

// Kept outside the template because none of these bodies depends on the interface type. Each
// accepts a null out-pointer and still gives its status.
struct LateBoundStubs {
    static HRESULT TypeInfoCount(unsigned* count) {
        if (count) *count = 0;
        return E_NOTIMPL;
    }
    static HRESULT TypeInfo(void** typeInfo) {
        if (typeInfo) *typeInfo = nullptr;
        return E_NOTIMPL;
    }
    // Fills every requested slot with -1, COM's value for an unknown member: a count of 3 writes
    // three entries, so the array must hold at least nameCount.
    static HRESULT IDsOfNames(unsigned nameCount, DISPID* dispIds) {
        if (dispIds)
            for (unsigned i = 0; i < nameCount; ++i) dispIds[i] = -1;
        return E_NOTIMPL;
    }
    static HRESULT Invoke(unsigned* argumentError) {
        if (argumentError) *argumentError = 0;
        return E_NOTIMPL;
    }
};

// Interface must derive from IDispatch for these overrides to compile. The three IUnknown
// operations stay pure, so a derived class has to supply the counting.
template <class Interface>
class WithoutLateBinding : public Interface {
public:
    HRESULT GetTypeInfoCount(unsigned* count) override { return LateBoundStubs::TypeInfoCount(count); }
    HRESULT GetTypeInfo(unsigned, LCID, void** typeInfo) override { return LateBoundStubs::TypeInfo(typeInfo); }
    HRESULT GetIDsOfNames(REFIID, const char16_t**, unsigned nameCount, LCID, DISPID* dispIds) override {
        return LateBoundStubs::IDsOfNames(nameCount, dispIds);
    }
    HRESULT Invoke(DISPID, REFIID, LCID, std::uint16_t, void*, class Variant*, void*,
                   unsigned* argumentError) override {
        return LateBoundStubs::Invoke(argumentError);
    }

protected:
    // Protected and not made virtual here, so outside code cannot delete an object through this
    // type.
    ~WithoutLateBinding() = default;
};
