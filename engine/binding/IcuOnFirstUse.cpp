/*
 * Stands in for ICU's common library: it defines, under the names ICU exports, the functions
 * listed below, and each definition passes its arguments on through a table of pointers into the
 * real library. The table is filled in one go when the first of them is called, so a run that
 * never calls one never opens the library here. Arguments and results pass through untouched
 * except in ucnv_setFromUCallBack, where callback addresses are translated in both directions. A
 * function added to the list also needs its forwarding definition at the end.
 */
#include "IcuOnFirstUse.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/uset.h>
#include <unicode/uvernum.h>

#include "SharedLibrary.h"

// The names below are ICU's macros: each stands for the versioned name the
// library exports (ucnv_open_72, ...), which the parser's objects call.
#define OSTREL_ICU_FUNCTIONS(X)        \
    X(UCNV_FROM_U_CALLBACK_STOP)       \
    X(UCNV_FROM_U_CALLBACK_SUBSTITUTE) \
    X(u_charType)                      \
    X(u_foldCase)                      \
    X(u_tolower)                       \
    X(u_toupper)                       \
    X(ucnv_close)                      \
    X(ucnv_fromUChars)                 \
    X(ucnv_fromUnicode)                \
    X(ucnv_getMaxCharSize)             \
    X(ucnv_getMinCharSize)             \
    X(ucnv_open)                       \
    X(ucnv_openU)                      \
    X(ucnv_setFromUCallBack)           \
    X(ucnv_toUChars)                   \
    X(ucnv_toUnicode)                  \
    X(uset_close)                      \
    X(uset_getSerializedRange)         \
    X(uset_getSerializedRangeCount)    \
    X(uset_getSerializedSet)           \
    X(uset_openPatternOptions)         \
    X(uset_serialize)                  \
    X(uset_setSerializedToOne)

// Two steps, because # takes its argument unexpanded: OSTREL_TEXT_OF(ucnv_open) gives "ucnv_open",
// while OSTREL_TEXT(ucnv_open) expands the macro first and gives "ucnv_open_72", the name to look
// up.
#define OSTREL_TEXT(name) OSTREL_TEXT_OF(name)
#define OSTREL_TEXT_OF(name) #name

namespace ostrel::binding {
namespace {

// Joined from literals at compile time: with ICU 72 headers it is "libicuuc.so.72". Library and
// symbol suffix thus come from the same headers, and must, since another version exports other
// names.
constexpr const char* kSoname = "libicuuc.so." U_ICU_VERSION_SHORT;

// One pointer per listed function, typed from ICU's own declaration so that a changed signature
// fails to compile. The :: matters: it names the global function, not the member being declared
// with the same name.
struct IcuFunctions {
#define OSTREL_ICU_SLOT(name) decltype(&::name) name;
    OSTREL_ICU_FUNCTIONS(OSTREL_ICU_SLOT)
#undef OSTREL_ICU_SLOT
};

// Resolves the whole list at once, not each function at its own first call. The pointers are
// usable only while the library stays loaded, so the handle must not be closed after this.
IcuFunctions Load() {
    void* library = OpenSharedLibrary(kSoname);
    IcuFunctions functions{};
// The lookup goes through the library's handle: a search of the whole process could find the
// definitions below, which have the same names, and they would then call themselves without end.
#define OSTREL_ICU_RESOLVE(name) \
    functions.name =             \
        reinterpret_cast<decltype(functions.name)>(SharedLibrarySymbol(library, kSoname, OSTREL_TEXT(name)));
    OSTREL_ICU_FUNCTIONS(OSTREL_ICU_RESOLVE)
#undef OSTREL_ICU_RESOLVE
    return functions;
}

// The local static makes the first caller run Load while other threads wait for it; later calls
// only test that it is done. Should Load throw, the table stays unset and the next call tries
// again.
const IcuFunctions& Icu() {
    static const IcuFunctions functions = Load();
    return functions;
}

// The parser hands ICU its callbacks by address, and the addresses it has
// are the ones defined below: ICU is given its own instead, and the parser
// gets back the ones it knows, so that it can hand them in again.
UConverterFromUCallback ToLibrary(UConverterFromUCallback callback) {
    // `&::` takes the address of the definition below, the member of the same name holds the
    // library's. Callbacks other than these two, and null, pass unchanged.
    if (callback == &::UCNV_FROM_U_CALLBACK_STOP) return Icu().UCNV_FROM_U_CALLBACK_STOP;
    if (callback == &::UCNV_FROM_U_CALLBACK_SUBSTITUTE) return Icu().UCNV_FROM_U_CALLBACK_SUBSTITUTE;
    return callback;
}

// The inverse of ToLibrary. A new converter starts with ICU's own substitute callback; replacing
// it reports that address as the old one, and the caller receives the address of the definition
// below, which it can compare or set again.
UConverterFromUCallback FromLibrary(UConverterFromUCallback callback) {
    if (callback == Icu().UCNV_FROM_U_CALLBACK_STOP) return &::UCNV_FROM_U_CALLBACK_STOP;
    if (callback == Icu().UCNV_FROM_U_CALLBACK_SUBSTITUTE) return &::UCNV_FROM_U_CALLBACK_SUBSTITUTE;
    return callback;
}

}  // namespace

// Gives the name without opening the library. The string is a literal, so the pointer stays valid
// and is not to be freed.
const char* IcuLibraryName() { return kSoname; }

}  // namespace ostrel::binding

