#include "basictools/strings/LogErrorMessage.h"

#include "basictools/log/CLog.h"

namespace Talvesk
{
void LogErrorMessage(const std::string& inCategory, const std::string& inMessage)
{
    TLOG(inCategory.c_str(), eLogError, inMessage);
}
} // namespace Talvesk
