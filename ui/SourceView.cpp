/*
 * Shows the lines around a message's position and marks the place. ShowSpot drives it: IndexFor
 * supplies a line index, ShowLines fills the editor, MarkSpot highlights the wanted line and
 * scrolls to it, and ShowFileState warns of a changed file; a std::system_error on the way ends in
 * ShowFailure. Block n of the editor stands for file line First + n, which both MarkSpot and
 * CurrentLine rely on. Stepping to another message is only signalled: whoever is connected calls
 * ShowSpot again.
 */
#include "SourceView.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>
#include <system_error>

#include "NumberedLines.h"

namespace {

// Ends a line that goes on beyond what was read of it.
const QString kCutMark = QStringLiteral(" \u2026");

// Bytes that are not valid UTF-8 come out as replacement characters rather than failing, so a
// wrongly encoded line can still be shown.
QString LineText(const LineIndex::NumberedLine& line) {
    QString text = QString::fromUtf8(line.Text.data(), static_cast<qsizetype>(line.Text.size()));
    return line.Cut ? text + kCutMark : text;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& accessibleName) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(accessibleName);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QString& accessibleName) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(accessibleName);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // one of them.
    button->setAutoDefault(false);
    return button;
}

QTextEdit::ExtraSelection Highlight(const QTextCursor& cursor, const QBrush& background, const QBrush& foreground) {
    QTextEdit::ExtraSelection selection;
    selection.cursor = cursor;
    selection.format.setBackground(background);
    if (foreground.style() != Qt::NoBrush) selection.format.setForeground(foreground);
    return selection;
}

}  // namespace

SourceView::SourceView(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgSource"));
    setWindowTitle(QStringLiteral("Source"));
    setSizeGripEnabled(true);
    BuildControls();
    auto* next = new QShortcut(QKeySequence(Qt::Key_F8), this);
    auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8), this);
    connect(next, &QShortcut::activated, this, &SourceView::NextMessageWanted);
    connect(previous, &QShortcut::activated, this, &SourceView::PreviousMessageWanted);
    connect(bbtNextMessage, &QPushButton::clicked, this, &SourceView::NextMessageWanted);
    connect(bbtPreviousMessage, &QPushButton::clicked, this, &SourceView::PreviousMessageWanted);
    connect(bbtClose, &QPushButton::clicked, this, &QDialog::close);
}

void SourceView::BuildControls() {
    lblElementPath = MakeLabel(this, "lblElementPath", QStringLiteral("Element path"));
    lblFileState = MakeLabel(this, "lblFileState", QStringLiteral("File state"));
    // Stays hidden, taking no room in the layout, until ShowFileState or ShowFailure has something
    // to say.
    lblFileState->hide();
    lblPosition = MakeLabel(this, "lblPosition", QStringLiteral("Position"));

    meSource = new NumberedLines(this);
    meSource->setObjectName(QStringLiteral("meSource"));
    meSource->setAccessibleName(QStringLiteral("Source of the XML file"));
    // Fixed pitch, so columns line up, at the size of the user's font.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A font sized in pixels reports a point size of -1, so its pixel size is taken instead.
    if (font().pointSizeF() > 0) fixed.setPointSizeF(font().pointSizeF());
    else fixed.setPixelSize(font().pixelSize());
    meSource->setFont(fixed);

    bbtPreviousMessage = MakeButton(this, "bbtPreviousMessage", QStringLiteral("&Previous message"),
                                    QStringLiteral("Previous message (Shift+F8)"));
    bbtNextMessage =
        MakeButton(this, "bbtNextMessage", QStringLiteral("&Next message"), QStringLiteral("Next message (F8)"));
    bbtClose = MakeButton(this, "bbtClose", QStringLiteral("&Close"), QStringLiteral("Close"));
    bbtPreviousMessage->setToolTip(QStringLiteral("Shift+F8"));
    bbtNextMessage->setToolTip(QStringLiteral("F8"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblPosition, 1);
    buttons->addWidget(bbtPreviousMessage);
    buttons->addWidget(bbtNextMessage);
    buttons->addWidget(bbtClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblElementPath);
    layout->addWidget(lblFileState);
    layout->addWidget(meSource, 1);
    layout->addLayout(buttons);

    // Measured in the editor's font, not the dialog's: at least 90 characters wide and 30 text
    // lines high. sizeHint needs the finished layout, so this comes last.
    const QFontMetrics metrics(fixed);
    resize(std::max(sizeHint().width(), metrics.horizontalAdvance(QString(90, u'x'))), metrics.lineSpacing() * 30);
}

// Keeps a single index, so stepping through the messages of an unchanged file reuses it. The
// reference holds only until the index is replaced here or dropped by ShowFailure.
LineIndex& SourceView::IndexFor(const std::filesystem::path& file) {
    // An index only holds for the file's state it was begun on.
    if (!index_ || index_->File() != file || StampOf(file) != index_->Stamp()) index_.emplace(file);
    return *index_;
}

void SourceView::ShowSpot(const std::filesystem::path& file, const std::optional<FileStamp>& validated,
                          const MessageDetail& message) {
    setWindowTitle(QStringLiteral("Source - %1").arg(QString::fromStdString(file.string())));
    const std::string_view path = message.ElementPath();
    lblElementPath->setText(path.empty() ? QStringLiteral("(the message names no element)")
                                         : QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    try {
        LineIndex& index = IndexFor(file);
        const auto line = static_cast<std::uint64_t>(std::max(message.Line, 1));
        const LineIndex::NumberedLineList lines =
            index.Read(line > kContextLines ? line - kContextLines : 1, 2 * kContextLines + 1);
        ShowLines(lines);
        MarkSpot(lines, message);
        ShowFileState(file, validated);
    } catch (const std::system_error& failure) {
        ShowFailure(QString::fromLocal8Bit(failure.what()));
    }
}

void SourceView::ShowLines(const LineIndex::NumberedLineList& lines) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(lines.Lines.size()));
    for (const LineIndex::NumberedLine& line : lines.Lines) texts.append(LineText(line));
    meSource->setPlainText(texts.join(u'\n'));
    meSource->SetFirstNumber(lines.First);
}

