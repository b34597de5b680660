/*
 * Builds one SARIF log with a single run from the checked files. Each file's location is made once
 * and shared by its entries: messages become results, a failed run becomes a notification, and
 * errors that were counted but not recorded become one extra result. The notifications decide
 * executionSuccessful, so the invocation is put together after the loop. The ordered json type
 * keeps keys in the order they are added.
 */
#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "FileUri.h"
#include "OstrelVersion.h"
#include "RunDocument.h"
#include "StandardInputCopy.h"
#include "uValidationReport.h"
#include "ErrorCodes.h"

namespace ostrel::cli {
namespace {

using json = nlohmann::ordered_json;

// The base that relative artifact URIs are resolved against.
constexpr const char* kSourceRoot = "%SRCROOT%";

// The code as the rule: its eight hexadecimal digits, as the parser's
// documentation and ErrorCodes list them.
std::string RuleId(HRESULT code) {
    char text[16];
    // The format takes an unsigned int and pads with zeros: code 1 gives "0x00000001", ten
    // characters and the terminator.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
    return text;
}

// Standard input has no place to point a reader to: its results carry no
// location.
std::optional<json> ArtifactLocation(const std::string& name, bool haveSourceRoot) {
    if (name == kStandardInputName) return std::nullopt;
    const FileUri uri = UriOfFile(name);
    json location = {{"uri", uri.uri}};
    // An absolute URI stands on its own. A relative one names the base only when SarifDocument
    // also defines it in originalUriBaseIds, which needs a known working folder.
    if (uri.relative && haveSourceRoot) location["uriBaseId"] = kSourceRoot;
    return location;
}

json Region(const TMessageDetail& detail) {
    json region = {{"startLine", detail.Line}};
    // SARIF columns count from 1, so 0 stands for an unknown column and is left out.
    if (detail.Column > 0) region["startColumn"] = detail.Column;
    return region;
}

// Serves results and notifications alike: a null detail gives the file alone, with no region or
// element. Without an artifact the array is empty, and the callers then leave out the locations
// key.
json Locations(const std::optional<json>& artifact, const TMessageDetail* detail) {
    json locations = json::array();
    if (!artifact) return locations;
    json physical = {{"artifactLocation", *artifact}};
    if (detail && detail->Line > 0) physical["region"] = Region(*detail);
    json location = {{"physicalLocation", std::move(physical)}};
    if (detail && !detail->ElementPath().empty())
        location["logicalLocations"] =
            json::array({{{"fullyQualifiedName", detail->ElementPath()}, {"kind", "element"}}});
    locations.push_back(std::move(location));
    return locations;
}

json Result(const TMessageDetail& detail, const std::optional<json>& artifact) {
    json result = {{"ruleId", RuleId(detail.Code)},
                   {"level", detail.Kind == TMessageKind::Warning ? "warning" : "error"},
                   {"message", {{"text", detail.Message}}}};
    json locations = Locations(artifact, &detail);
    if (!locations.empty()) result["locations"] = std::move(locations);
    return result;
}

json Notification(const CheckedFile& file, const std::optional<json>& artifact) {
    json notification = {{"level", "error"}, {"message", {{"text", file.run.Failure.Text}}}};
    json locations = Locations(artifact, nullptr);
    if (!locations.empty()) notification["locations"] = std::move(locations);
    return notification;
}

// The errors a file's run counted but did not record, as a result without
// a place of its own.
json UnrecordedResult(const TMessageList& messages, const std::optional<json>& artifact) {
    json result = {{"ruleId", RuleId(codes::kMessagesUnrecorded)},
                   {"level", "error"},
                   {"message", {{"text", UnrecordedNotice(messages)}}}};
    json locations = Locations(artifact, nullptr);
    if (!locations.empty()) result["locations"] = std::move(locations);
    return result;
}

json Driver() {
    json driver = {{"name", kToolName}, {"version", OSTREL_VERSION}};
#ifdef OSTREL_INFORMATION_URI
    driver["informationUri"] = OSTREL_INFORMATION_URI;
#endif
    return driver;
}

}  // namespace

std::string SarifDocument(const RunFacts& run) {
    const std::string sourceRoot = WorkingFolderUri();
    json results = json::array();
    json notifications = json::array();
    for (const CheckedFile& file : run.files) {
        const std::optional<json> artifact = ArtifactLocation(file.name, !sourceRoot.empty());
        if (file.run.Verdict == TRunVerdict::Failed) notifications.push_back(Notification(file, artifact));
        ForEachMessage(file, [&](const TMessageDetail& detail) { results.push_back(Result(detail, artifact)); });
        // Messages may be unset, so it is tested before it is used.
        if (file.run.Messages && file.run.Messages->UnrecordedErrors() > 0)
            results.push_back(UnrecordedResult(*file.run.Messages, artifact));
    }
    // Only failed runs add notifications, so a file that is merely invalid leaves
    // executionSuccessful true.
    json invocation = {{"executionSuccessful", notifications.empty()}};
    if (!notifications.empty()) invocation["toolExecutionNotifications"] = std::move(notifications);
    json sarifRun = {{"tool", {{"driver", Driver()}}}};
    if (!sourceRoot.empty()) sarifRun["originalUriBaseIds"] = {{kSourceRoot, {{"uri", sourceRoot}}}};
    // The array is spelled out because braces around a single json value can be taken as that
    // value itself, not as a list of one.
    sarifRun["invocations"] = json::array({std::move(invocation)});
    sarifRun["results"] = std::move(results);
    const json document = {{"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
                           {"version", "2.1.0"},
                           {"runs", json::array({std::move(sarifRun)})}};
    // The replace handler writes U+FFFD for bytes that are not UTF-8; the default strict one would
    // throw, and the whole document would be lost.
    return document.dump(2, ' ', false, json::error_handler_t::replace) + '\n';
}

}  // namespace ostrel::cli
