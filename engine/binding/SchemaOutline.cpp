/*
 * Parses schema documents without validating them and records the particles of their complex types
 * and named groups, with the bounds as written. ReadSchemaOutline works through a stack of
 * documents; the parser sends each one's elements to OutlineBuilder, which fills the shared
 * outline and collects the references that put further local documents on the stack. Particles and
 * models sit in flat vectors and point to each other by index, so they stay valid as the vectors
 * grow. A limit gone beyond, a cancel or a lack of memory is noted once as the outline's breach,
 * and the reading ends there. Other failures keep what was read so far.
 */
#include "SchemaOutline.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>

#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

#include "com/WideText.h"
#include "CatalogSet.h"
#include "ErrorCodes.h"
#include "FileInput.h"
#include "Locations.h"
#include "MemoryBudget.h"
#include "ParseStop.h"
#include "PooledMemory.h"
#include "ReportingParser.h"
#include "SchemaReferenceTarget.h"
#include "XmlList.h"

namespace ostrel::binding {
namespace {

constexpr std::u16string_view kSchemaNamespace = u"http://www.w3.org/2001/XMLSchema";

// The result is a view into `text`, so it lives no longer than the text does. For " 12 " the first
// non-blank is at 1 and the last at 2, which gives a length of 2.
std::u16string_view Trimmed(std::u16string_view text) {
    constexpr std::u16string_view kBlanks = u" \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::u16string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A bound as written: digits (as large as they come, saturated), or
// "unbounded" for maxOccurs. Anything else keeps the default, and the
// schema's load reports it.
void ReadBound(const XMLCh* written, bool isMax, std::uint64_t& bound, std::string& text) {
    // Each early return leaves `bound` and `text` as the caller set them, so an attribute that is
    // absent, blank or malformed counts as 1 with no text to show.
    if (!written) return;
    const std::u16string_view value = Trimmed(written);
    if (value.empty()) return;
    // A minOccurs of "unbounded" does not match here and is turned down by the digit loop below,
    // so it keeps the default.
    if (isMax && value == u"unbounded") {
        bound = Occurs::kUnbounded;
        text = "unbounded";
        return;
    }
    std::uint64_t number = 0;
    for (char16_t c : value) {
        if (c < u'0' || c > u'9') return;
        const std::uint64_t digit = c - u'0';
        // The test comes before the multiplication, so the number cannot wrap. It stops at
        // kUnbounded - 1, which keeps a huge written number apart from "unbounded":
        // 18446744073709551615 equals kUnbounded, and its last digit 5 finds 1844674407370955161 >
        // 1844674407370955160 and so saturates. Once there, further digits leave it unchanged, but
        // a later non-digit still rejects the whole value.
        number = number > (Occurs::kUnbounded - 1 - digit) / 10 ? Occurs::kUnbounded - 1 : number * 10 + digit;
    }
    bound = number;
    text = ToNarrow(value);
}

// "tns:address" gives "address". The prefix is dropped without being resolved, so equal local
// names from different namespaces look the same in the outline.
std::string LocalName(const XMLCh* qualified) {
    if (!qualified) return {};
    const std::u16string_view name = Trimmed(qualified);
    const std::size_t colon = name.rfind(u':');
    return ToNarrow(colon == std::u16string_view::npos ? name : name.substr(colon + 1));
}

// The distinct namespaces a wildcard's namespace attribute lists; 1 for
// none, "##any" or "##other", which the parser builds as one wildcard.
std::uint64_t NamespacesListed(const XMLCh* written) {
    if (!written) return 1;
    // A set, so that a namespace listed twice counts once: "urn:a urn:b urn:a" gives 2. A blank
    // list gives 1 through the max below, never 0.
    std::set<std::u16string_view> listed;
    ForEachListItem(written, [&](std::u16string_view item) {
        listed.insert(item);
        return true;
    });
    return std::max<std::uint64_t>(listed.size(), 1);
}

// An absent attribute and a blank one both give an empty string; code that must tell them apart
// asks getValue itself.
std::string Attribute(const xercesc::Attributes& attributes, const char16_t* name) {
    const XMLCh* value = attributes.getValue(name);
    return value ? ToNarrow(Trimmed(value)) : std::string();
}

// Builds the outline of one document at a time; the parser tells it of
// the elements in the schema namespace and it keeps their particles.
class OutlineBuilder final : public xercesc::DefaultHandler {
public:
    // A null pointer and an empty function both become null here, so that AskCancel can call the
    // hook after a single test.
    OutlineBuilder(SchemaOutline& outline, MemoryBudget* budget, const std::function<bool()>* cancelRequested)
        : outline_(outline),
          budget_(budget),
          cancelRequested_(cancelRequested && *cancelRequested ? cancelRequested : nullptr) {}
    // Gives back what Charge took. The builder is a local of ReadSchemaOutline, so the outline is
    // no longer counted once that returns it.
    ~OutlineBuilder() override {
        if (budget_) budget_->Give(charged_);
    }
    // A copy would give the same charged bytes back a second time.
    OutlineBuilder(const OutlineBuilder&) = delete;
    OutlineBuilder& operator=(const OutlineBuilder&) = delete;

    // Must be called before each document: a parse that broke off leaves its open elements on the
    // stacks. The outline, the charged bytes and the count towards the next cancel question carry
    // on across documents.
    void Begin(std::size_t document) {
        document_ = document;
        frames_.clear();
        particleStack_.clear();
        modelStack_.clear();
        elementNames_.clear();
        references_.clear();
    }
    const std::vector<SchemaReference>& References() const { return references_; }

    void setDocumentLocator(const xercesc::Locator* const locator) override { locator_ = locator; }

    // Elements outside the schema namespace push an empty frame too, so that endElement can pop
    // one frame per end tag without looking at names. An element's own name is pushed after Open,
    // ready for an anonymous type nested in it.
    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const,
                      const xercesc::Attributes& attributes) override {
        AskCancel();
        Frame frame;
        if (uri && kSchemaNamespace == uri) {
            const std::u16string_view name(localname);
            frame = Open(name, attributes);
            if (name == u"element") {
                elementNames_.push_back(Attribute(attributes, u"name"));
                frame.element = true;
            }
        }
        frames_.push_back(frame);
    }

    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {
        if (frames_.empty()) return;
        const Frame frame = frames_.back();
        frames_.pop_back();
        if (frame.particle) particleStack_.pop_back();
        if (frame.model) modelStack_.pop_back();
        if (frame.element) elementNames_.pop_back();
    }

private:
    // Which of the stacks an open element pushed to, and so which ones its end tag has to pop.
    struct Frame {
        bool particle = false;
        bool model = false;
        bool element = false;
    };
    struct OpenModel {
        std::size_t index;
        std::size_t particleBase;  // particles below this belong to outer models
    };

    Frame Open(std::u16string_view name, const xercesc::Attributes& attributes) {
        if (name == u"include" || name == u"import" || name == u"redefine") {
            SchemaReference reference{Attribute(attributes, u"schemaLocation"), {}};
            if (name == u"import") reference.space = Attribute(attributes, u"namespace");
            // An import with only a namespace is kept as well, since a reference is resolved from
            // both. An include with no location names nothing and is dropped.
            if (!reference.location.empty() || !reference.space.empty()) references_.push_back(std::move(reference));
            return {};
        }
        if (name == u"complexType") return BeginModel(false, attributes);
        if (name == u"group") {
            // With a ref inside a model, the group is a use of a named group and becomes a
            // particle. Otherwise it is a definition and opens a model of its own.
            if (InModel() && attributes.getValue(u"ref"))
                return {AddParticle(Particle::Kind::GroupReference, attributes), false};
            return BeginModel(true, attributes);
        }
        if (name == u"extension" && InModel()) {
            // Belongs to the innermost open model, so an extension in a nested anonymous type does
            // not touch the type around it.
            outline_.models[modelStack_.back().index].baseName = LocalName(attributes.getValue(u"base"));
            return {};
        }
        if (!InModel()) return {};
        if (name == u"sequence") return {AddParticle(Particle::Kind::Sequence, attributes), false};
        if (name == u"choice") return {AddParticle(Particle::Kind::Choice, attributes), false};
        if (name == u"all") return {AddParticle(Particle::Kind::All, attributes), false};
        // Elements and wildcards count only directly inside a sequence, choice or all of the
        // current model. A global element is thus no particle, though its name is still kept for
        // the anonymous type it may hold.
        if (InGroup() && name == u"element") return {AddParticle(Particle::Kind::Element, attributes), false};
        if (InGroup() && name == u"any") return {AddParticle(Particle::Kind::Wildcard, attributes), false};
        return {};
    }

    bool InModel() const { return !modelStack_.empty(); }
    // The size test comes first: without it, the top of the stack could be a particle of an outer
    // model, or the stack could be empty.
    bool InGroup() const {
        return InModel() && particleStack_.size() > modelStack_.back().particleBase &&
               outline_.particles[particleStack_.back()].IsGroup();
    }

    Frame BeginModel(bool isGroup, const xercesc::Attributes& attributes) {
        ContentModel model;
        model.isGroup = isGroup;
        model.name = Attribute(attributes, u"name");
        // Only an anonymous complex type gets an owner, the nearest open xs:element. That name is
        // empty when the element is itself only a ref.
        if (!isGroup && model.name.empty() && !elementNames_.empty()) model.owner = elementNames_.back();
        Charge(sizeof(ContentModel) + model.name.size() + model.owner.size());
        outline_.models.push_back(std::move(model));
        // The current stack height becomes the new model's base. For an anonymous type in an
        // element of a sequence, the stack holds the sequence and the element, so the base is 2,
        // and the type's own particles start a new tree instead of becoming children of that
        // element.
        modelStack_.push_back({outline_.models.size() - 1, particleStack_.size()});
        return {false, true};
    }

    // Returns true so that the caller's frame notes the pushed particle, which endElement then
    // pops.
    bool AddParticle(Particle::Kind kind, const xercesc::Attributes& attributes) {
        Particle particle{kind, {}, {}, document_, Line(), Column(), {}};
        ReadBound(attributes.getValue(u"minOccurs"), false, particle.occurs.min, particle.occurs.minText);
        ReadBound(attributes.getValue(u"maxOccurs"), true, particle.occurs.max, particle.occurs.maxText);
        if (kind == Particle::Kind::Element) {
            particle.name = Attribute(attributes, u"name");
            if (particle.name.empty()) particle.name = LocalName(attributes.getValue(u"ref"));
        } else if (kind == Particle::Kind::GroupReference) {
            particle.name = LocalName(attributes.getValue(u"ref"));
        } else if (kind == Particle::Kind::Wildcard) {
            particle.alternatives = NamespacesListed(attributes.getValue(u"namespace"));
        }
        // Charged before the particle is stored, so a refusal adds nothing to the outline. The
        // extra size_t stands for its index in a parent's children.
        Charge(sizeof(Particle) + sizeof(std::size_t) + particle.name.size() + particle.occurs.minText.size() +
               particle.occurs.maxText.size());
        const std::size_t index = outline_.particles.size();
        outline_.particles.push_back(std::move(particle));
        // The nearest open particle of the same model becomes the parent. With none open, the
        // particle is the model's top, unless it already has one: the first stays, and a later one
        // is stored but not linked.
        if (particleStack_.size() > modelStack_.back().particleBase)
            outline_.particles[particleStack_.back()].children.push_back(index);
        else if (ContentModel& model = outline_.models[modelStack_.back().index]; model.top == ContentModel::kNone)
            model.top = index;
        particleStack_.push_back(index);
        return true;
    }

    // The outline is counted against the load's budget: a schema document
    // of millions of particles would make it as large as the grammar.
    void Charge(std::size_t bytes) {
        if (!budget_) return;
        // Only bytes the budget granted are added up, because the destructor gives back exactly
        // that sum.
        if (budget_->Take(bytes)) {
            charged_ += bytes;
            return;
        }
        // The breach is set before the throw, because ReadOne catches ParseStop without looking at
        // its code.
        if (!outline_.breach)
            outline_.breach = LimitBreach{codes::kMemoryBudget, budget_->OverrunText("it needs", "load"), document_,
                                          Line(), Column()};
        throw ParseStop{codes::kMemoryBudget, {}};
    }

    // Reading a document takes few blocks of the parser's memory, which then
    // seldom asks the cancel hook: elements ask it too.
    void AskCancel() {
        constexpr unsigned kElementsPerAsk = 256;
        // The hook is asked at the 256th element, the 512th and so on. Begin does not reset the
        // count, so a set of many small documents is asked about as well.
        if (!cancelRequested_ || ++elementsSinceAsk_ < kElementsPerAsk) return;
        elementsSinceAsk_ = 0;
        if (!(*cancelRequested_)()) return;
        if (!outline_.breach)
            outline_.breach = LimitBreach{codes::kCancelled, "the load was cancelled", document_, Line(), Column()};
        throw ParseStop{codes::kCancelled, {}};
    }

public:
    // 0 until the parser has handed over a locator, as for a position that is not known.
    std::uint64_t Line() const { return locator_ ? locator_->getLineNumber() : 0; }
    std::uint64_t Column() const { return locator_ ? locator_->getColumnNumber() : 0; }

private:
    SchemaOutline& outline_;
    MemoryBudget* budget_;
    const std::function<bool()>* cancelRequested_;
    unsigned elementsSinceAsk_ = 0;
    std::size_t charged_ = 0;
    std::size_t document_ = 0;
    const xercesc::Locator* locator_ = nullptr;
    std::vector<Frame> frames_;
    // Indices into the outline's particles, outermost first. One stack serves all open models,
    // divided by their particleBase.
    std::vector<std::size_t> particleStack_;
    std::vector<OpenModel> modelStack_;
    std::vector<std::string> elementNames_;  // of the open xs:element declarations
    std::vector<SchemaReference> references_;
};

// Problems are left for the schema's own load to report, except a limit
// gone beyond: the load would not stop there.
class LimitWatch final : public ErrorSink {
public:
    LimitWatch(SchemaOutline& outline, const OutlineBuilder& builder) : outline_(outline), builder_(builder) {}

