/*
 * Makes a slider stick at chosen values by routing drags through zones, each of which ties a
 * stretch of drag travel to a stretch of values or to a single held value. InitFromXML builds the
 * sorted zone list from either zone or magnet-values elements, and everything else reads that
 * list. A drag turns the current value into a travel position, adds the movement and turns the
 * result back into a value. HandleMouseEvent keeps the drag-start flags that this conversion
 * consults. The wheel and the tooltip look up their zone by value in the same way.
 */
#include "jucetalvesklib/src/widgets/sliders/features/WithMagnetism.h"

#include <algorithm>
#include <cmath>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/widgets/sliders/features/FeatureAttributes.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Node = rapidxml::xml_node<char>;

// A null node counts as having no such child, so callers need not test for a missing style.
bool HasChild(const Node* inNode, const char* inName)
{
    return inNode != nullptr && inNode->first_node(inName) != nullptr;
}

// An empty result tells an absent attribute from one written as 0; the chains of alternatives in
// ParseZone depend on that.
std::optional<float> FloatOf(const char* inName, const Node* inNode, UI::SShared& ioShared)
{
    return DrawableXml::Float(inName, inNode, nullptr, ioShared);
}
} // namespace

// An id of -1 stands for the main parameter here.
bool WithMagnetism::IsMain(int32_t inParamId) const
{
    return inParamId == -1 || inParamId == GetSlider().GetMainParamId();
}

float WithMagnetism::Normalised(float inMapped) const
{
    const ISlider& slider = GetSlider();
    return slider.GetMappingFor(slider.GetMainParamId()).ToNormalized(inMapped);
}

// The element's own magnet-values come first, then those of its style, then zones from both.
// Mixing the two kinds within one node is an error, but zones on the element override
// magnet-values in the style.
void WithMagnetism::InitFromXML(const Node* inNode, const std::string& inName,
                                UI::SShared& ioShared, const UI::ParametersAttributes&)
{
    const Node* style = ioShared.GetStyleNode(inNode);
    const auto zonesFrom = [&](const Node* inFirst, const Node* inSecond)
    {
        // One cursor runs through both holders, so zones of the second continue where those of the
        // first ended.
        ZoneCursor cursor;
        for (const Node* holder : {inFirst, inSecond})
            if (holder != nullptr)
                IterateChildNodes(
                    holder, ioShared, "zone",
                    [&](Node& inZone) { mZones.push_back(ParseZone(&inZone, inName, ioShared, cursor)); },
                    kIterateRegisterNumeric);
    };
    const auto magnetsFrom = [&](const Node* inHolder)
    {
        // The values of all the elements are gathered first, because building the zones sorts them
        // together and makes one continuous travel.
        std::vector<MagnetValue> magnets;
        for (const Node* element = inHolder->first_node("magnet-values"); element != nullptr;
             element = element->next_sibling("magnet-values"))
            ParseMagnetValues(element, inName, ioShared, magnets);
        mZones = BuildZonesFromMagnetValues(std::move(magnets));
    };
    const auto exclusive = [&inName]
    { THROW_EXCEPTION("(" << inName << ") WithMagnetism: <zone> and <magnet-values> are exclusive."); };

    mZones.clear();
    if (HasChild(inNode, "magnet-values"))
    {
        if (HasChild(inNode, "zone"))
            exclusive();
        magnetsFrom(inNode);
    }
    else if (HasChild(style, "magnet-values"))
    {
        // The style's magnet-values are ignored in this case; its zones, if it has some, are still
        // added after the element's own.
        if (HasChild(inNode, "zone"))
            zonesFrom(inNode, style);
        else if (HasChild(style, "zone"))
            exclusive();
        else
            magnetsFrom(style);
    }
    else
    {
        zonesFrom(inNode, style);
    }
    // Later code takes the first zone that matches and reads the end of the last one as the travel
    // length. At an equal start the shorter zone comes first, so a zone of no length at 0.5
    // precedes one from 0.5 to 0.8.
    std::stable_sort(mZones.begin(), mZones.end(),
                     [](const MagnetZone& inA, const MagnetZone& inB)
                     { return inA.mFrom < inB.mFrom || (inA.mFrom == inB.mFrom && inA.mTo < inB.mTo); });
    if (mZones.empty())
        THROW_EXCEPTION("(" << inName << ") WithMagnetism: need at least one <zone>.");

    float normalizeDrag = 0.0f;
    UI::RowSource(inNode, ioShared).Read("normalize-drag", normalizeDrag);
    if (normalizeDrag != 0.0f)
    {
        const float length = mZones.back().mTo;
        // A travel of length 0 cannot be stretched: the zones stay as they are.
        if (length == 0.0f)
        {
            TLOG("gui", eLogError,
                 "(" << inName << ") WithMagnetism: normalize-drag ignored, the zones have no travel");
        }
        else
        {
            // Only the travel is scaled, not the values. With a travel of 1.2 and normalize-drag
            // at 0.6 the scale is 0.5, and a zone from 0.4 to 0.6 becomes 0.2 to 0.3.
            const float scale = normalizeDrag / length;
            for (MagnetZone& zone : mZones)
            {
                zone.mFrom *= scale;
                zone.mTo *= scale;
            }
        }
    }
    // A single zone with a text is enough to clear the slider's own tooltip flag;
    // AddParamDisplayInfos then supplies the zone texts.
    const bool anyTooltip = std::any_of(mZones.begin(), mZones.end(),
                                        [](const MagnetZone& inZone) { return !inZone.mTooltip.empty(); });
    GetSlider().mSliderTooltip = !anyTooltip;
}

