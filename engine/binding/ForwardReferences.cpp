#include "ForwardReferences.h"

#include "ErrorCodes.h"
#include "MessageText.h"
#include "ParseStop.h"
#include "XmlList.h"
#include "com/WideText.h"

namespace ostrel::binding {
namespace {

// What one reference kept takes besides its place's text: its entry in the
// map, the map's share of buckets, and its entry while unplaced.
constexpr std::size_t kReferenceBytes = 256;

bool TypedAsReference(const XMLCh* type) {
    const std::u16string_view name = type ? std::u16string_view(type) : std::u16string_view();
    return name == u"IDREF" || name == u"IDREFS";
}

}  // namespace

ForwardReferences::~ForwardReferences() {
    for (const auto& [number, kept] : kept_) budget_.Give(kept.bytes);
    for (const Unplaced& reference : unplaced_)
        if (!reference.forgotten) budget_.Give(kReferenceBytes);
}

void ForwardReferences::Made(std::uint64_t number, std::u16string_view value, std::uint64_t line,
                             std::uint64_t column) {
    static_assert(sizeof(decltype(kept_)::value_type) + 4 * sizeof(void*) + sizeof(Unplaced) <= kReferenceBytes);
    if (overrun_) return;
    if (!budget_.Take(kReferenceBytes)) {
        overrun_ = true;
        return;
    }
    unplaced_.push_back({number, value, line, column, false});
}

// The parser reads a start tag's attributes in order, and a list's items
// in theirs: the references follow the values in that order, each first
// met at its earliest place. Attributes typed as references are searched
// first, since the same word may stand in another attribute before them.
std::vector<const XMLCh*> ForwardReferences::HoldingAttributes(const xercesc::Attributes& attributes) const {
    std::vector<const XMLCh*> holding(unplaced_.size(), nullptr);
    for (const bool typedOnly : {true, false}) {
        std::size_t next = 0;
        const auto skipFound = [&] {
            while (next < holding.size() && holding[next]) ++next;
        };
        skipFound();
        for (XMLSize_t i = 0; i < attributes.getLength() && next < holding.size(); ++i) {
            if (typedOnly && !TypedAsReference(attributes.getType(i))) continue;
            ForEachListItem(attributes.getValue(i), [&](std::u16string_view item) {
                if (item == unplaced_[next].value) {
                    holding[next] = attributes.getQName(i);
                    ++next;
                    skipFound();
                }
                return next < holding.size();
            });
        }
    }
    return holding;
}

void ForwardReferences::PlaceInStartTag(std::u16string_view path, const xercesc::Attributes& attributes) {
    const std::vector<const XMLCh*> holding = HoldingAttributes(attributes);
    for (std::size_t i = 0; i < unplaced_.size(); ++i)
        if (!unplaced_[i].forgotten) Keep(unplaced_[i], holding[i] ? PlaceOf(path, holding[i]) : std::u16string(path));
    unplaced_.clear();
    StopIfOverrun();
}

void ForwardReferences::PlaceInContent(std::u16string_view path) {
    for (const Unplaced& reference : unplaced_)
        if (!reference.forgotten) Keep(reference, std::u16string(path));
    unplaced_.clear();
    StopIfOverrun();
}

void ForwardReferences::Keep(const Unplaced& reference, std::u16string place) {
    const std::size_t bytes = place.size() * sizeof(char16_t);
    if (overrun_ || !budget_.Take(bytes)) {
        overrun_ = true;
        budget_.Give(kReferenceBytes);
        return;
    }
    kept_.insert_or_assign(reference.number,
                           Kept{{std::move(place), reference.line, reference.column}, kReferenceBytes + bytes});
}

void ForwardReferences::StopIfOverrun() const {
    if (overrun_) throw ParseStop{codes::kMemoryBudget, ToWide(budget_.OverrunText()), false};
}

const ForwardReferences::Spot* ForwardReferences::Find(std::uint64_t number) const {
    const auto found = kept_.find(number);
    return found == kept_.end() ? nullptr : &found->second.spot;
}

// The unplaced references are numbered one after another: one whose ID
// the same tag declares is found by its number.
void ForwardReferences::Forget(std::uint64_t number) {
    if (!unplaced_.empty() && number >= unplaced_.front().number &&
        number - unplaced_.front().number < unplaced_.size()) {
        Unplaced& reference = unplaced_[number - unplaced_.front().number];
        if (reference.number == number && !reference.forgotten) {
            reference.forgotten = true;
            budget_.Give(kReferenceBytes);
        }
        return;
    }
    const auto found = kept_.find(number);
    if (found == kept_.end()) return;
    budget_.Give(found->second.bytes);
    kept_.erase(found);
}

}  // namespace ostrel::binding
