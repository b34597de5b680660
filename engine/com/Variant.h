// The few kinds of automation variant the engine passes: a wide text, an
// unsigned 64-bit number or an automation object.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ComTypes.h"

enum VARTYPE : std::uint16_t { VT_EMPTY = 0, VT_BSTR = 8, VT_DISPATCH = 9, VT_UI8 = 21 };

// The tag says which value field is meaningful. The accessors do not check it: a field that was
// not set reads as empty text, zero or null. Copies share the object, each holding its own counted
// reference.
class Variant {
public:
    Variant() = default;
    static Variant FromText(std::u16string_view text) {
        Variant v;
        v.vt_ = VT_BSTR;
        v.text_.assign(text);
        return v;
    }
    static Variant FromNumber(std::uint64_t number) {
        Variant v;
        v.vt_ = VT_UI8;
        v.number_ = number;
        return v;
    }
    // Adds a reference and leaves the caller's own alone. A null object still gives the
    // VT_DISPATCH tag.
    static Variant FromObject(IDispatch* object) {
        Variant v;
        v.vt_ = VT_DISPATCH;
        v.object_ = ComPtr<IDispatch>(object);
        return v;
    }
    VARTYPE vt() const { return vt_; }
    const std::u16string& bstrVal() const { return text_; }
    std::uint64_t ullVal() const { return number_; }
    // The pointer is borrowed: a caller that keeps it beyond this variant must add its own
    // reference.
    IDispatch* pdispVal() const { return object_.get(); }

private:
    VARTYPE vt_ = VT_EMPTY;
    std::u16string text_;
    std::uint64_t number_ = 0;
    ComPtr<IDispatch> object_;
};
