#pragma once
#include <string>

namespace Talvesk
{
// Writes inMessage at error level in the log category inCategory.
void LogErrorMessage(const std::string& inCategory, const std::string& inMessage);
} // namespace Talvesk