using ostrel::binding::Icu;

// Exists mainly to have an address. Once ToLibrary has swapped that address, ICU calls its own
// callback directly, so this body runs only for a direct call or a pointer that came to ICU
// another way.
U_CAPI void U_EXPORT2 UCNV_FROM_U_CALLBACK_STOP(const void* context, UConverterFromUnicodeArgs* arguments,
                                                const UChar* codeUnits, int32_t length, UChar32 codePoint,
                                                UConverterCallbackReason reason, UErrorCode* error) {
    Icu().UCNV_FROM_U_CALLBACK_STOP(context, arguments, codeUnits, length, codePoint, reason, error);
}

U_CAPI void U_EXPORT2 UCNV_FROM_U_CALLBACK_SUBSTITUTE(const void* context, UConverterFromUnicodeArgs* arguments,
                                                      const UChar* codeUnits, int32_t length, UChar32 codePoint,
                                                      UConverterCallbackReason reason, UErrorCode* error) {
    Icu().UCNV_FROM_U_CALLBACK_SUBSTITUTE(context, arguments, codeUnits, length, codePoint, reason, error);
}

// `Icu().u_charType` is the table's pointer, not this function; the bare name here would recurse.
// The same holds for every definition below.
U_CAPI int8_t U_EXPORT2 u_charType(UChar32 c) { return Icu().u_charType(c); }
U_CAPI UChar32 U_EXPORT2 u_foldCase(UChar32 c, uint32_t options) { return Icu().u_foldCase(c, options); }
U_CAPI UChar32 U_EXPORT2 u_tolower(UChar32 c) { return Icu().u_tolower(c); }
U_CAPI UChar32 U_EXPORT2 u_toupper(UChar32 c) { return Icu().u_toupper(c); }

U_CAPI void U_EXPORT2 ucnv_close(UConverter* converter) { Icu().ucnv_close(converter); }

// A result larger than `capacity` is handed back as it is, so a caller can learn the size it needs
// and call again.
U_CAPI int32_t U_EXPORT2 ucnv_fromUChars(UConverter* converter, char* target, int32_t capacity, const UChar* source,
                                         int32_t length, UErrorCode* error) {
    return Icu().ucnv_fromUChars(converter, target, capacity, source, length, error);
}

