// The SAX reader: parses one document at a time on the calling thread and
// calls its content and error handlers as it goes.
#pragma once

#include <cstdint>
#include <string>

#include "MSXML6_TLB.h"
#include "ParseBounds.h"
#include "com/RefCounted.h"
#include "SchemaCache.h"

namespace ostrel::binding {

// The destructor is protected, so a reader is created on the heap and ends with its last Release.
// Settings persist from one parse to the next until they are changed.
class SAXXMLReader60 final : public RefCounted<IVBSAXXMLReader> {
public:
    SAXXMLReader60();

    HRESULT getFeature(WideView name, VARIANT_BOOL* value) override;
    HRESULT putFeature(WideView name, VARIANT_BOOL value) override;
    HRESULT putProperty(WideView name, const Variant& value) override;
    HRESULT get_contentHandler(IVBSAXContentHandler** handler) override;
    HRESULT putref_contentHandler(IVBSAXContentHandler* handler) override;
    HRESULT get_errorHandler(IVBSAXErrorHandler** handler) override;
    HRESULT putref_errorHandler(IVBSAXErrorHandler* handler) override;
    HRESULT parseURL(WideView url) override;

protected:
    ~SAXXMLReader60() override;
    const IID& OwnInterface() const override { return IID_IVBSAXXMLReader; }
    bool ServesDispatch() const override { return true; }

private:
    // Points into this reader, or is null when no feature has that name.
    bool* FeatureSlot(WideView name);
    struct NumberProperty {
        std::uint64_t* slot = nullptr;  // null: no such property
        const char* unit = "";
    };
    NumberProperty NumberSlot(WideView name);
    HRESULT Parse(const std::string& location);
    HRESULT PutObserver(const Variant& value);

    // In bytes and, once set through putProperty, above 0.
    std::uint64_t memoryLimit_;
    ParseBounds bounds_;
    // Without this, a cache's schemas are still handed to the parser, but the document is not
    // validated and the kept parser is not used.
    bool schemaValidation_ = false;
    bool exhaustiveErrors_ = false;
    ComPtr<IDispatch> schemas_;
    // Null when nobody watches the run; otherwise it is also asked during a parse whether to stop.
    ComPtr<IRunObserver> observer_;
    ComPtr<IVBSAXContentHandler> contentHandler_;
    ComPtr<IVBSAXErrorHandler> errorHandler_;
};

}  // namespace ostrel::binding
