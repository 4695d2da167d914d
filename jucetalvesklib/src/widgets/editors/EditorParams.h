#pragma once
// Small helpers the editors of this folder share: parameters addressed by their position in the
// element's list (ids may repeat or be -1, positions never do), and attribute readers that look
// at the node, then at its predefined style.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class SShared;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

// Null for a position past the list or a slot bound to nothing.
UI::IParameterController* ControllerAt(const UI::IViewControlled& inView, size_t inPosition);
// The normalised value, inFallback without a controller.
float ValueAt(const UI::IViewControlled& inView, size_t inPosition, float inFallback = 0.0f);
// Writes from the GUI; nothing without a controller.
void WriteAt(const UI::IViewControlled& inView, size_t inPosition, float inValue, bool inNotify);
void BeginGestureAt(const UI::IViewControlled& inView, size_t inPosition);
void EndGestureAt(const UI::IViewControlled& inView, size_t inPosition);

// How many pixels of drag move a value by one whole range: the fine precision with Ctrl or the
// right button held, else the normal one; -1 for a precision of 0, so that nothing divides by 0.
float DragDivisor(const juce::MouseEvent& inEvent, int32_t inPrecision, int32_t inFinePrecision);

struct EditorAttributes
{
    using Node = rapidxml::xml_node<char>;
    EditorAttributes(const Node* inNode, UI::SShared& ioShared);

    const rapidxml::xml_attribute<char>* Find(std::string_view inName) const;
    juce::Colour Colour(std::string_view inName, juce::Colour inDefault) const;
    int32_t Int(std::string_view inName, int32_t inDefault) const;
    // Arithmetic with the GUI constants.
    float Float(std::string_view inName, float inDefault) const;
    bool Bool(std::string_view inName, bool inDefault) const;
    std::string Text(std::string_view inName) const;

    const Node* mNode;
    const Node* mStyle;
    UI::SShared& mShared;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
