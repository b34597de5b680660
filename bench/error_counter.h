// The yardstick's only handler: it counts the parser's reports and does
// nothing with any content event.
#pragma once

#include <cstddef>

#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>

namespace ostrel::bench {

class ErrorCounter final : public xercesc::DefaultHandler {
public:
    void warning(const xercesc::SAXParseException&) override { ++warnings_; }
    void error(const xercesc::SAXParseException&) override { ++errors_; }
    void fatalError(const xercesc::SAXParseException&) override { ++fatal_; }

    std::size_t Warnings() const { return warnings_; }
    std::size_t Errors() const { return errors_; }
    std::size_t Fatal() const { return fatal_; }

private:
    std::size_t warnings_ = 0;
    std::size_t errors_ = 0;
    std::size_t fatal_ = 0;
};

}  // namespace ostrel::bench
