#pragma once
// A composite drawable that also paints a picture file stretched over its bounds (aspect ratio
// not kept), clipped to the rounded shape when its corners are rounded.
#include <string>

#include "jucetalvesklib/src/graphics/Drawables/ADrawable.h"

namespace Talvesk::JuceTalveskLib
{
class DrawableImage : public ADrawable
{
public:
    using ADrawable::ADrawable;
    DrawableImage(const DrawableImage&) = default;
    ~DrawableImage() override = default;

    void Draw(juce::Graphics& ioGraphics) override;
    // The composite's attributes, then "bg-image" (never prefixed).
    void InitFromXML(const Node* inNode, const Node* inStyleNode, const BasicShared& inShared,
                     const std::string& inPrefix, bool inReadBounds) override;
    void DrawImage(juce::Graphics& ioGraphics);

    const std::string& GetImagePath() const { return mImagePath; }
    void SetImagePath(const std::string& inPath) { mImagePath = inPath; }

private:
    static const DeclarativeUI::DrawableRows<DrawableImage>& Rows();

    std::string mImagePath;
};
} // namespace Talvesk::JuceTalveskLib
