#include "CheckFixtures.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ostrel::test {
namespace {

// A duplicate attribute declaration and an attribute list for an element the
// internal subset never declares: the parser warns twice and carries on.
constexpr std::string_view kWarned = R"(<?xml version="1.0"?>
<!DOCTYPE FileMapping [
<!ATTLIST FileMapping note CDATA #IMPLIED>
<!ATTLIST FileMapping note CDATA #IMPLIED>
]>
<FileMapping version="1.0">
  <Mapping id="conf"><Source>a.conf</Source><Target>etc/a.conf</Target></Mapping>
</FileMapping>
)";

constexpr std::string_view kBrokenSchema = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="FileMapping" type="NoSuchType"/>
</xs:schema>
)";

}  // namespace

std::string ExampleText(std::string_view name) {
    std::ifstream in(Example(name), std::ios::binary);
    if (!in) throw std::runtime_error("no example " + std::string(name));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

CheckFixtures::CheckFixtures() : folder_(dir_.path().string()) {
    for (const char* name : {"FileMapping.xsd", "valid.xml", "invalid.xml", "malformed.xml"})
        dir_.Write(name, ExampleText(name));
    dir_.Write("warned.xml", kWarned);
    dir_.Write("broken.xsd", kBrokenSchema);
}

}  // namespace ostrel::test
