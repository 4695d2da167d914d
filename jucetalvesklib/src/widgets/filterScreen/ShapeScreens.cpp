/*
 * Shows an LFO cycle, a grain window or a gate step as a widget drawn with OpenGL, and lets the
 * mouse edit it. Parameter changes reach UpdateViewFromModel, which stores the value, marks the
 * curve dirty and asks for a repaint; the next RenderOpenGL calls PrepareCurve, which recomputes
 * through ShapeCurves and clears the mark. Layout also sets the mark, since the curves have one
 * sample per pixel column. Dragging does not touch the drawn state: it writes to a parameter, and
 * the picture follows when a bound parameter reports back.
 */
#include "jucetalvesklib/src/widgets/filterScreen/ShapeScreens.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "basictools/exception/CException.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/ShapeScreenWidgetNames.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/widgets/filterScreen/IFilterScreen.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
namespace S = ShapeCurves;
// 600 pixels of drag cover the full 0..1 range of a parameter, so 60 pixels change it by 0.1.
constexpr float kShapeDragStep = 1.0f / 600.0f;

// Runs inside the constructor's initialiser list, so an overlong id list is refused before the
// binding base receives it.
const std::vector<int32_t>& CheckedLfoIds(const std::vector<int32_t>& inIds)
{
    if (inIds.size() > LfoShapeScreen::kRoleCount)
        throw CException("[LfoShapeScreen] Too many parameters.", LfoShapeScreen::kSourcePath, __LINE__);
    return inIds;
}

// Drops empty pieces but does not trim: "Sine, Saw" yields " Saw" with its blank, and FindWaveform
// then refuses that name.
std::vector<std::string> Split(const std::string& inText)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= inText.size())
    {
        const size_t comma = std::min(inText.find(',', start), inText.size());
        if (comma > start)
            pieces.push_back(inText.substr(start, comma - start));
        start = comma + 1;
    }
    return pieces;
}
} // namespace

// ---------------------------------------------------------------------------------------------
const std::array<const char*, LfoShapeScreen::kRoleCount>& LfoShapeScreen::RoleNames()
{
    // The position of a name is its role number: the constructor stores ids by it and
    // UpdateViewFromModel casts it back to Role. Keep this order and the enum in step.
    static const std::array<const char*, kRoleCount> names{
        "Shape", "Symmetry", "ShapeEdit", "SymmetryEdit", "Unipolar", "Phase",
        "Setting", "Smooth", "KeyTrack", "Fade", "PhaseFeedback", "ValueFeedback"};
    return names;
}

LfoShapeScreen::LfoShapeScreen(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
                               const std::vector<int32_t>& inIds, const std::vector<std::string>& inRoleNames)
    : UI::SmartComponent(inName), UI::IViewControlled(inGenerator, CheckedLfoIds(inIds), this)
{
    mRoleIds.fill(-1);
    const auto& names = RoleNames();
    // Stops at the shorter of the two lists. Names without a role are ignored, and a role named
    // twice keeps its first id.
    for (size_t i = 0; i < inIds.size() && i < inRoleNames.size(); ++i)
        for (size_t role = 0; role < names.size(); ++role)
            if (inRoleNames[i] == names[role] && mRoleIds[role] == -1)
                mRoleIds[role] = inIds[i];
    // The two slots only switch a flag; the fade area itself is drawn by RenderOpenGL.
    RegisterSlot<void()>("DisplayFadeCurve", UI::SlotFunction<void()>([this] {
                             mShowFade = true;
                             Repaint();
                         }));
    RegisterSlot<void()>("HideFadeCurve", UI::SlotFunction<void()>([this] {
                             mShowFade = false;
                             Repaint();
                         }));
}

std::unique_ptr<UI::SmartComponent> LfoShapeScreen::Create(UI::WidgetRequest& ioRequest)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    auto screen = std::make_unique<LfoShapeScreen>(ioRequest.mTitle, params.mGenerator, params.mIds,
                                                   params.mTitles);
    screen->InitFromXML(&ioRequest.mNode, shared.GetStyleNode(&ioRequest.mNode), shared);
    return screen;
}

