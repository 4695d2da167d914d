#include "jucetalvesklib/src/widgets/sliders/features/WithMagnetism.h"

#include <algorithm>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/math/mapping/ValueMapping.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
const rapidxml::xml_node<char>* Child(const rapidxml::xml_node<char>* inNode, const char* inName)
{
    return inNode != nullptr ? inNode->first_node(inName) : nullptr;
}

bool OwnHas(const rapidxml::xml_node<char>& inNode, const char* inName)
{
    return inNode.first_attribute(inName) != nullptr;
}

float OwnFloat(const rapidxml::xml_node<char>& inNode, const char* inName, float inDefault,
               UI::SShared& ioShared)
{
    return DrawableXml::Float(inName, &inNode, nullptr, ioShared).value_or(inDefault);
}
} // namespace

bool WithMagnetism::IsMain(int32_t inParamId) const
{
    return inParamId == -1 || inParamId == GetSlider().GetMainParamId();
}

void WithMagnetism::ParseZone(const Node& inZone, const std::string& inName, UI::SShared& ioShared,
                              float& ioValuePos, float& ioDragPos)
{
    const MappingTools::ValueMapping& mapping = GetSlider().GetMappingFor(-1);
    const auto num = [&](const char* inAttribute, float inDefault)
    { return OwnFloat(inZone, inAttribute, inDefault, ioShared); };
    MagnetZone zone;
    if (OwnHas(inZone, "val"))
        zone.mValueFrom = zone.mValueTo = num("val", 0.0f);
    else if (OwnHas(inZone, "mapped-val"))
        zone.mValueFrom = zone.mValueTo = mapping.ToNormalized(num("mapped-val", 0.0f));
    else if (OwnHas(inZone, "val-to"))
    {
        zone.mValueTo = num("val-to", 0.0f);
        zone.mValueFrom = num("val-from", ioValuePos);
    }
    else if (OwnHas(inZone, "mapped-val-to"))
    {
        zone.mValueTo = mapping.ToNormalized(num("mapped-val-to", 0.0f));
        zone.mValueFrom = OwnHas(inZone, "mapped-val-from")
                              ? mapping.ToNormalized(num("mapped-val-from", 0.0f))
                              : ioValuePos;
    }
    else
        zone.mValueFrom = zone.mValueTo = ioValuePos;

    if (OwnHas(inZone, "size"))
    {
        zone.mFrom = ioDragPos;
        zone.mTo = zone.mFrom + num("size", 0.0f);
    }
    else if (OwnHas(inZone, "to"))
    {
        zone.mTo = num("to", 0.0f);
        zone.mFrom = num("from", ioDragPos);
    }
    else if (zone.mValueFrom == zone.mValueTo)
        THROW_EXCEPTION("(" << inName
                            << ") WithMagnetism: zones with val or mapped-val must have a size or "
                               "from/to attributes");
    else
    {
        zone.mFrom = ioDragPos;
        zone.mTo = zone.mFrom + (zone.mValueTo - zone.mValueFrom);
    }
    zone.mSkipAtDragStart =
        DrawableXml::Bool("skip-at-drag-start", &inZone, nullptr, ioShared).value_or(false);
    if (zone.mFrom == zone.mTo && zone.mValueFrom != zone.mValueTo)
        THROW_EXCEPTION("(" << inName
                            << ") WithMagnetism: punctual zone can't have a val-from and a val-to");
    if (zone.mFrom > zone.mTo)
        THROW_EXCEPTION("(" << inName
                            << ") WithMagnetism: zone attribute 'to' must be greater than "
                               "attribute 'from'.");
    if (zone.mValueFrom != zone.mValueTo && zone.mSkipAtDragStart)
        THROW_EXCEPTION("(" << inName << ") WithMagnetism: skip-at-drag-start is only for zones "
                                         "with a single 'val'.");
    zone.mTooltip = DrawableXml::ExpandedText("tooltip", &inZone, nullptr, ioShared).value_or("");
    ioDragPos = zone.mTo;
    ioValuePos = zone.mValueTo;
    mZones.push_back(std::move(zone));
}

