/*
 * Keeps one set of makers in a function-local static, made on first use; registering overwrites it
 * in place, so references handed out earlier see the new makers.
 */
#include "jucetalvesklib/src/DeclarativeUI/Tooltips/TooltipMakers.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
namespace
{
TooltipMakers& Makers()
{
    static TooltipMakers sMakers;
    return sMakers;
}
} // namespace

void RegisterTooltipMakers(const TooltipMakers& inMakers)
{
    Makers() = inMakers;
}

const TooltipMakers& GetTooltipMakers()
{
    return Makers();
}
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