// Null for an unbound role, so callers have to check before use.
UI::IParameterController* LfoShapeScreen::Controller(Role inRole) const
{
    const int32_t id = RoleId(inRole);
    return id == -1 ? nullptr : FindParamController(id);
}

void LfoShapeScreen::InitFromXML(const Node* inNode, const Node* inStyle, UI::SShared& ioShared)
{
    const DrawableXml::Reader read(inNode, inStyle, ioShared);
    mUnipolar = read.Bool(ShapeScreenWidgetNames::kUnipolarAttributeName).value_or(false);
    if (const auto* waveforms = read.Find(ShapeScreenWidgetNames::kWaveformsAttributeName))
    {
        // Collected in a local list and moved in at the end, so a wrong name throws without
        // leaving mWaveforms half filled.
        std::vector<int32_t> list;
        for (const std::string& name : Split(ioShared.ExpandConstants(waveforms->value())))
        {
            const std::optional<int32_t> index = S::FindWaveform(name);
            if (!index)
                THROW_EXCEPTION(getName() << ": waveforms: '" << name << "' not found.");
            list.push_back(*index);
        }
        // An empty list would leave the morph nothing to read.
        if (list.empty())
            THROW_EXCEPTION(getName() << ": waveforms: no waveform listed.");
        mWaveforms = std::move(list);
    }
    mDrawGlow =
        read.Bool(ShapeScreenWidgetNames::kFilterScreenDrawGlowAttributeName).value_or(true);
    mFadeColour = read.Colour(ShapeScreenWidgetNames::kFadeColorAttributeName)
                      .value_or(juce::Colour(0xFFFFFFFFu))
                      .getARGB();
    mDrawSnh = read.Bool(ShapeScreenWidgetNames::kDrawSnhAttributeName).value_or(true);
    mLineThickness = read.Float(ShapeScreenWidgetNames::kLineThicknessAttributeName).value_or(1.0f);
    mFeedbackColour = read.Colour("feedback-color")
                          .value_or(juce::Colour(std::as_const(*this).GetForeground().GetColour().getARGB()))
                          .getARGB();
    // The default is half the width the screen has at this moment; it does not follow a later
    // resize.
    mFeedbackWidth = read.Float("feedback-width").value_or(static_cast<float>(getWidth()) / 2.0f);
    const auto height = static_cast<float>(getHeight());
    const float pointSize = read.Float("feedback-point-size").value_or(0.08f * height);
    // Stored as half the point size relative to the height, so the marker scales along. At height
    // 100 the default size 8 gives 0.04, and at height 200 that becomes 8 pixels to either side.
    if (height > 0.0f)
        mPointSizeFactor = pointSize * 0.5f / height;
    const std::string type = XMLUtils::GetAttributeOr("feedback-type", inNode, inStyle, "");
    if (!type.empty())
    {
        // The position in this list becomes mFeedbackType, which is compared with kPoint and
        // passed to the shader, so the order matters. Without the attribute the type stays as it
        // was.
        const char* names[] = {"smooth-scanner", "hard-scanner", "vertical-bar", "point"};
        const auto found = std::find(std::begin(names), std::end(names), type);
        if (found == std::end(names))
            THROW_EXCEPTION("[FunctionEditor] Unknown feedback type " << type);
        mFeedbackType = static_cast<int32_t>(found - std::begin(names));
    }
}

void LfoShapeScreen::Draw(juce::Graphics& ioGraphics)
{
    // The software pass lies over the OpenGL one: a fill in the curve's colour would hide it.
    ADrawable& drawable = GetCurrentDrawable();
    drawable.DrawBackground(ioGraphics);
    drawable.DrawBorder(ioGraphics);
}

// RenderOpenGL multiplies the thickness by the zoom, so dividing here makes the configured value
// come out unscaled: 2 at zoom 2 is stored as 1 and drawn as 2. A second call would divide again,
// so one call per loaded value is expected.
void LfoShapeScreen::UpdateAfterChildrenLoading()
{
    const float zoom = GetScaleFactor();
    if (zoom > 0.0f)
        mLineThickness /= zoom;
}

