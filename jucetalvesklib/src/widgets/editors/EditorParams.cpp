/*
 * Lets the editors reach a parameter by its position in the element's list and read XML attributes
 * with a style fallback. ControllerAt turns a position into a controller or null, and the value,
 * write and gesture helpers go through it, so an unbound position yields the fallback or does
 * nothing. EditorAttributes looks up the style node once, at construction, and its readers all
 * search through Find.
 */
#include "jucetalvesklib/src/widgets/editors/EditorParams.h"

#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/WidgetImages.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
UI::IParameterController* ControllerAt(const UI::IViewControlled& inView, size_t inPosition)
{
    const auto& slots = inView.GetParamSlots();
    return inPosition < slots.size() ? slots[inPosition].mController.get() : nullptr;
}

float ValueAt(const UI::IViewControlled& inView, size_t inPosition, float inFallback)
{
    const UI::IParameterController* controller = ControllerAt(inView, inPosition);
    return controller != nullptr ? controller->GetNormalizedValue() : inFallback;
}

void WriteAt(const UI::IViewControlled& inView, size_t inPosition, float inValue, bool inNotify)
{
    if (UI::IParameterController* controller = ControllerAt(inView, inPosition))
        controller->SetValueFromGui(inValue, inNotify);
}

void BeginGestureAt(const UI::IViewControlled& inView, size_t inPosition)
{
    if (UI::IParameterController* controller = ControllerAt(inView, inPosition))
        controller->BeginGesture();
}

void EndGestureAt(const UI::IViewControlled& inView, size_t inPosition)
{
    if (UI::IParameterController* controller = ControllerAt(inView, inPosition))
        controller->EndGesture();
}

// With precisions of 200 and 2000, a plain drag divides by 200 and a Ctrl drag by 2000, which
// makes the same movement ten times finer.
float DragDivisor(const juce::MouseEvent& inEvent, int32_t inPrecision, int32_t inFinePrecision)
{
    const bool fine = inEvent.mods.isCtrlDown() || inEvent.mods.isRightButtonDown();
    const auto divisor = static_cast<float>(fine ? inFinePrecision : inPrecision);
    return divisor == 0.0f ? -1.0f : divisor;
}

// Keeps bare pointers and a reference, so the node, its style and ioShared must outlive this
// object.
EditorAttributes::EditorAttributes(const Node* inNode, UI::SShared& ioShared)
    : mNode(inNode), mStyle(ioShared.GetStyleNode(inNode)), mShared(ioShared)
{
}

const rapidxml::xml_attribute<char>* EditorAttributes::Find(std::string_view inName) const
{
    return XMLUtils::FindAttribute(inName, mNode, mStyle);
}

std::string EditorAttributes::Text(std::string_view inName) const
{
    const auto* attribute = Find(inName);
    if (attribute == nullptr)
        return {};
    // The length is passed along because a rapidxml value need not end in a zero byte.
    return mShared.ExpandConstants(std::string(attribute->value(), attribute->value_size()));
}

juce::Colour EditorAttributes::Colour(std::string_view inName, juce::Colour inDefault) const
{
    const auto* attribute = Find(inName);
    return attribute != nullptr ? AColour::GetColourFromAttribute(attribute, mShared) : inDefault;
}

int32_t EditorAttributes::Int(std::string_view inName, int32_t inDefault) const
{
    // The default stands in for a missing attribute only; one that is present is parsed, whatever
    // its text.
    return Find(inName) != nullptr ? LeadingDecimal(Text(inName)) : inDefault;
}

float EditorAttributes::Float(std::string_view inName, float inDefault) const
{
    if (Find(inName) == nullptr)
        return inDefault;
    return static_cast<float>(ArithmeticExpression::Evaluate(Text(inName), mShared.mDoubleConstants));
}

bool EditorAttributes::Bool(std::string_view inName, bool inDefault) const
{
    const auto* attribute = Find(inName);
    if (attribute == nullptr)
        return inDefault;
    // The name comes from mNode even when the style supplied the attribute, so mNode must not be
    // null here.
    return xml_tools::GetBoolAttribute(attribute, mNode->name(), mShared.mDoubleConstants);
}
} // namespace Talvesk::JuceTalveskLib::Widgets
