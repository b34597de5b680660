/*
 * Sends texts to the installed presenter, or to standard error without one.
 */
#include "MessageBox.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<IMessagePresenter*> presenter{nullptr};
}

void SetMessagePresenter(IMessagePresenter* installed) { presenter = installed; }

void ShowMessage(std::string_view text) {
    // Loaded once, so the pointer tested is the one called even if another thread replaces it.
    if (IMessagePresenter* current = presenter.load()) {
        current->ShowMessage(text);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}