void LfoShapeScreen::LayoutChildren()
{
    // One table sample per pixel column, so a new width needs new tables before the curve can be
    // computed.
    mTables = S::MakeWaveformTables(getWidth());
    mCurve.resize(static_cast<size_t>(std::max(getWidth(), 0)), 0.0f);
    // Leaves a tenth of the height free above and below the curve.
    mOffset = 0.1f * static_cast<float>(getHeight());
    mSpan = static_cast<float>(getHeight()) - 2.0f * mOffset;
    mCurveDirty = true;
    Repaint();
}

void LfoShapeScreen::UpdateViewFromModel(int32_t inParamId)
{
    // -1 marks unbound roles in mRoleIds, so searching for it would find one of those.
    if (inParamId == -1)
        return;
    const auto roleIt = std::find(mRoleIds.begin(), mRoleIds.end(), inParamId);
    if (roleIt == mRoleIds.end())
        return;
    const auto role = static_cast<Role>(roleIt - mRoleIds.begin());
    const UI::IParameterController* controller = Controller(role);
    if (controller == nullptr)
        return;
    const float v = controller->GetValue();
    // Marks the curve dirty only for a real change, which saves recomputing it when the same value
    // is reported again.
    const auto store = [this](auto& ioField, auto inValue)
    {
        if (ioField != inValue)
        {
            ioField = inValue;
            mCurveDirty = true;
        }
    };
    switch (role)
    {
    case kShape:
        // Spreads 0..1 over the waveform list: with four waveforms 0.5 becomes 1.5, halfway
        // between the second and the third. The list must not be empty, which InitFromXML ensures
        // for a given attribute.
        store(mShapePosition, static_cast<float>(mWaveforms.size() - 1) * v);
        break;
    case kSymmetry:
        store(mSymmetry, v);
        break;
    case kUnipolar:
        store(mUnipolar, v > 0.0f);
        break;
    case kPhase:
        store(mPhase, v);
        break;
    case kSetting:
    {
        const int32_t setting = ItemIndex(v, controller->GetItemCount());
        if (setting == mSetting)
            break;
        mSetting = setting;
        // Smooth, KeyTrack and Fade are consecutive roles and selected by setting 0, 1 and 2. The
        // selected one takes its current value, the other two fall back to their defaults, and an
        // unbound one counts as 0.
        for (int32_t i = 0; i < 3; ++i)
        {
            const UI::IParameterController* value = Controller(static_cast<Role>(kSmooth + i));
            mSettingValues[static_cast<size_t>(i)] =
                value == nullptr ? 0.0f : (i == setting ? value->GetValue() : value->GetDefaultValue());
        }
        mCurveDirty = true;
        break;
    }
    case kSmooth:
    case kFade:
        // A value whose setting is not selected is ignored here. Nothing is lost, because
        // selecting the setting reads it from the controller.
        if (role - kSmooth == mSetting)
        {
            mSettingValues[static_cast<size_t>(role - kSmooth)] = v;
            // Smoothing changes the samples and needs a new curve; the fade is a separate overlay,
            // so a repaint will do, and only while it is shown.
            if (role == kSmooth)
                mCurveDirty = true;
            else if (mShowFade)
                Repaint();
        }
        break;
    case kPhaseFeedback:
        // Feedback moves the scanner or marker over an unchanged curve, so it asks for a repaint
        // without the dirty mark.
        mPhaseFeedback = v;
        Repaint();
        break;
    case kValueFeedback:
        mValueFeedback = v;
        // MarkerPosition reads the value feedback only when sample and hold has a share in the
        // curve.
        if (mSampleAndHold > 0.0f)
            Repaint();
        break;
    default:
        break;
    }
    if (mCurveDirty)
        Repaint();
}

