#pragma once
// The slider view that shows its value as one frame of a film strip: a knob or fader rendered
// as N pictures, frame k + 1 for the positions k/N up to (k + 1)/N. A separate strip may be
// shown while hovered, a marker strip shows the values that features place, and a table may
// bend the value-to-frame relation. Hits are tested against the frame's pixels.
//
// Frames are numbered from 1 and served by the image manager (the strip file's numbered frames
// or its folder's bundle).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "basictools/math/mapping/TablePotardMapping.h"
#include "jucetalvesklib/src/DeclarativeUI/Attributes/AttributeRows.h"
#include "jucetalvesklib/src/widgets/sliders/ISlider.h"

namespace Talvesk::JuceTalveskLib
{
class ImageSlider : public ISlider
{
public:
    ImageSlider(const std::string& inName, const ISliderAttribute& inAttributes,
                UI::IParameterControllerGenerator* inGenerator,
                const std::vector<int32_t>& inParamIds);
    ~ImageSlider() override;

    const UI::AttributesTable& GetAttributes() const override;
    void InitViewFromXML(const Node* inNode, UI::SShared& ioShared) override;
    void SetCurrentParamIndex(size_t inIndex) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void Draw(juce::Graphics& ioGraphics) override;
    bool hitTest(int inX, int inY) override;
    void mouseEnter(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void SizeToImage(const std::string& inRole) override;
    void DrawValueMarker(juce::Graphics& ioGraphics, float inPosition, juce::Colour inColour,
                         juce::Colour inOverlay, int32_t inParamId) override;
    void RepaintValueChange(float inOldPosition, float inNewPosition) override;
    std::string_view GetViewName() const override { return "imageslider"; }

    // The frame (from 1) the current parameter's position shows.
    int32_t ComputeFrame() const;
    int32_t GetCurrentFrame() const { return mCurrentFrame; }
    bool IsMouseOver() const { return mMouseOver; }
    bool HasHoverStrip() const { return mHasHoverStrip; }
    // The marker rectangle in pixels: the design rectangle scaled by height / reference height.
    juce::Rectangle<int> GetMarkerRectangle() const;
    // The values of the value-to-frame table as read; empty without one.
    const std::vector<float>& GetImageTable() const { return mImageTable; }

    // Frame inFrame (from 1) of a role's strip; null when the role has none or the frame is
    // missing.
    juce::Image GetStripFrame(const std::string& inRole, int32_t inFrame) const;
    // Draws the image stretched into the rectangle, then the tints of the component's state:
    // the overlay, the hover colour (enabled, pointer over), "fg-color", and "disable-color"
    // when disabled, each filling the image's alpha channel.
    void DrawImageWithTints(juce::Graphics& ioGraphics, const juce::Image& inImage,
                            juce::Rectangle<float> inTarget, juce::Colour inOverlay);
    // Transparent white when the component takes no mouse input, else the current
    // parameter's MIDI-learn overlay.
    juce::Colour GetOverlayColour() const;

    // Defaults in the slider's rows.
    int32_t mFrameCount;
    int32_t mMarkerFrameCount;
    int32_t mMarkerX;
    int32_t mMarkerY;
    int32_t mMarkerW;
    int32_t mMarkerH;

protected:
    bool IsEnabledWithParent() const;

private:
    // The slider's attributes, declared once for the build and the table.
    static const UI::AttributeRows<ImageSlider>& Rows();
    static UI::AttributeRows<ImageSlider> MakeRows();

    int32_t mCurrentFrame = 0;
    bool mHasHoverStrip;
    bool mMouseOver = false;
    std::unique_ptr<MappingTools::TablePotardMapping> mImageMapping;
    std::vector<float> mImageTable;
};
} // namespace Talvesk::JuceTalveskLib
