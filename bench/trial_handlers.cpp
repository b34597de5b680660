/*
 * Feeds SAX2 element events to a sink while keeping the element path in step. A start pushes
 * before the sink is called and an end pops after it, so in both calls the path still includes the
 * element. One handler measures every string anew, another reuses what it has already measured,
 * and the third runs both on the same events to compare their paths.
 */
#include "trial_handlers.h"

namespace ostrel::bench {
namespace {

std::u16string_view ViewOf(const XMLCh* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

}  // namespace

void EngineShapedHandler::startElement(const XMLCh* const uri, const XMLCh* const localname,
                                       const XMLCh* const qname, const xercesc::Attributes&) {
    path_.Push(ViewOf(qname), ViewOf(localname));
    sink_.Start(ViewOf(uri), ViewOf(localname), ViewOf(qname));
}

void EngineShapedHandler::endElement(const XMLCh* const uri, const XMLCh* const localname,
                                     const XMLCh* const qname) {
    sink_.End(ViewOf(uri), ViewOf(localname), ViewOf(qname));
    path_.Pop();
}

std::u16string_view LeanHandler::Uri(const XMLCh* uri) {
    // Compares addresses, not text, so it relies on a text staying unchanged at its address. A
    // null first URI matches the initial null and gives the empty view.
    if (uri != lastUri_) {
        lastUri_ = uri;
        lastUriView_ = ViewOf(uri);
    }
    return lastUriView_;
}

void LeanHandler::startElement(const XMLCh* const uri, const XMLCh* const localname,
                               const XMLCh* const qname, const xercesc::Attributes&) {
    const std::u16string_view local = ViewOf(localname);
    const std::u16string_view qualified = qname == localname ? local : ViewOf(qname);
    path_.Push(qualified);
    sink_.Start(Uri(uri), local, qualified);
}

// The names at an element's end are those of its start, which the path kept.
void LeanHandler::endElement(const XMLCh* const uri, const XMLCh* const, const XMLCh* const) {
    sink_.End(Uri(uri), path_.CurrentLocalName(), path_.CurrentName());
    path_.Pop();
}

void CheckingHandler::startElement(const XMLCh* const uri, const XMLCh* const localname,
                                   const XMLCh* const qname, const xercesc::Attributes& attrs) {
    // Both handlers hold the same sink, so it receives each event twice.
    engine_.startElement(uri, localname, qname, attrs);
    lean_.startElement(uri, localname, qname, attrs);
    if (engine_.Path().Text() != lean_.Path().Text()) ++mismatches_;
}

void CheckingHandler::endElement(const XMLCh* const uri, const XMLCh* const localname,
                                 const XMLCh* const qname) {
    engine_.endElement(uri, localname, qname);
    lean_.endElement(uri, localname, qname);
    // Compared after both pops, so this checks the parent's path. A lasting difference counts
    // again at each event.
    if (engine_.Path().Text() != lean_.Path().Text()) ++mismatches_;
}

}  // namespace ostrel::bench
