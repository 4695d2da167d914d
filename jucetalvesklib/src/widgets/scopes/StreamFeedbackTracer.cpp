/*
 * Draws scrolling histories of engine streams with OpenGL: audio as filled envelopes, values as
 * lines with an optional gradient. Create orders the ids audio first, and that index is shared by
 * mStreamIds, the core's streams and the per-stream looks and vertex buffers. Parameter updates
 * bind readers to the core; the timer waits until each stream has a source, then pulls samples and
 * asks for a repaint. RenderOpenGL builds the geometry, recomputing only the columns the core's
 * scroll count marks as new, and then clears that count. Draw paints the grid separately through
 * juce::Graphics.
 */
#include "jucetalvesklib/src/widgets/scopes/StreamFeedbackTracer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <utility>

#include <juce_opengl/juce_opengl.h>

#include "basictools/exception/CException.h"
#include "basictools/math/expression/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/StreamTracerVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/Utils/XMLUtils.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/DrawableXml.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"
#include "jucetalvesklib/src/widgets/scopes/ScopeMath.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// The slow period applies while a stream is unbound or the tracer is hidden; 20 ms gives about 50
// updates a second while it is on screen.
constexpr int kWaitMs = 100;
constexpr int kShowingMs = 20;

std::string TracerFixed(float inValue)
{
    return FixedSixDecimals(inValue);
}

juce::Colour AlphaTimes(juce::Colour inColour, float inFactor)
{
    // Clamping comes before the narrowing cast, so a factor above 1 stops at full alpha: 255 * 0.4
    // gives 102, 200 * 2 gives 255.
    const float alpha = std::round(static_cast<float>(inColour.getAlpha()) * inFactor);
    return inColour.withAlpha(static_cast<juce::uint8>(std::clamp(alpha, 0.f, 255.f)));
}

// One quad strip across the component; inRows holds (y, alpha factor left, alpha factor right).
void DrawAlphaStrip(juce::Colour inColour, float inWidth, std::initializer_list<std::array<float, 3>> inRows)
{
    using namespace juce::gl;
    glBegin(GL_QUAD_STRIP);
    // Each row adds a left and a right vertex with their own alpha, so rows must be listed in
    // order of y for the quads to join without overlap.
    for (const auto& row : inRows)
    {
        SetGLColour(AlphaTimes(inColour, row[1]));
        glVertex2f(0.f, row[0]);
        SetGLColour(AlphaTimes(inColour, row[2]));
        glVertex2f(inWidth, row[0]);
    }
    glEnd();
}

std::vector<float> ReadGridLines(const char* inName, const DeclarativeUI::SmartComponent::Node* inNode,
                                 const DeclarativeUI::SmartComponent::Node* inStyle, ExpressionVariables inVariables)
{
    std::vector<float> lines;
    const auto* attribute = XMLUtils::FindAttribute(inName, inNode, inStyle);
    if (attribute == nullptr)
        return lines;
    const std::string text(attribute->value(), attribute->value_size());
    size_t begin = 0;
    while (begin <= text.size())
    {
        // Without a further comma find returns npos, which min turns into the text's end; begin
        // then passes size() and the loop stops. Blank items are skipped, so "1,,2" yields two
        // lines.
        const size_t end = std::min(text.find(',', begin), text.size());
        const std::string item = text.substr(begin, end - begin);
        if (item.find_first_not_of(" \t") != std::string::npos)
            lines.push_back(static_cast<float>(ArithmeticExpression::Evaluate(item, inVariables)));
        begin = end + 1;
    }
    return lines;
}

std::vector<int32_t> Concatenated(const std::vector<int32_t>& inFirst, const std::vector<int32_t>& inSecond)
{
    std::vector<int32_t> all(inFirst);
    all.insert(all.end(), inSecond.begin(), inSecond.end());
    return all;
}
} // namespace

StreamFeedbackTracer::StreamFeedbackTracer(const std::string& inName,
                                           DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                           const std::vector<int32_t>& inStreamIds, size_t inAudioCount,
                                           float inSecondsShown)
    : StreamFeedbackTracer(inName, inGenerator, inStreamIds, {}, inAudioCount, inSecondsShown)
{
}

