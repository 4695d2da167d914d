/*
 * Builds the input and output jacks from their elements, counts the cables on them and draws the
 * ring that marks a jack during a drag. Each Create reads the attributes, constructs the jack and
 * then replaces the default ring colour. The connection state and the ring flags are independent:
 * ConnectCable and DisconnectCable change the count, while SetRing changes what DrawRing paints
 * after the base class has drawn the jack.
 */
#include "jucetalvesklib/src/widgets/cables/StackableCable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"

namespace Talvesk::JuceTalveskLib
{
namespace
{
constexpr const char* kSource = "jucetalvesklib/src/widgets/cables/StackableCable";
constexpr float kThicknessRatio = 0.08f;

// Hue 0 is red and 0.36 is green; both rings are drawn at 60 percent opacity.
const juce::Colour kInputRing = juce::Colour::fromHSV(0.0f, 1.0f, 1.0f, 153.0f / 255.0f);
const juce::Colour kOutputRing = juce::Colour::fromHSV(0.36f, 1.0f, 1.0f, 153.0f / 255.0f);

// A template because SetHighlightColour belongs to the two jack classes and not to their common
// interface.
template <class Jack> void AddHighlightSlot(Jack& ioJack)
{
    ioJack.template RegisterSlot<void(const std::string&)>(
        "SetHighlightColor", DeclarativeUI::SlotFunction<void(const std::string&)>(
                                 [&ioJack](const std::string& inText)
                                 {
                                     // The slot holds a reference to the jack, so it must not be
                                     // called once the jack is gone.
                                     ioJack.SetHighlightColour(ParseHexColour(inText));
                                     ioJack.repaint();
                                 }));
}

juce::Colour HighlightAttribute(const DeclarativeUI::WidgetRequest& inRequest, const rapidxml::xml_node<char>* inStyle,
                                juce::Colour inDefault)
{
    return GetColourAttribute("highlight-color", &inRequest.mNode, inStyle, inDefault, inRequest.mBuilder.GetShared());
}
} // namespace

// Does not repaint; the result tells the caller whether a repaint is needed. A highlight without
// inShown is stored but draws nothing.
bool IStackableCableIO::SetRing(bool inShown, bool inHighlighted)
{
    const bool changed = inShown != mShown || inHighlighted != mHighlighted;
    mShown = inShown;
    mHighlighted = inHighlighted;
    return changed;
}

void IStackableCableIO::DrawRing(juce::Graphics& ioGraphics, int inWidth, int inHeight, juce::Colour inColour) const
{
    if (!mShown)
        return;
    const auto m = static_cast<float>(std::min(inWidth, inHeight));
    float thickness = kThicknessRatio * m;
    juce::Colour colour = inColour;
    if (mHighlighted)
    {
        colour = inColour.interpolatedWith(juce::Colours::white, 0.4f);
        thickness *= 1.5f;
    }
    const float radius = m / 3.0f;
    ioGraphics.setColour(colour);
    // The centre uses whole-number halves, so a width of 41 puts it at 20. The ellipse is given by
    // its top left corner and its diameter.
    ioGraphics.drawEllipse(static_cast<float>(inWidth / 2) - radius, static_cast<float>(inHeight / 2) - radius,
                           2.0f * radius, 2.0f * radius, thickness);
}

StackableCableInput::StackableCableInput(const std::string& inName, int32_t inParamId, int32_t inNoneIndex,
                                         int32_t inBypassIndex)
    : CableInput(inName, inParamId, inNoneIndex, inBypassIndex), mHighlightColour(kInputRing)
{
    AddHighlightSlot(*this);
}

std::unique_ptr<DeclarativeUI::SmartComponent> StackableCableInput::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto* style = shared.GetStyleNode(&ioRequest.mNode);
    const DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    // The input is bound to a single parameter: when the attribute yields a list, its first id is
    // taken and the rest are ignored.
    const int32_t id = params.mIds.empty() ? params.mId : params.mIds.front();
    const DrawableXml::Reader read(&ioRequest.mNode, style, shared);
    auto input = std::make_unique<StackableCableInput>(ioRequest.mTitle, id,
                                                       read.Int("none-index").value_or(-1),
                                                       read.Int("bypass-index").value_or(-1));
    input->SetHighlightColour(HighlightAttribute(ioRequest, style, kInputRing));
    return input;
}

