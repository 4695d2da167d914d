/*
 * Stores the style of one of the page's two lines; an index of 2 or more changes nothing except
 * the log.
 */
#include "wrapperlib/src/Midi/Controllers/ZQ3ParamControlScreen.h"

#include "basictools/log/CLog.h"

namespace Talvesk::WrapperLib
{
void ZQ3ParamControlScreen::SetLineStyle(uint32_t inLine, LineStyle inStyle)
{
    if (inLine >= kLineCount)
    {
        TLOG("controllers", eLogError, "ZQ3ParamControlScreen::SetLineStyle: no line " << inLine);
        return;
    }
    mStyles[inLine] = inStyle;
}
} // namespace Talvesk::WrapperLib