// The base class receives the stream ids followed by the other ids, but only the stream ids get an
// index in the core. The core is asked for at least one stream even when inStreamIds is empty.
StreamFeedbackTracer::StreamFeedbackTracer(const std::string& inName,
                                           DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                           const std::vector<int32_t>& inStreamIds,
                                           const std::vector<int32_t>& inOtherIds, size_t inAudioCount,
                                           float inSecondsShown)
    : SmartComponent(inName), IViewControlled(inGenerator, Concatenated(inStreamIds, inOtherIds), this),
      mStreamIds(inStreamIds), mOtherIds(inOtherIds), mAudioCount(inAudioCount), mSecondsShown(inSecondsShown), mCore(std::max<size_t>(inStreamIds.size(), 1), inSecondsShown)
{
    const size_t count = mCore.GetStreamCount();
    mLooks.resize(count);
    for (size_t i = mAudioCount; i < count; ++i)
        mLooks[i].mColour = juce::Colour(0xffff0000u);
    mPoints.resize(count);
    mTrace.resize(count);
    mGradientVertices.resize(count);
    mOutline.resize(count);
    for (int32_t id : mStreamIds)
    {
        const DeclarativeUI::IParameterController* controller = FindParamController(id);
        // The parameter's data is later opened as a stream handle, so one whose default data is
        // smaller than kBytes is refused at construction.
        if (controller == nullptr || !controller->HoldsData() ||
            controller->GetDefaultDataSize() < static_cast<int32_t>(FeedbackStreamHandle::kBytes))
            THROW_EXCEPTION("StreamFeedbackTracer : " << GetParamName(id) << " param must be a stream data.");
    }
}

StreamFeedbackTracer::~StreamFeedbackTracer()
{
    // Stops the ticks while the members that timerCallback uses still exist.
    stopTimer();
}

// Finds one parameter per stream by its role title, builds the tracer from the ids and then
// applies the looks. Having no streams, or a role without a parameter, throws before the tracer is
// built.
std::unique_ptr<DeclarativeUI::SmartComponent> StreamFeedbackTracer::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    const auto& node = ioRequest.mNode;
    const auto* style = shared.GetStyleNode(&node);
    const ExpressionVariables variables(shared.mDoubleConstants);
    DeclarativeUI::ParametersAttributes params =
        DeclarativeUI::GetParametersAttributes(&node, ioRequest.mTitle, shared, "param");
    const float seconds = XMLUtils::GetFloatAttributeWithVariables("nb-seconds-shown", &node, style, 3.f, variables,
                                                                   std::numeric_limits<float>::max());
    constexpr uint64_t kMaxStreams = 64;
    const uint64_t audio =
        XMLUtils::GetOptionalSizeAttribute("nb-audio-streams", &node, style, 0, variables, kMaxStreams);
    const uint64_t values = XMLUtils::GetOptionalSizeAttribute("nb-val-streams", &node, style, 0, variables, kMaxStreams);
    if (audio == 0 && values == 0)
        THROW_EXCEPTION(ioRequest.mTitle << ": You must specify at least one stream");
    std::vector<int32_t> ids;
    // With two audio streams and one value stream the roles are AudioStream0, AudioStream1 and
    // ValStream0: value numbering restarts at 0 while the index in ids runs on.
    for (uint64_t i = 0; i < audio + values; ++i)
    {
        const std::string role =
            i < audio ? "AudioStream" + std::to_string(i) : "ValStream" + std::to_string(i - audio);
        const auto it = std::find(params.mTitles.begin(), params.mTitles.end(), role);
        if (it == params.mTitles.end())
            THROW_EXCEPTION(ioRequest.mTitle << ": no parameter for the role " << role);
        ids.push_back(params.mIds[static_cast<size_t>(it - params.mTitles.begin())]);
    }
    auto tracer = std::make_unique<StreamFeedbackTracer>(ioRequest.mTitle, &ioRequest.mBuilder, ids,
                                                         static_cast<size_t>(audio), seconds);
    tracer->InitTracerFromXML(&node, shared);
    return tracer;
}