// Does the costly work at most once per frame, however many parameters changed in between. Points
// and samples are rebuilt together, because RenderOpenGL draws mPoints with the length of mCurve.
void LfoShapeScreen::PrepareCurve()
{
    if (!mCurveDirty)
        return;
    S::LfoInputs inputs{mWaveforms, mShapePosition, mSymmetry, mPhase, {}};
    if (mSettingValues[0] > 0.0f)
        if (const UI::IParameterController* smooth = Controller(kSmooth))
            inputs.mSmoothing = 0.5f * smooth->GetValueMapping().ToValue(mSettingValues[0]);
    S::LfoCurve curve = S::ComputeLfoCurve(mTables, inputs);
    mCurve = std::move(curve.mValues);
    mSampleAndHold = curve.mSampleAndHoldAmount;
    S::BuildLfoPoints(mCurve, mSpan, mOffset, mPoints);
    mCurveDirty = false;
}

float LfoShapeScreen::ScannerPosition() const
{
    if (mPhaseFeedback == 0.0f)
        return 0.0f;
    // The drawn curve is already shifted by the phase, so the same phase is taken off the feedback
    // and a negative result wraps. Feedback 0.1 with phase 0.3 gives -0.2 and then 0.8. A feedback
    // of exactly 0 stands for no position.
    const float p = mPhaseFeedback - mPhase;
    return p < 0.0f ? p + 1.0f : p;
}

// Gives a place only for the point type with feedback running. Without sample and hold the height
// is read from the drawn curve; otherwise it comes from the reported value, since the held level
// is not in the table.
std::optional<juce::Point<float>> LfoShapeScreen::MarkerPosition() const
{
    if (mPhaseFeedback == 0.0f || mFeedbackType != kPoint)
        return std::nullopt;
    const float x = ScannerPosition() * static_cast<float>(getWidth());
    if (mSampleAndHold == 0.0f)
    {
        const size_t n = mCurve.size();
        if (n == 0)
            return std::nullopt;
        const float floorX = std::floor(x);
        const size_t j = static_cast<size_t>(floorX) % n;
        const float f = x - static_cast<float>(j);
        const float y = ((1.0f - f) * mCurve[j] + f * mCurve[(j + 1) % n] + 1.0f) / 2.0f * mSpan + mOffset;
        return juce::Point<float>(x, y);
    }
    const float v = mValueFeedback;
    // With height 100, offset 10 and span 80, a value of 1 lies at 90 in both modes. A value of
    // 0.5 is the baseline 10 when unipolar and the middle, 50, when bipolar.
    const float y = mUnipolar ? (2.0f * v - 1.0f) * mSpan + mOffset
                              : ((2.0f * v - 1.0f) * mSpan + static_cast<float>(getHeight())) / 2.0f;
    return juce::Point<float>(x, y);
}

