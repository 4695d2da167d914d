#pragma once
// A drop or inner shadow: colour, blur radius and offset in unzoomed pixels. An outer shadow
// is the toolkit's drop shadow behind the shape; an inner one is cast by everything outside
// the shape, blurred the same way and clipped to the shape, so it falls inward from the edge.
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

#include <rapidxml/rapidxml.hpp>

namespace Talvesk::JuceTalveskLib
{
class BasicShared;

struct ShadowEffect
{
    using Node = rapidxml::xml_node<char>;

    bool mEnabled = true;
    juce::Colour mColour = juce::Colours::black;
    float mRadius = 0.0f;
    juce::Point<int> mOffset;
    bool mInner = false;

    // Reads inPrefix + "shadow" (enable), "-color", "-radius" and "-offset".
    static void InitShadowFromXML(ShadowEffect& ioShadow, const Node* inNode,
                                  const Node* inStyleNode, const BasicShared& inShared,
                                  const std::string& inPrefix);
    static void InitDropShadowFromXML(ShadowEffect& ioShadow, const Node* inNode,
                                      const Node* inStyleNode, const BasicShared& inShared,
                                      const std::string& inPrefix);
    static void InitInnerShadowFromXML(ShadowEffect& ioShadow, const Node* inNode,
                                       const Node* inStyleNode, const BasicShared& inShared,
                                       const std::string& inPrefix);

    // The shadow of a path, a rectangle or an ellipse, the radius and offset times inZoom.
    void Draw(juce::Graphics& ioGraphics, const juce::Path& inPath, float inZoom) const;
    void DrawRectangle(juce::Graphics& ioGraphics, juce::Rectangle<float> inRect,
                       float inZoom) const;
    void DrawEllipse(juce::Graphics& ioGraphics, juce::Rectangle<float> inRect,
                     float inZoom) const;

    // The toolkit shadow at a zoom; radius below 1 means nothing is drawn.
    juce::DropShadow ToDropShadow(float inZoom) const;
    bool IsVisible(float inZoom) const;
};
} // namespace Talvesk::JuceTalveskLib
