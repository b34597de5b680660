// The base of the reference-counted objects: an atomic count that is zero
// when construction ends, and the Release that brings it back to zero
// destroys the object. QueryInterface serves IUnknown and the listed
// interfaces; the late-bound operations carry no behaviour.
#pragma once

#include <atomic>
#include <cstdint>

#include "ComTypes.h"
#include "LateBound.h"

template <class Interface>
class RefCounted : public WithoutLateBinding<Interface> {
public:
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == OwnInterface() || (ServesDispatch() && iid == IID_IDispatch)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override {
        const ULONG remaining = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (remaining == 0) delete this;
        return remaining;
    }

    ULONG RefCount() const { return count_.load(); }

protected:
    RefCounted() = default;
    virtual ~RefCounted() = default;
    virtual const IID& OwnInterface() const = 0;
    // Handlers answer only IUnknown and their own interface; the parser
    // objects also answer IDispatch, as automation objects do.
    virtual bool ServesDispatch() const { return false; }

private:
    std::atomic<ULONG> count_{0};
};
