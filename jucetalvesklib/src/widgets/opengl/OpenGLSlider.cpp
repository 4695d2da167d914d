/*
 * Draws a round knob with OpenGL from a list of coloured rings. Create reads the disc colour and
 * the bipolar switch from the node and its style. RenderOpenGL takes the controller's value, has
 * BuildRings turn it into rings without touching OpenGL, and draws them in list order. A
 * MIDI-learn overlay colour tints the rings, and a black frame marks a highlighted knob.
 */
#include "jucetalvesklib/src/widgets/opengl/OpenGLSlider.h"

#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Midi/IMidiAssignmentManager.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"
#include "jucetalvesklib/src/widgets/sliders/SliderCreationSteps.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
using namespace juce::gl;

namespace
{
constexpr float kPi = juce::MathConstants<float>::pi;
constexpr float kTwoPi = juce::MathConstants<float>::twoPi;

// The learn hook of the knob's main parameter (its first slot); null without slots.
const UI::MidiAssignable* FindLearnHook(const UI::IViewControlled& inBinding)
{
    const std::vector<UI::ParamSlot>& slots = inBinding.GetParamSlots();
    return slots.empty() ? nullptr : &slots.front().mMidiAssignable;
}
} // namespace

OpenGLSlider::OpenGLSlider(const std::string& inName, const SSliderAttribute& inAttributes,
                           UI::IParameterControllerGenerator* inGenerator, int32_t inParamId,
                           juce::Colour inDiscColour, bool inBipolar)
    : Slider(inName, inAttributes, inGenerator, inParamId), mDiscColour(inDiscColour),
      mBipolar(inBipolar)
{
}

OpenGLSlider::~OpenGLSlider() = default;

std::unique_ptr<UI::SmartComponent> OpenGLSlider::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    const Node* node = &ioRequest.mNode;
    const UI::ParametersAttributes params =
        UI::GetParametersAttributes(node, ioRequest.mTitle, shared, "param");
    const SSliderAttribute record = GetSliderAttribute(node, ioRequest.mTitle, shared);
    const Node* style = shared.GetStyleNode(node);
    juce::Colour disc(0x00000000u);
    if (const auto* attribute = XMLUtils::FindAttribute("disc_color", node, style))
        disc = AColour::GetColourFromAttribute(attribute, shared);
    // The attribute may be an expression over the shared constants; a result other than 0 turns
    // the mode on.
    bool bipolar = false;
    if (const auto* attribute = XMLUtils::FindAttribute("bipolar", node, style))
        bipolar = ArithmeticExpression::Evaluate(
                      std::string_view(attribute->value(), attribute->value_size()),
                      ExpressionVariables(shared.mDoubleConstants)) != 0.0;
    auto knob = std::make_unique<OpenGLSlider>(ioRequest.mTitle, record, params.mGenerator,
                                               params.mId, disc, bipolar);
    UI::InitViewControlledAttributes(node, shared, params, *knob, false);
    knob->InitMidiAssignables(&ioRequest.mBuilder.GetMidiAssignmentManager(),
                              knob.get());
    RegisterParamTooltip(*knob, *knob, shared.mParamTooltipManager, params);
    return knob;
}

float OpenGLSlider::PointerAngle(float inValue)
{
    // Value 0 gives 120 degrees, 0.5 gives 270 and 1 gives 420, which is 60 again. The sweep of
    // 300 degrees leaves out the 60 to 120 that BuildRings paints as the opening.
    return 2.0f * kPi / 3.0f + inValue * 5.0f * kPi / 3.0f;
}

