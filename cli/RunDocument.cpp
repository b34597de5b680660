#include "RunDocument.h"

namespace ostrel::cli {

std::string RunDocument(OutputFormat format, const RunFacts& run) {
    switch (format) {
        case OutputFormat::Json: return JsonDocument(run);
        case OutputFormat::Sarif: return SarifDocument(run);
        case OutputFormat::Junit: return JunitDocument(run);
        case OutputFormat::Report:
        case OutputFormat::Brief:
        case OutputFormat::Gnu: break;
    }
    return {};
}

}  // namespace ostrel::cli
