/*
 * Draws a counter of checked files on standard error and overwrites it in place by means of
 * carriage returns. Show and Erase share drawnWidth_, the widest text drawn since the last erase.
 * While it is 0 nothing is on screen, so Erase has no work and the next Show draws without waiting
 * for the interval.
 */
#include "ProgressLine.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace ostrel::cli {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

void WriteToStandardError(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

ProgressLine::ProgressLine(std::size_t total, bool enabled) : total_(total), enabled_(enabled) {}

ProgressLine::~ProgressLine() { Erase(); }

bool ProgressLine::WantedFor(std::size_t fileCount) { return fileCount > 1 && ::isatty(STDERR_FILENO) == 1; }

void ProgressLine::Show(std::size_t done) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    if (drawnWidth_ > 0 && now - lastDrawn_ < kRedrawInterval) return;
    const std::string text =
        "ostrel-check: " + std::to_string(done) + " of " + std::to_string(total_) + " files checked";
    std::string line = "\r" + text;
    // Spaces cover what is left of a wider text, since a carriage return alone clears nothing.
    if (text.size() < drawnWidth_) line.append(drawnWidth_ - text.size(), ' ');
    WriteToStandardError(line);
    drawnWidth_ = std::max(drawnWidth_, text.size());
    lastDrawn_ = now;
}

void ProgressLine::Erase() {
    if (!enabled_ || drawnWidth_ == 0) return;
    WriteToStandardError("\r" + std::string(drawnWidth_, ' ') + "\r");
    drawnWidth_ = 0;
}

}  // namespace ostrel::cli
