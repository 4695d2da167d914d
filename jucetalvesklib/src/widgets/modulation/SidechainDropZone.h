#pragma once
// The zone under an amount knob of the source editor that takes a dragged source as the route's
// side-chain: hovering it creates the side-chain (tinted in the dragged source's colour),
// leaving removes it again, a drop keeps it. Its inner circle sits under the amount knob.
#include <cstdint>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"

namespace Talvesk::JuceTalveskLib
{
class SourceEditorBase;

class SidechainDropZone : public DeclarativeUI::SmartComponent, public juce::DragAndDropTarget
{
public:
    static constexpr juce::uint8 kTintAlpha = 128;

    // Named after the popup, "Drop Amount " and the cell number; the inner zone after it, " Zone".
    SidechainDropZone(SourceEditorBase& ioPopup, uint32_t inCell);

    void setVisible(bool inVisible) override;

    bool isInterestedInDragSource(const SourceDetails& inDetails) override;
    void itemDragEnter(const SourceDetails& inDetails) override;
    void itemDragExit(const SourceDetails& inDetails) override;
    void itemDropped(const SourceDetails& inDetails) override;

    // The source of the route the zone is placed for.
    void SetSource(uint8_t inSource) { mSource = inSource; }
    uint8_t GetSource() const { return mSource; }
    DeclarativeUI::SmartComponent& GetInnerZone() { return mInner; }

private:
    SourceEditorBase& mPopup;
    uint8_t mSource = 0;
    DeclarativeUI::SmartComponent mInner;
};
} // namespace Talvesk::JuceTalveskLib
