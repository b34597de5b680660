/*
 * Runs one SAX parser over a named document, either plainly or against a schema, and turns
 * failures into a false result plus a recorded reason. Validate loads the schema into the cache,
 * points the parser at the validator's handlers, calls Parse and then puts the default handlers
 * back. Parse sets the limits and the observer, reads FileName and sorts the outcome into success,
 * cancellation or failure. Both catch failures through TrappedFailureOf, keep them in LastFailure
 * and report them through DoParseError, so callers read the members after the call.
 */
#include "uXMLFileReader.h"

#include "com/ErrorInfo.h"
#include "com/FailureTrap.h"
#include "MessageBox.h"
#include "com/WideText.h"
#include "MemoryBudget.h"

namespace {

// Clears the flag on every way out of the scope, an exception included.
struct ResetOnExit {
    bool& flag;
    ~ResetOnExit() { flag = false; }
};

}  // namespace

// The handlers must exist before AttachDefaultHandlers passes their pointers to the parser.
TXMLFileReader::TXMLFileReader() {
    SAXReader = CreateSAXXMLReader60();
    ContentHandler = ComPtr<TSAXContentHandler>(new TSAXContentHandler());
    ContentHandler->OnStartElement = NotifyCallback::Bind<&TXMLFileReader::DoStartElement>(this);
    ContentHandler->OnEndElement = NotifyCallback::Bind<&TXMLFileReader::DoEndElement>(this);
    ErrorHandler = ComPtr<TSAXErrorHandler>(new TSAXErrorHandler());
    AttachDefaultHandlers();
    SchemaCache = CreateXMLSchemaCache60();
    Validator = std::make_unique<TSAXValidator>();
    Validator->OnStartElement = NotifyCallback::Bind<&TXMLFileReader::DoValidateElement>(this);
    FreshReader = true;
}

TXMLFileReader::~TXMLFileReader() {
    // A parser that could not be rebuilt is missing: nothing to detach from.
    if (SAXReader) SAXReader->putref_contentHandler(nullptr);
    ContentHandler.reset();
    if (SAXReader) SAXReader->putref_errorHandler(nullptr);
    ErrorHandler.reset();
    SAXReader.reset();
    SchemaCache.reset();
    Validator.reset();
}

IVBSAXXMLReader& TXMLFileReader::Parser() const {
    if (!SAXReader) throw Exception("No SAX parser: it could not be created for this run");
    return *SAXReader.get();
}

void TXMLFileReader::AttachDefaultHandlers() {
    OleCheck(Parser().putref_contentHandler(ContentHandler.get()));
    OleCheck(Parser().putref_errorHandler(ErrorHandler.get()));
}

// When creation throws, SAXReader stays null: Parser() then throws instead of dereferencing it,
// and a later call here skips the detaching and tries creation again.
void TXMLFileReader::ReplaceParser() {
    if (SAXReader) {
        OleCheck(SAXReader->putref_contentHandler(nullptr));
        OleCheck(SAXReader->putref_errorHandler(nullptr));
        SAXReader.reset();
    }
    SAXReader = CreateSAXXMLReader60();
    AttachDefaultHandlers();
}

void TXMLFileReader::UseCatalogs(ostrel::LoadedCatalogs Catalogs) {
    OleCheck(OstrelSide(*SchemaCache.get())->useCatalogs(std::move(Catalogs)));
}

bool TXMLFileReader::Validate(std::string_view SchemaPath) {
    bool Result = false;
    ContentHandler->LastError.clear();
    LastFailure.reset();
    Validating = true;
    // Held to the end of the function, so DoParseError below still sees Validating as true and can
    // show the validator's messages.
    ResetOnExit validating{Validating};
    auto failure = TrappedFailureOf([&] {
        if (!FreshReader) ReplaceParser();
        RunValidation(SchemaPath, Result);
    });
    if (failure) {
        LastFailure = std::move(failure);
        DoParseError(Exception(LastFailure->Message));
    }
    return Result;
}

