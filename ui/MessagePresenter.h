// The engine's plain message box, shown as a real dialog.
#pragma once

#include <string_view>

#include "MessageBox.h"

// The program's name as title, no icon, one OK button, centred on the screen.
class MessageBoxPresenter final : public IMessagePresenter {
public:
    void ShowMessage(std::string_view text) override;
};

// Installs `presenter` for the engine while this object lives.
class PresenterInstallation {
public:
    explicit PresenterInstallation(IMessagePresenter& presenter) { SetMessagePresenter(&presenter); }
    ~PresenterInstallation() { SetMessagePresenter(nullptr); }
    PresenterInstallation(const PresenterInstallation&) = delete;
    PresenterInstallation& operator=(const PresenterInstallation&) = delete;
};
