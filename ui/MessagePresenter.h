// The engine's plain message box, shown as a real dialog.
#pragma once

#include <string_view>

#include "MessageBox.h"

// The program's name as title, no icon, one OK button, centred on the screen.
class TMessageBoxPresenter final : public IMessagePresenter {
public:
    void ShowMessage(std::string_view text) override;
};

// Installs `presenter` for the engine while this object lives.
class TPresenterInstallation {
public:
    explicit TPresenterInstallation(IMessagePresenter& presenter) { SetMessagePresenter(&presenter); }
    ~TPresenterInstallation() { SetMessagePresenter(nullptr); }
    TPresenterInstallation(const TPresenterInstallation&) = delete;
    TPresenterInstallation& operator=(const TPresenterInstallation&) = delete;
};