// Result takes the verdict as soon as it is read, so that a failure while
// restoring the parser afterwards does not lose it.
void TXMLFileReader::RunValidation(std::string_view SchemaPath, bool& Result) {
    // Set before the schema is added, so that the limit is already in place while it loads. Zero
    // is passed on here too, whereas Parse leaves the parser's memory property alone at zero.
    OleCheck(OstrelSide(*SchemaCache.get())->useMemoryLimit(MaxMemory));
    OleCheck(SchemaCache->add(u"", Variant::FromText(ToWide(SchemaPath))));
    OleCheck(Parser().putFeature(kFeatureSchemaValidation, VARIANT_TRUE));
    OleCheck(Parser().putFeature(kFeatureExhaustiveErrors, VARIANT_TRUE));
    try {
        OleCheck(Parser().putProperty(kPropertySchemas, Variant::FromObject(SchemaCache.get())));
        OleCheck(Parser().putref_contentHandler(Validator->ContentFace()));
        OleCheck(Parser().putref_errorHandler(Validator->ErrorFace()));
        // A parse that ended early judged only part of the document.
        const bool finished = Parse();
        // Parse reports its own failures and returns false instead of throwing, so a validator
        // that met no error before the parse stopped still yields false here.
        Result = finished && Validator->IsValid;
    } catch (...) {
        RestoreAfterValidation();
        throw;
    }
    RestoreAfterValidation();
}

void TXMLFileReader::RestoreAfterValidation() {
    OleCheck(Parser().putFeature(kFeatureSchemaValidation, VARIANT_FALSE));
    OleCheck(Parser().putFeature(kFeatureExhaustiveErrors, VARIANT_FALSE));
    AttachDefaultHandlers();
}

bool TXMLFileReader::Parse() {
    bool Result = false;
    // A hook's message belongs to the parse it failed in.
    ContentHandler->LastError.clear();
    DocumentUnread = false;
    Cancelled = false;
    LastFailure.reset();
    auto failure = TrappedFailureOf([&] {
        // The properties are set inside the trap, so a refused one ends as a failed parse, with
        // DocumentUnread and Cancelled both still false.
        if (MaxMemory > 0) OleCheck(Parser().putProperty(kPropertyMaxMemory, Variant::FromNumber(MaxMemory)));
        OleCheck(Parser().putProperty(kPropertyMaxDepth, Variant::FromNumber(Bounds.depth)));
        OleCheck(Parser().putProperty(kPropertyMaxExpansion, Variant::FromNumber(Bounds.expansion)));
        // Put every time: a replaced parser must not miss it, nor keep an old one.
        OleCheck(Parser().putProperty(kPropertyRunObserver,
                                      RunObserver ? Variant::FromObject(RunObserver.get()) : Variant()));
        const HRESULT status = Parser().parseURL(ToWide(FileName));
        // Recorded before OleCheck can throw, so the flag outlives the failure and tells an unread
        // document from one that was read and rejected.
        DocumentUnread = !FileName.empty() && IsUnreadDocument(status);
        Cancelled = IsCancelledParse(status);
        // Cancellation gives false with Cancelled set, but no LastFailure and no report. The
        // return leaves just the lambda.
        if (Cancelled) {
            ClearErrorInfo();
            return;
        }
        if (FAILED(status) && FileName.empty()) {
            // Nothing was named: the failure is dropped unheard, so it
            // is not raised at all (a batch makes one such call per file).
            ClearErrorInfo();
            return;
        }
        OleCheck(status);
        Result = true;
    });
    // With an empty FileName even a refused property is dropped: the result is false and
    // LastFailure stays empty.
    if (failure && !FileName.empty()) {
        LastFailure = std::move(failure);
        DoParseError(Exception(LastFailure->Message));
    }
    return Result;
}

void TXMLFileReader::DoStartElement(TSender) {}
void TXMLFileReader::DoValidateElement(TSender) {}
void TXMLFileReader::DoEndElement(TSender) {}

void TXMLFileReader::DoParseError(const Exception& E) {
    // This text marks a deliberate stop, so nothing is shown or reported, though the caller has
    // already stored it in LastFailure.
    if (E.Message() == kFinishedParsing) return;
    // With "Bad tag" and an empty LastError the text is "Bad tag - ": the separator stays.
    const std::string Text = E.Message() + " - " + ContentHandler->LastError;
    if (!Silent) {
        const bool hasMessages = Validating && Validator->Messages && Validator->Messages->Count() > 0;
        ShowMessage(hasMessages ? Validator->Messages->Text() : Text);
    }
    // The handler gets Text even when Silent is set or the message list was shown in its place.
    ErrorHandler->ReportError(Text);
}

std::uint64_t DefaultMaxMemory() { return ostrel::DefaultMemoryLimit(); }
