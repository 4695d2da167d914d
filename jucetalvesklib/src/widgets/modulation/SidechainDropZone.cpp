/*
 * Previews a sidechain while a source is dragged over one cell of the popup: entering creates it,
 * leaving removes it and dropping keeps it. The id held in the popup links these steps and is set
 * only when the entry created something.
 */
#include "jucetalvesklib/src/widgets/modulation/SidechainDropZone.h"

#include <algorithm>

#include "jucetalvesklib/src/widgets/modulation/SourceEditor.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
// Gives null for a component of another kind, and also when the dragged component was deleted
// during the drag, since JUCE holds it weakly.
IDragSource* ZoneDraggedSource(const juce::DragAndDropTarget::SourceDetails& inDetails)
{
    return dynamic_cast<IDragSource*>(inDetails.sourceComponent.get());
}
} // namespace

// The popup is kept by reference and must outlive the zone. A popup named "Src" with cell 2 gives
// "SrcDrop Amount 2".
SidechainDropZone::SidechainDropZone(SourceEditorBase& ioPopup, uint32_t inCell)
    : SmartComponent(ioPopup.getName().toStdString() + "Drop Amount " + std::to_string(inCell)), mPopup(ioPopup),
      mInner(getName().toStdString() + " Zone")
{
    addAndMakeVisible(mInner);
}

void SidechainDropZone::setVisible(bool inVisible)
{
    // The layout is computed only on showing, so the zone's size and the popup's zoom must be set
    // beforehand. This also clears a tint left by an earlier drag.
    if (inVisible)
    {
        // A circle at the bottom centre, under the amount knob.
        const float c = mPopup.GetZoom() * static_cast<float>(mPopup.mSidechainKnobSize);
        mInner.SetBackgroundColour(mPopup.mSidechainZoneColour);
        mInner.SetBorderColour(mPopup.mSidechainZoneColour);
        mInner.SetRoundedCorners(kAllSides);
        // Half the side as corner radius makes the square a circle. With zoom 1.5 and knob size
        // 40, c is 60, the radius 30 and the border 3; in a 100 by 80 zone the circle sits at (20,
        // 20).
        mInner.SetCornerSize(c / 2.0f);
        mInner.GetBorder().SetThickness(c * 0.05f);
        mInner.SetBorderOn(true);
        mInner.setBounds(static_cast<int>((static_cast<float>(getWidth()) - c) / 2.0f),
                         static_cast<int>(static_cast<float>(getHeight()) - c), static_cast<int>(c),
                         static_cast<int>(c));
    }
    SmartComponent::setVisible(inVisible);
}

bool SidechainDropZone::isInterestedInDragSource(const SourceDetails& inDetails)
{
    return ZoneDraggedSource(inDetails) != nullptr;
}

void SidechainDropZone::itemDragEnter(const SourceDetails& inDetails)
{
    IDragSource* source = ZoneDraggedSource(inDetails);
    if (source == nullptr)
        return;
    const uint8_t dragged = source->GetSourceIndex();
    const auto& routes = mPopup.GetDisplayedRoutes();
    // A route of this source that already has a sidechain is left as it is, and the drag then only
    // tints the circle.
    const bool hasSidechain = std::any_of(routes.begin(), routes.end(), [&](const auto& inRoute) {
        return inRoute.mRoute.mSource == mSource && inRoute.mRoute.mSidechain.has_value();
    });
    if (!hasSidechain)
    {
        mPopup.mZoneColourSource = mSource;
        mPopup.mCreatedSidechainId =
            mPopup.CreateSidechain(mSource, static_cast<uint32_t>(mPopup.GetOwnerIndex()), dragged);
    }
    // A source index beyond the colour table keeps the present background.
    if (dragged < mPopup.mSrcColors.size())
        mInner.SetBackgroundColour(mPopup.mSrcColors[dragged].withAlpha(kTintAlpha));
    mInner.repaint();
}

void SidechainDropZone::itemDragExit(const SourceDetails& inDetails)
{
    if (ZoneDraggedSource(inDetails) == nullptr)
        return;
    // A sidechain that existed before the drag has no id here and survives the exit. Resetting the
    // id prevents a second removal.
    if (mPopup.mCreatedSidechainId)
    {
        mPopup.RemoveSidechain(*mPopup.mCreatedSidechainId);
        mPopup.mCreatedSidechainId.reset();
    }
    mInner.SetBackgroundColour(mPopup.mSidechainZoneColour);
    mInner.repaint();
}

// Nothing is created here, as entering has already done it. An id left set would let a later
// itemDragExit remove the sidechain just kept.
void SidechainDropZone::itemDropped(const SourceDetails& inDetails)
{
    if (ZoneDraggedSource(inDetails) == nullptr)
        return;
    mPopup.ShowForOwner();
    mPopup.mDragInProgress = false;
    mPopup.ResetKnobColours();
    // The side-chain made on entering stays.
    mPopup.mCreatedSidechainId.reset();
}
} // namespace Talvesk::JuceTalveskLib
