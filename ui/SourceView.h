// The source view: a read-only window onto the XML file at the spot a
// message names. It shows a few hundred lines around that line, read from
// disk through a line index, with line numbers, the line highlighted, the
// column marked, and the message's element path above them. It says so when
// the file on disk is no longer the one that was validated.
#pragma once

#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "FileStamp.h"
#include "LineIndex.h"
#include "uMessageList.h"

class QLabel;
class QPushButton;
class TNumberedLines;

class TSourceView : public QDialog {
    Q_OBJECT

public:
    // Lines shown before and after the message's line.
    static constexpr std::uint64_t kContextLines = 200;

    explicit TSourceView(QWidget* parent = nullptr);

    // Shows the spot `message` names in `file`; `validated` is the file's
    // stamp when it was validated.
    void ShowSpot(const std::filesystem::path& file, const std::optional<TFileStamp>& validated,
                  const TMessageDetail& message);

    // What the view shows now.
    std::uint64_t CurrentLine() const;
    int CurrentColumn() const;  // 1-based
    QString CurrentLineText() const;
    QString MarkedText() const;  // the character at the message's column

    QLabel* lblElementPath;
    QLabel* lblFileState;
    QLabel* lblPosition;
    TNumberedLines* meSource;
    QPushButton* bbtPreviousMessage;
    QPushButton* bbtNextMessage;
    QPushButton* bbtClose;

signals:
    void NextMessageWanted();
    void PreviousMessageWanted();

private:
    void BuildControls();
    TLineIndex& IndexFor(const std::filesystem::path& file);
    void ShowLines(const TLineIndex::TLines& lines);
    void MarkSpot(const TLineIndex::TLines& lines, const TMessageDetail& message);
    void ShowFileState(const std::filesystem::path& file, const std::optional<TFileStamp>& validated);
    void ShowFailure(const QString& reason);

    std::optional<TLineIndex> index_;
    QString markedText_;
};