// Needs the looks already sized by the constructor. A padding out of range or an unknown computing
// type throws; when the computing type or the grid colour is missing, the present value stays.
void StreamFeedbackTracer::InitTracerFromXML(const Node* inNode, DeclarativeUI::SShared& ioShared)
{
    const auto* style = ioShared.GetStyleNode(inNode);
    const ExpressionVariables variables(ioShared.mDoubleConstants);
    const DrawableXml::Reader read(inNode, style, ioShared);
    mBipolar = read.Bool(StreamTracerVocabulary::kBipolarAttributeName).value_or(false);
    const float padding =
        read.Float(StreamTracerVocabulary::kYRelativePaddingAttributeName).value_or(0.05f);
    if (!SetPaddingFraction(padding))
        THROW_EXCEPTION("StreamFeedbackTracer: y-relative-padding attribute's value must be 0 <= x < 0.5, but is "
                        << TracerFixed(padding));
    for (size_t i = 0; i < mLooks.size(); ++i)
    {
        const bool audio = IsAudio(i);
        const std::string prefix = audio ? "AudioStream" + std::to_string(i) : "ValStream" + std::to_string(i - mAudioCount);
        StreamLook& look = mLooks[i];
        StreamTracerCore::Stream& stream = mCore.GetStream(i);
        look.mColour = read.Colour(prefix + "-color")
                           .value_or(audio ? juce::Colour(0xffffe4c4u) : juce::Colour(0xffff0000u));
        look.mLineThickness = read.Float(prefix + "-line-thickness").value_or(2.f);
        stream.mDefault = read.Float(prefix + "-default").value_or(0.f);
        stream.mInvert = read.Bool(prefix + "-invert").value_or(false);
        look.mMirror = read.Bool(prefix + "-mirror").value_or(false);
        if (audio)
        {
            look.mPlain = read.Bool(prefix + "-plain").value_or(false);
            // Fully transparent by default, which makes BuildGeometry skip the outline.
            look.mLineColour =
                read.Colour(prefix + "-line-color").value_or(juce::Colour(0x00ffffffu));
            // Gradient and computing type concern value streams only; an audio envelope uses both
            // the low and the high of a column.
            continue;
        }
        look.mGradient = read.Bool(prefix + "-gradient").value_or(false);
        look.mGradientAlpha = read.Float(prefix + "-gradient-alpha").value_or(1.f);
        const std::string typeName = prefix + "-value-computing-type";
        if (const auto* type = read.Find(typeName))
        {
            const std::string text(type->value(), type->value_size());
            if (text == "middle")
                look.mComputing = ValueComputing::kMiddle;
            else if (text == "min")
                look.mComputing = ValueComputing::kMin;
            else if (text == "max")
                look.mComputing = ValueComputing::kMax;
            else
                THROW_EXCEPTION("StreamFeedbackTracer: Attribute " << typeName << " - value '" << text
                                                                   << "' not expected.");
        }
    }
    SetGrid(ReadGridLines("x-grid-lines", inNode, style, variables),
            ReadGridLines("y-grid-lines", inNode, style, variables),
            read.Colour(StreamTracerVocabulary::kGridLinesColorAttributeName).value_or(mGridColour),
            read.Float(StreamTracerVocabulary::kGridLinesThicknessAttributeName).value_or(1.f));
}

bool StreamFeedbackTracer::SetPaddingFraction(float inFraction)
{
    // Written as a negated range test so that NaN is refused too. On failure the old fraction
    // stays and the caller decides; InitTracerFromXML throws.
    if (!(inFraction >= 0.f && inFraction < 0.5f))
        return false;
    mPaddingFraction = inFraction;
    return true;
}

void StreamFeedbackTracer::SetGrid(std::vector<float> inX, std::vector<float> inY, juce::Colour inColour,
                                   float inThickness)
{
    mGridX = std::move(inX);
    mGridY = std::move(inY);
    mGridColour = inColour;
    mGridThickness = inThickness;
}