void WithMagnetism::ParseMagnetValues(const Node& inElement, const std::string& inName,
                                      UI::SShared& ioShared, std::vector<MagnetValue>& ioMagnets)
{
    MagnetValue magnet;
    magnet.mDeadZoneSize = OwnFloat(inElement, "dead-zone-size", 0.1f, ioShared);
    magnet.mTooltip =
        DrawableXml::ExpandedText("tooltip", &inElement, nullptr, ioShared).value_or("");
    magnet.mUseTooltipAfter =
        DrawableXml::Bool("use-tooltip-after", &inElement, nullptr, ioShared).value_or(false);
    const bool norm = OwnHas(inElement, "norm-values");
    const bool mapped = OwnHas(inElement, "mapped-values");
    if (norm == mapped)
        THROW_EXCEPTION("(" << inName
                            << ") magnet-values: needs either norm-values or mapped-values "
                               "attribute.");
    const std::string list =
        DrawableXml::ExpandedText(norm ? "norm-values" : "mapped-values", &inElement, nullptr,
                                  ioShared)
            .value_or("");
    const MappingTools::ValueMapping& mapping = GetSlider().GetMappingFor(-1);
    size_t start = 0;
    while (start < list.size())
    {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        const std::string item = list.substr(start, comma - start);
        auto value = static_cast<float>(
            ArithmeticExpression::Evaluate(item, ExpressionVariables(ioShared.mDoubleConstants)));
        if (mapped)
            value = mapping.ToNormalized(value);
        magnet.mValue = value;
        ioMagnets.push_back(magnet);
        start = comma + 1;
    }
}

std::vector<MagnetZone> WithMagnetism::BuildZonesFromMagnetValues(std::vector<MagnetValue> inMagnets)
{
    std::stable_sort(inMagnets.begin(), inMagnets.end(),
                     [](const MagnetValue& inA, const MagnetValue& inB)
                     { return inA.mValue < inB.mValue; });
    if (!inMagnets.empty())
        inMagnets.back().mUseTooltipAfter = true;
    std::vector<MagnetZone> zones;
    float dragPos = 0.0f;
    float valuePos = 0.0f;
    std::string carried;
    bool carry = false;
    for (const MagnetValue& magnet : inMagnets)
    {
        if (magnet.mValue == valuePos || magnet.mValue == 1.0f)
            continue;
        const float end = dragPos + (magnet.mValue - valuePos);
        zones.push_back({dragPos, end, valuePos, magnet.mValue, false,
                         carry ? carried : magnet.mTooltip});
        zones.push_back({end, end + magnet.mDeadZoneSize, magnet.mValue, magnet.mValue, true,
                         magnet.mTooltip});
        dragPos = end + magnet.mDeadZoneSize;
        valuePos = magnet.mValue;
        carry = magnet.mUseTooltipAfter;
        if (carry)
            carried = magnet.mTooltip;
    }
    if (valuePos < 1.0f)
        zones.push_back({dragPos, dragPos + 1.0f - valuePos, valuePos, 1.0f, false,
                         carry || inMagnets.empty() ? carried : inMagnets.back().mTooltip});
    return zones;
}

void WithMagnetism::SortAndNormalize(std::vector<MagnetZone>& ioZones, float inNormalizeDrag)
{
    std::stable_sort(ioZones.begin(), ioZones.end(),
                     [](const MagnetZone& inA, const MagnetZone& inB)
                     { return inA.mFrom < inB.mFrom || (inA.mFrom == inB.mFrom && inA.mTo < inB.mTo); });
    // A travel ending at 0 cannot be scaled: the zones are kept as they are.
    if (inNormalizeDrag == 0.0f || ioZones.empty() || ioZones.back().mTo == 0.0f)
        return;
    const float factor = inNormalizeDrag / ioZones.back().mTo;
    for (MagnetZone& zone : ioZones)
    {
        zone.mFrom *= factor;
        zone.mTo *= factor;
    }
}