MagnetZone WithMagnetism::ParseZone(const Node* inZone, const std::string& inName,
                                    UI::SShared& ioShared, ZoneCursor& ioCursor) const
{
    MagnetZone zone;
    if (const auto val = FloatOf("val", inZone, ioShared))
        zone.mValueFrom = zone.mValueTo = *val;
    else if (const auto mapped = FloatOf("mapped-val", inZone, ioShared))
        zone.mValueFrom = zone.mValueTo = Normalised(*mapped);
    else if (const auto valTo = FloatOf("val-to", inZone, ioShared))
    {
        zone.mValueTo = *valTo;
        zone.mValueFrom = FloatOf("val-from", inZone, ioShared).value_or(ioCursor.mValuePos);
    }
    else if (const auto mappedTo = FloatOf("mapped-val-to", inZone, ioShared))
    {
        zone.mValueTo = Normalised(*mappedTo);
        const auto mappedFrom = FloatOf("mapped-val-from", inZone, ioShared);
        // The cursor already holds a normalised value, so only the attribute is converted.
        zone.mValueFrom = mappedFrom ? Normalised(*mappedFrom) : ioCursor.mValuePos;
    }
    else
        zone.mValueFrom = zone.mValueTo = ioCursor.mValuePos;

    if (const auto size = FloatOf("size", inZone, ioShared))
    {
        zone.mFrom = ioCursor.mDragPos;
        zone.mTo = zone.mFrom + *size;
    }
    else if (const auto to = FloatOf("to", inZone, ioShared))
    {
        zone.mTo = *to;
        zone.mFrom = FloatOf("from", inZone, ioShared).value_or(ioCursor.mDragPos);
    }
    else if (zone.mValueFrom == zone.mValueTo)
        THROW_EXCEPTION("(" << inName
                            << ") WithMagnetism: zones with val or mapped-val must have a size or "
                               "from/to attributes");
    else
    {
        // Without size or to, travel equals the value distance, which gives the zone a slope of
        // one. A falling value span would end before it starts and is rejected below.
        zone.mFrom = ioCursor.mDragPos;
        zone.mTo = zone.mFrom + (zone.mValueTo - zone.mValueFrom);
    }
    zone.mSkipAtDragStart =
        DrawableXml::Bool("skip-at-drag-start", inZone, nullptr, ioShared).value_or(false);
    // A span of values over no travel has no slope that a drag could follow.
    if (zone.mFrom == zone.mTo && zone.mValueFrom != zone.mValueTo)
        THROW_EXCEPTION("(" << inName
                            << ") WithMagnetism: punctual zone can't have a val-from and a val-to");
    if (zone.mFrom > zone.mTo)
        THROW_EXCEPTION("(" << inName
                            << ") WithMagnetism: zone attribute 'to' must be greater than attribute "
                               "'from'.");
    // Skipping means starting a drag at the edge of a held value, which has no meaning where the
    // value moves through the zone.
    if (zone.mValueFrom != zone.mValueTo && zone.mSkipAtDragStart)
        THROW_EXCEPTION("(" << inName << ") WithMagnetism: " << "skip-at-drag-start"
                            << " is only for zones with a single 'val'.");
    zone.mTooltip = DrawableXml::ExpandedText("tooltip", inZone, nullptr, ioShared).value_or("");
    // Moved only after the zone has passed its checks; the next zone takes these as its default
    // start in travel and value.
    ioCursor.mDragPos = zone.mTo;
    ioCursor.mValuePos = zone.mValueTo;
    return zone;
}

// Each value in the list receives a copy of the element's dead zone and tooltip settings. The
// values are appended, so several elements can fill one list.
void WithMagnetism::ParseMagnetValues(const Node* inElement, const std::string& inName,
                                      UI::SShared& ioShared,
                                      std::vector<MagnetValue>& ioMagnets) const
{
    MagnetValue prototype;
    prototype.mDeadZoneSize = FloatOf("dead-zone-size", inElement, ioShared).value_or(0.1f);
    prototype.mTooltip =
        DrawableXml::ExpandedText("tooltip", inElement, nullptr, ioShared).value_or("");
    prototype.mUseTooltipAfter =
        DrawableXml::Bool("use-tooltip-after", inElement, nullptr, ioShared).value_or(false);
    const auto norm = DrawableXml::ExpandedText("norm-values", inElement, nullptr, ioShared);
    const auto mapped = DrawableXml::ExpandedText("mapped-values", inElement, nullptr, ioShared);
    // Equal answers mean that both attributes are present or both absent, and either is an error.
    if (norm.has_value() == mapped.has_value())
        THROW_EXCEPTION("(" << inName
                            << ") magnet-values: needs either norm-values or mapped-values "
                               "attribute.");
    const std::string& list = norm ? *norm : *mapped;
    const ExpressionVariables variables(ioShared.mDoubleConstants);
    size_t start = 0;
    // A trailing comma adds no value: for "0.25,0.5," the start reaches the list's size after the
    // second item and the loop ends. An empty list adds nothing.
    while (start < list.size())
    {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        const auto value = static_cast<float>(
            ArithmeticExpression::Evaluate(std::string_view(list).substr(start, comma - start),
                                           variables));
        MagnetValue magnet = prototype;
        magnet.mValue = norm ? value : Normalised(value);
        ioMagnets.push_back(std::move(magnet));
        start = comma + 1;
    }
}