bool StreamFeedbackTracer::CreateSlot(const std::string& inName)
{
    if (inName == "ClearDisplayBuffers")
    {
        RegisterSlot<void()>(inName, [this] { GuardUi("StreamFeedbackTracer ClearDisplayBuffers", [&] { ClearDisplayBuffers(); }); });
        return true;
    }
    if (inName == "ShowStream")
    {
        RegisterSlot<void(int, int)>(inName, [this](int inStream, int inVisible) {
            GuardUi("StreamFeedbackTracer ShowStream", [&] { ShowStream(inStream, inVisible); });
        });
        return true;
    }
    return SmartComponent::CreateSlot(inName);
}

void StreamFeedbackTracer::ClearDisplayBuffers()
{
    mCore.ClearDisplayBuffers(getWidth());
}

void StreamFeedbackTracer::ShowStream(int inStream, int inVisible)
{
    // Only the low byte counts as the flag: 1 and 257 show the stream, 0 and 256 hide it.
    mCore.ShowStream(inStream, (inVisible & 0xff) != 0);
}

// Binds the streams already published, then starts polling at the slow rate. In this class
// UpdateViewFromModel returns at once for ids outside mStreamIds, so the second loop changes
// nothing here.
void StreamFeedbackTracer::UpdateAfterChildrenLoading()
{
    for (int32_t id : mStreamIds)
        UpdateViewFromModel(id);
    for (int32_t id : mOtherIds)
        UpdateViewFromModel(id);
    startTimer(kWaitMs);
}

// Turns a change of a stream parameter into a reader bound to the core. Null data, a block smaller
// than a handle or a failed open returns early, so an earlier binding stays in place.
void StreamFeedbackTracer::UpdateViewFromModel(int32_t inParamId)
{
    GuardUi("StreamFeedbackTracer update", [&] {
        const auto it = std::find(mStreamIds.begin(), mStreamIds.end(), inParamId);
        if (it == mStreamIds.end())
            return;
        const DeclarativeUI::IParameterController* controller = FindParamController(inParamId);
        if (controller == nullptr)
            return;
        const DeclarativeUI::ParamDataBlock data = controller->GetData();
        if (data.first == nullptr || data.second < FeedbackStreamHandle::kBytes)
            return;
        std::shared_ptr<IFeedbackStreamReader> reader = OpenFeedbackStream(data.first, data.second);
        if (reader == nullptr)
            return;
        // The position in mStreamIds doubles as the core's stream index.
        mCore.Bind(static_cast<size_t>(it - mStreamIds.begin()), std::move(reader));
    });
}

// One tick of a timer that rearms itself: it stops first, then restarts with the interval its
// state calls for. An exception on the way leaves it stopped.
void StreamFeedbackTracer::timerCallback()
{
    GuardUi("StreamFeedbackTracer tick", [&] {
        stopTimer();
        // One unbound stream holds back all of them: nothing is pulled and no repaint is requested
        // until each has a source.
        for (size_t i = 0; i < mCore.GetStreamCount(); ++i)
            if (mCore.GetStream(i).mSource == nullptr)
            {
                startTimer(kWaitMs);
                return;
            }
        if (!IsDisplayed())
        {
            startTimer(kWaitMs);
            return;
        }
        // The pull comes before the repaint request because rendering works from the core's
        // history and scroll count.
        mCore.UpdateFromStreams(getWidth());
        TriggerOpenGLRepaint();
        startTimer(kShowingMs);
    });
}

void StreamFeedbackTracer::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const auto width = static_cast<size_t>(std::max(getWidth(), 0));
    // A scroll count of the full width marks every column as new, which is needed because the
    // points are reset to zero below.
    mCore.SetScrollCount(width);
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        mPoints[i].assign(IsAudio(i) ? 2 * width : width, juce::Point<float>());
        // A closed audio polygon takes 2 * width points plus the repeated first one, at two floats
        // each: 802 floats for a width of 200.
        mTrace[i].reserve(4 * width + 2);
        mOutline[i].reserve(8 * width + 2);
    }
}

