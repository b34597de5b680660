/*
 * Sets up a SAX reader with recording handlers and turns the status of each call into a result
 * with its error text. The schema cache is handed to the reader only in a validating parse, so
 * schemas are added before that.
 */
#include "ParserRig.h"

#include "com/WideText.h"

namespace ostrel::test {

ParseResult Outcome(HRESULT status) {
    ParseResult result{status, {}};
    std::u16string description;
    // A success leaves the description empty.
    if (FAILED(status) && TakeErrorDescription(description)) result.description = ToNarrow(description);
    return result;
}

ParserRig::ParserRig()
    : reader(CreateSAXXMLReader60()),
      cache(CreateXMLSchemaCache60()),
      content(new RecordingContentHandler()),
      errors(new RecordingErrorHandler()) {
    reader->putref_contentHandler(content.get());
    reader->putref_errorHandler(errors.get());
}

ParseResult ParserRig::AddSchema(const std::string& path, std::u16string_view namespaceURI) {
    return Outcome(cache->add(namespaceURI, Variant::FromText(ToWide(path))));
}

ParseResult ParserRig::Parse(const std::string& path, bool validate, bool exhaustive) {
    // Both features are set on each parse, so one call's choice does not carry over to the next.
    reader->putFeature(kFeatureSchemaValidation, validate ? VARIANT_TRUE : VARIANT_FALSE);
    reader->putFeature(kFeatureExhaustiveErrors, exhaustive ? VARIANT_TRUE : VARIANT_FALSE);
    if (validate) reader->putProperty(kPropertySchemas, Variant::FromObject(cache.get()));
    return Outcome(reader->parseURL(ToWide(path)));
}

}  // namespace ostrel::test
