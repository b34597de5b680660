/*
 * Draws one number per text block in a child widget that covers the strip freed by the viewport
 * margin. FitMargin reserves the strip and places the widget there, and runs again when the block
 * count, first number, size or font changes. Scrolls and repaints of the text reach the margin
 * through updateRequest, and its paint event calls back into PaintMargin, which reads the box's
 * block layout.
 */
#include "NumberedLines.h"

#include <QPainter>
#include <QTextBlock>
#include <algorithm>

namespace {

class Margin : public QWidget {
public:
    explicit Margin(NumberedLines* box) : QWidget(box), box_(box) {}
    QSize sizeHint() const override { return {box_->MarginWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { box_->PaintMargin(event); }

private:
    NumberedLines* box_;
};

constexpr int kMarginPadding = 4;

}  // namespace

NumberedLines::NumberedLines(QWidget* parent) : QPlainTextEdit(parent), margin_(new Margin(this)) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &NumberedLines::FitMargin);
    connect(this, &QPlainTextEdit::updateRequest, this, &NumberedLines::ScrollMargin);
    FitMargin();
}

void NumberedLines::SetFirstNumber(std::uint64_t number) {
    firstNumber_ = number;
    FitMargin();
    // The width may stay the same while the numbers differ, so the repaint is asked for
    // separately.
    margin_->update();
}

int NumberedLines::MarginWidth() const {
    // A first number of 95 with 10 blocks gives 104, so there is room for three digits.
    const std::uint64_t last = firstNumber_ + static_cast<std::uint64_t>(std::max(blockCount(), 1)) - 1;
    const QString widest = QString::number(last);
    return 2 * kMarginPadding + fontMetrics().horizontalAdvance(QString(widest.size(), u'9'));
}

void NumberedLines::FitMargin() {
    const int width = MarginWidth();
    setViewportMargins(width, 0, 0, 0);
    const QRect area = contentsRect();
    margin_->setGeometry(QRect(area.left(), area.top(), width, area.height()));
}

void NumberedLines::ScrollMargin(const QRect& rect, int dy) {
    // A vertical scroll moves the pixels already drawn; with dy at 0, the strip beside the changed
    // rect is redrawn instead.
    if (dy != 0) margin_->scroll(0, dy);
    else margin_->update(0, rect.y(), margin_->width(), rect.height());
}

void NumberedLines::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    FitMargin();
}

// A new font changes the margin's width.
void NumberedLines::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitMargin();
}

void NumberedLines::PaintMargin(QPaintEvent* event) {
    QPainter painter(margin_);
    painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    QTextBlock block = firstVisibleBlock();
    // The content offset turns document coordinates into viewport ones, so top is negative when
    // the first block is partly scrolled out.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        // Blocks above the area to repaint are not drawn, but their height still counts towards
        // top.
        if (block.isVisible() && top + height >= event->rect().top()) {
            const QString number = QString::number(firstNumber_ + static_cast<std::uint64_t>(block.blockNumber()));
            painter.drawText(0, top, margin_->width() - kMarginPadding, fontMetrics().height(), Qt::AlignRight, number);
        }
        top += height;
        block = block.next();
    }
}
