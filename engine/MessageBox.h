// The plain modal message box of the engine's error hook. The engine itself
// shows nothing: the program that hosts it installs a presenter (the window
// installs a real dialog). Without one the text goes to standard error.
#pragma once

#include <string_view>

class IMessagePresenter {
public:
    virtual void ShowMessage(std::string_view text) = 0;

protected:
    ~IMessagePresenter() = default;
};

// Installs `presenter` for the whole program; null restores the default.
void SetMessagePresenter(IMessagePresenter* presenter);

// Shows `text` and returns once the user has closed the box.
void ShowMessage(std::string_view text);
