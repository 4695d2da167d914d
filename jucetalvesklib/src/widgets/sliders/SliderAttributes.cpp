// The slider settings: their rows, from which the element is read and the "slider" attribute
// table filled, and the text parsers the features share.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/SliderViewVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributesTable.h"
#include "jucetalvesklib/src/widgets/sliders/ISlider.h"
#include "jucetalvesklib/src/widgets/sliders/LeadingReal.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;

// Copies by the stored length, so the value needs no terminator. The pointer is read unchecked:
// callers rule out null first, as GetMouseModifiersAttribute does.
std::string Text(const Attribute* inAttribute)
{
    return std::string(inAttribute->value(), inAttribute->value_size());
}

// Reads an optional sign and digits after any leading white space and ignores the rest: "12px"
// gives 12, "-3" gives -3, "abc" and "" give 0.
int32_t LeadingInteger(const std::string& inText)
{
    const char* begin = inText.c_str();
    char* end = nullptr;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin)
        return 0;
    // strtol saturates at the limits of long, which can be wider than 32 bits. Clamping before the
    // cast keeps a large number large: "3000000000" becomes 2147483647 instead of wrapping to a
    // negative.
    return static_cast<int32_t>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

} // namespace

// The real counterpart of LeadingInteger: "0.5x" gives 0.5, and a text with no number at its start
// gives 0 rather than an error.
double LeadingReal(const std::string& inText)
{
    const char* begin = inText.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    return end == begin ? 0.0 : value;
}

// Builds a mapping from three optional texts. Bounds "0" and "100" without a name give a linear
// mapping from 0 to 100; a name without bounds throws.
std::optional<MappingTools::ValueMapping> ReadElementMapping(const std::optional<std::string>& inName,
                                                             const std::optional<std::string>& inMin,
                                                             const std::optional<std::string>& inMax)
{
    // Presence is what counts, not content: an attribute written as an empty string still asks for
    // a mapping, and an empty bound then reads as 0.
    if (!inName && !inMin && !inMax)
        return std::nullopt;
    // The minimum is tested first, so when both bounds are missing the message names mapping-min.
    if (!inMin)
        THROW_EXCEPTION("Attribute (" << "mapping-min" << ") required not defined");
    if (!inMax)
        THROW_EXCEPTION("Attribute (" << "mapping-max" << ") required not defined");
    return MappingTools::ValueMapping(
        MappingTools::PotardMappingUtils::CreateMappingFromName(inName ? *inName : GetLinearMappingName()),
        static_cast<float>(LeadingReal(*inMin)), static_cast<float>(LeadingReal(*inMax)));
}

// Words are matched exactly, including case, and "1" and "0" are the numeric spellings of "all"
// and "none". An empty text throws, so a caller with a default must supply it, as SnapRow does.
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

// Serves both the element read and the table's text parser in DragReleaseRow. The element name
// goes into the error message and has no effect on the result.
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
    THROW_EXCEPTION(inElementName << ": unknown "
                                  << SliderViewVocabulary::kDragReleasePosAttributeName << " : '"
                                  << inText << "'");
}

// Splits the text at each '+' and ORs the flags together. For "shift+left" the first token ends at
// index 5, the second starts at 6, and the result holds both bits. Tokens are not trimmed, so
// "shift + left" is refused at "shift ".
int32_t ParseMouseModifiers(const std::string& inText)
{
    int32_t flags = 0;
    size_t start = 0;
    for (;;)
    {
        const size_t plus = inText.find('+', start);
        const std::string token =
            inText.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        // Most words add a bit, and "ctrl" and "cmd" add the same one. The word "any" clears what
        // was gathered before it: "left+any" gives 0, while "any+left" gives the left button.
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
        // Tested after the token is handled, because the last token has no '+' behind it and must
        // still count.
        if (plus == std::string::npos)
            return flags;
        // After a trailing '+' this equals the text's length. substr accepts that position and
        // returns an empty token, which the next pass refuses, so "left+" throws.
        start = plus + 1;
    }
}

