/*
 * Throws a ParseStop to end a parse and, where a failure is caught, turns it into a status and
 * text by rethrowing it and sorting it by type.
 */
#include "ParseStop.h"

#include <new>

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

#include "com/WideText.h"
#include "ErrorCodes.h"

namespace ostrel::binding {

void Refuse(HRESULT code, const std::string& description) { throw ParseStop{code, ToWide(description)}; }

ParseStop StopForCurrentFailure(std::u16string_view outOfMemoryText) {
    try {
        throw;
    } catch (ParseStop& stop) {
        return std::move(stop);
    } catch (const xercesc::OutOfMemoryException&) {
        return {codes::kOutOfMemory, std::u16string(outOfMemoryText)};
    } catch (const std::bad_alloc&) {
        return {codes::kOutOfMemory, std::u16string(outOfMemoryText)};
    } catch (const xercesc::XMLException& e) {
        // Only the low 12 bits of the parser's code are added to the base, so 0x1234 would give an
        // offset of 0x234.
        return {codes::kParserExceptionBase + static_cast<HRESULT>(e.getCode() & 0xFFF),
                e.getMessage() ? std::u16string(e.getMessage()) : u"unknown parser failure"};
    }
}

}  // namespace ostrel::binding
