#pragma once
// A rotary knob of the older slider family drawn in the editor's OpenGL frame from rings instead
// of images: a dark track with an opening at the top, a value arc in the knob's disc colour, a
// pointer, two end dots and, for bipolar parameters, a centre dot. Editing, mapping, steps and
// binding are the slider's. The scale runs over 300 degrees counter-clockwise (y up) from
// 2 pi / 3 through the bottom to pi / 3 + 2 pi.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/widgets/sliders/Slider.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
// One DrawGradientRing call: the band between radius A and radius B from start to end.
struct KnobRing
{
    int mSegments = 0;
    juce::Point<float> mCentre;
    float mRadiusA = 0.0f;
    juce::Colour mColourA;
    float mRadiusB = 0.0f;
    juce::Colour mColourB;
    float mStart = 0.0f;
    float mEnd = 0.0f;
};

class OpenGLSlider : public Slider
{
public:
    static constexpr juce::uint32 kTrackColour = 0xff252525u;
    static constexpr juce::uint32 kOpeningColour = 0xff373737u;

    OpenGLSlider(const std::string& inName, const SSliderAttribute& inAttributes,
                 UI::IParameterControllerGenerator* inGenerator, int32_t inParamId,
                 juce::Colour inDiscColour, bool inBipolar);
    ~OpenGLSlider() override;

    // "opengl_knob": the slider's attributes, "disc_color" (a colour) and "bipolar" (an
    // expression, on when not 0), each from the element or its predefined style.
    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    bool NeedsOpenGLRendering() const override { return true; }
    void RenderOpenGL() override;
    void UpdateViewFromModel(int32_t inParamId) override;

    // The pointer angle of a position: 2 pi / 3 + v x 5 pi / 3.
    static float PointerAngle(float inValue);
    // The rings of a knob inWidth wide at position inValue, in drawing order. A non-transparent
    // overlay moves the track, opening and disc colours halfway towards it (taken opaque).
    static std::vector<KnobRing> BuildRings(float inValue, float inWidth, bool inBipolar,
                                            juce::Colour inDisc, juce::Colour inOverlay);

    juce::Colour GetDiscColour() const { return mDiscColour; }
    bool IsBipolar() const { return mBipolar; }
    juce::Colour GetLastOverlayColour() const { return mLastOverlayColour; }
    bool GetLastOutlined() const { return mLastOutlined; }

protected:
    // The MIDI-learn state of the knob's parameter, read from its binding's learn hook:
    // transparent outside learn mode; highlighted while selected or hovered for learning.
    virtual juce::Colour GetMidiLearnOverlayColour() const;
    virtual bool IsMidiLearnHighlighted() const;

private:
    juce::Colour mDiscColour;
    bool mBipolar = false;
    juce::Colour mLastOverlayColour{0x00FFFFFFu};
    bool mLastOutlined = false;
};
} // namespace Talvesk::JuceTalveskLib::Widgets