// An input has a single place, so success is always position 0, and a second call gives -1 until
// DisconnectCable frees the jack.
int StackableCableInput::ConnectCable()
{
    if (!mFree)
        return -1;
    mFree = false;
    return 0;
}

void StackableCableInput::DrawOverChildren(juce::Graphics& ioGraphics)
{
    // The base class draws first so that the ring lies on top.
    CableInput::DrawOverChildren(ioGraphics);
    DrawRing(ioGraphics, getWidth(), getHeight(), mHighlightColour);
}

StackableCableOutput::StackableCableOutput(const std::string& inName, std::string inTarget, juce::Colour inCableColour,
                                           int inStackMax)
    : CableOutput(inName, std::move(inTarget), inCableColour), mStackMax(inStackMax), mHighlightColour(kOutputRing)
{
    AddHighlightSlot(*this);
}

std::unique_ptr<DeclarativeUI::SmartComponent> StackableCableOutput::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    const auto* style = shared.GetStyleNode(&node);
    // Looked up on the element alone, unlike the attributes below, which can also come from the
    // style. Without it no jack is built.
    const auto* named = node.first_attribute("out-target");
    if (named == nullptr)
        throw CException("Attribute (out-target) required not defined", kSource, __LINE__);
    // The length is passed because rapidxml values need not end in a zero, depending on how the
    // text was parsed.
    std::string target = shared.ExpandConstants(std::string(named->value(), named->value_size()));
    int stackMax = 1;
    if (const auto* attribute = XMLUtils::FindAttribute("stack-max", &node, style))
    {
        const double value = ArithmeticExpression::Evaluate(
            shared.ExpandConstants(std::string(attribute->value(), attribute->value_size())),
            ExpressionVariables(shared.mDoubleConstants));
        // A stack below one takes no cable at all; beyond the integers it is as good as endless.
        stackMax = std::isfinite(value)
                       ? static_cast<int>(std::clamp(value, 0.0, static_cast<double>(std::numeric_limits<int>::max())))
                       : 1;
    }
    // The default is fully transparent black, which stands for an element without a cable colour.
    const juce::Colour cable = GetColourAttribute("cable-color", &node, style, juce::Colour(0x00000000u), shared);
    auto output = std::make_unique<StackableCableOutput>(ioRequest.mTitle, std::move(target), cable, stackMax);
    output->SetHighlightColour(HighlightAttribute(ioRequest, style, kOutputRing));
    return output;
}

int StackableCableOutput::ConnectCable()
{
    if (mCount >= mStackMax)
        return -1;
    // Returns the count before raising it: with a maximum of 3, successive calls give 0, 1, 2 and
    // then -1.
    return mCount++;
}

void StackableCableOutput::DisconnectCable()
{
    // Only the number of cables is kept, not which one leaves. The floor at 0 keeps a surplus call
    // from making room for more than mStackMax cables.
    mCount = std::max(mCount - 1, 0);
}

void StackableCableOutput::DrawOverChildren(juce::Graphics& ioGraphics)
{
    CableOutput::DrawOverChildren(ioGraphics);
    DrawRing(ioGraphics, getWidth(), getHeight(), mHighlightColour);
}

// Ties both element names to their Create functions, so it has to run before a panel that uses
// either element is built.
bool RegisterStackableCableWidgets()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"stackable-cableinput", {}, 0, &StackableCableInput::Create});
    batch.Widget({"stackable-cableoutput", {}, 0, &StackableCableOutput::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib
