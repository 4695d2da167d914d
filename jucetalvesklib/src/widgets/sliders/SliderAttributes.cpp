// The slider settings: the element reader, the "slider" attribute table and the text parsers
// the features share.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/widgets/sliders/ISlider.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;

std::string Text(const Attribute* inAttribute)
{
    return std::string(inAttribute->value(), inAttribute->value_size());
}

// Leading blanks skipped, reading stops where the number ends, 0 when there is none.
double LeadingReal(const std::string& inText)
{
    const char* begin = inText.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    return end == begin ? 0.0 : value;
}

int32_t LeadingInteger(const std::string& inText)
{
    const char* begin = inText.c_str();
    char* end = nullptr;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin)
        return 0;
    return static_cast<int32_t>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

const char* const kDragReleaseAttribute = "drag-release-pos";
} // namespace

SnapToPrecision ParseSnapToPrecision(const std::string& inText)
{
    if (inText == "1" || inText == "all")
        return SnapToPrecision::All;
    if (inText == "0" || inText == "none")
        return SnapToPrecision::None;
    if (inText == "main")
        return SnapToPrecision::Main;
    if (inText == "features")
        return SnapToPrecision::Features;
    THROW_EXCEPTION("Unknown value for snap-to-precision: " << inText);
}

DragReleasePosition ParseDragReleasePosition(const std::string& inText,
                                             const std::string& inElementName)
{
    if (inText == "click")
        return DragReleasePosition::Click;
    if (inText == "middle")
        return DragReleasePosition::Middle;
    if (inText == "value")
        return DragReleasePosition::Value;
    if (inText == "clip-to-bounds")
        return DragReleasePosition::ClipToBounds;
    THROW_EXCEPTION(inElementName << ": unknown " << kDragReleaseAttribute << " : '" << inText
                                  << "'");
}

int32_t ParseMouseModifiers(const std::string& inText)
{
    int32_t flags = 0;
    size_t start = 0;
    for (;;)
    {
        const size_t plus = inText.find('+', start);
        const std::string token =
            inText.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        if (token == "left")
            flags |= juce::ModifierKeys::leftButtonModifier;
        else if (token == "right")
            flags |= juce::ModifierKeys::rightButtonModifier;
        else if (token == "middle")
            flags |= juce::ModifierKeys::middleButtonModifier;
        else if (token == "ctrl" || token == "cmd")
            flags |= juce::ModifierKeys::ctrlModifier;
        else if (token == "shift")
            flags |= juce::ModifierKeys::shiftModifier;
        else if (token == "alt")
            flags |= juce::ModifierKeys::altModifier;
        else if (token == "any")
            flags = 0;
        else
            THROW_EXCEPTION("unknown mouse modifier '" << token << "'");
        if (plus == std::string::npos)
            return flags;
        start = plus + 1;
    }
}

int32_t GetMouseModifiersAttribute(const std::string& inName, const Node* inNode,
                                   const Node* inStyle, int32_t inDefault, UI::SShared& ioShared)
{
    const Attribute* attribute = XMLUtils::FindAttribute(inName, inNode, inStyle);
    if (attribute == nullptr)
        return inDefault;
    const std::string text = ioShared.ExpandConstants(Text(attribute));
    return text.empty() ? inDefault : ParseMouseModifiers(text);
}

const std::string& GetLinearMappingName()
{
    static const std::string name = "linear";
    return name;
}

