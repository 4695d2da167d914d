/*
 * Appends point-X and point-Y parameter ids to two separately counted arrays. The capacity check
 * comes before the write, so a 33rd id throws and leaves the 32 stored ones untouched.
 */
#include "wrapperlib/src/Macros/EnvelopeControlIds.h"

#include "basictools/exception/CException.h"

namespace Talvesk::WrapperLib
{
void EnvelopeControlIds::AddPointX(int32_t inId)
{
    if (mPointXCount >= kMaxPoints)
        THROW_EXCEPTION("Envelope point-X capacity of " << kMaxPoints << " exceeded");
    mPointX[mPointXCount++] = inId;
}

void EnvelopeControlIds::AddPointY(int32_t inId)
{
    if (mPointYCount >= kMaxPoints)
        THROW_EXCEPTION("Envelope point-Y capacity of " << kMaxPoints << " exceeded");
    mPointY[mPointYCount++] = inId;
}
} // namespace Talvesk::WrapperLib