void LfoShapeScreen::RenderOpenGL()
{
    using namespace juce::gl;
    RenderContext* context = GetRenderContext();
    if (context == nullptr)
        return;
    // Has to come before the reads of mCurve, mPoints and mSampleAndHold below.
    PrepareCurve();
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float zoom = GetScaleFactor();
    const float thickness = 3.0f * zoom;
    const juce::Colour disabled(GetDisabledColour());
    // The disabled colour counts only if it has some opacity; a fully transparent one leaves the
    // normal foreground in use.
    const juce::Colour curve =
        !isEnabled() && disabled.getAlpha() != 0 ? disabled : GetForeground().GetColour();
    const double now = juce::Time::getMillisecondCounterHiRes() / 1000.0;
    // Adds the seconds since the previous frame, which gives the shader a running clock.
    mTime += static_cast<float>(now - mLastTimestamp);
    mLastTimestamp = now;

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The origin is at the bottom left with y pointing up, so larger curve values appear higher
    // without flipping.
    glOrtho(0.0, static_cast<double>(w), 0.0, static_cast<double>(h), -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);

    const juce::Colour border = std::as_const(*this).GetBorder().GetColour();
    SetGLColour(border.withAlpha(static_cast<juce::uint8>(
        std::min(255, static_cast<int>(std::lround(border.getAlpha() * 0.8))))));
    // The zero line lies just under the curve's lowest level when unipolar, and in the middle
    // otherwise.
    const float zeroY = mUnipolar ? mOffset - thickness : h / 2.0f;
    const float half = zoom * mLineThickness / 2.0f;
    glRectf(0.0f, zeroY + half, w, zeroY - half);

    const float p = ScannerPosition();
    // A pure sample-and-hold cycle can be hidden by attribute; a morph with a partial share is
    // still drawn.
    const bool wholeSnh = mSampleAndHold == 1.0f && !mDrawSnh;
    const auto count = static_cast<int32_t>(mCurve.size());
    if (!mHideCurve && !wholeSnh && count > 1)
    {
        context->SetShader("common/FunctionTracer");
        GLint program = 0;
        // Asks OpenGL which program is really active after SetShader; 0 selects the plain line
        // further down.
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        if (program != 0)
        {
            const float glow = mDrawGlow ? 6.0f * zoom : 0.0f;
            // The wider of glow and line decides the margin handed to the curve drawing, rounded
            // up to whole pixels.
            const auto margin = static_cast<int32_t>(std::ceil(std::max(glow, thickness)));
            const juce::Colour feedback(mFeedbackColour);
            DrawCurveWithShader(mPoints.data(), count, margin, getLocalBounds().toFloat(),
                                [&](GLProgram inProgram) {
                                    const auto at = [inProgram](const char* inName)
                                    { return glGetUniformLocation(inProgram, inName); };
                                    glUniform1f(at("time"), mTime);
                                    glUniform1i(at("looped"), 1);
                                    glUniform1f(at("thickness"), thickness);
                                    glUniform1f(at("glow_size"), glow);
                                    glUniform1i(at("fill_under_curve"), 1);
                                    glUniform1i(at("alpha_fill"), 1);
                                    glUniform1i(at("bipolar"), mUnipolar ? 0 : 1);
                                    glUniform4f(at("color"), curve.getFloatRed(), curve.getFloatGreen(),
                                                curve.getFloatBlue(), curve.getFloatAlpha());
                                    // The point type turns the shader's feedback off, because the
                                    // marker is drawn separately after the curve.
                                    glUniform1i(at("curve_feedback"), mFeedbackType == kPoint ? 0 : 1);
                                    glUniform1i(at("fill_feedback"), mFeedbackType == kPoint ? 0 : 1);
                                    // A negative width means a quarter of the screen; other widths
                                    // are scaled with the zoom.
                                    glUniform1f(at("feedback_width"),
                                                mFeedbackWidth < 0.0f ? w / 4.0f : zoom * mFeedbackWidth);
                                    glUniform1f(at("feedback_x0"), p * w);
                                    glUniform1f(at("feedback_x1"), p * w);
                                    glUniform4f(at("feedback_color"), feedback.getFloatRed(),
                                                feedback.getFloatGreen(), feedback.getFloatBlue(),
                                                feedback.getFloatAlpha());
                                    glUniform1i(at("feedback_type"), mFeedbackType == kPoint ? 0 : mFeedbackType);
                                    glUniform1i(at("stereo"), 0);
                                    glUniform1f(at("margin_bottom"), (h - mSpan) / 2.0f);
                                    glUniform1i(at("point"), 0);
                                },
                                static_cast<GLProgram>(program));
        }
        // Back to the default shader before the plain line, the marker and the fade area, which
        // set their colours without the curve's uniforms.
        context->SetShader("common/Default");
        if (program == 0)
        {
            // Without the curve program the cycle is still shown, as a plain line.
            SetGLColour(curve);
            glLineWidth(std::max(1.0f, thickness));
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(2, GL_FLOAT, 0, mPoints.data());
            glDrawArrays(GL_LINE_STRIP, 0, count);
            glDisableClientState(GL_VERTEX_ARRAY);
            glLineWidth(1.0f);
        }
    }
    if (const std::optional<juce::Point<float>> marker = MarkerPosition())
        FillEllipse(*marker, h * mPointSizeFactor, h * mPointSizeFactor, curve);
    if (mShowFade)
    {
        SetGLColour(juce::Colour(mFadeColour));
        glBegin(GL_QUADS);
        // Covers the area to the right of a line that rises from the bottom left corner and
        // reaches the top at the fade value: 0.25 on a width of 200 puts that point at x = 50.
        glVertex2f(0.0f, 0.0f);
        glVertex2f(w * mSettingValues[2], h);
        glVertex2f(w, h);
        glVertex2f(w, 0.0f);
        glEnd();
    }
    // Each matrix mode has its own stack, so projection must be selected again before the pop that
    // matches the push above.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    CheckOpenGLError(kSourcePath, __LINE__);
}