void ISlider::GetISliderAttribute(const Node* inNode, UI::SShared& ioShared,
                                  ISliderAttribute& ioRecord)
{
    const Node* style = ioShared.GetStyleNode(inNode);
    const ExpressionVariables variables(ioShared.mDoubleConstants);
    const std::string element(inNode->name(), inNode->name_size());
    const auto find = [&](const char* inName)
    { return XMLUtils::FindAttribute(inName, inNode, style); };
    const auto boolean = [&](const char* inName, bool& ioValue)
    {
        if (const Attribute* attribute = find(inName))
            ioValue = xml_tools::GetBoolAttribute(attribute, element, variables);
    };
    const auto text = [&](const char* inName, const std::string& inDefault)
    {
        const Attribute* attribute = find(inName);
        return attribute != nullptr ? ioShared.ExpandConstants(Text(attribute)) : inDefault;
    };
    constexpr float kFloatMax = FLT_MAX;
    constexpr int32_t kIntMax = INT_MAX;

    ioRecord.mOrientation = XMLUtils::GetIntAttributeWithVariables("horizontal", inNode, style, 0,
                                                                   variables, kIntMax);
    boolean("reverse", ioRecord.mReverse);
    boolean("fine-tune", ioRecord.mFineTune);
    boolean("follow-mouse", ioRecord.mFollowMouse);
    ioRecord.mSensitivity = XMLUtils::GetFloatAttributeWithVariables(
        "sensitivity", inNode, style, 0.004f, variables, kFloatMax);
    ioRecord.mFineSensitivity = XMLUtils::GetFloatAttributeWithVariables(
        "fine-sensitivity", inNode, style, ioRecord.mSensitivity * 0.0625f, variables, kFloatMax);
    boolean("discrete-auto-sensitivity", ioRecord.mDiscreteAutoSensitivity);
    boolean("value-wrap", ioRecord.mValueWrap);
    ioRecord.mWheelItemsOffset =
        XMLUtils::GetIntAttribute("wheel-nb-items-offset", inNode, style, 1, kIntMax);
    boolean("use-wheel", ioRecord.mUseWheel);
    boolean("discrete-wheel", ioRecord.mDiscreteWheel);
    ioRecord.mSliderTooltipText = text("show-standard-tooltip", ioRecord.mSliderTooltipText);
    ioRecord.mUnboundedDrag = true;
    boolean("unbounded-drag", ioRecord.mUnboundedDrag);
    ioRecord.mDragReleasePosition = ParseDragReleasePosition(text(kDragReleaseAttribute, "click"),
                                                             element);
    boolean("move-in-parent", ioRecord.mMoveInParent);
    ioRecord.mDiscreteWheelStep = 0.1f;
    if (const Attribute* attribute = find("discrete-wheel-step-mapped"))
    {
        const double step = ArithmeticExpression::Evaluate(Text(attribute), variables);
        if (std::isnan(step))
            THROW_EXCEPTION("attribute discrete-wheel-step-mapped is not a number");
        ioRecord.mDiscreteWheelStep = static_cast<float>(step);
    }

    const Attribute* mapping = find("mapping");
    const Attribute* minimum = find("mapping-min");
    const Attribute* maximum = find("mapping-max");
    if (mapping != nullptr || minimum != nullptr || maximum != nullptr)
    {
        const std::string name = mapping != nullptr ? Text(mapping) : GetLinearMappingName();
        if (minimum == nullptr)
            THROW_EXCEPTION("Attribute (" << "mapping-min" << ") required not defined");
        if (maximum == nullptr)
            THROW_EXCEPTION("Attribute (" << "mapping-max" << ") required not defined");
        ioRecord.mOwnMapping = true;
        ioRecord.mMapping = MappingTools::ValueMapping(
            MappingTools::PotardMappingUtils::CreateMappingFromName(name),
            static_cast<float>(LeadingReal(Text(minimum))),
            static_cast<float>(LeadingReal(Text(maximum))));
        ioRecord.mMapping.SetPrecision(-1);
        ioRecord.mMapping.SetFinePrecision(-1);
        ioRecord.mMapping.SetInverted(false);
    }
    const Attribute* precision = find("mapping-precision");
    const Attribute* finePrecision = find("mapping-precision-finetune");
    ioRecord.mMappingPrecision = precision != nullptr ? LeadingInteger(Text(precision)) : -1;
    ioRecord.mMappingFinePrecision =
        finePrecision != nullptr ? LeadingInteger(Text(finePrecision)) : -1;
    ioRecord.mPrecisionGiven = precision != nullptr || finePrecision != nullptr;
    ioRecord.mSnapToPrecision = ParseSnapToPrecision(text("snap-to-precision", "1"));
    ioRecord.mAutomaticResetMs = XMLUtils::GetIntAttributeWithVariables(
        "automatic-reset-ms", inNode, style, ioRecord.mAutomaticResetMs, variables, kIntMax);
    boolean("hover-animation", ioRecord.mHoverAnimation);
    ioRecord.mDiscreteValueOffset = XMLUtils::GetIntAttributeWithVariables(
        "discrete-value-offset", inNode, style, 0, variables, kIntMax);
    ioRecord.mSliderTooltip = true;
    boolean("slider-tooltip", ioRecord.mSliderTooltip);
    if (find("custom-reset-value") != nullptr)
        ioRecord.mCustomResetValue = XMLUtils::GetFloatAttributeWithVariables(
            "custom-reset-value", inNode, style, 0.0f, variables, kFloatMax);
}

