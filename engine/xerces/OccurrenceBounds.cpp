/*
 * Estimates how far the parser would blow up each content model by copying particles for their
 * occurrence bounds, and refuses a schema before that cost is paid. The schema sources are read
 * into one outline of models and particles. Bounds too large to count are refused first; then each
 * type is measured twice, once with its copies and once with every particle at most once, and the
 * difference is held against the limit. The measure follows group references and base types by
 * name, and a set of the models being visited stops cycles. The first refusal found ends the
 * check.
 */
#include "OccurrenceBounds.h"

#include <algorithm>
#include <map>
#include <set>

#include "SchemaOutline.h"

namespace ostrel::xerces {
namespace {

// Sizes beyond this are all the same: far too large.
constexpr std::uint64_t kSaturated = std::uint64_t{1} << 50;

// Divides before multiplying so that the product cannot overflow; the zero test also keeps the
// division valid. Nested bounds multiply quickly: three levels of 1,000,000 would be 10^18 and
// come out as kSaturated.
std::uint64_t Times(std::uint64_t a, std::uint64_t b) {
    if (a == 0 || b == 0) return 0;
    return a > kSaturated / b ? kSaturated : a * b;
}

// Both operands have to be near kSaturated at most, as results of Times and Plus are; the sum then
// fits easily in 64 bits before it is cut back.
std::uint64_t Plus(std::uint64_t a, std::uint64_t b) { return std::min(a + b, kSaturated); }

// Bounds the parser writes as one marker around a single copy.
bool IsPlain(const Occurs& occurs) {
    return occurs.min <= 1 && (occurs.max == 1 || occurs.max == Occurs::kUnbounded);
}

// How many copies of a particle the parser makes for its bounds.
std::uint64_t CopiesOf(const Occurs& occurs) {
    // Examples: 0..1 and 1..unbounded need one copy, 3..unbounded needs 3, 2..5 needs 5, and a
    // maximum of 0 removes the particle altogether. The order counts: a maximum of 0 has to be
    // handled before the other cases.
    if (occurs.max == 0) return 0;
    if (IsPlain(occurs)) return 1;
    if (occurs.max == Occurs::kUnbounded) return occurs.min;
    return occurs.max;
}

bool IsOne(const Occurs& occurs) { return occurs.min == 1 && occurs.max == 1; }

std::string Describe(const Particle& particle) {
    switch (particle.kind) {
        case Particle::Kind::Element: return "the element '" + particle.name + "'";
        case Particle::Kind::Wildcard: return "the wildcard (xs:any)";
        case Particle::Kind::Sequence: return "the xs:sequence";
        case Particle::Kind::Choice: return "the xs:choice";
        case Particle::Kind::All: return "the xs:all";
        case Particle::Kind::GroupReference: return "the reference to group '" + particle.name + "'";
    }
    return "a particle";
}

std::string Describe(const ContentModel& model) {
    if (!model.name.empty()) return "type '" + model.name + "'";
    if (!model.owner.empty()) return "element '" + model.owner + "'";
    return "an anonymous type";
}

// Measures content models as the parser builds them: group references
// stand for the group's particles, an extension's model follows its base's.
class ModelMeasure {
public:
    // Anonymous models are left out because nothing can refer to them by name. Groups and types
    // are kept apart, since a group and a type may share a name.
    explicit ModelMeasure(const SchemaOutline& outline) : outline_(outline) {
        for (std::size_t i = 0; i < outline.models.size(); ++i) {
            const ContentModel& model = outline.models[i];
            if (model.name.empty()) continue;
            (model.isGroup ? groups_ : types_).emplace(model.name, i);
        }
    }

    // The particles the model is built from, those it would have with
    // every particle once, and the particle whose bounds copy it most.
    struct Size {
        std::uint64_t particles = 0;
        std::uint64_t written = 0;
        std::uint64_t worstCopies = 0;
        const Particle* worst = nullptr;

        // For an uncounted element with maxOccurs="1000", particles is 1000 and written is 1, so
        // 999 copies are extra.
        std::uint64_t Copies() const { return particles > written ? particles - written : 0; }
    };

    // The decision whether repeats are counted is made once for the whole model and used in both
    // passes. The second pass passes the same size along, but its copies are at most 1, so it
    // cannot displace a worst particle that is really repeated.
    Size Measure(const ContentModel& model) {
        const bool counted = CountsRepeats(model);
        Size size;
        unroll_ = true;
        size.particles = Particles(model, counted, size);
        unroll_ = false;
        size.written = Particles(model, counted, size);
        return size;
    }

private:
    // Whether the parser counts a repeated element or wildcard in this
    // model instead of copying it: only when no group in it repeats with
    // more than a single plain element or wildcard inside.
    bool CountsRepeats(const ContentModel& model) {
        if (!model.baseName.empty()) {
            // A base that cannot be found, or that leads back to itself, gives false, so the model
            // is measured as if its repeats were copied: the larger estimate.
            const ContentModel* base = Find(types_, model.baseName);
            if (!base || !Within(base, [&] { return CountsRepeats(*base); }, false)) return false;
        }
        return model.top == ContentModel::kNone || CountsRepeats(Get(model.top), Get(model.top).occurs);
    }

