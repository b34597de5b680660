// The error objects that carry failures inside the program, and the checks
// that turn a failure status of a parser call into one of them.
#pragma once

#include <stdexcept>
#include <string>

#include "ComTypes.h"

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

class EOleError : public Exception {
    using Exception::Exception;
};

class EOleSysError : public EOleError {
public:
    EOleSysError(std::string message, HRESULT errorCode) : EOleError(std::move(message)), errorCode_(errorCode) {}
    HRESULT ErrorCode() const { return errorCode_; }

private:
    HRESULT errorCode_;
};

class EOleException : public EOleSysError {
    using EOleSysError::EOleSysError;
};

class EIntfCastError : public Exception {
public:
    EIntfCastError() : Exception("Interface not supported") {}
};

// The system's text for a status, or "OLE error %.8x" for one it has none for.
std::string SysErrorMessage(HRESULT status);

// A failed creation: EOleSysError with the system's text for the status.
[[noreturn]] void RaiseCreationError(HRESULT status);

// Any other failed call: EOleException with the thread's error description,
// less trailing blanks, control characters and full stops; without one, as
// for creation.
HRESULT OleCheck(HRESULT status);