// On hiding, every column is marked as new, so that points from before the pause are not carried
// on.
void StreamFeedbackTracer::ShowingChanged(bool inShowing)
{
    const int width = getWidth();
    if (inShowing)
        mCore.OnShown(width);
    else
        mCore.SetScrollCount(static_cast<uint64_t>(std::max(width, 0)));
    SmartComponent::ShowingChanged(inShowing);
}

// Results run upwards from the bottom edge, as the GL projection does; Draw flips them for
// juce::Graphics.
float StreamFeedbackTracer::ToY(float inValue) const
{
    return StreamTracerCore::ValueToY(inValue, mBipolar, static_cast<float>(getHeight()), mPaddingFraction);
}

// Updates one stream's points, then its vertex array. Kept columns shift left by inScroll; the
// others come from the history, by minimum and maximum when a column spans at least one sample, by
// interpolation otherwise. An empty history or zero width only clears the trace.
void StreamFeedbackTracer::BuildStreamGeometry(size_t inStream, uint64_t inScroll)
{
    const StreamTracerCore::Stream& stream = mCore.GetStream(inStream);
    Polyline& points = mPoints[inStream];
    VertexArray& trace = mTrace[inStream];
    const bool audio = IsAudio(inStream);
    const size_t width = audio ? points.size() / 2 : points.size();
    const size_t history = stream.mHistory.size();
    if (history == 0 || width == 0)
    {
        trace.clear();
        return;
    }
    const size_t scroll = static_cast<size_t>(std::min<uint64_t>(inScroll, width));
    // The upper edge is stored left to right and the lower edge right to left, so the array walks
    // round the polygon: with width 4, column 0 owns points 0 and 7, column 3 owns 3 and 4.
    const auto lowerIndex = [&](size_t inColumn) { return 2 * width - 1 - inColumn; };
    // The kept columns move left with the history.
    for (size_t c = 0; c + scroll < width; ++c)
    {
        // Ascending order matters: each read is at or to the right of the column being written, so
        // it has not been overwritten yet.
        points[c] = {static_cast<float>(c), points[c + scroll].y};
        if (audio)
            points[lowerIndex(c)] = {static_cast<float>(c), points[lowerIndex(c + scroll)].y};
    }
    const float thickness = GetScaleFactor() * mLooks[inStream].mLineThickness;
    // Samples per column: a history of 1000 over 400 columns gives 2.5, so column 1 covers samples
    // 2 to 4.
    const float spc = static_cast<float>(history) / static_cast<float>(width);
    const auto at = [&](int64_t inPosition) {
        return inPosition < 0 || inPosition >= static_cast<int64_t>(history) ? 0.f
                                                                             : stream.mHistory[static_cast<size_t>(inPosition)];
    };
    float start = 0.f;
    // start advances in the loop header, so columns skipped by continue still count.
    for (size_t c = 0; c < width; start += spc, ++c)
    {
        if (c + scroll < width)
            continue;
        float low = 0.f;
        float high = 0.f;
        float value = 0.f;
        if (spc >= 1.f)
        {
            const auto first = std::min<size_t>(history, static_cast<size_t>(std::floor(start)));
            const auto last = std::min<size_t>(history, static_cast<size_t>(std::floor(start + spc)));
            low = std::numeric_limits<float>::max();
            high = std::numeric_limits<float>::lowest();
            for (size_t k = first; k < last; ++k)
            {
                low = std::min(low, stream.mHistory[k]);
                high = std::max(high, stream.mHistory[k]);
            }
            // The range is empty when the end of the history cuts it off; without this the float
            // limits would reach the points.
            if (first >= last)
                low = high = stream.mDefault;
            switch (mLooks[inStream].mComputing)
            {
            case ValueComputing::kMin: value = low; break;
            case ValueComputing::kMax: value = high; break;
            case ValueComputing::kMiddle: value = (low + high) / 2.f; break;
            }
        }
        else
        {
            // With 100 samples over 400 columns, column 6 starts at 1.5, giving k = 1 and f = 0.5.
            // The polynomial is the one in ResampleWindow, and positions outside the history count
            // as 0.
            const auto k = static_cast<int64_t>(std::floor(start));
            const float f = start - static_cast<float>(k);
            const float ym1 = at(k - 1), y0 = at(k), y1 = at(k + 1), y2 = at(k + 2);
            const float c1 = (y1 - ym1) / 2.f;
            const float c2 = (y1 + ym1) / 2.f - y0;
            const float c3 = 4.5f * (y1 - y0) - 1.5f * (y2 - ym1);
            const float c4 = 2.5f * (y2 - ym1) - 7.5f * (y1 - y0);
            const float c5 = 3.f * (y1 - y0) + ym1 - y2;
            value = ((((c5 * f + c4) * f + c3) * f + c2) * f + c1) * f + y0;
            low = high = value;
        }
        const auto x = static_cast<float>(c);
        if (!audio)
        {
            points[c] = {x, ToY(value)};
            continue;
        }
        // The envelope is stretched to include zero and is at least one line thickness high, so
        // silence still leaves a band.
        const float upper = ToY(std::max(high, 0.f));
        points[c] = {x, upper};
        points[lowerIndex(c)] = {x, std::min(ToY(std::min(low, 0.f)), upper - thickness)};
    }
    if (!audio)
    {
        BuildThickLineStrip(points, trace, thickness);
        return;
    }
    trace.clear();
    for (const auto& point : points)
    {
        trace.push_back(point.x);
        trace.push_back(point.y);
    }
    // Repeats the first point to close the polygon.
    trace.push_back(points.front().x);
    trace.push_back(points.front().y);
}

