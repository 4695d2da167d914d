#pragma once
// The time axis above the sample and envelope views. This holds the least that the drag
// scroller moves: the visible width (the ruler's width when last laid out in its view), and the
// scroll offset, the ruler's x kept within [visible width - width, 0]. The samples views
// complete it.
#include <cstdint>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
class TimeRuler : public DeclarativeUI::SmartComponent
{
public:
    using SmartComponent::SmartComponent;

    int32_t GetVisibleWidth() const { return mVisibleWidth; }
    void SetVisibleWidth(int32_t inWidth) { mVisibleWidth = inWidth; }
    int32_t GetScrollOffset() const { return mScrollOffset; }
    void SetScrollOffset(int32_t inOffset) { mScrollOffset = inOffset; }

private:
    int32_t mVisibleWidth = 0;
    int32_t mScrollOffset = 0;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
