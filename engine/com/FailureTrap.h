// Runs a piece of work and turns whatever it throws into a value: the one
// place where a failure stops travelling as an exception.
#pragma once

#include <exception>
#include <optional>
#include <string>

#include "ComTypes.h"
#include "OleErrors.h"

// A failure that stopped travelling: the status it carried (E_FAIL when
// it carried none) and its message.
struct TrappedFailure {
    HRESULT Status = E_FAIL;
    std::string Message;
};

// Runs `body`; gives the status and message of whatever it threw, or
// nothing when it finished.
template <class Body>
std::optional<TrappedFailure> TrappedFailureOf(Body&& body) {
    try {
        body();
        return std::nullopt;
    } catch (const EOleSysError& failure) {
        return TrappedFailure{failure.ErrorCode(), failure.Message()};
    } catch (const Exception& failure) {
        return TrappedFailure{E_FAIL, failure.Message()};
    } catch (const std::exception& failure) {
        return TrappedFailure{E_FAIL, failure.what()};
    } catch (...) {
        return TrappedFailure{E_FAIL, "Unknown failure"};
    }
}

// Runs `body`; gives the message of whatever it threw, or nothing when it
// finished.
template <class Body>
std::optional<std::string> FailureOf(Body&& body) {
    std::optional<TrappedFailure> failure = TrappedFailureOf(std::forward<Body>(body));
    if (!failure) return std::nullopt;
    return std::move(failure->Message);
}

// Runs `body` for an operation the parser calls: S_OK when it finished,
// E_UNEXPECTED when anything inside it failed. What it changed stays changed.
template <class Body>
HRESULT StatusOf(Body&& body) {
    try {
        body();
        return S_OK;
    } catch (...) {
        return E_UNEXPECTED;
    }
}
