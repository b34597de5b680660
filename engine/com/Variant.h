// The few kinds of automation variant the engine passes: a wide text, an
// automation object or a boolean.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ComTypes.h"

enum VARTYPE : std::uint16_t { VT_EMPTY = 0, VT_BSTR = 8, VT_DISPATCH = 9, VT_BOOL = 11 };

class Variant {
public:
    Variant() = default;
    static Variant FromText(std::u16string_view text) {
        Variant v;
        v.vt_ = VT_BSTR;
        v.text_.assign(text);
        return v;
    }
    static Variant FromObject(IDispatch* object) {
        Variant v;
        v.vt_ = VT_DISPATCH;
        v.object_ = ComPtr<IDispatch>(object);
        return v;
    }
    static Variant FromBool(bool value) {
        Variant v;
        v.vt_ = VT_BOOL;
        v.bool_ = value ? VARIANT_TRUE : VARIANT_FALSE;
        return v;
    }

    VARTYPE vt() const { return vt_; }
    const std::u16string& bstrVal() const { return text_; }
    IDispatch* pdispVal() const { return object_.get(); }
    VARIANT_BOOL boolVal() const { return bool_; }

private:
    VARTYPE vt_ = VT_EMPTY;
    std::u16string text_;
    ComPtr<IDispatch> object_;
    VARIANT_BOOL bool_ = VARIANT_FALSE;
};
