// File paths in the window's boxes. A path is the bytes the system keeps,
// which need not be UTF-8; a box holds UTF-16 text. Both ways go through
// the engine's wide-text conversion, which keeps every byte: one that is
// not UTF-8 sits in the box as a lone surrogate and comes back as itself,
// so the file opened is the one that was named, never a look-alike.
#pragma once

#include <QString>
#include <QUrl>
#include <optional>
#include <string>
#include <string_view>

// The box text for `path`.
QString TextOfPath(std::string_view path);

// The path a box's text names.
std::string PathOfText(const QString& text);

// The exact path of a local file: URL (a file manager's drop), taken from
// its percent-encoded form, which holds every byte of the name.
std::string PathOfFileUrl(const QUrl& url);

// The path a file dialog's choice names. Qt lists a folder's entries
// through its own decoding, which makes each byte that is not UTF-8 U+FFFD:
// a component holding U+FFFD is matched against its folder's entries as Qt
// decodes them. Nothing when no entry matches, or more than one does (a
// name that is not UTF-8 beside its look-alike): the choice cannot be told.
std::optional<std::string> PathOfDialogChoice(const QString& chosen);