    void Report(Severity, HRESULT, std::u16string_view, std::u16string_view, std::uint64_t, std::uint64_t,
                const ContentFacts*) override {}
    // Only the nesting and entity limits become a breach here. After a stop with another code and
    // no breach noted, the reading goes on with the next document.
    void Stop(ParseStop& stop) override {
        stop.reported = true;
        if (stop.code == codes::kTooDeep)
            Note(stop.code,
                 "it nests elements more than " + std::to_string(ParseBounds{}.depth) +
                     " levels deep; the limit for schema documents is " + std::to_string(ParseBounds{}.depth) +
                     " levels",
                 builder_.Line(), builder_.Column());
        else if (stop.code == codes::kEntityTooLarge || stop.code == codes::kExpansionLimit)
            Note(stop.code, ToNarrow(stop.description), builder_.Line(), builder_.Column());
    }

private:
    void Note(HRESULT code, std::string message, std::uint64_t line, std::uint64_t column) {
        // The first breach wins, so one set by the builder before it threw is not overwritten.
        if (outline_.breach) return;
        // Lowers an ASCII capital at the start, to match the other breach messages, which read on
        // from an introduction: 'T' (84) plus 32 gives 't' (116).
        if (!message.empty() && message.front() >= 'A' && message.front() <= 'Z') message.front() += 'a' - 'A';
        // The document being read is the last in the list, as ReadSchemaOutline appends its path
        // before parsing. With an empty list this index would wrap.
        outline_.breach = LimitBreach{code, std::move(message), outline_.documents.size() - 1, line, column};
    }