// Alternates moving stretches of slope one with held stretches as long as the dead zone. A single
// magnet at 0.5 with dead zone 0.1 gives travel 0 to 0.5 for values 0 to 0.5, 0.5 to 0.6 held at
// 0.5, and 0.6 to 1.1 for values 0.5 to 1.
std::vector<MagnetZone> WithMagnetism::BuildZonesFromMagnetValues(std::vector<MagnetValue> inMagnets)
{
    std::stable_sort(inMagnets.begin(), inMagnets.end(),
                     [](const MagnetValue& inA, const MagnetValue& inB)
                     { return inA.mValue < inB.mValue; });
    // No magnet follows the last one, so its text also covers the final stretch.
    if (!inMagnets.empty())
        inMagnets.back().mUseTooltipAfter = true;
    std::vector<MagnetZone> zones;
    float dragPos = 0.0f;
    float valuePos = 0.0f;
    std::string carried;
    bool carry = false;
    for (const MagnetValue& magnet : inMagnets)
    {
        // A magnet at 0, at 1 or equal to the one before gets no zones of its own; the first and
        // the repeated one would need a moving stretch of no length.
        if (magnet.mValue == valuePos || magnet.mValue == 1.0f)
            continue;
        const float end = dragPos + (magnet.mValue - valuePos);
        // The stretch leading up to a magnet shows that magnet's text, unless the previous magnet
        // asked to keep its own text afterwards.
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
    // Closes the value range up to 1. Without a carried text it takes the last magnet's, which is
    // how a magnet at 1 still shows its text. The test for an empty list keeps back() from being
    // called on it.
    if (valuePos < 1.0f)
        zones.push_back({dragPos, dragPos + 1.0f - valuePos, valuePos, 1.0f, false,
                         carry || inMagnets.empty() ? carried : inMagnets.back().mTooltip});
    return zones;
}

// Zones include their start but not their end, so at 0.5, between a stretch ending there and a
// magnet at 0.5, the magnet is found. The result is null only when there are no zones, and it
// points into mZones, so it lasts only while that list is unchanged.
const MagnetZone* WithMagnetism::FindZoneByValue(float inPosition) const
{
    for (const MagnetZone& zone : mZones)
        if (zone.mValueFrom == inPosition ||
            (zone.mValueFrom < inPosition && inPosition < zone.mValueTo))
            return &zone;
    // Reached for values in a gap or at the very end, such as 1. The nearer neighbour is chosen,
    // and the lower one on a tie.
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

// Only observes the drag and returns false throughout, leaving the event to others. mArmed lasts
// from the press until a drag event finds the position changed; mJustLeft is set for that one drag
// event and cleared by the next.
bool WithMagnetism::HandleMouseEvent(int32_t inKind, const juce::MouseEvent&, int32_t& ioParamId)
{
    if (!IsMain(ioParamId))
    {
        mDragStartValue = -1.0f;
        return false;
    }
    const ISlider& slider = GetSlider();
    const float p = slider.GetPosition(slider.GetMainParamId());
    if (inKind == kSliderMouseDown)
    {
        mDragStartValue = p;
        mArmed = true;
        mJustLeft = false;
    }
    else if (inKind == kSliderMouseDrag)
    {
        if (mArmed && p != mDragStartValue)
        {
            mArmed = false;
            mJustLeft = true;
        }
        else
        {
            mJustLeft = false;
        }
    }
    return false;
}

// With the zones of a magnet at 0.5 and dead zone 0.1, base 0.25 and movement 0.3 give travel
// 0.55, inside the held stretch, so the value is 0.5. From 0.5 a movement of 0.1 starts at the
// centre, 0.55, reaches 0.65 and gives 0.55. Other parameters get -1.
DraggedValue WithMagnetism::ComputeDraggedValue(float inBase, float inDelta, int32_t inParamId)
{
    if (!IsMain(inParamId))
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
    const ISlider& slider = GetSlider();
    const float length = mZones.empty() ? 0.0f : mZones.back().mTo;
    // std::fmod keeps the sign of its first argument, hence the correction: with length 1.1,
    // travel -0.1 becomes 1.0. A length of 0 is excluded because the remainder would not be a
    // number.
    if (slider.mValueWrap && length > 0.0f)
    {
        d = std::fmod(d, length);
        if (d < 0.0f)
            d += length;
    }
    float value = d;
    // A position shared by two zones belongs to the one that starts there. Held zones take the
    // first branch, which keeps the division away from a zone without travel.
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

// Steps from a held value, or from the edge of a moving zone, to the next zone in the wheel's
// direction. False leaves the event unhandled here, as for inertial events and for positions
// inside a moving zone.
bool WithMagnetism::HandleMouseWheel(const juce::MouseEvent&, const juce::MouseWheelDetails& inWheel,
                                     int32_t&)
{
    if (inWheel.isInertial || inWheel.deltaY == 0.0f)
        return false;
    const bool up = (inWheel.isReversed ? -inWheel.deltaY : inWheel.deltaY) > 0.0f;
    ISlider& slider = GetSlider();
    const float p = slider.GetPosition(slider.GetMainParamId());
    const MagnetZone* s = FindZoneByValue(p);
    if (s == nullptr || s->IsPoint())
        return false;
    if (!s->IsMagnet() && !((!up && p == s->mValueFrom) || (up && p == s->mValueTo)))
        return false;
    // Looks for the nearest zone lying wholly beyond the current one, measured in travel and not
    // in value.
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
    // Nothing lies further that way, so the event is consumed and the position stays.
    if (picked == nullptr)
        return true;
    const float target = up ? picked->mValueFrom : picked->mValueTo;
    // Jumps only across a gap in the values. Going up from a magnet at 0.5, a next zone starting
    // at 0.75 is jumped to, while one starting at 0.5 gives no progress and the event is left
    // unhandled.
    if ((up && target > p) || (!up && target < p))
    {
        slider.SetPosition(target);
        return true;
    }
    return false;
}

// Replaces each {expression} or {expression:precision} in the zone's text. In a zone from 0.5 to 1
// with the position at 0.75, nval is 0.75 and zval 0.5; zval is fixed at 1 for a single value,
// where the fraction would divide by zero.
std::string WithMagnetism::ExpandTooltip(const MagnetZone& inZone, float inPosition)
{
    ISlider& slider = GetSlider();
    const ExpressionVariableMap variables = {
        {"nval", static_cast<double>(inPosition)},
        {"zval", inZone.mValueFrom == inZone.mValueTo
                     ? 1.0
                     : static_cast<double>((inPosition - inZone.mValueFrom) /
                                           (inZone.mValueTo - inZone.mValueFrom))},
        {"mval", static_cast<double>(slider.GetDisplayValue(slider.GetMainParamId()))},
    };
    std::string text = inZone.mTooltip;
    size_t search = 0;
    while (true)
    {
        const size_t open = text.find('{', search);
        if (open == std::string::npos)
            break;
        // An opening brace without a closing one ends the search, and the remaining text is shown
        // as written.
        const size_t close = text.find('}', open);
        if (close == std::string::npos)
            break;
        const size_t colon = text.find(':', open);
        int32_t precision = -1;
        size_t end = close;
        // A colon counts only inside the braces; one later in the text is left alone. For {nval:2}
        // the expression is nval and the precision 2; without a colon the formatter gets -1.
        if (colon != std::string::npos && colon < close)
        {
            end = colon;
            precision = static_cast<int32_t>(
                std::strtol(text.substr(colon + 1, close - colon - 1).c_str(), nullptr, 10));
        }
        const double value = ArithmeticExpression::Evaluate(
            std::string_view(text).substr(open + 1, end - open - 1), ExpressionVariables(variables));
        const std::string inserted = MappingTools::FormatParamValue(static_cast<float>(value), precision);
        text.replace(open, close - open + 1, inserted);
        // Continues after the inserted text, so the result is not itself searched for braces.
        search = open + inserted.size();
    }
    return text;
}

void WithMagnetism::AddParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& ioInfos)
{
    ISlider& slider = GetSlider();
    const int32_t main = slider.GetMainParamId();
    const float p = slider.GetPosition(main);
    const MagnetZone* zone = FindZoneByValue(p);
    // Without a zone text the slider's own records (already in the list) stand.
    if (zone == nullptr || zone->mTooltip.empty())
        return;
    // The expressions are evaluated before the list is touched, so when one throws, the error is
    // logged and the existing records remain as they were.
    try
    {
        UI::ParamDisplayInfo info;
        info.mParamId = main;
        info.mTitle = slider.GetTooltipName();
        info.mValueText = ExpandTooltip(*zone, p);
        info.mColour = slider.GetTooltipColour();
        // The zone text takes the place of the slider's own record; the records of the other
        // features stay. Without that record (the slider's display off) it is the only one.
        const auto own = std::find_if(ioInfos.begin(), ioInfos.end(),
                                      [main](const UI::ParamDisplayInfo& inInfo)
                                      { return inInfo.mParamId == main; });
        if (own != ioInfos.end())
            *own = std::move(info);
        else
            ioInfos.push_back(std::move(info));
    }
    catch (const CException& inError)
    {
        TLOG("gui", eLogError,
             inError.what() << "Failed to evaluate expression " << zone->mTooltip);
    }
}
} // namespace Talvesk::JuceTalveskLib