const UI::AttributesTable& ISlider::GetAttributes() const
{
    static const UI::AttributesTable table = [this]
    {
        UI::AttributesTable t("slider", SmartComponent::GetAttributes());
        t.AddMemberAttribute<ISlider>("horizontal", &ISlider::mOrientation, 0);
        t.AddMemberAttribute<ISlider>("reverse", &ISlider::mReverse, false);
        t.AddMemberAttribute<ISlider>("mapping-precision-finetune", &ISlider::mMappingFinePrecision,
                                      -1);
        t.AddMemberAttribute<ISlider>("fine-tune", &ISlider::mFineTune, true);
        t.AddMemberAttribute<ISlider>("show-standard-tooltip", &ISlider::mSliderTooltipText);
        t.AddMemberAttribute<ISlider>("follow-mouse", &ISlider::mFollowMouse, false);
        t.AddMemberAttribute<ISlider>("unbounded-drag", &ISlider::mUnboundedDrag, true);
        t.AddAttribute(
            kDragReleaseAttribute, UI::AttributeType::Int, 0,
            [](const UI::AttributesHolder& inHolder)
            {
                const auto& slider = dynamic_cast<const ISlider&>(inHolder);
                return UI::AttributeValue(static_cast<int32_t>(slider.mDragReleasePosition));
            },
            [](UI::AttributesHolder& ioHolder, const UI::AttributeValue& inValue)
            {
                auto& slider = dynamic_cast<ISlider&>(ioHolder);
                const int32_t value = std::clamp(inValue.AsInt(), 0, 3);
                if (static_cast<int32_t>(slider.mDragReleasePosition) != value)
                    slider.mDragReleasePosition = static_cast<DragReleasePosition>(value);
            },
            [](const std::string& inText, const std::string& inHolder)
            {
                return UI::AttributeValue(
                    static_cast<int32_t>(ParseDragReleasePosition(inText, inHolder)));
            });
        t.AddMemberAttribute<ISlider>("value-wrap", &ISlider::mValueWrap, false);
        t.AddMemberAttribute<ISlider>("discrete-value-offset", &ISlider::mDiscreteValueOffset, 0);
        t.AddMemberAttribute<ISlider>("use-wheel", &ISlider::mUseWheel, false);
        t.AddMemberAttribute<ISlider>("wheel-nb-items-offset", &ISlider::mWheelItemsOffset, 1);
        t.AddMemberAttribute<ISlider>("discrete-wheel", &ISlider::mDiscreteWheel, false);
        t.AddMemberAttribute<ISlider>("discrete-wheel-step-mapped", &ISlider::mDiscreteWheelStep,
                                      0.1f);
        t.AddMemberAttribute<ISlider>("slider-tooltip", &ISlider::mSliderTooltip, true);
        return t;
    }();
    return table;
}
} // namespace Talvesk::JuceTalveskLib