void LfoShapeScreen::mouseDown(const juce::MouseEvent& inEvent)
{
    if (!isEnabled() && !GetReactToMouseWhenDisabled())
        return;
    SmartComponent::mouseDown(inEvent);
    const juce::Point<int> press = inEvent.getMouseDownPosition();
    mDrag.Press(press.x, press.y);
    juce::MouseInputSource source = inEvent.source;
    // Lets the drag continue past the screen edge; mouseUp puts the pointer back.
    source.enableUnboundedMouseMovement(true);
}

void LfoShapeScreen::mouseDrag(const juce::MouseEvent& inEvent)
{
    if (!isEnabled() && !GetReactToMouseWhenDisabled())
        return;
    SmartComponent::mouseDrag(inEvent);
    const juce::Point<int> at = inEvent.getPosition();
    const std::optional<FilterCurve::DragStep> step = mDrag.Drag(at.x, at.y);
    if (!step)
        return;
    // The drag tracker decides the direction: horizontal steps edit the symmetry, vertical ones
    // the shape. Both go to the separate edit parameters, not to the ones the curve is drawn from.
    const int32_t id = RoleId(step->mHorizontal ? kSymmetryEdit : kShapeEdit);
    const UI::IParameterController* controller = id == -1 ? nullptr : FindParamController(id);
    if (controller == nullptr)
        return;
    SetParamValue(id,
                  std::clamp(controller->GetValue() + static_cast<float>(step->mPixels) * kShapeDragStep,
                             0.0f, 1.0f),
                  true);
}

void LfoShapeScreen::mouseUp(const juce::MouseEvent& inEvent)
{
    if (!isEnabled() && !GetReactToMouseWhenDisabled())
        return;
    SmartComponent::mouseUp(inEvent);
    mDrag.Release();
    RestoreMousePositionAfterDrag(inEvent);
}

// ---------------------------------------------------------------------------------------------
std::vector<std::string> EnvelopeShapeScreen::WithRoles(const std::vector<std::string>& inRoles)
{
    // Controller looks ids up by Role, so the three common names must stay in front and further
    // roles follow them.
    std::vector<std::string> roles{"env-type", "env-param", "env-param-cont"};
    roles.insert(roles.end(), inRoles.begin(), inRoles.end());
    return roles;
}

EnvelopeShapeScreen::EnvelopeShapeScreen(const std::string& inName, UI::ParamRoleDescription&& inParams,
                                         bool inGate, std::vector<int32_t> inShapeOrder)
    : UI::SmartComponent(inName),
      UI::IViewControlledWithParamList(inParams.mGenerator, this, std::move(inParams)), mGate(inGate),
      mShapeOrder(std::move(inShapeOrder))
{
}

