#pragma once
// Divides the main parameter's drag travel into zones: a zone maps a stretch of travel linearly
// onto a stretch of positions, or holds one position over it (a magnet). The wheel jumps
// between zones and each zone may show its own tooltip text, with {expression:precision}
// placeholders over nval (position), zval (position within the zone) and mval (display value).
#include <optional>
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
    static constexpr uint32_t kSliderHooks = SliderHookRows::kMagnetism;
    using Node = rapidxml::xml_node<char>;

    void InitFromXML(const Node* inNode, const std::string& inName, UI::SShared& ioShared,
                     const UI::ParametersAttributes& inParams);
    bool HandleMouseEvent(int32_t inKind, const juce::MouseEvent& inEvent, int32_t& ioParamId);
    bool HandleMouseWheel(const juce::MouseEvent& inEvent, const juce::MouseWheelDetails& inWheel,
                          int32_t& ioParamId);
    DraggedValue ComputeDraggedValue(float inBase, float inDelta, int32_t inParamId);
    void AddParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& ioInfos);

    // The zone holding the position, else the nearest one; none without zones.
    const MagnetZone* FindZoneByValue(float inPosition) const;
    // The zone text with its placeholders evaluated; throws CException on a bad expression.
    std::string ExpandTooltip(const MagnetZone& inZone, float inPosition);

    std::vector<MagnetZone> mZones;
    bool mArmed = false;
    bool mJustLeft = false;
    float mDragStartValue = -1.0f;

private:
    struct ZoneCursor
    {
        float mValuePos = 0.0f;
        float mDragPos = 0.0f;
    };
    bool IsMain(int32_t inParamId) const;
    float Normalised(float inMapped) const;
    MagnetZone ParseZone(const Node* inZone, const std::string& inName, UI::SShared& ioShared,
                         ZoneCursor& ioCursor) const;
    void ParseMagnetValues(const Node* inElement, const std::string& inName, UI::SShared& ioShared,
                           std::vector<MagnetValue>& ioMagnets) const;
    static std::vector<MagnetZone> BuildZonesFromMagnetValues(std::vector<MagnetValue> inMagnets);
};
} // namespace Talvesk::JuceTalveskLib
