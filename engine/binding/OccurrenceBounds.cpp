#include "OccurrenceBounds.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "ErrorCodes.h"
#include "SchemaOutline.h"

namespace ostrel::binding {
namespace {

// Sizes beyond this are all the same: far too large.
constexpr std::uint64_t kSaturated = std::uint64_t{1} << 50;

std::uint64_t Times(std::uint64_t a, std::uint64_t b) {
    if (a == 0 || b == 0) return 0;
    return a > kSaturated / b ? kSaturated : a * b;
}

std::uint64_t Plus(std::uint64_t a, std::uint64_t b) { return std::min(a + b, kSaturated); }

// Bounds the parser writes as one marker around a single copy.
bool IsPlain(const Occurs& occurs) {
    return occurs.min <= 1 && (occurs.max == 1 || occurs.max == Occurs::kUnbounded);
}

// How many copies of a particle the parser makes for its bounds.
std::uint64_t CopiesOf(const Occurs& occurs) {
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
// A name may stand for several models (names are compared without their
// namespace): each is measured and the largest counts, which can only make
// a measure larger. What a model measures is kept, so that models reached
// along many paths are measured once.
class ModelMeasure {
public:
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

        std::uint64_t Copies() const { return particles > written ? particles - written : 0; }
    };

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
        if (const auto found = modelCounts_.find(&model); found != modelCounts_.end()) return found->second;
        const bool counts = BaseCountsRepeats(model) &&
                            (model.top == ContentModel::kNone || CountsRepeats(Get(model.top), Get(model.top).occurs));
        modelCounts_.emplace(&model, counts);
        return counts;
    }

    bool BaseCountsRepeats(const ContentModel& model) {
        if (model.baseName.empty()) return true;
        const std::vector<const ContentModel*> bases = Named(types_, model.baseName);
        if (bases.empty()) return false;
        for (const ContentModel* base : bases)
            if (!Within(base, [&] { return CountsRepeats(*base); }, false)) return false;
        return true;
    }

    bool CountsRepeats(const Particle& particle, const Occurs& occurs) {
        switch (particle.kind) {
            case Particle::Kind::Element:
            case Particle::Kind::All: return true;
            // A listed wildcard is a choice of wildcards: repeated, it is copied.
            case Particle::Kind::Wildcard: return particle.alternatives <= 1 || IsOne(occurs);
            case Particle::Kind::GroupReference: {
                const std::vector<const ContentModel*> groups = Named(groups_, particle.name);
                if (groups.empty()) return false;
                for (const ContentModel* group : groups)
                    if (!GroupCountsRepeats(*group, occurs)) return false;
                return true;
            }
            case Particle::Kind::Sequence:
            case Particle::Kind::Choice: break;
        }
        if (!IsOne(occurs)) {
            if (particle.children.empty()) return true;
            if (particle.children.size() > 1) return false;
            const Particle& only = Get(particle.children.front());
            const bool lone = only.kind == Particle::Kind::Element ||
                              (only.kind == Particle::Kind::Wildcard && only.alternatives <= 1);
            return lone && IsOne(only.occurs);
        }
        return std::all_of(particle.children.begin(), particle.children.end(),
                           [&](std::size_t child) { return CountsRepeats(Get(child), Get(child).occurs); });
    }

    // A group's top particle with the bounds of the reference to it.
    bool GroupCountsRepeats(const ContentModel& group, const Occurs& occurs) {
        if (group.top == ContentModel::kNone) return false;
        const auto key = std::make_pair(&group, IsOne(occurs));
        if (const auto found = groupCounts_.find(key); found != groupCounts_.end()) return found->second;
        if (visiting_.contains(&group)) return false;
        const bool counts = Within(&group, [&] { return CountsRepeats(Get(group.top), occurs); }, false);
        groupCounts_.emplace(key, counts);
        return counts;
    }

    // The particles of a base type or referenced group, as kept when
    // measured before; the particle that copies most in it counts for
    // `size` too.
    std::uint64_t NamedParticles(const ContentModel& model, bool counted, Size& size) {
        const auto key = std::make_tuple(&model, counted, unroll_);
        auto found = measured_.find(key);
        if (found == measured_.end()) {
            if (visiting_.contains(&model)) return 0;
            Size inside;
            inside.particles = Within(&model, [&] { return Particles(model, counted, inside); }, std::uint64_t{0});
            found = measured_.emplace(key, inside).first;
        }
        if (found->second.worstCopies > size.worstCopies) {
            size.worstCopies = found->second.worstCopies;
            size.worst = found->second.worst;
        }
        return found->second.particles;
    }

