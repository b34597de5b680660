#include "raw_parser.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace ostrel::bench {

using xercesc::XMLUni;

RawParser::RawParser(xercesc::XMLGrammarPool* pool, const RawSettings& settings)
    : reader_(std::make_unique<xercesc::SAX2XMLReaderImpl>(
          settings.memory ? settings.memory : xercesc::XMLPlatformUtils::fgMemoryManager, pool)) {
    ApplyValidation(settings.validate);
    ApplySafety();
    if (settings.inputBufferSize > 0) reader_->setInputBufferSize(settings.inputBufferSize);
}

// The engine's list: schema validation always on when validating, every
// check on, and only the grammar loaded beforehand is used.
void RawParser::ApplyValidation(bool validate) {
    reader_->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    reader_->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, false);
    reader_->setFeature(XMLUni::fgXercesSchema, validate);
    reader_->setFeature(XMLUni::fgSAX2CoreValidation, validate);
    reader_->setFeature(XMLUni::fgXercesDynamic, false);
    if (!validate) return;
    reader_->setFeature(XMLUni::fgXercesSchemaFullChecking, true);
    reader_->setFeature(XMLUni::fgXercesIdentityConstraintChecking, true);
    reader_->setFeature(XMLUni::fgXercesHandleMultipleImports, true);
    reader_->setFeature(XMLUni::fgXercesUseCachedGrammarInParse, true);
    reader_->setFeature(XMLUni::fgXercesCacheGrammarFromParse, false);
    reader_->setFeature(XMLUni::fgXercesLoadSchema, false);
}

// No external DTD, no DTD validation, no default entity resolution, and
// the same bound on entity expansion.
void RawParser::ApplySafety() {
    reader_->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    reader_->setFeature(XMLUni::fgXercesSkipDTDValidation, true);
    reader_->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    security_.setEntityExpansionLimit(kEntityReferenceLimit);
    reader_->setProperty(XMLUni::fgXercesSecurityManager, &security_);
}

}  // namespace ostrel::bench
