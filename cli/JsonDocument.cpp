#include <nlohmann/json.hpp>

#include "OstrelVersion.h"
#include "RunDocument.h"
#include "com/WideText.h"

namespace ostrel::cli {
namespace {

// Members keep the order they are written in, as README shows them.
using json = nlohmann::ordered_json;

const char* KindName(MessageKind kind) {
    switch (kind) {
        case MessageKind::Error:
            return "error";
        case MessageKind::FatalError:
            return "fatal-error";
        case MessageKind::Warning:
            break;
    }
    return "warning";
}

// Lines and columns count from 1; 0 means the parser did not know.
json Position(std::int32_t value) { return value > 0 ? json(value) : json(nullptr); }

json MessageObject(const MessageDetail& detail) {
    return {{"kind", KindName(detail.Kind)},
            {"line", Position(detail.Line)},
            {"column", Position(detail.Column)},
            {"elementPath", detail.ElementPath().empty() ? json(nullptr) : json(detail.ElementPath())},
            {"code", detail.Code},
            {"text", detail.Message}};
}

json FileObject(const CheckedFile& file) {
    json messages = json::array();
    ForEachMessage(file, [&messages](const MessageDetail& detail) { messages.push_back(MessageObject(detail)); });
    const bool failed = file.run.Verdict == RunVerdict::Failed;
    return {{"name", NameAsText(file.name)},
            {"verdict", VerdictName(file.run.Verdict)},
            {"failureReason", failed ? json(file.run.Failure.Text) : json(nullptr)},
            {"messages", std::move(messages)},
            {"nameEscaped", !IsUtf8(file.name)},
            {"unrecordedErrors", file.run.Messages ? file.run.Messages->UnrecordedErrors() : 0}};
}

}  // namespace

std::string JsonDocument(const RunFacts& run) {
    json files = json::array();
    for (const CheckedFile& file : run.files) files.push_back(FileObject(file));
    json schemas = json::array();
    for (const std::string& schema : run.schemaPaths) schemas.push_back(NameAsText(schema));
    const json document = {{"tool", {{"name", kToolName}, {"version", OSTREL_VERSION}}},
                           {"schemas", std::move(schemas)},
                           {"files", std::move(files)}};
    // Names and reasons are UTF-8 by now (NameAsText, ReasonLine); a message
    // quoting bytes that are not gets U+FFFD for them rather than ending the run.
    return document.dump(2, ' ', false, json::error_handler_t::replace) + '\n';
}

}  // namespace ostrel::cli
