// A locator at a fixed position, for handing reports to a handler directly;
// it can also be told to fail every query.
#pragma once

#include "com/LateBound.h"
#include "MSXML6_TLB.h"

namespace ostrel::test {

class FixedLocator final : public WithoutLateBinding<IVBSAXLocator> {
public:
    FixedLocator(std::int32_t line, std::int32_t column, bool failing = false)
        : line_(line),
          column_(column),
          failing_(failing) {}

    HRESULT QueryInterface(REFIID, void** object) override {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT get_columnNumber(std::int32_t* column) override {
        if (failing_) return E_FAIL;
        *column = column_;
        return S_OK;
    }
    HRESULT get_lineNumber(std::int32_t* line) override {
        if (failing_) return E_FAIL;
        *line = line_;
        return S_OK;
    }
    HRESULT get_publicId(WideString*) override { return S_OK; }
    HRESULT get_systemId(WideString*) override { return S_OK; }

private:
    std::int32_t line_;
    std::int32_t column_;
    bool failing_;
};

}  // namespace ostrel::test