void SourceView::MarkSpot(const LineIndex::NumberedLineList& lines, const MessageDetail& message) {
    markedText_.clear();
    const auto wanted = static_cast<std::uint64_t>(std::max(message.Line, 1));
    const std::uint64_t last = lines.First + lines.Lines.size() - 1;
    if (lines.Lines.empty() || wanted > last) {
        lblPosition->setText(QStringLiteral("Line %1 is past the end of the file").arg(message.Line));
        meSource->setExtraSelections({});
        return;
    }
    const QTextBlock block = meSource->document()->findBlockByNumber(static_cast<int>(wanted - lines.First));
    QTextCursor cursor(block);
    QList<QTextEdit::ExtraSelection> marks;
    // A cursor without a selection, together with FullWidthSelection, colours the whole line
    // across the view.
    QTextEdit::ExtraSelection lineMark = Highlight(cursor, palette().color(QPalette::AlternateBase).darker(115), {});
    lineMark.format.setProperty(QTextFormat::FullWidthSelection, true);
    marks.append(lineMark);

    // A block's length counts its separator, so column 40 in a line of 10 characters is cut to 11,
    // just behind the text, and never reaches the next line. A column of 0 or less marks the line
    // only.
    const int column = std::min(message.Column, block.length());
    if (column > 0) {
        cursor.setPosition(block.position() + column - 1);
        // The selection grows on a copy, so the editor's own cursor stays in front of the
        // character with nothing selected, where CurrentColumn reads it.
        QTextCursor marked = cursor;
        marked.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        markedText_ = marked.selectedText();
        marks.append(Highlight(marked, palette().highlight(), palette().highlightedText()));
        lblPosition->setText(QStringLiteral("Line %1, column %2").arg(message.Line).arg(message.Column));
    } else {
        lblPosition->setText(QStringLiteral("Line %1").arg(message.Line));
    }
    meSource->setExtraSelections(marks);
    meSource->setTextCursor(cursor);
    meSource->centerCursor();
}

void SourceView::ShowFileState(const std::filesystem::path& file, const std::optional<FileStamp>& validated) {
    // Without a stamp from the validation nothing shows that the file is the same, so that counts
    // as changed.
    const bool changed = !validated || StampOf(file) != validated;
    lblFileState->setText(changed ? QStringLiteral("The file has changed since it was validated: these lines may "
                                                   "not be the ones the messages name.")
                                  : QString());
    lblFileState->setVisible(changed);
}

void SourceView::ShowFailure(const QString& reason) {
    // The next ShowSpot then begins a new index. The title and element path stay, as ShowSpot set
    // them before the failure.
    index_.reset();
    meSource->clear();
    meSource->setExtraSelections({});
    markedText_.clear();
    lblPosition->clear();
    lblFileState->setText(QStringLiteral("The file cannot be shown: %1").arg(reason));
    lblFileState->show();
}

std::uint64_t SourceView::CurrentLine() const {
    return meSource->FirstNumber() + static_cast<std::uint64_t>(meSource->textCursor().blockNumber());
}

// positionInBlock counts from 0, columns from 1.
int SourceView::CurrentColumn() const { return meSource->textCursor().positionInBlock() + 1; }

QString SourceView::CurrentLineText() const { return meSource->textCursor().block().text(); }

QString SourceView::MarkedText() const { return markedText_; }
