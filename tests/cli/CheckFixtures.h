// A scratch folder holding the shipped examples and a few files of our
// own, for running ostrel-check on real documents.
#pragma once

#include <string>
#include <string_view>

#include "TestFiles.h"

namespace ostrel::test {

// In the folder:
//   FileMapping.xsd, valid.xml, invalid.xml, malformed.xml  the examples
//   warned.xml   valid, with two parser warnings (lines 4 and 5)
//   broken.xsd   a schema that cannot be loaded (an unknown type)
class CheckFixtures {
public:
    CheckFixtures();

    std::string Path(std::string_view name) const { return dir_.PathOf(name); }
    const std::string& Folder() const { return folder_; }
    std::string Write(std::string_view name, std::string_view content) const { return dir_.Write(name, content); }

private:
    ScratchDir dir_;
    std::string folder_;
};

// The text of a shipped example.
std::string ExampleText(std::string_view name);

}  // namespace ostrel::test