std::vector<KnobRing> OpenGLSlider::BuildRings(float inValue, float inWidth, bool inBipolar,
                                               juce::Colour inDisc, juce::Colour inOverlay)
{
    juce::Colour track(kTrackColour);
    juce::Colour opening(kOpeningColour);
    juce::Colour disc = inDisc;
    if (inOverlay.getAlpha() != 0)
    {
        // The overlay's own alpha only decides whether to tint. It is then raised to opaque, so a
        // faint overlay still makes up half of each mix.
        const juce::Colour overlay = inOverlay.withAlpha(static_cast<juce::uint8>(255));
        track = track.interpolatedWith(overlay, 0.5f);
        opening = opening.interpolatedWith(overlay, 0.5f);
        disc = disc.interpolatedWith(overlay, 0.5f);
    }
    const float w = inWidth;
    const float v = inValue;
    const float a = PointerAngle(v);
    // Lengths are fractions of the width and come out whole at 256: centre (128, 137), track radii
    // 50 to 94, pointer 65 to 94, dots of radius 8.
    const juce::Point<float> centre(0.5f * w, 0.53515625f * w);
    const auto dot = [&](float inX, float inY) {
        return KnobRing{15, {inX * w, inY * w}, 0.03125f * w, disc, 0.0f, disc, 0.0f, kTwoPi};
    };
    // The list order is the stacking order: the opening has to follow the full track ring it
    // covers, and the pointer comes last to lie on the value arc.
    std::vector<KnobRing> rings;
    rings.push_back({40, centre, 0.1953125f * w, track, 0.3671875f * w, track, 0.0f, kTwoPi});
    rings.push_back(
        {40, centre, 0.1953125f * w, opening, 0.3671875f * w, opening, kPi / 3.0f, 2.0f * kPi / 3.0f});
    rings.push_back(dot(0.24609375f, 0.91796875f));
    rings.push_back(dot(0.75390625f, 0.91796875f));
    const juce::Colour mixed = disc.interpolatedWith(track, 0.7f);
    const auto valueArc = [&](float inStart, float inEnd) {
        // This inner ring fades from the track colour to a mix with 30 percent disc colour, which
        // softens the edge of the solid ring around it.
        rings.push_back({40, centre, 0.29296875f * w, track, 0.3203125f * w, mixed, inStart, inEnd});
        rings.push_back({40, centre, 0.3203125f * w, disc, 0.3671875f * w, disc, inStart, inEnd});
    };
    if (!inBipolar)
        valueArc(2.0f * kPi / 3.0f, a);
    else
    {
        // This equals PointerAngle(0.5), so the arc grows from the middle. Value 0.25 gives 195 to
        // 270 degrees; above 0.5 the ends swap so that the start stays below the end, and at
        // exactly 0.5 there is no arc.
        const float middle = 3.0f * kPi / 2.0f;
        if (v < 0.5f)
            valueArc(a, middle);
        else if (v > 0.5f)
            valueArc(middle, a);
        rings.push_back(dot(0.5f, 0.0390625f));
    }
    // The pointer is 7.2 degrees wide and shifts against its angle to stay inside the sweep: 120
    // to 127.2 at value 0, 266.4 to 273.6 at 0.5, 412.8 to 420 at 1.
    rings.push_back({2, centre, 0.25390625f * w, disc, 0.3671875f * w, disc, a - v * kTwoPi / 50.0f,
                     a + (1.0f - v) * kTwoPi / 50.0f});
    return rings;
}

void OpenGLSlider::RenderOpenGL()
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    if (w <= 0.0f || h <= 0.0f)
        return;
    const UI::IParameterController* controller = FindParamController(-1);
    const float v = SnapToSteps(controller != nullptr ? controller->GetNormalizedValue() : 0.0f);
    // glOrtho multiplies the matrix in force, so the caller has to provide a fresh one for each
    // frame. The rings scale with the width alone; the height enters only here and in the frame.
    glOrtho(0.0, static_cast<double>(w), 0.0, static_cast<double>(h), -10.0, 10.0);
    const juce::Colour overlay = GetMidiLearnOverlayColour();
    for (const KnobRing& ring : BuildRings(v, w, mBipolar, mDiscColour, overlay))
        DrawGradientRing(ring.mSegments, ring.mCentre, ring.mRadiusA, ring.mColourA, ring.mRadiusB,
                         ring.mColourB, ring.mStart, ring.mEnd);
    const bool outlined = IsMidiLearnHighlighted() && isEnabled();
    if (outlined)
    {
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        glLineWidth(4.0f);
        glBegin(GL_LINE_LOOP);
        glVertex2f(0.0f, 0.0f);
        glVertex2f(0.0f, h);
        glVertex2f(w, h);
        glVertex2f(w, 0.0f);
        glEnd();
        glLineWidth(1.0f);
    }
    mLastOverlayColour = overlay;
    mLastOutlined = outlined;
}

juce::Colour OpenGLSlider::GetMidiLearnOverlayColour() const
{
    const UI::MidiAssignable* hook = FindLearnHook(*this);
    return juce::Colour(hook != nullptr ? hook->GetMidiLearnOverlayColour() : 0u);
}

bool OpenGLSlider::IsMidiLearnHighlighted() const
{
    const UI::MidiAssignable* hook = FindLearnHook(*this);
    if (hook == nullptr || !hook->IsAssigning())
        return false;
    // Either flag is enough, but both count only while an assignment is running.
    return hook->mLearnTarget || hook->mIsMapTarget;
}

void OpenGLSlider::UpdateViewFromModel(int32_t inParamId)
{
    Slider::UpdateViewFromModel(inParamId);
    // The repaint is requested whatever the parameter id, once the base class has handled the
    // update.
    repaint();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