    std::uint64_t Particles(const ContentModel& model, bool counted, Size& size) {
        std::uint64_t total = 0;
        if (!model.baseName.empty())
            for (const ContentModel* base : Named(types_, model.baseName))
                total = std::max(total, NamedParticles(*base, counted, size));
        if (model.top == ContentModel::kNone) return total;
        const Particle& top = Get(model.top);
        return Plus(total, Particles(top, top.occurs, counted, size));
    }

    std::uint64_t Particles(const Particle& particle, const Occurs& occurs, bool counted, Size& size) {
        const bool leaf = particle.kind == Particle::Kind::Element || particle.kind == Particle::Kind::Wildcard;
        if (leaf && counted) return occurs.max == 0 ? 0 : particle.alternatives;
        const std::uint64_t copies = unroll_ ? CopiesOf(occurs) : std::min<std::uint64_t>(CopiesOf(occurs), 1);
        if (copies > size.worstCopies) {
            size.worstCopies = copies;
            size.worst = &particle;
        }
        if (leaf) return Times(particle.alternatives, copies);
        std::uint64_t inner = 0;
        if (particle.kind == Particle::Kind::GroupReference) {
            for (const ContentModel* group : Named(groups_, particle.name))
                if (group->top != ContentModel::kNone) inner = std::max(inner, NamedParticles(*group, counted, size));
            inner = std::max<std::uint64_t>(inner, 1);
        } else {
            for (std::size_t child : particle.children)
                inner = Plus(inner, Particles(Get(child), Get(child).occurs, counted, size));
        }
        return Times(inner, copies);
    }

    const Particle& Get(std::size_t index) const { return outline_.particles[index]; }

    std::vector<const ContentModel*> Named(const std::multimap<std::string, std::size_t>& models,
                                           const std::string& name) const {
        std::vector<const ContentModel*> found;
        const auto [from, to] = models.equal_range(name);
        for (auto it = from; it != to; ++it) found.push_back(&outline_.models[it->second]);
        return found;
    }

    // Measures inside `model`. A model met again inside itself is a cycle,
    // which the schema's load reports; here it gives `otherwise`.
    template <class Body, class Result>
    Result Within(const ContentModel* model, Body&& body, Result otherwise) {
        if (!visiting_.insert(model).second) return otherwise;
        const Result result = body();
        visiting_.erase(model);
        return result;
    }

    const SchemaOutline& outline_;
    std::multimap<std::string, std::size_t> groups_;
    std::multimap<std::string, std::size_t> types_;
    std::set<const ContentModel*> visiting_;
    std::map<const ContentModel*, bool> modelCounts_;
    std::map<std::pair<const ContentModel*, bool>, bool> groupCounts_;
    std::map<std::tuple<const ContentModel*, bool, bool>, Size> measured_;
    bool unroll_ = true;
};

OccurrenceRefusal RefusalAt(const SchemaOutline& outline, const Particle& particle, std::string message) {
    return {codes::kBoundsTooLarge, std::move(message), outline.documents[particle.document], particle.line,
            particle.column};
}

std::optional<OccurrenceRefusal> BoundBeyondCounting(const SchemaOutline& outline) {
    for (const Particle& particle : outline.particles) {
        const Occurs& occurs = particle.occurs;
        const bool maxTooLarge = occurs.max != Occurs::kUnbounded && occurs.max > kMaxCountableOccurs;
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
    if (occurs.max == Occurs::kUnbounded || occurs.maxText.empty()) return "minOccurs=\"" + occurs.minText + "\"";
    return "maxOccurs=\"" + occurs.maxText + "\"";
}

}  // namespace

namespace {

std::optional<OccurrenceRefusal> CheckOutline(const SchemaOutline& outline) {
    if (const auto& breach = outline.breach)
        return OccurrenceRefusal{breach->code, breach->message, outline.documents[breach->document], breach->line,
                                 breach->column};
    if (auto refusal = BoundBeyondCounting(outline)) return refusal;

    ModelMeasure measure(outline);
    for (const ContentModel& model : outline.models) {
        if (model.isGroup) continue;
        const ModelMeasure::Size size = measure.Measure(model);
        if (size.Copies() <= kMaxParticleCopies || !size.worst) continue;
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
                                                       const CatalogSet* catalogs,
                                                       const std::vector<OutlineSource>& fetched,
                                                       MemoryBudget* budget,
                                                       const std::function<bool()>* cancelRequested) {
    std::vector<OutlineSource> documents;
    for (const SchemaSource& source : sources) documents.push_back({source.path, source.path});
    documents.insert(documents.end(), fetched.begin(), fetched.end());
    return CheckOutline(ReadSchemaOutline(documents, catalogs, budget, cancelRequested));
}

}  // namespace ostrel::binding
