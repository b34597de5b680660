// Records the texts the engine's message box would show, for as long as it
// lives; installed in place of a real dialog.
#pragma once

#include <string>
#include <vector>

#include "MessageBox.h"

namespace ostrel::test {

class MessageRecorder final : public IMessagePresenter {
public:
    MessageRecorder() { SetMessagePresenter(this); }
    ~MessageRecorder() { SetMessagePresenter(nullptr); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void ShowMessage(std::string_view text) override { shown.emplace_back(text); }
    std::vector<std::string> shown;
};

}  // namespace ostrel::test