    // The bounds come separately from the particle because a group reference lends its own bounds
    // to the group's top particle. A reference with maxOccurs="3" to a sequence of two elements
    // therefore gives false, although the sequence itself carries no bounds.
    bool CountsRepeats(const Particle& particle, const Occurs& occurs) {
        switch (particle.kind) {
            case Particle::Kind::Element:
            case Particle::Kind::Wildcard:
            case Particle::Kind::All: return true;
            case Particle::Kind::GroupReference: {
                const ContentModel* group = Find(groups_, particle.name);
                if (!group || group->top == ContentModel::kNone) return false;
                return Within(group, [&] { return CountsRepeats(Get(group->top), occurs); }, false);
            }
            case Particle::Kind::Sequence:
            case Particle::Kind::Choice: break;
        }
        // A repeated sequence or choice keeps counting possible only when it is empty or holds a
        // single element or wildcard that occurs exactly once. An unrepeated one passes the
        // question on to its children.
        if (!IsOne(occurs)) {
            if (particle.children.empty()) return true;
            if (particle.children.size() > 1) return false;
            const Particle& only = Get(particle.children.front());
            return (only.kind == Particle::Kind::Element || only.kind == Particle::Kind::Wildcard) &&
                   IsOne(only.occurs);
        }
        return std::all_of(particle.children.begin(), particle.children.end(),
                           [&](std::size_t child) { return CountsRepeats(Get(child), Get(child).occurs); });
    }

    // Adds the base type's particles to the model's own, following the chain of bases; a base that
    // is missing or already being visited adds nothing.
    std::uint64_t Particles(const ContentModel& model, bool counted, Size& size) {
        std::uint64_t total = 0;
        if (!model.baseName.empty()) {
            const ContentModel* base = Find(types_, model.baseName);
            if (base) total = Within(base, [&] { return Particles(*base, counted, size); }, std::uint64_t{0});
        }
        if (model.top == ContentModel::kNone) return total;
        const Particle& top = Get(model.top);
        return Plus(total, Particles(top, top.occurs, counted, size));
    }

    std::uint64_t Particles(const Particle& particle, const Occurs& occurs, bool counted, Size& size) {
        const bool leaf = particle.kind == Particle::Kind::Element || particle.kind == Particle::Kind::Wildcard;
        // A counted leaf stands for one particle whatever its bounds, so it returns before it can
        // be recorded as the worst.
        if (leaf && counted) return occurs.max == 0 ? 0 : 1;
        // The written pass caps copies at 1 but keeps 0, so that a particle with maxOccurs="0" is
        // absent from both totals.
        const std::uint64_t copies = unroll_ ? CopiesOf(occurs) : std::min<std::uint64_t>(CopiesOf(occurs), 1);
        // The strict comparison keeps the first particle met among equals, so the outermost one is
        // named when bounds tie.
        if (copies > size.worstCopies) {
            size.worstCopies = copies;
            size.worst = &particle;
        }
        if (leaf) return copies;
        std::uint64_t inner = 0;
        if (particle.kind == Particle::Kind::GroupReference) {
            const ContentModel* group = Find(groups_, particle.name);
            if (group && group->top != ContentModel::kNone)
                inner = Within(
                    group, [&] { return Particles(Get(group->top), Get(group->top).occurs, counted, size); },
                    std::uint64_t{0});
            // A reference counts as at least one particle, even when its group is missing, empty
            // or part of a cycle; its own bounds then still weigh in the result.
            inner = std::max<std::uint64_t>(inner, 1);
        } else {
            for (std::size_t child : particle.children)
                inner = Plus(inner, Particles(Get(child), Get(child).occurs, counted, size));
        }
        // Bounds multiply through the levels: a sequence with maxOccurs="10" around an uncounted
        // element with maxOccurs="20" holds 200 particles.
        return Times(inner, copies);
    }

    const Particle& Get(std::size_t index) const { return outline_.particles[index]; }

    // Of the models with a name, the last read: names are compared without
    // their namespace, which can only make a measure larger.
    const ContentModel* Find(const std::multimap<std::string, std::size_t>& models, const std::string& name) const {
        // A multimap keeps equal names in the order they were added, so the last match belongs to
        // the model read last.
        const ContentModel* found = nullptr;
        const auto [from, to] = models.equal_range(name);
        for (auto it = from; it != to; ++it) found = &outline_.models[it->second];
        return found;
    }

