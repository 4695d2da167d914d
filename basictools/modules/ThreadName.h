#pragma once
#include <string>

namespace Talvesk
{
// Names the calling thread for debuggers and system tools (UTF-8; the system keeps the first
// 15 bytes).
void SetCurrentThreadDescription(const std::string& inName);
} // namespace Talvesk
