// Runs a piece of work and turns whatever it throws into a value: the one
// place where a failure stops travelling as an exception.
#pragma once

#include <exception>
#include <optional>
#include <string>

#include "ComTypes.h"
#include "OleErrors.h"

// Runs `body`; gives the message of whatever it threw, or nothing when it
// finished.
template <class Body>
std::optional<std::string> FailureOf(Body&& body) {
    try {
        body();
        return std::nullopt;
    } catch (const Exception& failure) {
        return failure.Message();
    } catch (const std::exception& failure) {
        return std::string(failure.what());
    } catch (...) {
        return std::string("Unknown failure");
    }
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