// Streams with mVisible off are built too, so their points keep scrolling in step and fit the
// history when ShowStream turns them on.
void StreamFeedbackTracer::BuildGeometry()
{
    const uint64_t scroll = mCore.GetScrollCount();
    const float base = mBipolar ? static_cast<float>(getHeight()) / 2.f : 0.f;
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        BuildStreamGeometry(i, scroll);
        const StreamLook& look = mLooks[i];
        const Polyline& points = mPoints[i];
        if (points.empty())
            continue;
        if (!IsAudio(i) && look.mGradient)
        {
            PointsToFloatArray(points, mGradientVertices[i]);
            // Closes the area between line and base: to the right edge at base height, then back
            // to the first point's x.
            mGradientVertices[i].insert(mGradientVertices[i].end(),
                                        {static_cast<float>(getWidth()), base, points.front().x, base});
        }
        // Bipolar audio outlines both edges; otherwise only the first half of the points, the
        // upper edge, is used.
        if (IsAudio(i) && look.mLineColour.getAlpha() != 0)
        {
            // Kept between frames: the outline costs no allocation once sized.
            mOutlinePoints.assign(points.begin(), mBipolar ? points.end() : points.begin() + static_cast<std::ptrdiff_t>(points.size() / 2));
            BuildThickLineStrip(mOutlinePoints, mOutline[i], GetScaleFactor() * look.mLineThickness);
        }
    }
    // Cleared only after all streams have used the same count; if it stayed, another render
    // without new samples would shift the points again.
    mCore.SetScrollCount(0);
}

