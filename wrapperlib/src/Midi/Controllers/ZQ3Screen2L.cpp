/*
 * Replaces the text of one of the page's two lines; an index of 2 or more is logged and changes
 * neither.
 */
#include "wrapperlib/src/Midi/Controllers/ZQ3Screen2L.h"

#include "basictools/log/CLog.h"

namespace Talvesk::WrapperLib
{
void ZQ3Screen2L::SetLineText(uint32_t inLine, const std::string& inText)
{
    if (inLine >= kLineCount)
    {
        TLOG("controllers", eLogError, "ZQ3Screen2L::SetLineText: no line " << inLine);
        return;
    }
    mLines[inLine] = inText;
}
} // namespace Talvesk::WrapperLib
