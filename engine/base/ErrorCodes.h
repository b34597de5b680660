// The codes that error reports and failed calls carry. They are negative,
// status-shaped values: a base for each source of problems plus the
// parser's own number for the problem within it.
//
//   code             source                         number part
//   0xC00C1000 + n   well-formedness and DTD rules   the parser's XML error n
//   0xC00C2000 + n   schema validity rules           the parser's validity error n
//   0xC00C3000 + n   parser exceptions               the parser's exception n
//   0xC00C4001       a file or resource that cannot be opened
//   0xC00C4002       a remote resource (never fetched)
//   0xC00C4003       an entity whose expansion exceeds its size limit
//   0xC00C4004       entity expansions exceed the document's total limit
//   0xC00C4005       a handler stopped the parse with a failure status
//   0xC00C4006       the parse ran out of memory
//   0xC00C4007       a path that does not name a regular file
//   0xC00C4008       a schema that cannot be loaded
//   0xC00C4009       a feature or property the reader does not know
//   0xC00C400A       a document nested deeper than the parser allows
//   0xC00C400B       a schema with an occurrence bound the parser cannot hold
//   0xC00C400C       a file that could not be read to its end
//   0xC00C400D       a parse that needs more memory than its budget
//   0xC00C400E       a parse stopped because its run was cancelled
//   0xC00C400F       any other failure inside the parser
//   0xC00C4010       an external entity that is not read
//   0xC00C4011       a schema document left out of the schema set (a warning)
//   0xC00C4012       errors found after a run's message list was full
//   0xC00C5000 + n   a parse's document that cannot be opened   the system's
//                    error number n (EISDIR for a folder, 0 for a path that
//                    names no regular file: a FIFO, a device)
#pragma once

#include <cstdint>

#include "com/ComTypes.h"

namespace ostrel::codes {

constexpr HRESULT kWellFormednessBase = MakeStatus(0xC00C1000);
constexpr HRESULT kValidityBase = MakeStatus(0xC00C2000);
constexpr HRESULT kParserExceptionBase = MakeStatus(0xC00C3000);

constexpr HRESULT kCannotOpen = MakeStatus(0xC00C4001);
constexpr HRESULT kRemoteRefused = MakeStatus(0xC00C4002);
constexpr HRESULT kEntityTooLarge = MakeStatus(0xC00C4003);
constexpr HRESULT kExpansionLimit = MakeStatus(0xC00C4004);
constexpr HRESULT kHandlerStopped = MakeStatus(0xC00C4005);
constexpr HRESULT kOutOfMemory = MakeStatus(0xC00C4006);
constexpr HRESULT kNotRegularFile = MakeStatus(0xC00C4007);
constexpr HRESULT kSchemaNotLoaded = MakeStatus(0xC00C4008);
constexpr HRESULT kUnknownName = MakeStatus(0xC00C4009);
constexpr HRESULT kTooDeep = MakeStatus(0xC00C400A);
constexpr HRESULT kBoundsTooLarge = MakeStatus(0xC00C400B);
constexpr HRESULT kReadFailed = MakeStatus(0xC00C400C);
constexpr HRESULT kMemoryBudget = MakeStatus(0xC00C400D);
constexpr HRESULT kCancelled = MakeStatus(0xC00C400E);
constexpr HRESULT kInternal = MakeStatus(0xC00C400F);
constexpr HRESULT kEntityNotRead = MakeStatus(0xC00C4010);
constexpr HRESULT kDocumentLeftOut = MakeStatus(0xC00C4011);
constexpr HRESULT kMessagesUnrecorded = MakeStatus(0xC00C4012);

constexpr HRESULT kDocumentNotOpenedBase = MakeStatus(0xC00C5000);
// The number part holds error numbers up to this one.
constexpr int kMostOpenErrorNumber = 0xFFF;

constexpr HRESULT DocumentNotOpened(int error) {
    return kDocumentNotOpenedBase + (error > 0 && error <= kMostOpenErrorNumber ? error : 0);
}

}  // namespace ostrel::codes
