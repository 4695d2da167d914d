// The slider settings: the element reader, the "slider" attribute table and the text parsers
// the features share.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <type_traits>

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

namespace
{
// The "slider" entries reach the settings record through the holder (a bad cast for a holder
// that is no slider). Writers store a changed value and nothing else: no repaint, no signal.
// A NaN compares as equal and is never stored.
template <class V> bool Differs(const V& inOld, const V& inNew)
{
    if constexpr (std::is_same_v<V, float>)
        return inNew < inOld || inNew > inOld;
    else
        return inOld != inNew;
}

// A text default is an owned copy; a read text refers to the slider's own.
template <class V> UI::AttributeValue RecordDefault(const V& inValue)
{
    if constexpr (std::is_same_v<V, float>)
        return UI::AttributeValue(static_cast<double>(inValue));
    else
        return UI::AttributeValue(inValue);
}

template <class V>
UI::AttributeValue RecordValue(const V& inValue)
{
    if constexpr (std::is_same_v<V, float>)
        return UI::AttributeValue(static_cast<double>(inValue));
    else if constexpr (std::is_same_v<V, std::string>)
        return UI::AttributeValue::Reference(inValue);
    else
        return UI::AttributeValue(inValue);
}

template <class V> UI::AttributeType KindOf()
{
    if constexpr (std::is_same_v<V, bool>)
        return UI::AttributeType::Bool;
    else if constexpr (std::is_same_v<V, int32_t>)
        return UI::AttributeType::Int;
    else if constexpr (std::is_same_v<V, float>)
        return UI::AttributeType::Double;
    else
        return UI::AttributeType::String;
}

template <class V>
void AddRecordAttribute(UI::AttributesTable& ioTable, const std::string& inName,
                        V ISliderAttribute::*inMember, V inDefault)
{
    ioTable.AddAttribute(
        inName, KindOf<V>(), RecordDefault(inDefault),
        [inMember](const UI::AttributesHolder& inHolder)
        { return RecordValue(dynamic_cast<const ISliderAttribute&>(inHolder).*inMember); },
        [inMember](UI::AttributesHolder& ioHolder, const UI::AttributeValue& inValue)
        {
            auto& record = dynamic_cast<ISliderAttribute&>(ioHolder);
            V value = inValue.template As<V>();
            if (Differs(record.*inMember, value))
                record.*inMember = std::move(value);
        });
}
} // namespace

const UI::AttributesTable& ISlider::GetAttributes() const
{
    static const UI::AttributesTable table = [this]
    {
        UI::AttributesTable t("slider", SmartComponent::GetAttributes());
        AddRecordAttribute(t, "horizontal", &ISliderAttribute::mOrientation, 0);
        AddRecordAttribute(t, "reverse", &ISliderAttribute::mReverse, false);
        AddRecordAttribute(t, "mapping-precision-finetune",
                           &ISliderAttribute::mMappingFinePrecision, -1);
        AddRecordAttribute(t, "fine-tune", &ISliderAttribute::mFineTune, true);
        AddRecordAttribute(t, "show-standard-tooltip", &ISliderAttribute::mSliderTooltipText,
                           std::string());
        AddRecordAttribute(t, "follow-mouse", &ISliderAttribute::mFollowMouse, false);
        AddRecordAttribute(t, "unbounded-drag", &ISliderAttribute::mUnboundedDrag, true);
        t.AddAttribute(
            kDragReleaseAttribute, UI::AttributeType::Int, 0,
            [](const UI::AttributesHolder& inHolder)
            {
                const auto& record = dynamic_cast<const ISliderAttribute&>(inHolder);
                return UI::AttributeValue(static_cast<int32_t>(record.mDragReleasePosition));
            },
            [](UI::AttributesHolder& ioHolder, const UI::AttributeValue& inValue)
            {
                auto& record = dynamic_cast<ISliderAttribute&>(ioHolder);
                // Only the four known positions are stored.
                const int32_t value = std::clamp(inValue.AsInt(), 0, 3);
                if (static_cast<int32_t>(record.mDragReleasePosition) != value)
                    record.mDragReleasePosition = static_cast<DragReleasePosition>(value);
            },
            [](const std::string& inText, const std::string& inContext)
            {
                return UI::AttributeValue(
                    static_cast<int32_t>(ParseDragReleasePosition(inText, inContext)));
            });
        AddRecordAttribute(t, "value-wrap", &ISliderAttribute::mValueWrap, false);
        AddRecordAttribute(t, "discrete-value-offset", &ISliderAttribute::mDiscreteValueOffset, 0);
        AddRecordAttribute(t, "use-wheel", &ISliderAttribute::mUseWheel, false);
        AddRecordAttribute(t, "wheel-nb-items-offset", &ISliderAttribute::mWheelItemsOffset, 1);
        AddRecordAttribute(t, "discrete-wheel", &ISliderAttribute::mDiscreteWheel, false);
        AddRecordAttribute(t, "discrete-wheel-step-mapped", &ISliderAttribute::mDiscreteWheelStep,
                           0.1f);
        AddRecordAttribute(t, "slider-tooltip", &ISliderAttribute::mSliderTooltip, true);
        return t;
    }();
    return table;
}
} // namespace Talvesk::JuceTalveskLib