// Returns the caller's default when the attribute is missing from both node and style or is empty.
// A written "any" gives 0, whatever the default is.
int32_t GetMouseModifiersAttribute(const std::string& inName, const Node* inNode,
                                   const Node* inStyle, int32_t inDefault, UI::SShared& ioShared)
{
    const Attribute* attribute = XMLUtils::FindAttribute(inName, inNode, inStyle);
    if (attribute == nullptr)
        return inDefault;
    // Constants are expanded before the emptiness test, so a text that expands to nothing also
    // falls back to the default. Passed on, it would throw as an unknown modifier.
    const std::string text = ioShared.ExpandConstants(Text(attribute));
    return text.empty() ? inDefault : ParseMouseModifiers(text);
}

const std::string& GetLinearMappingName()
{
    // A function static is built on first use and lasts until the program ends, so callers may
    // keep the reference.
    static const std::string name = "linear";
    return name;
}

namespace
{

// The number at the start of the raw text (no constants), as the precisions are written.
std::optional<int32_t> LeadingIntegerOf(const ISliderAttribute&, const UI::RowSource& inSource,
                                        const std::string& inName)
{
    const std::optional<std::string> text = inSource.Raw(inName);
    // Having no value means the attribute was left out. One written without digits counts as
    // written and gives 0.
    if (!text)
        return std::nullopt;
    return LeadingInteger(*text);
}

// An expression over no constants.
std::optional<int32_t> PlainIntegerOf(const ISliderAttribute&, const UI::RowSource& inSource,
                                      const std::string& inName)
{
    // Absence is settled before the read, so that an attribute left out is not mistaken for a
    // number.
    if (!inSource.Has(inName))
        return std::nullopt;
    return XMLUtils::GetIntAttribute(inName, inSource.GetNode(), inSource.GetStyle(), 0, INT_MAX);
}

// An expression over the constants, unbounded; not a number is refused.
std::optional<float> UnboundedFloatOf(const ISliderAttribute&, const UI::RowSource& inSource,
                                      const std::string& inName)
{
    const std::optional<std::string> text = inSource.Raw(inName);
    if (!text)
        return std::nullopt;
    const double value = ArithmeticExpression::Evaluate(
        *text, ExpressionVariables(inSource.GetShared().mDoubleConstants));
    // NaN compares false with everything, so later range checks would not catch it; it is refused
    // here. Infinity passes this test.
    if (std::isnan(value))
        THROW_EXCEPTION("attribute " << inName << " is not a number");
    return static_cast<float>(value);
}

// Where the pointer goes after an unbounded drag: read as its word, held in the table as the
// position's number, of which only the four known ones are stored.
UI::AttributeRow<ISliderAttribute> DragReleaseRow(std::string_view inName)
{
    UI::AttributeRow<ISliderAttribute> row;
    // The name is copied because the lambdas below outlive this call: the finished row is kept in
    // the static list of SliderRows, while the view's characters belong to the caller.
    row.mName = std::string(inName);
    row.mReset = [](ISliderAttribute& ioRecord)
    { ioRecord.mDragReleasePosition = DragReleasePosition::Click; };
    row.mRead = [name = row.mName](ISliderAttribute& ioRecord, const UI::RowSource& inSource)
    {
        // The fallback word matches the reset value, so leaving the attribute out gives Click
        // either way; change both together. An unknown word throws before the record is assigned.
        ioRecord.mDragReleasePosition =
            ParseDragReleasePosition(inSource.Text(name).value_or("click"), inSource.GetElement());
    };
    row.mAdd = [name = row.mName](UI::AttributesTable& ioTable)
    {
        ioTable.AddAttribute(
            name, UI::AttributeType::Int, 0,
            [](const UI::AttributesHolder& inHolder)
            {
                // A cast to a reference throws std::bad_cast on a mismatch, so the table's
                // accessors require a holder that is also an ISliderAttribute.
                const auto& record = dynamic_cast<const ISliderAttribute&>(inHolder);
                return UI::AttributeValue(static_cast<int32_t>(record.mDragReleasePosition));
            },
            [](UI::AttributesHolder& ioHolder, const UI::AttributeValue& inValue)
            {
                auto& record = dynamic_cast<ISliderAttribute&>(ioHolder);
                // Keeps the later cast within the known positions: 7 is stored as 3 and -2 as 0. A
                // position added to the enum needs a higher upper limit here.
                const int32_t value = std::clamp(inValue.AsInt(), 0, 3);
                if (static_cast<int32_t>(record.mDragReleasePosition) != value)
                    record.mDragReleasePosition = static_cast<DragReleasePosition>(value);
            },
            [](const std::string& inText, const std::string& inContext) {
                // Turns the word into the same number the writer above takes, so text and numeric
                // values share one path.
                return UI::AttributeValue(
                    static_cast<int32_t>(ParseDragReleasePosition(inText, inContext)));
            });
    };
    return row;
}

// The slider's own mapping: any of the three names gives one, the bounds then required.
UI::AttributeRow<ISliderAttribute> MappingRow()
{
    using namespace SliderViewVocabulary;
    // One row reads three attributes, because a mapping is valid only as a whole. It sets no mAdd.
    UI::AttributeRow<ISliderAttribute> row;
    row.mName = std::string(kSliderMappingAttributeName);
    row.mReset = [](ISliderAttribute& ioRecord)
    {
        // The flag and the mapping change together, here and in the read; while the flag is false,
        // the mapping is just a default one.
        ioRecord.mOwnMapping = false;
        ioRecord.mMapping = MappingTools::ValueMapping();
    };
    row.mRead = [](ISliderAttribute& ioRecord, const UI::RowSource& inSource)
    {
        // Throws when a bound is missing, before the record is touched.
        std::optional<MappingTools::ValueMapping> mapping =
            ReadElementMapping(inSource.Raw(kSliderMappingAttributeName),
                               inSource.Raw(kSliderMappingMinAttributeName),
                               inSource.Raw(kSliderMappingMaxAttributeName));
        if (!mapping)
            return;
        ioRecord.mOwnMapping = true;
        ioRecord.mMapping = std::move(*mapping);
        // These must follow the assignment above, which replaces the whole mapping. The value -1
        // is also the default of the two precision rows in SliderRows.
        ioRecord.mMapping.SetPrecision(-1);
        ioRecord.mMapping.SetFinePrecision(-1);
        ioRecord.mMapping.SetInverted(false);
    };
    return row;
}

// Whether either precision was written.
UI::AttributeRow<ISliderAttribute> PrecisionGivenRow()
{
    using namespace SliderViewVocabulary;
    // The flag holds what the values cannot tell: a written -1 looks the same as the default -1.
    UI::AttributeRow<ISliderAttribute> row;
    row.mName = std::string(kMappingPrecisionAttributeName);
    row.mReset = [](ISliderAttribute& ioRecord) { ioRecord.mPrecisionGiven = false; };
    row.mRead = [](ISliderAttribute& ioRecord, const UI::RowSource& inSource)
    {
        ioRecord.mPrecisionGiven = inSource.Has(kMappingPrecisionAttributeName) ||
                                   inSource.Has(kMappingPrecisionFinetuneAttributeName);
    };
    return row;
}

UI::AttributeRow<ISliderAttribute> SnapRow(std::string_view inName)
{
    UI::AttributeRow<ISliderAttribute> row;
    row.mName = std::string(inName);
    row.mReset = [](ISliderAttribute& ioRecord)
    { ioRecord.mSnapToPrecision = SnapToPrecision::All; };
    // The fallback "1" parses to All, the same value the reset stores.
    row.mRead = [name = row.mName](ISliderAttribute& ioRecord, const UI::RowSource& inSource)
    { ioRecord.mSnapToPrecision = ParseSnapToPrecision(inSource.Text(name).value_or("1")); };
    return row;
}

// A position the reset goes to instead of the parameter's default; none when left out.
UI::AttributeRow<ISliderAttribute> CustomResetRow(std::string_view inName)
{
    UI::AttributeRow<ISliderAttribute> row;
    row.mName = std::string(inName);
    row.mReset = [](ISliderAttribute& ioRecord) { ioRecord.mCustomResetValue.reset(); };
    row.mRead = [name = row.mName](ISliderAttribute& ioRecord, const UI::RowSource& inSource)
    {
        // Tests presence, not the number, so a written 0 is kept as a reset position.
        if (std::optional<float> value = inSource.Float(name))
            ioRecord.mCustomResetValue = value;
    };
    return row;
}

// The settings every slider shares, in the order the element is read. The "slider" table's
// writers store a changed value and nothing else: no repaint, no signal.
const UI::AttributeRows<ISliderAttribute>& SliderRows()
{
    using namespace SliderViewVocabulary;
    using R = ISliderAttribute;
    using UI::BuildRow;
    using UI::Row;
    // Order matters where a row draws on an earlier one: the fine sensitivity takes its fallback
    // from the sensitivity already in the record, so it must stay behind it. The default 0.004
    // gives 0.004 * 0.0625 = 0.00025, equal to the reset value written in its row; a sensitivity
    // of 0.016 gives 0.001.
    static const UI::AttributeRows<R> rows = {
        Row(kSliderHorizontalAttributeName, &R::mOrientation, 0),
        Row(kSliderReverseAttributeName, &R::mReverse, false),
        Row(kFineTuneAttributeName, &R::mFineTune, true),
        Row(kFollowMouseAttributeName, &R::mFollowMouse, false),
        BuildRow(kSensitivityAttributeName, &R::mSensitivity, 0.004f),
        // Left out, the fine sensitivity is a sixteenth of the sensitivity.
        BuildRow(kFineSensitivityAttributeName, &R::mFineSensitivity, 0.00025f)
            .FromEarlier([](const R& inRecord) { return inRecord.mSensitivity * 0.0625f; }),
        BuildRow(kDiscreteAutoSensitivityAttributeName, &R::mDiscreteAutoSensitivity, true),
        Row(kValueWrapAttributeName, &R::mValueWrap, false),
        Row(kWheelNbItemsOffsetAttributeName, &R::mWheelItemsOffset, 1).ReadBy(PlainIntegerOf),
        Row(kUseWheelAttributeName, &R::mUseWheel, false),
        Row(kDiscreteWheelAttributeName, &R::mDiscreteWheel, false),
        Row(kShowStandardTooltipAttributeName, &R::mSliderTooltipText, std::string()),
        Row(kUnboundedDragAttributeName, &R::mUnboundedDrag, true),
        DragReleaseRow(kDragReleasePosAttributeName),
        BuildRow(kMoveInParentAttributeName, &R::mMoveInParent, false),
        Row(kDiscreteWheelStepMappedAttributeName, &R::mDiscreteWheelStep, 0.1f)
            .ReadBy(UnboundedFloatOf),
        MappingRow(),
        BuildRow(kMappingPrecisionAttributeName, &R::mMappingPrecision, -1)
            .ReadBy(LeadingIntegerOf),
        Row(kMappingPrecisionFinetuneAttributeName, &R::mMappingFinePrecision, -1)
            .ReadBy(LeadingIntegerOf),
        PrecisionGivenRow(),
        SnapRow(kSnapToPrecisionAttributeName),
        BuildRow(kAutomaticResetMsAttributeName, &R::mAutomaticResetMs, -1),
        BuildRow(kHoverAnimationAttributeName, &R::mHoverAnimation, false),
        Row(kDiscreteValueOffsetAttributeName, &R::mDiscreteValueOffset, 0),
        Row(kSliderTooltipAttributeName, &R::mSliderTooltip, true),
        CustomResetRow(kCustomResetValueAttributeName),
    };
    return rows;
}
} // namespace

ISliderAttribute::ISliderAttribute()
{
    // Defaults come from the rows' resets, so a new field needs a row or an initializer of its
    // own.
    UI::ResetRows(SliderRows(), *this);
}

// SliderComposer::Create fills a fresh record here before it builds the slider, whose constructor
// takes the finished record.
void ISlider::GetISliderAttribute(const Node* inNode, UI::SShared& ioShared,
                                  ISliderAttribute& ioRecord)
{
    UI::ApplyRows(SliderRows(), UI::RowSource(inNode, ioShared), ioRecord);
}

const UI::AttributesTable& ISlider::GetAttributes() const
{
    // Built once, by the first slider asked, and shared by the rest. The lambda runs at once, so
    // the captured pointer is not kept.
    static const UI::AttributesTable table = [this]
    {
        // The qualified call bypasses virtual dispatch. An unqualified one would reach the most
        // derived override, which builds its own table on this one and would re-enter an
        // initialization still under way.
        UI::AttributesTable t("slider", SmartComponent::GetAttributes());
        UI::AddRows(SliderRows(), t);
        return t;
    }();
    return table;
}
} // namespace Talvesk::JuceTalveskLib
