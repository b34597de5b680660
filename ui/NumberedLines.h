// A read-only text box with line numbers in a margin on its left; the first
// line it holds may carry any number, as it shows a part of a file.
#pragma once

#include <QPlainTextEdit>
#include <cstdint>

class NumberedLines : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit NumberedLines(QWidget* parent = nullptr);

    // The number of the first line held.
    void SetFirstNumber(std::uint64_t number);
    std::uint64_t FirstNumber() const { return firstNumber_; }
    int MarginWidth() const;
    // Paints the margin; called by the margin widget.
    void PaintMargin(QPaintEvent* event);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FitMargin();
    void ScrollMargin(const QRect& rect, int dy);

    QWidget* margin_;
    std::uint64_t firstNumber_ = 1;
};