// Draws one stream from the vertices BuildGeometry left, in whatever projection is set, which lets
// RenderOpenGL call it a second time for the mirror image.
void StreamFeedbackTracer::DrawStream(size_t inStream)
{
    const StreamLook& look = mLooks[inStream];
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float mid = h / 2.f;
    if (IsAudio(inStream))
    {
        // The polygon limits where the fill lands. Left alpha factors are lower than right ones,
        // so older samples look fainter.
        if (!mTrace[inStream].empty())
            DrawClippedToPolygon(mTrace[inStream], [&] {
                if (look.mPlain)
                    FillRectangleGL({0.f, 0.f, w, h}, look.mColour);
                else if (mBipolar)
                    DrawAlphaStrip(look.mColour, w, {{0.f, 0.4f, 0.8f}, {mid, 0.5f, 1.f}, {h, 0.4f, 0.8f}});
                else
                    DrawAlphaStrip(look.mColour, w, {{0.f, 0.5f, 1.f}, {h, 0.4f, 0.8f}});
            });
        DrawTriangleStrip(mOutline[inStream], look.mLineColour);
        return;
    }
    if (look.mGradient && !mGradientVertices[inStream].empty())
        DrawClippedToPolygon(mGradientVertices[inStream], [&] {
            const float a = look.mGradientAlpha;
            if (mBipolar)
                DrawAlphaStrip(look.mColour, w, {{0.f, a, a}, {mid, 0.f, 0.f}, {h, a, a}});
            else
                DrawAlphaStrip(look.mColour, w, {{0.f, a, a}, {h, 0.f, 0.f}});
        });
    DrawTriangleStrip(mTrace[inStream], look.mColour);
}

// Draws the baseline, then the streams over it. The early return keeps an empty range from glOrtho
// and leaves the scroll count untouched, so columns still waiting are built by a later frame.
void StreamFeedbackTracer::RenderOpenGL()
{
    using namespace juce::gl;
    if (!IsDisplayed() || getWidth() < 1 || getHeight() < 1)
        return;
    BuildGeometry();
    const auto w = static_cast<double>(getWidth());
    const auto h = static_cast<double>(getHeight());
    // glOrtho multiplies the current matrix, hence the reset first. One unit is one component
    // pixel, with y running upwards.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    // The baseline in the border colour, two zoomed pixels high.
    auto& drawable = GetCurrentDrawable();
    const juce::Colour baseline =
        drawable.HasVisibleBorder() ? std::as_const(drawable).GetBorder().GetColour() : juce::Colours::transparentBlack;
    const float z = GetScaleFactor();
    const auto width = static_cast<float>(w);
    // Bipolar centres the baseline on the middle: at height 200 and scale 1.5 it runs from 98.5 to
    // 101.5.
    FillRectangleGL(mBipolar ? juce::Rectangle<float>(0.f, static_cast<float>(h) / 2.f - z, width, 2.f * z)
                             : juce::Rectangle<float>(0.f, 0.f, width, 2.f * z),
                    baseline);
    const auto drawKind = [&](bool inAudio) {
        for (size_t i = 0; i < mPoints.size(); ++i)
        {
            if (IsAudio(i) != inAudio || !mCore.GetStream(i).mVisible)
                continue;
            DrawStream(i);
            if (!mLooks[i].mMirror)
                continue;
            // Swapping bottom and top in glOrtho turns the picture upside down; push and pop bring
            // the upright projection back for the next stream.
            glPushMatrix();
            glLoadIdentity();
            glOrtho(0.0, w, h, 0.0, -1.0, 1.0);
            DrawStream(i);
            glPopMatrix();
        }
    };
    // Values come second so that audio fills do not cover their lines.
    drawKind(true);
    drawKind(false);
}

void StreamFeedbackTracer::Draw(juce::Graphics& ioGraphics)
{
    const int width = getWidth();
    const int height = getHeight();
    const float seconds = mSecondsShown;
    const int thickness = static_cast<int>(std::round(GetScaleFactor() * mGridThickness));
    ioGraphics.setColour(mGridColour);
    // Guards the division below; a grid line at 1 with 3 seconds shown across 600 pixels lands at
    // 200.
    if (seconds > 0.f)
        for (float x : mGridX)
            ioGraphics.fillRect(static_cast<int>(std::floor(static_cast<float>(width) * x / seconds)), 0, thickness,
                                height);
    // The same mapping as the traces, turned to a y downwards.
    for (float y : mGridY)
        ioGraphics.fillRect(0, static_cast<int>(std::floor(static_cast<float>(height) - ToY(y))), width, thickness);
}

// Ties the node name streamfeedbacktracer to Create and returns what the batch reports about
// acceptance.
bool RegisterStreamFeedbackTracerWidget()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"streamfeedbacktracer", {}, 0, &StreamFeedbackTracer::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