std::unique_ptr<UI::SmartComponent> EnvelopeShapeScreen::CreateScreen(UI::WidgetRequest& ioRequest, bool inGate)
{
    UI::SShared& shared = ioRequest.mBuilder.GetShared();
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(&ioRequest.mNode, ioRequest.mTitle, shared, "param");
    const int32_t maximum = inGate ? S::kGateShapes : S::kGrainShapes;
    // Without the attribute, selector step i draws shape i.
    std::vector<int32_t> order(static_cast<size_t>(maximum));
    for (int32_t i = 0; i < maximum; ++i)
        order[static_cast<size_t>(i)] = i;
    const Node* style = shared.GetStyleNode(&ioRequest.mNode);
    if (const auto* attribute = XMLUtils::FindAttribute("shape-order", &ioRequest.mNode, style))
    {
        std::optional<std::vector<int32_t>> given =
            S::ParseShapeOrder(shared.ExpandConstants(attribute->value()), maximum);
        // No result means that the list was empty or longer than the number of shapes. An order of
        // "2,0" makes step 0 draw shape 2 and step 1 draw shape 0.
        if (!given)
            throw CException(std::string(inGate ? "[TranceGateShapeScreen] TranceGateShapeScreen"
                                                : "[GrainShapeScreen] grainshapescreen") +
                                 " should declare at most " + std::to_string(maximum) +
                                 " shape indexes separated by ',' in the shape-order attribute",
                             inGate ? "Talvesk::JuceTalveskLib::TranceGateShapeScreen::Create"
                                    : "Talvesk::JuceTalveskLib::GrainShapeScreen::Create",
                             __LINE__);
        order = std::move(*given);
    }
    UI::ParamRoleDescription roles;
    roles.mRoleNames = WithRoles({});
    roles.mIds = std::move(params.mIds);
    roles.mTitles = std::move(params.mTitles);
    roles.mGenerator = params.mGenerator;
    if (inGate)
        return std::make_unique<TranceGateShapeScreen>(ioRequest.mTitle, std::move(roles), true, std::move(order));
    return std::make_unique<GrainShapeScreen>(ioRequest.mTitle, std::move(roles), false, std::move(order));
}

UI::IParameterController* EnvelopeShapeScreen::Controller(Role inRole) const
{
    // The id list may be shorter than the roles, so a role beyond its end counts as unbound.
    const int32_t id = inRole < mIds.size() ? mIds[inRole] : -1;
    return id == -1 ? nullptr : FindParamController(id);
}

// Grain margins depend on the shape, gate margins do not. That is why a shape change calls this
// again for grains alone.
void EnvelopeShapeScreen::Place()
{
    mPlacement = mGate ? S::GatePlacement(getWidth(), getHeight(), GetScaleFactor(), mMarginFactor)
                       : S::GrainPlacement(mShape, getWidth(), getHeight(), GetScaleFactor());
}

void EnvelopeShapeScreen::LayoutChildren()
{
    Place();
    mCurveDirty = true;
}

void EnvelopeShapeScreen::UpdateViewFromModel(int32_t inParamId)
{
    if (inParamId == -1)
        return;
    // An id that is not in the list gives a role equal to the list's size, which the next line
    // turns into a null controller.
    const size_t role = static_cast<size_t>(std::find(mIds.begin(), mIds.end(), inParamId) - mIds.begin());
    const UI::IParameterController* controller = role < mIds.size() ? Controller(static_cast<Role>(role)) : nullptr;
    if (controller == nullptr)
        return;
    // The drawn amount follows this role; the parameter written by dragging, kEnvParamCont, has no
    // branch here.
    if (role == kEnvParam)
    {
        const float amount = controller->GetValue();
        if (amount != mAmount)
        {
            mAmount = amount;
            mCurveDirty = true;
        }
    }
    else if (role == kEnvType)
    {
        const auto step = static_cast<size_t>(ItemIndex(controller->GetValue(), controller->GetItemCount()));
        // A selector with more steps than the order lists draws the baseline for the extra ones.
        const int32_t shape = step < mShapeOrder.size() ? mShapeOrder[step] : -1;
        if (shape != mShape)
        {
            mShape = shape;
            mCurveDirty = true;
            if (!mGate)
                Place();
        }
    }
    if (mCurveDirty)
        TriggerOpenGLRepaint();
}

// Builds three forms of the same curve: the raw points, a triangle strip for the thick line and a
// closed polygon for clipping the fill. They are replaced together, so they agree.
void EnvelopeShapeScreen::PrepareCurve()
{
    if (!mCurveDirty)
        return;
    S::BuildShapePoints(mGate, mShape, mAmount, getWidth(), mPlacement, mPoints);
    Polyline line(mPoints.size() / 2);
    for (size_t i = 0; i < line.size(); ++i)
        line[i] = {mPoints[2 * i], mPoints[2 * i + 1]};
    BuildThickLineStrip(line, mStrip, 3.0f * GetScaleFactor());
    mFillPolygon = mPoints;
    // The points begin and end on the baseline, since the outer columns lie in the margins. This
    // last corner leads back along the baseline to the left edge.
    mFillPolygon.push_back(0.0f);
    mFillPolygon.push_back(mPlacement.mOffset);
    mCurveDirty = false;
}

