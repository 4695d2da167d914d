#pragma once
// The film-strip view that shows the value as a row of digit pictures taken from one strip:
// frames 1..10 are the digits 0..9, then the minus sign, the filler of empty positions and the
// decimal point. It draws no tint, no MIDI-learn overlay and no background of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/sliders/views/FilmStrip.h"
#include "jucetalvesklib/src/widgets/sliders/views/ImageSlider.h"

namespace Talvesk::JuceTalveskLib
{
class ImageTextSlider : public ImageSlider
{
public:
    ImageTextSlider(const std::string& inName, const ISliderAttribute& inAttributes,
                    UI::IParameterControllerGenerator* inGenerator,
                    const std::vector<int32_t>& inParamIds);

    void InitViewFromXML(const Node* inNode, UI::SShared& ioShared) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void UpdateAfterChildrenLoading() override;
    void enablementChanged() override;
    void Draw(juce::Graphics& ioGraphics) override;
    std::string_view GetViewName() const override { return "imagetextslider"; }

    // The figures of the current value and where the point goes.
    FilmStrip::DigitText GetDigitText() const;
    // The frames of the digit positions, left to right (the point apart).
    std::vector<int32_t> GetDigitFrames() const;

    float mDigitHeightRatio = 1.0f;
    // Defaults in the view's rows.
    float mSpacing;
    bool mSigned;
    bool mZeroAsDash;
    int32_t mDecimals;
    size_t mDigitCount;

private:
    void UpdateCursor();
};
} // namespace Talvesk::JuceTalveskLib