    SchemaOutline& outline_;
    const OutlineBuilder& builder_;
};

// A document the parser ran out of memory on is not measured whole, so the
// set is refused.
void ReadOne(ReportingParser& parser, const std::string& path, SchemaOutline& outline, const MemoryBudget* budget) {
    OpenFailure failure;
    OpenedFile file = OpenRegularFile(path, failure);
    // A file that cannot be opened is no breach: it stays in the list of documents and adds no
    // particles.
    if (file.descriptor() < 0) return;
    FileInputSource input(std::move(file), path);
    try {
        parser.parse(input);
    } catch (const ParseStop&) {
    } catch (const xercesc::XMLException&) {
    } catch (const xercesc::OutOfMemoryException&) {
        // A cancel and a budget overrun can also surface as the parser running out of memory, so
        // they are ruled out, in that order, before the system is blamed. OutOfMemoryException
        // does not derive from XMLException and needs this handler of its own.
        if (outline.breach) return;
        if (parser.Memory().Cancelled()) {
            outline.breach = LimitBreach{codes::kCancelled, "the load was cancelled", outline.documents.size() - 1};
            return;
        }
        outline.breach = budget && budget->Overrun()
                             ? LimitBreach{codes::kMemoryBudget, budget->OverrunText("it needs", "load"),
                                           outline.documents.size() - 1}
                             : LimitBreach{codes::kOutOfMemory,
                                           "it needs more memory than the system gives",
                                           outline.documents.size() - 1};
    }
}

}  // namespace

SchemaOutline ReadSchemaOutline(const std::vector<OutlineSource>& sources, const CatalogSet* catalogs,
                                MemoryBudget* budget, const std::function<bool()>* cancelRequested) {
    // Declared before the builder and the watch, which hold references to it. After a breach it is
    // returned as far as it got, so callers must look at `breach` before relying on the models.
    SchemaOutline outline;
    OutlineBuilder builder(outline, budget, cancelRequested);
    LimitWatch watch(outline, builder);
    ReportingParser parser(nullptr, watch, {.validate = false, .mode = ResourceResolver::Mode::Instance, .boundsMovable = false});
    std::optional<BudgetCharge> parserCharge;
    if (budget) parserCharge.emplace(parser.Memory(), *budget);
    const CancelWatch cancelWatch(parser.Memory(), cancelRequested);
    std::set<std::string> seen;
    // Reversed because the vector is used as a stack, so the first source is read first.
    // References go on top: if A includes C and then D, sources A and B are read in the order A,
    // D, C, B.
    std::vector<OutlineSource> pending(sources.rbegin(), sources.rend());
    while (!pending.empty() && !outline.breach) {
        OutlineSource source = std::move(pending.back());
        pending.pop_back();
        // A local file by its canonical path, as the loader opens it: the
        // locations in a document reached through a symbolic link are taken
        // against the folder it really is in.
        if (source.base == source.path) source.path = source.base = CanonicalPath(source.path);
        // Also ends circular includes: when A includes B and B includes A, the second A is
        // skipped. It works on the canonical path, so two spellings of one local file count as
        // one.
        if (!seen.insert(source.path).second) continue;
        outline.documents.push_back(source.path);
        builder.Begin(outline.documents.size() - 1);
        parser.Attach(watch, &builder);
        ReadOne(parser, source.path, outline, budget);
        for (const SchemaReference& reference : builder.References()) {
            const SchemaReferenceTarget target =
                ResolveSchemaReference(reference.location, reference.space, source.base, catalogs);
            // Path and base are set equal, which marks the entry as a local file for the canonical
            // path step above. A fetched copy has a base that differs from its path and keeps both
            // as given.
            if (target.kind == SchemaReferenceTarget::Kind::Local) pending.push_back({target.where, target.where});
        }
    }
    parser.Attach(watch, nullptr);
    return outline;
}

}  // namespace ostrel::binding
