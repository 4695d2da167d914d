#pragma once
// Zones along the main parameter's drag travel: a zone maps a stretch of travel onto a stretch
// of positions, or holds one position (a magnet) so the value sticks there for a while. The
// wheel jumps between zones and each zone can give the tooltip a text computed from the value.
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/sliders/SliderComposer.h"

namespace Talvesk::JuceTalveskLib
{
struct MagnetZone
{
    float mFrom = 0.0f;
    float mTo = 0.0f;
    float mValueFrom = 0.0f;
    float mValueTo = 0.0f;
    bool mSkipAtDragStart = false;
    std::string mTooltip;

    bool IsPoint() const { return mFrom == mTo; }
    bool IsMagnet() const { return mValueFrom == mValueTo; }
};

struct MagnetValue
{
    float mValue = 0.0f;
    float mDeadZoneSize = 0.1f;
    std::string mTooltip;
    bool mUseTooltipAfter = false;
};

class WithMagnetism : public SliderFeature
{
public:
    using Node = rapidxml::xml_node<char>;
    static constexpr uint32_t kSliderHooks = SliderHookRows::kMagnetism;

    // Throws CException for inconsistent zones or magnets.
    void InitFromXML(const Node* inNode, const std::string& inName, UI::SShared& ioShared,
                     const UI::ParametersAttributes& inParams);
    bool HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent, int32_t& ioParamId);
    bool HandleMouseWheel(const juce::MouseEvent& inEvent, const juce::MouseWheelDetails& inWheel,
                          int32_t& ioParamId);
    DraggedValue ComputeDraggedValue(float inBase, float inDelta, int32_t inParamId);
    void AddParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& ioInfos);

    static std::vector<MagnetZone> BuildZonesFromMagnetValues(std::vector<MagnetValue> inMagnets);
    // Sorts by from then to, and scales the travel to inNormalizeDrag when it is not 0.
    static void SortAndNormalize(std::vector<MagnetZone>& ioZones, float inNormalizeDrag);
    const MagnetZone* FindZoneByValue(float inPosition) const;
    // The zone tooltip with its placeholders evaluated; throws on a bad expression.
    std::string ExpandTooltip(const MagnetZone& inZone, float inPosition);

    std::vector<MagnetZone> mZones;

private:
    bool IsMain(int32_t inParamId) const;
    void ParseZone(const Node& inZone, const std::string& inName, UI::SShared& ioShared,
                   float& ioValuePos, float& ioDragPos);
    void ParseMagnetValues(const Node& inElement, const std::string& inName,
                           UI::SShared& ioShared, std::vector<MagnetValue>& ioMagnets);

    bool mArmed = false;
    bool mJustLeft = false;
    float mDragStartValue = -1.0f;
};
} // namespace Talvesk::JuceTalveskLib
