/*
 * Turns an item index into a typed signal, such as a text, a colour, a number or a pair of
 * numbers. GetTypeAndChildrenInfo reads one type for the whole converter and one entry per child,
 * and Convert looks up the entry at an index and emits it through the signal of that type. Signals
 * are created on request by CreateSignal, and Convert stays silent while the one it needs does not
 * exist. The constant form emits a fixed index whenever a slot is connected. The parameter form
 * derives the index from a bound parameter and can also set that parameter from an index.
 */
#include "jucetalvesklib/src/actions/DiscreteParamConverter.h"

#include <cmath>
#include <limits>

#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/ConverterVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IterateChildNodes.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Gradient.h"

namespace Talvesk::JuceTalveskLib
{
using DeclarativeUI::SignalConnector;
using DeclarativeUI::SignalSlotEntry;

namespace
{
constexpr const char* kSignalPrefix = "[discrete_signal_converter]";
constexpr const char* kParamPrefix = "[discrete_param_converter]";

// The code returned here later selects the attributes to read, the signal to emit and the row of
// kConverterValueTypes used by GetSignalName. An unknown text therefore has to stop here with an
// exception.
int32_t TypeCode(const std::string& inText, const std::string& inPrefix)
{
    if (const std::optional<int32_t> code = ConverterVocabulary::FindConverterValueType(inText))
        return *code;
    THROW_EXCEPTION(inPrefix << " Unknown type " << inText);
}

// The attribute text is evaluated as an arithmetic expression that may use the shared double
// constants, so numbers in the XML need not be literals.
double ReadReal(const std::string& inName, const rapidxml::xml_node<char>& inChild,
                DeclarativeUI::SShared& ioShared)
{
    return ArithmeticExpression::Evaluate(ioShared.GetRequiredAttribute(inName, &inChild, nullptr, {}),
                                          ioShared.mDoubleConstants);
}

// Toward zero; values beyond the 32-bit range saturate, NaN reads as 0.
int32_t ToInt(double inValue)
{
    // NaN has to be caught first: it fails both range comparisons below and would reach the cast,
    // which is undefined for it. As for ordinary values, 2.9 gives 2, -2.9 gives -2 and 3000000000
    // gives 2147483647.
    if (std::isnan(inValue))
        return 0;
    if (inValue >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (inValue <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(inValue);
}

// Integers are evaluated as reals and then cut toward zero, so an expression worth 2.9 is stored
// as 2.
int32_t ReadInt(const std::string& inName, const rapidxml::xml_node<char>& inChild,
                DeclarativeUI::SShared& ioShared)
{
    return ToInt(ReadReal(inName, inChild, ioShared));
}
} // namespace

// ---- reading ------------------------------------------------------------------------------------

int32_t DiscreteSignalConverter::GetTypeAndChildrenInfo(const Node& inNode, const std::string& inTitle,
                                                        const std::string& inPrefix,
                                                        DeclarativeUI::SShared& ioShared,
                                                        std::vector<ChildInfo>& outChildren)
{
    // Entries left from an earlier use would shift the indexes, so the list is emptied first. The
    // type is read before the children because it decides which attributes each of them must
    // supply.
    outChildren.clear();
    const int32_t type =
        TypeCode(ioShared.GetRequiredAttribute(ConverterVocabulary::kTypeAttributeName, &inNode,
                                               nullptr, {}),
                 inPrefix);
    IterateChildNodes(
        &inNode, ioShared, ConverterVocabulary::kChildName,
        [&](Node& inChild)
        {
            ChildInfo info;
            // The ignore flag is resolved before the type switch, so an ignored child does not
            // need the attributes of the converter's type.
            if (const auto* ignore =
                    inChild.first_attribute(ConverterVocabulary::kIgnoreAttributeName.data(),
                                            ConverterVocabulary::kIgnoreAttributeName.size());
                ignore != nullptr &&
                xml_tools::GetBoolAttribute(
                    ignore, "child", ::Talvesk::ExpressionVariables(ioShared.mDoubleConstants)))
            {
                if (inChild.first_attribute(ConverterVocabulary::kStringAttributeName.data(),
                                            ConverterVocabulary::kStringAttributeName.size()) !=
                        nullptr ||
                    inChild.first_attribute(ConverterVocabulary::kIntAttributeName.data(),
                                            ConverterVocabulary::kIntAttributeName.size()) !=
                        nullptr ||
                    inChild.first_attribute(ConverterVocabulary::kColorAttributeName.data(),
                                            ConverterVocabulary::kColorAttributeName.size()) !=
                        nullptr)
                    THROW_EXCEPTION(inPrefix << " ignored child can't have a value." << inTitle);
                // An ignored child still takes a place in the list, which keeps the indexes of the
                // children after it. If the second of three is ignored, index 1 emits nothing and
                // index 2 still emits the third.
                info.mIgnored = true;
                outChildren.push_back(info);
                return;
            }
            // Each case fills just the fields that Convert emits for the same type; the others
            // keep their defaults. A new type needs a case here, one in Convert, a signal in
            // CreateSignal and a wider range in GetSignalName.
            switch (type)
            {
            case kConvertString:
                info.mText = ioShared.GetRequiredAttribute(
                    ConverterVocabulary::kStringAttributeName, &inChild, nullptr, {});
                break;
            // The first call's result is discarded; the colour itself is read from the attribute
            // node, which AColour resolves with the shared data.
            case kConvertColor:
            {
                (void)ioShared.GetRequiredAttribute(ConverterVocabulary::kColorAttributeName,
                                                    &inChild, nullptr, {});
                const juce::Colour colour = AColour::GetColourFromAttribute(
                    inChild.first_attribute(ConverterVocabulary::kColorAttributeName.data(),
                                            ConverterVocabulary::kColorAttributeName.size()),
                    ioShared);
                // The colour is kept as eight upper-case hex digits with alpha first, so opaque
                // red becomes FFFF0000.
                info.mStyleText = colour.toDisplayString(true).toUpperCase().toStdString();
                break;
            }
            case kConvertInt:
                info.mInt1 =
                    ReadInt(std::string(ConverterVocabulary::kIntAttributeName), inChild, ioShared);
                break;
            case kConvertDouble:
                info.mDouble1 = ReadReal(std::string(ConverterVocabulary::kDoubleAttributeName),
                                         inChild, ioShared);
                break;
            case kConvertStringInt:
                info.mText = ioShared.GetRequiredAttribute(
                    ConverterVocabulary::kStringAttributeName, &inChild, nullptr, {});
                info.mInt1 =
                    ReadInt(std::string(ConverterVocabulary::kIntAttributeName), inChild, ioShared);
                break;
            case kConvertIntInt:
                info.mInt1 = ReadInt(std::string(ConverterVocabulary::kInt1AttributeName), inChild,
                                     ioShared);
                info.mInt2 = ReadInt(std::string(ConverterVocabulary::kInt2AttributeName), inChild,
                                     ioShared);
                break;
            case kConvertIntIntInt:
                info.mInt1 = ReadInt(std::string(ConverterVocabulary::kInt1AttributeName), inChild,
                                     ioShared);
                info.mInt2 = ReadInt(std::string(ConverterVocabulary::kInt2AttributeName), inChild,
                                     ioShared);
                info.mInt3 = ReadInt(std::string(ConverterVocabulary::kInt3AttributeName), inChild,
                                     ioShared);
                break;
            case kConvertDoubleDouble:
                info.mDouble1 = ReadReal(std::string(ConverterVocabulary::kDouble1AttributeName),
                                         inChild, ioShared);
                info.mDouble2 = ReadReal(std::string(ConverterVocabulary::kDouble2AttributeName),
                                         inChild, ioShared);
                break;
            // Gradients are read here, as no case above names kConvertGradient.
            default:
            {
                Gradient gradient;
                gradient.InitFromAttribute(
                    ioShared.GetRequiredAttribute(ConverterVocabulary::kGradientAttributeName,
                                                  &inChild, nullptr, {}),
                    &ioShared);
                // The text is parsed once while reading and stored as the gradient's stops, so
                // Convert only has to pass on a string. It shares mStyleText with colours, which
                // is unambiguous because a converter has a single type.
                info.mStyleText = gradient.StopsToText();
                break;
            }
            }
            outChildren.push_back(info);
        },
        0);
    return type;
}

// The range test guards the array access below: codes 0 to 8 are valid, and anything else throws
// instead of reading outside the table.
std::string DiscreteSignalConverter::GetSignalName(int32_t inType, const std::string& inPrefix)
{
    if (inType < 0 || inType > 8)
        THROW_EXCEPTION(inPrefix << " Unknown type ");
    return std::string(
        ConverterVocabulary::kConverterValueTypes[static_cast<size_t>(inType)].mChangedSignal);
}

// Element names other than discrete_constant_converter produce the plain converter, which waits
// for an index. The constant form also needs an index on the node itself, and that is checked
// against the number of children, so the children have to be read first.
std::unique_ptr<DiscreteSignalConverter> DiscreteSignalConverter::Create(const Node& inNode,
                                                                         const std::string& inTitle,
                                                                         const std::string& inElementName,
                                                                         DeclarativeUI::SShared& ioShared)
{
    std::vector<ChildInfo> children;
    const int32_t type = GetTypeAndChildrenInfo(inNode, inTitle, kSignalPrefix, ioShared, children);
    if (inElementName != "discrete_constant_converter")
        return std::make_unique<DiscreteSignalConverter>(inTitle, type, std::move(children));
    const auto count = static_cast<int32_t>(children.size());
    const int32_t constant =
        ReadInt(std::string(ConverterVocabulary::kConstantAttributeName), inNode, ioShared);
    if (constant > count)
        THROW_EXCEPTION("attribute constant too big: " << constant << " (max " << count << ")");
    if (constant < 0)
        THROW_EXCEPTION(inTitle << ": attribute constant must be positive.");
    return std::make_unique<DiscreteConstantConverter>(inTitle, type, std::move(children), constant);
}

// ---- behaviour ----------------------------------------------------------------------------------

DiscreteSignalConverter::DiscreteSignalConverter(const std::string& inTitle, int32_t inType,
                                                 std::vector<ChildInfo> inChildren)
    : ISmartComponentListener(inTitle), mType(inType), mChildren(std::move(inChildren))
{
    RegisterSlot<void(int)>(ConverterVocabulary::kConvertSlotName,
                            [this](int inIndex) { Convert(inIndex); });
    // A signal without an argument emits the whole list in order. Convert passes over ignored
    // entries, and an empty list emits nothing here, even for the string type.
    RegisterSlot<void()>(ConverterVocabulary::kConvertVoidSlotName,
                         [this]
                         {
                             for (size_t i = 0; i < mChildren.size(); ++i)
                                 Convert(static_cast<int>(i));
                         });
    // The entry is looked up again on each call instead of being remembered, so the slots below
    // keep working after the list has been replaced, as the parameter form does in its
    // constructor.
    const auto entry = [this](int inIndex) -> ChildInfo*
    {
        // An index outside the list leaves the list as it is.
        if (inIndex < 0 || static_cast<size_t>(inIndex) >= mChildren.size())
            return nullptr;
        return &mChildren[static_cast<size_t>(inIndex)];
    };
    // Only string, colour and integer converters get this slot, and its signature follows the
    // type, with the new value first and the index second. Changing an entry emits nothing by
    // itself: the value goes out the next time Convert reaches that index. An entry marked as
    // ignored stays ignored.
    if (mType == kConvertString)
        RegisterSlot<void(const std::string&, int)>(ConverterVocabulary::kChangeChildValueSlotName,
                                                    [entry](const std::string& inText, int inIndex)
                                                    {
                                                        if (ChildInfo* child = entry(inIndex))
                                                            child->mText = inText;
                                                    });
    else if (mType == kConvertColor)
        RegisterSlot<void(const std::string&, int)>(ConverterVocabulary::kChangeChildValueSlotName,
                                                    [entry](const std::string& inText, int inIndex)
                                                    {
                                                        // The text is stored exactly as received, without
                                                        // the conversion to hex digits that colours go
                                                        // through when read from XML.
                                                        if (ChildInfo* child = entry(inIndex))
                                                            child->mStyleText = inText;
                                                    });
    else if (mType == kConvertInt)
        RegisterSlot<void(int, int)>(ConverterVocabulary::kChangeChildValueSlotName,
                                     [entry](int inValue, int inIndex)
                                     {
                                         if (ChildInfo* child = entry(inIndex))
                                             child->mInt1 = inValue;
                                     });
    // The argument tells whether to disable: 1 switches the converter off, while 0 or a negative
    // number switches it on. Indexes that arrive while it is off are dropped, not emitted later.
    RegisterSlot<void(int)>(ConverterVocabulary::kSetDisabledSlotName,
                            [this](int inValue) { mEnabled = inValue <= 0; });
}

// Signals are made the first time they are asked for by name. Names this class does not know go on
// to the base class.
bool DiscreteSignalConverter::CreateSignal(const std::string& inName)
{
    const auto make = [&](auto& ioSignal)
    {
        // An existing signal is kept and registered again, because replacing it would lose
        // whatever is already connected to it. The signal's type is deduced from the member passed
        // in, so one lambda serves all the members.
        if (!ioSignal)
            ioSignal = std::make_unique<typename std::decay_t<decltype(ioSignal)>::element_type>();
        RegisterSignal(inName, ioSignal.get());
        return true;
    };
    if (inName == ConverterVocabulary::kStringChangedSignalName)
        return make(mStringChanged);
    if (inName == ConverterVocabulary::kColorChangedSignalName)
        return make(mColorChanged);
    if (inName == ConverterVocabulary::kIntChangedSignalName)
        return make(mIntChanged);
    if (inName == ConverterVocabulary::kDoubleChangedSignalName)
        return make(mDoubleChanged);
    if (inName == ConverterVocabulary::kStringIntChangedSignalName)
        return make(mStringIntChanged);
    if (inName == ConverterVocabulary::kIntIntChangedSignalName)
        return make(mIntIntChanged);
    if (inName == ConverterVocabulary::kIntIntIntChangedSignalName)
        return make(mIntIntIntChanged);
    if (inName == ConverterVocabulary::kDoubleDoubleChangedSignalName)
        return make(mDoubleDoubleChanged);
    if (inName == ConverterVocabulary::kGradientChangedSignalName)
        return make(mGradientChanged);
    return Signals::CreateSignal(inName);
}

// The slot depends on what the source signal carries. One of type e_void_void has no index and
// goes to the slot that emits all children; other types go to the slot that takes an index.
bool DiscreteSignalConverter::ConnectFromSignal(DeclarativeUI::Signals& ioSource, const std::string& inSignal)
{
    SignalSlotEntry entry;
    // The entry has to be fetched before connecting, since its type decides the slot. A signal the
    // source has not registered ends in an exception.
    if (!ioSource.GetSignal(inSignal, entry))
        THROW_EXCEPTION("this signal is not registered: " << inSignal);
    return SignalConnector(ioSource, *this)
        .Connect(inSignal, std::string(entry.mType == DeclarativeUI::e_void_void
                                           ? ConverterVocabulary::kConvertVoidSlotName
                                           : ConverterVocabulary::kConvertSlotName));
}

bool DiscreteSignalConverter::ConnectToSlot(DeclarativeUI::Slots& ioTarget, const std::string& inSlot)
{
    // The outgoing signal follows from the converter's type, so the caller names just the target
    // slot.
    return SignalConnector(*this, ioTarget).Connect(GetSignalName(mType), inSlot);
}

void DiscreteSignalConverter::Convert(int inIndex)
{
    // A string converter without children writes the index itself as text, so 7 emits "7" and -3
    // emits "-3". This has to come before the range check, which would turn away every index of an
    // empty list.
    if (mChildren.empty() && mType == kConvertString)
    {
        if (mEnabled && mStringChanged)
            (*mStringChanged)(std::to_string(inIndex));
        return;
    }
    // Outside the list there is nothing to emit, so such an index is silently dropped. The test
    // for a negative value must come before the cast, which would turn -1 into a huge unsigned
    // number.
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= mChildren.size())
        return;
    const ChildInfo& child = mChildren[static_cast<size_t>(inIndex)];
    if (child.mIgnored || !mEnabled)
        return;
    // A signal that CreateSignal has not made is still null, which simply means that nothing is
    // sent.
    const auto emit = [](auto& ioSignal, auto&&... inArgs)
    {
        if (ioSignal)
            (*ioSignal)(inArgs...);
    };
    // Each type is paired with its own signal and with the fields filled for it while reading, so
    // signals made for other types stay quiet.
    switch (mType)
    {
    case kConvertString: emit(mStringChanged, child.mText); break;
    case kConvertColor: emit(mColorChanged, child.mStyleText); break;
    case kConvertInt: emit(mIntChanged, child.mInt1); break;
    case kConvertDouble: emit(mDoubleChanged, child.mDouble1); break;
    case kConvertStringInt: emit(mStringIntChanged, child.mText, child.mInt1); break;
    case kConvertIntInt: emit(mIntIntChanged, child.mInt1, child.mInt2); break;
    case kConvertIntIntInt: emit(mIntIntIntChanged, child.mInt1, child.mInt2, child.mInt3); break;
    case kConvertDoubleDouble: emit(mDoubleDoubleChanged, child.mDouble1, child.mDouble2); break;
    case kConvertGradient: emit(mGradientChanged, child.mStyleText); break;
    default: break;
    }
}

// The connection is made before the conversion so that the new slot receives the constant straight
// away. Connecting a second slot emits again, which also reaches the first one through the same
// signal.
bool DiscreteConstantConverter::ConnectToSlot(DeclarativeUI::Slots& ioTarget, const std::string& inSlot)
{
    const bool connected = DiscreteSignalConverter::ConnectToSlot(ioTarget, inSlot);
    Convert(mConstant);
    return connected;
}

// ---- parameter form -----------------------------------------------------------------------------

std::unique_ptr<DiscreteParamConverter> DiscreteParamConverter::Create(const Node& inNode,
                                                                       const std::string& inTitle,
                                                                       DeclarativeUI::SShared& ioShared)
{
    const auto parameters = DeclarativeUI::GetParametersAttributes(&inNode, inTitle, ioShared, "param");
    // The converter follows one parameter, so the first id is taken when the attribute yields a
    // list.
    const int32_t id = parameters.mIds.empty() ? parameters.mId : parameters.mIds.front();
    std::vector<ChildInfo> children;
    const int32_t type = GetTypeAndChildrenInfo(inNode, inTitle, kParamPrefix, ioShared, children);
    auto converter = std::make_unique<DiscreteParamConverter>(inTitle, ioShared.mControllerGenerator, id, type,
                                                              std::move(children));
    // Set after construction, which is early enough because the constructor does not convert
    // anything. Without the attribute the member keeps its default.
    if (const auto* flag =
            inNode.first_attribute(ConverterVocabulary::kSignalOnParamChangedAttributeName.data(),
                                   ConverterVocabulary::kSignalOnParamChangedAttributeName.size()))
        converter->mSignalOnParamChanged = xml_tools::GetBoolAttribute(
            flag, "discrete_param_converter", ::Talvesk::ExpressionVariables(ioShared.mDoubleConstants));
    return converter;
}

// The IViewControlled base is initialised with the parameter id first, because the body asks for
// the number of discrete values and for the item names. The list is completed next, then checked,
// and the parameter slots are registered last.
DiscreteParamConverter::DiscreteParamConverter(const std::string& inTitle,
                                               DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                               int32_t inParamId, int32_t inType, std::vector<ChildInfo> inChildren)
    : IViewControlled(inGenerator, std::vector<int32_t>{inParamId}, nullptr),
      DiscreteSignalConverter(inTitle, inType, std::move(inChildren)), mParamId(inParamId)
{
    const int32_t count = GetNbDiscreteValues(mParamId);
    // Without children, an integer or string converter gets one entry per item. A parameter with
    // three items yields the integers 0, 1 and 2, or the three item names as texts. The other
    // types have no natural value to derive from an item and keep their empty list.
    if (GetChildren().empty() && (inType == kConvertInt || inType == kConvertString))
    {
        std::vector<ChildInfo> entries(static_cast<size_t>(count));
        const std::vector<std::string> names = GetParamController(mParamId).GetItemNames();
        for (int32_t i = 0; i < count; ++i)
        {
            entries[static_cast<size_t>(i)].mInt1 = i;
            // There may be fewer names than items; the entries beyond them keep an empty text.
            if (inType == kConvertString && static_cast<size_t>(i) < names.size())
                entries[static_cast<size_t>(i)].mText = names[static_cast<size_t>(i)];
        }
        SetChildren(std::move(entries));
    }
    // Has to follow the filling above, otherwise the size of the still empty list would be passed
    // instead of the number of generated entries.
    CheckNbDiscreteValues(mParamId, static_cast<int32_t>(GetChildren().size()));
    RegisterSlot<void(int)>(ConverterVocabulary::kSetParamValueSlotName,
                            [this](int inIndex) { SetParamValue(inIndex); });
    // Adds one slot without arguments per item, for signals that carry no index. Three items give
    // the slot name followed by _0, _1 and _2. The index is captured by value because the loop
    // variable is gone by the time a slot runs.
    for (int32_t i = 0; i < count; ++i)
        RegisterSlot<void()>(std::string(ConverterVocabulary::kSetParamValueSlotName) + "_" +
                                 std::to_string(i),
                             [this, i] { SetParamValue(i); });
    RegisterSlot<void()>(ConverterVocabulary::kConvertAndSignalParamSlotName,
                         [this] { ConvertAndSignalParam(); });
}

// Spreads the items evenly over the normalised range, with the first at 0 and the last at 1. Of
// five items, index 2 gives 2 / 4 = 0.5. An index outside the parameter's current items changes
// nothing.
void DiscreteParamConverter::SetParamValue(int inIndex)
{
    DeclarativeUI::IParameterController* controller = FindParamController(mParamId);
    if (controller == nullptr)
        return;
    const int32_t count = controller->GetItemCount();
    if (inIndex < 0 || inIndex >= count)
        return;
    // A single item would divide by zero, so it is given the value 0.
    const float value = count == 1 ? 0.0f : static_cast<float>(inIndex) / static_cast<float>(count - 1);
    // The qualifier is needed because this class's own SetParamValue, which takes an index, hides
    // the base method of the same name.
    IViewControlled::SetParamValue(mParamId, value, true);
}

// Goes from the normalised value back to an index by multiplying with the item count and cutting
// off the fraction. With five items, 0.5 gives 2.5 and so index 2. This agrees with SetParamValue:
// index 3 is written as 0.75, which comes back as 3.75 and gives 3 again.
void DiscreteParamConverter::ConvertAndSignalParam()
{
    DeclarativeUI::IParameterController* controller = FindParamController(mParamId);
    if (controller == nullptr)
        return;
    const int32_t count = controller->GetItemCount();
    // Without items the index stays 0, and Convert decides whether the list has anything for it.
    int32_t index = 0;
    if (count > 0)
    {
        const double product =
            static_cast<double>(count) * static_cast<double>(controller->GetNormalizedValue());
        // The cast is undefined for NaN or a product beyond 32 bits, so these are replaced by the
        // smallest integer, which the clamp below turns into index 0.
        index = std::isnan(product) || product >= 2147483648.0 || product < -2147483648.0
                    ? std::numeric_limits<int32_t>::min()
                    : static_cast<int32_t>(product);
        // A value of exactly 1 needs the clamp: five items give a product of 5, which becomes the
        // last index, 4. The upper bound is not negative because this branch requires at least one
        // item.
        index = std::clamp(index, 0, count - 1);
    }
    Convert(index);
}

// The id is not needed, as a single parameter is bound. With the flag off, a change of the
// parameter emits nothing, but the slot registered in the constructor can still trigger the
// conversion.
void DiscreteParamConverter::UpdateViewFromModel(int32_t)
{
    if (mSignalOnParamChanged)
        ConvertAndSignalParam();
}

void DiscreteParamConverter::onAllGUILoaded()
{
    // Sends the parameter's present value once without waiting for it to change. It goes through
    // UpdateViewFromModel, so the same flag decides whether anything is emitted.
    UpdateViewFromModel(mParamId);
}
} // namespace Talvesk::JuceTalveskLib
