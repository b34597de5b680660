/*
 * Converts between path bytes and box text, and recovers the exact bytes behind a URL or a
 * dialog's choice. PathOfDialogChoice rebuilds the path component by component, asking
 * EntryShownAs for each one that Qt's decoding has made ambiguous.
 */
#include "PathText.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <filesystem>
#include <system_error>

#include "com/WideText.h"

QString TextOfPath(std::string_view path) {
    const std::u16string wide = ToWide(path);
    return QString(reinterpret_cast<const QChar*>(wide.data()), static_cast<qsizetype>(wide.size()));
}

std::string PathOfText(const QString& text) {
    return ToNarrow(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

std::string PathOfFileUrl(const QUrl& url) {
    // The fully encoded form is plain ASCII, so toLatin1 loses nothing, and %FF becomes the single
    // byte 0xFF.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

namespace {

// The one entry of `folder` that Qt shows as `shown`, if there is one.
std::optional<std::string> EntryShownAs(const std::string& folder, const QString& shown) {
    std::optional<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().native();
        if (QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size()))) != shown) continue;
        // A second match makes the choice ambiguous, so neither name is returned.
        if (found) return std::nullopt;
        found = name;
    }
    return found;
}

}  // namespace

std::optional<std::string> PathOfDialogChoice(const QString& chosen) {
    if (!chosen.contains(QChar::ReplacementCharacter)) return PathOfText(chosen);
    std::string path;
    const QStringList parts = chosen.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // The folder is taken before the separator is added. For "/a/b" the parts are "", "a" and
        // "b": "a" is looked up in "/" and "b" in "/a", while a relative path's first part is
        // looked up in ".".
        const std::string folder = i == 0 ? std::string(".") : path.empty() ? std::string("/") : path;
        if (i > 0) path += '/';
        if (!parts[i].contains(QChar::ReplacementCharacter)) {
            path += PathOfText(parts[i]);
            continue;
        }
        const std::optional<std::string> entry = EntryShownAs(folder, parts[i]);
        if (!entry) return std::nullopt;
        path += *entry;
    }
    return path;
}