void WithMagnetism::InitFromXML(const Node* inNode, const std::string& inName,
                                UI::SShared& ioShared, const UI::ParametersAttributes&)
{
    const Node* style = ioShared.GetStyleNode(inNode);
    mZones.clear();
    const auto zonesOf = [&](const Node* inParent, float& ioValuePos, float& ioDragPos)
    {
        if (inParent == nullptr)
            return;
        IterateChildNodes(
            inParent, ioShared, "zone",
            [&](rapidxml::xml_node<char>& inChild)
            { ParseZone(inChild, inName, ioShared, ioValuePos, ioDragPos); },
            0);
    };
    const auto magnetsOf = [&](const Node* inParent)
    {
        std::vector<MagnetValue> magnets;
        IterateChildNodes(
            inParent, ioShared, "magnet-values",
            [&](rapidxml::xml_node<char>& inChild)
            { ParseMagnetValues(inChild, inName, ioShared, magnets); },
            0);
        mZones = BuildZonesFromMagnetValues(std::move(magnets));
    };
    const auto exclusive = [&inName]
    { THROW_EXCEPTION("(" << inName << ") WithMagnetism: <zone> and <magnet-values> are exclusive."); };
    float valuePos = 0.0f;
    float dragPos = 0.0f;
    if (Child(inNode, "magnet-values") != nullptr)
    {
        if (Child(inNode, "zone") != nullptr)
            exclusive();
        magnetsOf(inNode);
    }
    else if (Child(style, "magnet-values") != nullptr)
    {
        if (Child(inNode, "zone") != nullptr)
            zonesOf(inNode, valuePos, dragPos);
        else if (Child(style, "zone") != nullptr)
            exclusive();
        else
            magnetsOf(style);
    }
    else
    {
        zonesOf(inNode, valuePos, dragPos);
        zonesOf(style, valuePos, dragPos);
    }
    if (mZones.empty())
        THROW_EXCEPTION("(" << inName << ") WithMagnetism: need at least one <zone>.");
    float normalize = 0.0f;
    SliderFeatureDetail::XmlReader(inNode, ioShared).Read("normalize-drag", normalize);
    SortAndNormalize(mZones, normalize);
    GetSlider().mSliderTooltip =
        std::none_of(mZones.begin(), mZones.end(),
                     [](const MagnetZone& inZone) { return !inZone.mTooltip.empty(); });
}

const MagnetZone* WithMagnetism::FindZoneByValue(float inPosition) const
{
    for (const MagnetZone& zone : mZones)
        if (zone.mValueFrom == inPosition ||
            (zone.mValueFrom < inPosition && inPosition < zone.mValueTo))
            return &zone;
    const MagnetZone* below = nullptr;
    const MagnetZone* above = nullptr;
    for (const MagnetZone& zone : mZones)
    {
        if (zone.mValueFrom < inPosition)
            below = &zone;
        else if (above == nullptr)
            above = &zone;
    }
    if (below == nullptr)
        return above;
    if (above == nullptr)
        return below;
    return above->mValueFrom - inPosition < inPosition - below->mValueTo ? above : below;
}

bool WithMagnetism::HandleMouseEvent(int32_t inKind, const juce::MouseEvent&, int32_t& ioParamId)
{
    if (!IsMain(ioParamId))
    {
        mDragStartValue = -1.0f;
        return false;
    }
    const float p = GetSlider().GetPosition(-1);
    if (inKind == kSliderMouseDown)
    {
        mDragStartValue = p;
        mArmed = true;
        mJustLeft = false;
    }
    else if (inKind == kSliderMouseDrag)
    {
        if (mArmed && p == mDragStartValue)
            mJustLeft = false;
        else if (mArmed)
        {
            mArmed = false;
            mJustLeft = true;
        }
        else
            mJustLeft = false;
    }
    return false;
}

DraggedValue WithMagnetism::ComputeDraggedValue(float inBase, float inDelta, int32_t inParamId)
{
    if (!IsMain(inParamId) || mZones.empty())
        return {-1.0f, false};
    const MagnetZone* s = FindZoneByValue(inBase);
    float d = inBase;
    if (s != nullptr)
    {
        if (s->IsPoint())
            d = s->mFrom;
        else if (s->IsMagnet())
            d = (mArmed || mJustLeft) && s->mSkipAtDragStart ? (inDelta > 0.0f ? s->mTo : s->mFrom)
                                                              : (s->mFrom + s->mTo) * 0.5f;
        else
            d = (inBase - s->mValueFrom) / (s->mValueTo - s->mValueFrom) * (s->mTo - s->mFrom) +
                s->mFrom;
    }
    d += inDelta;
    const float length = mZones.back().mTo;
    if (GetSlider().mValueWrap && length > 0.0f)
    {
        d = std::fmod(d, length);
        if (d < 0.0f)
            d += length;
    }
    float value = d;
    for (const MagnetZone& z : mZones)
        if (z.mFrom == d || (z.mFrom < d && d < z.mTo))
        {
            value = z.IsPoint() || z.IsMagnet()
                        ? z.mValueFrom
                        : (d - z.mFrom) / (z.mTo - z.mFrom) * (z.mValueTo - z.mValueFrom) +
                              z.mValueFrom;
            break;
        }
    return {value, s != nullptr && s->mSkipAtDragStart && mJustLeft};
}