void EnvelopeShapeScreen::RenderOpenGL()
{
    using namespace juce::gl;
    if (GetRenderContext() == nullptr)
        return;
    PrepareCurve();
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const juce::Colour colour = std::as_const(*this).GetBackground().GetColour();
    const float top = mPlacement.mOffset + mPlacement.mSpan;
    const float bottom = mPlacement.mOffset;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPushMatrix();
    glOrtho(0.0, static_cast<double>(w), 0.0, static_cast<double>(h), -1.0, 1.0);
    // The gradient spans the full width between top and baseline, and the clipping leaves just the
    // part under the curve.
    DrawClippedToPolygon(mFillPolygon, [&] {
        if (!mGate)
        {
            glBegin(GL_QUAD_STRIP);
            // Fades from alpha 76, about 30%, at the top to 0 at the baseline. A quad strip takes
            // its corners in left-right pairs.
            SetGLColour(colour.withAlpha(static_cast<juce::uint8>(76)));
            glVertex2f(0.0f, top);
            glVertex2f(w, top);
            SetGLColour(colour.withAlpha(static_cast<juce::uint8>(0)));
            glVertex2f(0.0f, bottom);
            glVertex2f(w, bottom);
            glEnd();
            return;
        }
        // GL_QUADS takes the corners in order around the outline, unlike the strip above. The
        // colours follow the same order, with alpha 50 for the two top corners and 0 for the
        // bottom ones.
        const float vertices[] = {0.0f, top, w, top, w, bottom, 0.0f, bottom};
        const juce::uint8 r = colour.getRed();
        const juce::uint8 g = colour.getGreen();
        const juce::uint8 b = colour.getBlue();
        const juce::uint8 colours[] = {r, g, b, 50, r, g, b, 50, r, g, b, 0, r, g, b, 0};
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, vertices);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
        glDrawArrays(GL_QUADS, 0, 4);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    });
    // Fewer than two x, y pairs leave no strip to draw.
    if (mStrip.size() >= 4)
    {
        SetGLColour(colour);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, mStrip.data());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(mStrip.size() / 2));
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    glPopMatrix();
    CheckOpenGLError("jucetalvesklib/src/widgets/filterScreen/ShapeScreens", __LINE__);
}

void EnvelopeShapeScreen::mouseDown(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDown(inEvent);
    mLastMouse = inEvent.getMouseDownPosition();
    juce::MouseInputSource source = inEvent.source;
    source.enableUnboundedMouseMovement(true);
}

void EnvelopeShapeScreen::mouseDrag(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseDrag(inEvent);
    const juce::Point<int> at = inEvent.getPosition();
    if (const UI::IParameterController* controller = Controller(kEnvParamCont))
        SetParamValue(mIds[kEnvParamCont],
                      std::clamp(controller->GetValue() + static_cast<float>(mLastMouse.y - at.y) * kShapeDragStep,
                                 0.0f, 1.0f),
                      false);
    // Updated even without a controller, so the next event measures only its own step.
    mLastMouse = at;
}

void EnvelopeShapeScreen::mouseUp(const juce::MouseEvent& inEvent)
{
    SmartComponent::mouseUp(inEvent);
    RestoreMousePositionAfterDrag(inEvent);
}

bool RegisterShapeScreenWidgets()
{
    // Gathers the three widget names in one batch, so a single result covers the whole
    // registration.
    UI::RegistrationBatch batch;
    batch.Widget({"lfoscreen", {}, 0, &LfoShapeScreen::Create});
    batch.Widget({"grainshapescreen", {}, 0, &GrainShapeScreen::Create});
    batch.Widget({"trancegateshapescreen", {}, 0, &TranceGateShapeScreen::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