    // Measures inside `model`. A model met again inside itself is a cycle,
    // which the schema's load reports; here it gives `otherwise`.
    template <class Body, class Result>
    Result Within(const ContentModel* model, Body&& body, Result otherwise) {
        // The model is taken out again afterwards, so only nesting counts as a cycle; a group
        // referred to twice side by side is measured in full both times.
        if (!visiting_.insert(model).second) return otherwise;
        const Result result = body();
        visiting_.erase(model);
        return result;
    }

    // Held by reference, and the visiting set keys on addresses inside it, so the outline must
    // outlive the measure and stay unchanged meanwhile.
    const SchemaOutline& outline_;
    std::multimap<std::string, std::size_t> groups_;
    std::multimap<std::string, std::size_t> types_;
    std::set<const ContentModel*> visiting_;
    bool unroll_ = true;
};

OccurrenceRefusal RefusalAt(const SchemaOutline& outline, const Particle& particle, std::string message) {
    return {std::move(message), outline.documents[particle.document], particle.line, particle.column};
}

std::optional<OccurrenceRefusal> BoundBeyondCounting(const SchemaOutline& outline) {
    for (const Particle& particle : outline.particles) {
        const Occurs& occurs = particle.occurs;
        const bool maxTooLarge = occurs.max != Occurs::kUnbounded && occurs.max > kMaxCountableOccurs;
        // The maximum is looked at first, so it is the one named when both bounds are too large.
        // An unbounded maximum is never too large, but its minimum can still be.
        if (!maxTooLarge && occurs.min <= kMaxCountableOccurs) continue;
        const std::string written = maxTooLarge ? "maxOccurs=\"" + occurs.maxText + "\""
                                                : "minOccurs=\"" + occurs.minText + "\"";
        return RefusalAt(outline, particle,
                         written + " on " + Describe(particle) + " is more than the parser can count (at most " +
                             std::to_string(kMaxCountableOccurs) + ")");
    }
    return std::nullopt;
}

std::string WrittenBound(const Particle& particle) {
    const Occurs& occurs = particle.occurs;
    // With an unbounded maximum the copies come from the minimum, so that is the bound to show the
    // user.
    if (occurs.max == Occurs::kUnbounded || occurs.maxText.empty()) return "minOccurs=\"" + occurs.minText + "\"";
    return "maxOccurs=\"" + occurs.maxText + "\"";
}

}  // namespace

namespace {

std::optional<OccurrenceRefusal> CheckOutline(const SchemaOutline& outline) {
    // Has to come before measuring, which works on the numeric bounds and would otherwise compute
    // with values the parser cannot hold.
    if (auto refusal = BoundBeyondCounting(outline)) return refusal;

    ModelMeasure measure(outline);
    for (const ContentModel& model : outline.models) {
        // Groups are measured only through the types that refer to them, so a group that no type
        // uses is not refused for its copies.
        if (model.isGroup) continue;
        const ModelMeasure::Size size = measure.Measure(model);
        // A model whose particles are all absent has no worst particle, and the refusal below
        // needs one to point at.
        if (size.Copies() <= kMaxParticleCopies || !size.worst) continue;
        // A saturated total is a ceiling and not a true count, so it is put into words instead of
        // printed as a number.
        const std::string copies = size.particles >= kSaturated ? "an unaffordable number of" : std::to_string(size.Copies());
        return RefusalAt(outline, *size.worst,
                         WrittenBound(*size.worst) + " on " + Describe(*size.worst) + " would make the content model of " +
                             Describe(model) + " hold " + copies + " copies of its particles; the limit is " +
                             std::to_string(kMaxParticleCopies) +
                             " copies (maxOccurs=\"unbounded\" is checked without copies)");
    }
    return std::nullopt;
}

}  // namespace

std::optional<OccurrenceRefusal> CheckOccurrenceBounds(const std::vector<SchemaSource>& sources,
                                                       const CatalogSet* catalogs) {
    // All the sources go into one outline, so that a type in one document finds its base or group
    // in another.
    std::vector<OutlineSource> documents;
    for (const SchemaSource& source : sources) documents.push_back({source.path, source.path});
    return CheckOutline(ReadSchemaOutline(documents, catalogs));
}

std::optional<OccurrenceRefusal> CheckFetchedOccurrenceBounds(const std::string& copy, const std::string& url,
                                                              const CatalogSet* catalogs) {
    return CheckOutline(ReadSchemaOutline({{copy, url}}, catalogs));
}

}  // namespace ostrel::xerces