bool WithMagnetism::HandleMouseWheel(const juce::MouseEvent&, const juce::MouseWheelDetails& inWheel,
                                     int32_t&)
{
    if (inWheel.isInertial || inWheel.deltaY == 0.0f)
        return false;
    const bool up = (inWheel.isReversed ? -inWheel.deltaY : inWheel.deltaY) > 0.0f;
    ISlider& slider = GetSlider();
    const float p = slider.GetPosition(-1);
    const MagnetZone* s = FindZoneByValue(p);
    if (s == nullptr || s->IsPoint())
        return false;
    if (!s->IsMagnet() && !((!up && p == s->mValueFrom) || (up && p == s->mValueTo)))
        return false;
    const MagnetZone* picked = nullptr;
    for (const MagnetZone& zone : mZones)
    {
        if (&zone == s)
            continue;
        if (up && zone.mFrom >= s->mTo &&
            (picked == nullptr || zone.mFrom - s->mTo < picked->mFrom - s->mTo))
            picked = &zone;
        if (!up && zone.mTo <= s->mFrom &&
            (picked == nullptr || s->mFrom - zone.mTo < s->mFrom - picked->mTo))
            picked = &zone;
    }
    if (picked == nullptr)
        return true;
    const float target = up ? picked->mValueFrom : picked->mValueTo;
    if ((up && target > p) || (!up && target < p))
    {
        slider.SetPosition(target);
        return true;
    }
    return false;
}

std::string WithMagnetism::ExpandTooltip(const MagnetZone& inZone, float inPosition)
{
    const ExpressionVariableMap variables = {
        {"nval", static_cast<double>(inPosition)},
        {"zval", inZone.mValueFrom == inZone.mValueTo
                     ? 1.0
                     : static_cast<double>((inPosition - inZone.mValueFrom) /
                                           (inZone.mValueTo - inZone.mValueFrom))},
        {"mval", static_cast<double>(GetSlider().GetDisplayValue(-1))},
    };
    std::string text = inZone.mTooltip;
    size_t search = 0;
    for (;;)
    {
        const size_t open = text.find('{', search);
        if (open == std::string::npos)
            break;
        const size_t close = text.find('}', open);
        if (close == std::string::npos)
            break;
        const size_t colon = text.find(':', open);
        int32_t precision = -1;
        size_t exprEnd = close;
        if (colon != std::string::npos && colon < close)
        {
            exprEnd = colon;
            precision = std::stoi(text.substr(colon + 1, close - colon - 1));
        }
        const double value = ArithmeticExpression::Evaluate(
            std::string_view(text).substr(open + 1, exprEnd - open - 1), ExpressionVariables(variables));
        const std::string formatted = MappingTools::FormatParamValue(static_cast<float>(value), precision);
        text.replace(open, close - open + 1, formatted);
        search = open + formatted.size();
    }
    return text;
}

void WithMagnetism::AddParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& ioInfos)
{
    ISlider& slider = GetSlider();
    const float p = slider.GetPosition(-1);
    const MagnetZone* zone = FindZoneByValue(p);
    if (zone == nullptr || zone->mTooltip.empty())
    {
        slider.ISlider::GetParamDisplayInfos(ioInfos);
        return;
    }
    try
    {
        UI::ParamDisplayInfo info;
        info.mParamId = slider.GetMainParamId();
        info.mTitle = slider.GetTooltipName();
        info.mValueText = ExpandTooltip(*zone, p);
        info.mColour = slider.GetTooltipColour();
        ioInfos.push_back(std::move(info));
    }
    catch (const std::exception& inError)
    {
        TLOG("gui", eLogError,
             inError.what() << "Failed to evaluate expression " << zone->mTooltip);
    }
}
} // namespace Talvesk::JuceTalveskLib
