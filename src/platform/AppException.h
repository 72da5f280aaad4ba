// CAppException: the exception the program's own classes throw when called with bad arguments
// (E_INVALIDARG) or in a bad state (E_FAIL). Caught before it crosses the Qt event loop.
#pragma once
#include "platform/Types.h"
#include <exception>

class CAppException : public std::exception {
public:
    explicit CAppException(HRESULT status) : m_status(status) {}
    HRESULT GetStatus() const { return m_status; }
    // The general error text of the string table (string 61476).
    const char* what() const noexcept override;
    static constexpr UINT HelpContext = 61476;

private:
    HRESULT m_status;
};

[[noreturn]] void ThrowAppException(HRESULT status);
