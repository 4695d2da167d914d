/*
 * Adds one layer to the composite drawable: a picture scaled to the bounds and painted straight
 * after the background. XML reading turns the attribute into a file path through the image
 * manager, and only that path is kept here. Each draw then asks the manager for the picture by
 * path, so an empty path means no picture layer.
 */
#include "jucetalvesklib/src/graphics/Drawables/DrawableImage.h"

#include "constants/DrawableAttributeNames.h"
#include "jucetalvesklib/src/graphics/TalveskImageManager.h"

namespace Talvesk::JuceTalveskLib
{
const DeclarativeUI::DrawableRows<DrawableImage>& DrawableImage::Rows()
{
    static const DeclarativeUI::DrawableRows<DrawableImage> sRows = {
        DeclarativeUI::DrawableRowOf(DrawableAttributeNames::kBgImageAttributeName,
                                     &DrawableImage::GetImagePath, &DrawableImage::SetImagePath,
                                     std::string())
            .KeptBy(
                [](DrawableImage& ioImage, const std::string& inImage)
                {
                    if (inImage.empty())
                    {
                        ioImage.mImagePath.clear();
                        return;
                    }
                    // The search fills a local, so a failed one can't disturb the path in use.
                    std::string path;
                    // A missing file keeps the picture found before.
                    if (TalveskImageManager::GetInstance()->FindImageFile(inImage, path, false,
                                                                          true))
                        ioImage.mImagePath = path;
                })
            .BuildOnly(),
    };
    return sRows;
}

void DrawableImage::InitFromXML(const Node* inNode, const Node* inStyleNode,
                                const BasicShared& inShared, const std::string& inPrefix,
                                bool inReadBounds)
{
    ADrawable::InitFromXML(inNode, inStyleNode, inShared, inPrefix, inReadBounds);
    DeclarativeUI::ApplyDrawableRows(
        Rows(), DeclarativeUI::DrawableRowSource(inNode, inStyleNode, inShared, {}), *this);
}

void DrawableImage::Draw(juce::Graphics& ioGraphics)
{
    // Later calls paint over earlier ones: the picture hides the background where it is opaque,
    // while border, text and foreground stay visible on top of it.
    DrawBackground(ioGraphics);
    DrawImage(ioGraphics);
    DrawBorder(ioGraphics);
    DrawText(ioGraphics);
    DrawForeground(ioGraphics);
}

void DrawableImage::DrawImage(juce::Graphics& ioGraphics)
{
    if (mImagePath.empty())
        return;
    TalveskImageManager& images = *TalveskImageManager::GetInstance();
    juce::Image picture = images.GetImage(mImagePath);
    // An invalid picture gets one reload and one more lookup; if that fails too, this layer is
    // left out and the next draw tries again.
    if (!picture.isValid())
    {
        images.ReloadImage(mImagePath);
        picture = images.GetImage(mImagePath);
    }
    if (!picture.isValid())
        return;
    const juce::Rectangle<float> bounds = GetBounds();
    // Undoes the clip below when the method ends; otherwise the border, text and foreground drawn
    // next would be cut to the rounded shape as well.
    juce::Graphics::ScopedSaveState state(ioGraphics);
    if (GetRoundedCorners() != 0 && GetCornerSize() > 0.0f)
        ioGraphics.reduceClipRegion(GetShape().ToPath());
    // Three corner pairs fix the stretch: top left, top right, bottom left. A 200 x 100 picture in
    // 50 x 50 bounds at (10, 10) is scaled by 0.25 across and 0.5 down, so its corner (200, 100)
    // lands on (60, 60).
    const juce::AffineTransform fit = juce::AffineTransform::fromTargetPoints(
        0.0f, 0.0f, bounds.getX(), bounds.getY(), static_cast<float>(picture.getWidth()), 0.0f,
        bounds.getRight(), bounds.getY(), 0.0f, static_cast<float>(picture.getHeight()),
        bounds.getX(), bounds.getBottom());
    // With false the picture's own colours are painted; true would use its alpha as a mask for the
    // current brush.
    ioGraphics.drawImageTransformed(picture, fit, false);
}
} // namespace Talvesk::JuceTalveskLib
