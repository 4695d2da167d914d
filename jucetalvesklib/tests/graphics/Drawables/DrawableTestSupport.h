#pragma once
// Small helpers of the drawable tests: an XML node parsed from a text, a counting repaint
// handler and painting into an image.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/BasicShared.h"
#include "jucetalvesklib/src/graphics/Drawables/IDrawable.h"

namespace Talvesk::JuceTalveskLib::Test
{
// One element parsed from a text such as <n color="#ff0000"/>.
class XmlNode
{
public:
    explicit XmlNode(std::string inText) : mText(std::move(inText))
    {
        mDocument.parse<0>(mText.data());
    }
    const rapidxml::xml_node<char>* Get() const { return mDocument.first_node(); }

private:
    std::string mText;
    rapidxml::xml_document<char> mDocument;
};

class CountingHandler : public IDrawable::RepaintHandler
{
public:
    void OnDrawableChanged(IDrawable& inDrawable) override { mChanged.push_back(&inDrawable); }
    std::vector<IDrawable*> mChanged;
};

inline juce::Image Paint(IDrawable& inDrawable, int inWidth, int inHeight)
{
    juce::Image image(juce::Image::ARGB, inWidth, inHeight, true);
    juce::Graphics graphics(image);
    inDrawable.Draw(graphics);
    return image;
}

// Number of pixels with a visible alpha in the rectangle.
inline int CountPainted(const juce::Image& inImage, juce::Rectangle<int> inArea, int inMinAlpha = 1)
{
    int count = 0;
    for (int y = inArea.getY(); y < inArea.getBottom(); ++y)
        for (int x = inArea.getX(); x < inArea.getRight(); ++x)
            if (inImage.getPixelAt(x, y).getAlpha() >= inMinAlpha)
                ++count;
    return count;
}
} // namespace Talvesk::JuceTalveskLib::Test
