#pragma once
// The effects of one component, in declaration order: read from the numbered "fxN" attributes
// of its node ("fx1" first; the first missing number ends the list) and copied when one
// component takes the look of another.
#include <memory>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/graphics/Effects/IComponentFX.h"

namespace Talvesk::JuceTalveskLib
{
class BasicShared;

class ComponentFXStack
{
public:
    using Node = rapidxml::xml_node<char>;

    // None when the node declares no effect. Unknown types and malformed shadows throw
    // CException.
    static std::unique_ptr<ComponentFXStack> CreateFromXML(juce::Component& inTarget,
                                                           const Node* inNode,
                                                           const Node* inStyleNode,
                                                           const BasicShared& inShared);
    // Appends copies of the source's effects to ioTarget (created when null), for inComponent.
    // Unknown types are logged and skipped.
    static void CopyTo(const ComponentFXStack& inSource,
                       std::unique_ptr<ComponentFXStack>& ioTarget, juce::Component& inComponent);

    // Paints the effects of one layer, in stack order, over inArea.
    void PaintLayer(juce::Graphics& ioGraphics, int32_t inLayer, juce::Rectangle<int> inArea);
    // The union of the effects' bounds (target parent coordinates); empty without effects.
    juce::Rectangle<int> GetEffectsBounds() const;

    const std::vector<std::unique_ptr<IComponentFX>>& GetEffects() const { return mEffects; }
    void Append(std::unique_ptr<IComponentFX> inEffect) { mEffects.push_back(std::move(inEffect)); }

private:
    std::vector<std::unique_ptr<IComponentFX>> mEffects;
};
} // namespace Talvesk::JuceTalveskLib