// `target` and `source` are passed as the caller's own pointers, not copies: ICU advances them,
// and the caller reads from them how far the conversion got before it continues with the next
// piece.
U_CAPI void U_EXPORT2 ucnv_fromUnicode(UConverter* converter, char** target, const char* targetLimit,
                                       const UChar** source, const UChar* sourceLimit, int32_t* offsets, UBool flush,
                                       UErrorCode* error) {
    Icu().ucnv_fromUnicode(converter, target, targetLimit, source, sourceLimit, offsets, flush, error);
}

U_CAPI int8_t U_EXPORT2 ucnv_getMaxCharSize(const UConverter* converter) {
    return Icu().ucnv_getMaxCharSize(converter);
}
U_CAPI int8_t U_EXPORT2 ucnv_getMinCharSize(const UConverter* converter) {
    return Icu().ucnv_getMinCharSize(converter);
}

// The converter belongs to the loaded library and must go back to it through ucnv_close, which
// reaches the same table.
U_CAPI UConverter* U_EXPORT2 ucnv_open(const char* name, UErrorCode* error) { return Icu().ucnv_open(name, error); }
U_CAPI UConverter* U_EXPORT2 ucnv_openU(const UChar* name, UErrorCode* error) { return Icu().ucnv_openU(name, error); }

U_CAPI void U_EXPORT2 ucnv_setFromUCallBack(UConverter* converter, UConverterFromUCallback newAction,
                                            const void* newContext, UConverterFromUCallback* oldAction,
                                            const void** oldContext, UErrorCode* error) {
    // The new callback is translated before the call, the old one after it. The contexts need no
    // translation, being opaque to both sides.
    Icu().ucnv_setFromUCallBack(converter, ostrel::binding::ToLibrary(newAction), newContext, oldAction, oldContext,
                                error);
    // `oldAction` is null when the caller does not want the previous callback.
    if (oldAction) *oldAction = ostrel::binding::FromLibrary(*oldAction);
}

U_CAPI int32_t U_EXPORT2 ucnv_toUChars(UConverter* converter, UChar* target, int32_t capacity, const char* source,
                                       int32_t length, UErrorCode* error) {
    return Icu().ucnv_toUChars(converter, target, capacity, source, length, error);
}

U_CAPI void U_EXPORT2 ucnv_toUnicode(UConverter* converter, UChar** target, const UChar* targetLimit,
                                     const char** source, const char* sourceLimit, int32_t* offsets, UBool flush,
                                     UErrorCode* error) {
    Icu().ucnv_toUnicode(converter, target, targetLimit, source, sourceLimit, offsets, flush, error);
}

U_CAPI void U_EXPORT2 uset_close(USet* set) { Icu().uset_close(set); }

U_CAPI UBool U_EXPORT2 uset_getSerializedRange(const USerializedSet* set, int32_t index, UChar32* start, UChar32* end) {
    return Icu().uset_getSerializedRange(set, index, start, end);
}

U_CAPI int32_t U_EXPORT2 uset_getSerializedRangeCount(const USerializedSet* set) {
    return Icu().uset_getSerializedRangeCount(set);
}

// The caller provides the USerializedSet, so its layout must be the library's; the version in
// kSoname ensures that. The set refers to `source` without copying it, so the array must outlive
// the set.
U_CAPI UBool U_EXPORT2 uset_getSerializedSet(USerializedSet* set, const uint16_t* source, int32_t length) {
    return Icu().uset_getSerializedSet(set, source, length);
}

U_CAPI USet* U_EXPORT2 uset_openPatternOptions(const UChar* pattern, int32_t length, uint32_t options,
                                               UErrorCode* error) {
    return Icu().uset_openPatternOptions(pattern, length, options, error);
}

// `capacity` and the result count 16-bit units, not bytes.
U_CAPI int32_t U_EXPORT2 uset_serialize(const USet* set, uint16_t* target, int32_t capacity, UErrorCode* error) {
    return Icu().uset_serialize(set, target, capacity, error);
}

U_CAPI void U_EXPORT2 uset_setSerializedToOne(USerializedSet* set, UChar32 c) { Icu().uset_setSerializedToOne(set, c); }
