#pragma once
// Small helpers of the drawable and graphics tests: an XML node parsed from a text, a counting
// repaint handler, painting into an image and the message a call throws.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "basictools/exception/CException.h"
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

// The message of the CException inCall throws, else "no exception".
inline std::string ErrorOf(const std::function<void()>& inCall)
{
    try
    {
        inCall();
    }
    catch (const CException& error)
    {
        return error.what();
    }
    return "no exception";
}

inline bool StartsWith(const std::string& inText, const std::string& inStart)
{
    return inText.rfind(inStart, 0) == 0;
}
} // namespace Talvesk::JuceTalveskLib::Test
