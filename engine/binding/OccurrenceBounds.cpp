/*
 * Reads a set of schemas into one outline and returns the first reason to refuse it, or nothing.
 * CheckOccurrenceBounds gathers the documents and has them read; CheckOutline then lets a breach
 * met in reading decide before BoundBeyondCounting goes through the particles in outline order.
 * Both kinds of refusal carry the document, line and column of their cause.
 */
#include "OccurrenceBounds.h"

#include <utility>
#include <vector>

#include "ErrorCodes.h"
#include "SchemaOutline.h"

namespace ostrel::binding {
namespace {

std::string Describe(const Particle& particle) {
    switch (particle.kind) {
        case Particle::Kind::Element:
            return "the element '" + particle.name + "'";
        case Particle::Kind::Wildcard:
            return "the wildcard (xs:any)";
        case Particle::Kind::Sequence:
            return "the xs:sequence";
        case Particle::Kind::Choice:
            return "the xs:choice";
        case Particle::Kind::All:
            return "the xs:all";
        case Particle::Kind::GroupReference:
            return "the reference to group '" + particle.name + "'";
    }
    // Reached only by a kind outside the cases above, as the switch has no default.
    return "a particle";
}

OccurrenceRefusal RefusalAt(const SchemaOutline& outline, const Particle& particle, std::string message) {
    // particle.document is an index into outline.documents, so a particle must be passed with the
    // outline it came from.
    return {codes::kBoundsTooLarge, std::move(message), outline.documents[particle.document], particle.line,
            particle.column};
}

std::optional<OccurrenceRefusal> BoundBeyondCounting(const SchemaOutline& outline) {
    for (const Particle& particle : outline.particles) {
        const Occurs& occurs = particle.occurs;
        // Unbounded is exempt, being no count to hold. A maximum of 2147483647 passes and
        // 2147483648 is refused; when both bounds are too large, the message quotes the maximum.
        const bool maxTooLarge = occurs.max != Occurs::kUnbounded && occurs.max > kMaxCountableOccurs;
        if (!maxTooLarge && occurs.min <= kMaxCountableOccurs) continue;
        const std::string written =
            maxTooLarge ? "maxOccurs=\"" + occurs.maxText + "\"" : "minOccurs=\"" + occurs.minText + "\"";
        return RefusalAt(outline, particle,
                         written + " on " + Describe(particle) + " is more than the parser can count (at most " +
                             std::to_string(kMaxCountableOccurs) + ")");
    }
    return std::nullopt;
}

std::optional<OccurrenceRefusal> CheckOutline(const SchemaOutline& outline) {
    if (const auto& breach = outline.breach)
        return OccurrenceRefusal{breach->code, breach->message, outline.documents[breach->document], breach->line,
                                 breach->column};
    return BoundBeyondCounting(outline);
}

}  // namespace

std::optional<OccurrenceRefusal> CheckOccurrenceBounds(const std::vector<SchemaSource>& sources,
                                                       const CatalogSet* catalogs,
                                                       const std::vector<OutlineSource>& fetched, MemoryBudget* budget,
                                                       const std::function<bool()>* cancelRequested) {
    std::vector<OutlineSource> documents;
    // A source's path fills both fields, while the fetched entries bring their own and follow the
    // sources.
    for (const SchemaSource& source : sources) documents.push_back({source.path, source.path});
    documents.insert(documents.end(), fetched.begin(), fetched.end());
    return CheckOutline(ReadSchemaOutline(documents, catalogs, budget, cancelRequested));
}

}  // namespace ostrel::binding
