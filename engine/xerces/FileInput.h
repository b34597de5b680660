// Local files as parser input: locations are resolved to paths without the
// parser's locale-dependent path handling, only regular files are opened,
// never anything over a network, and the file is read in large blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>

#include "../ReadableFile.h"
#include "../com/ComTypes.h"

namespace ostrel::xerces {

// Whether a location names a resource on another machine (scheme://...).
bool IsRemoteLocation(std::string_view location);

// The local path of `location`, relative ones taken against the folder of
// `base` (itself a path or file: URL; empty means the working folder).
std::string LocalPathOf(std::string_view location, std::string_view base = {});

// Why a file could not be opened, in words that name it.
struct OpenFailure {
    HRESULT code = S_OK;
    std::string description;
};

// Opens `path` for reading. A folder, FIFO, device or socket is refused
// without blocking. On failure `failure` says why.
OpenedFile OpenRegularFile(const std::string& path, OpenFailure& failure);

// Input from an opened file; the stream it makes reads the descriptor.
class FileInputSource final : public xercesc::InputSource {
public:
    FileInputSource(OpenedFile file, std::u16string_view systemId);
    xercesc::BinInputStream* makeStream() const override;

private:
    mutable OpenedFile file_;
};

}  // namespace ostrel::xerces
