// CAppException: the general error text comes from the string table.
#include "platform/AppException.h"
#include "platform/StringTable.h"

const char* CAppException::what() const noexcept
{
    static const std::string text = LoadString(HelpContext);
    return text.c_str();
}

void ThrowAppException(HRESULT status)
{
    throw CAppException(status);
}
