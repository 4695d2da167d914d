/*
 * Turns the sample in a memory slot into per-column minimum and maximum values, then into a filled
 * waveform or a row of rounded bars drawn through OpenGL. Changes to the zoom, the layout or the
 * sample only set a dirty flag; the next render recomputes the columns from the current state and
 * lets the subclass build its shapes from them. Drawing clips to those shapes and fills the whole
 * component with the curve colour, so a colour change needs no rebuild. Shape coordinates are
 * component pixels with y pointing up, matching the projection set in RenderOpenGL.
 */
#include "jucetalvesklib/src/widgets/SampleViewer.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "basictools/xml/XMLUtils.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/graphics/Drawables/RenderContext.h"
#include "jucetalvesklib/src/widgets/opengl/GLRoutines.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace
{
// Optional colours are "not set" as transparent white.
constexpr juce::uint32 kViewerUnsetColour = 0x00ffffffu;

// Frames outside the record count as silence, which lets the interpolation look one frame back and
// two ahead at either end of the sample.
float ViewerFrameOrZero(const std::vector<float>& inFrames, int64_t inIndex)
{
    return inIndex < 0 || inIndex >= static_cast<int64_t>(inFrames.size()) ? 0.0f
                                                                           : inFrames[static_cast<size_t>(inIndex)];
}

// Fifth-order polynomial through four neighbouring frames. At f = 0 it yields b and at f = 1
// exactly c, so the curve passes through the stored frames and joins up from one pair to the next.
float InterpolateViewerFrame(const std::vector<float>& inFrames, float inPos)
{
    const float floorPos = std::floor(inPos);
    const auto i = static_cast<int64_t>(floorPos);
    const float f = inPos - floorPos;
    const float a = ViewerFrameOrZero(inFrames, i - 1);
    const float b = ViewerFrameOrZero(inFrames, i);
    const float c = ViewerFrameOrZero(inFrames, i + 1);
    const float d = ViewerFrameOrZero(inFrames, i + 2);
    return b + f * ((c - a) / 2.0f +
                    f * ((a + c) / 2.0f - b +
                         f * (4.5f * (c - b) - 1.5f * (d - a) +
                              f * (2.5f * (d - a) - 7.5f * (c - b) + f * (3.0f * (c - b) + a - d)))));
}

// Walks the visible range in steps of inStep frames, one per column. Each column starts where the
// previous one ended, so no frame is skipped or counted twice: 10 frames in 4 columns give a step
// of 2.5 and the ranges 0-2, 2-5, 5-7 and 7-10, upper bound excluded.
void ReduceViewerChannel(const std::vector<float>& inFrames, uint64_t inFrameCount, int32_t inColumns, float inStep,
                   double inStart, std::vector<SampleColumn>& outColumns)
{
    outColumns.assign(static_cast<size_t>(inColumns), SampleColumn{});
    // The record may hold fewer frames than it claims: never read past what it has.
    const uint64_t frames = std::min<uint64_t>(inFrameCount, inFrames.size());
    // The start comes from the claimed frame count, not from the frames held, so a short record
    // keeps its columns at the right place in time.
    float pos = static_cast<float>(static_cast<double>(inFrameCount) * inStart);
    uint64_t first = pos > 0.0f ? static_cast<uint64_t>(pos) : 0;
    for (int32_t j = 0; j < inColumns; ++j)
    {
        const float next = pos + inStep;
        const uint64_t last = std::min<uint64_t>(frames, next > 0.0f ? static_cast<uint64_t>(next) : 0);
        // A column that gets no frames keeps these values, with low above high; BuildBars
        // recognises it by that.
        float low = std::numeric_limits<float>::max();
        float high = -std::numeric_limits<float>::max();
        // Below one frame per column a range could be empty, so the curve is sampled at the
        // column's position instead and low equals high.
        if (inStep >= 1.0f)
            for (uint64_t k = first; k < last; ++k)
            {
                low = std::min(low, inFrames[k]);
                high = std::max(high, inFrames[k]);
            }
        else
            low = high = InterpolateViewerFrame(inFrames, pos);
        outColumns[static_cast<size_t>(j)] = {static_cast<float>(j), low, high};
        first = last;
        pos = next;
    }
}
} // namespace

// Fills one column per whole pixel of width, and leaves both lists empty when there is nothing to
// show. With 44100 frames, a width of 100.7 and a zoom of 0.25 to 0.75, 22050 frames are visible,
// giving 100 columns of 220.5 frames from frame 11025 on.
void ComputeSampleColumns(const SampleRecord* inRecord, float inDrawWidth, double inStart, double inEnd,
                          SampleColumns& outColumns)
{
    outColumns[0].clear();
    outColumns[1].clear();
    if (inRecord == nullptr || inRecord->mChannels == 0 || !std::isfinite(inDrawWidth) || inDrawWidth < 1.0f)
        return;
    const auto frames = static_cast<uint64_t>(std::max<int64_t>(inRecord->mFrameCount, 0));
    const double visible = (inEnd - inStart) * static_cast<double>(frames);
    // Written as a negation so that a NaN zoom is rejected along with an empty or reversed one.
    if (!(visible > 0.0))
        return;
    // The cap bounds the memory used and keeps the value within the range of the cast.
    const auto columns = static_cast<int32_t>(std::min(inDrawWidth, 1.0e6f));
    const float step = static_cast<float>(visible) / static_cast<float>(columns);
    ReduceViewerChannel(inRecord->mLeft, frames, columns, step, inStart, outColumns[0]);
    // For a mono sample the second list stays empty, and the shape builders rely on that to leave
    // it out.
    if (inRecord->mChannels == 2)
        ReduceViewerChannel(inRecord->mRight, frames, columns, step, inStart, outColumns[1]);
}

// Makes one closed polygon per channel: the maxima from left to right, then the minima from right
// to left. With n = 3, column 0 fills points 0 and 5, and column 2 fills points 2 and 3.
void BuildWaveformOutlines(const SampleColumns& inColumns, float inMarginX, float inHeight, float inDrawHeight,
                           float inZoom, std::array<std::vector<juce::Point<float>>, 2>& outPolygons)
{
    const float centre = inHeight / 2.0f;
    const float half = inDrawHeight / 2.0f;
    const size_t n = inColumns[0].size();
    for (size_t c = 0; c < 2; ++c)
    {
        outPolygons[c].clear();
        // The first channel sets the expected size, so the empty second channel of a mono sample
        // gets an empty polygon.
        if (inColumns[c].size() != n || n == 0)
            continue;
        outPolygons[c].resize(2 * n);
        for (size_t i = 0; i < n; ++i)
        {
            const SampleColumn& column = inColumns[c][i];
            const float x = inMarginX + column.mX;
            const float top = centre + half * column.mMax;
            outPolygons[c][i] = {x, top};
            // The lower edge is kept at least 4 zoomed pixels under the upper one, or silence
            // would collapse to an invisible line. With a centre of 50 and a zoom of 1, a silent
            // column runs from 50 down to 46.
            outPolygons[c][2 * n - 1 - i] = {x, std::min(centre + half * column.mMin, top - 4.0f * inZoom)};
        }
    }
}

// The outline of a bar of zero length: a rounded square around y = 0 with its left edge at x = 0.
// BuildBars later pulls its upper and lower halves apart, so the sign of y must tell the halves
// from each other.
std::vector<juce::Point<float>> BuildBarOutline(float inWidth, float inCornerRadius)
{
    const float t = inWidth / 2.0f;
    const float r = std::min(t - std::ldexp(1.0f, -23), inCornerRadius);
    // Larger radii get more segments per corner, and a square corner gets a single point. A width
    // of 6 with a radius of 2 gives k = 2, hence 3 points per corner and 12 in all.
    const int32_t k = r > 0.0f ? static_cast<int32_t>(std::ceil(r / 2.0f)) + 1 : 0;
    const float radius = std::max(r, 0.0f);
    std::vector<juce::Point<float>> outline;
    outline.reserve(static_cast<size_t>(4 * (k + 1)));
    const float quarter = juce::MathConstants<float>::halfPi;
    // Corner centres and the angle each quarter starts from, counter-clockwise from the top.
    const struct
    {
        float mCx, mCy, mStart;
    } corners[4] = {{radius, t - radius, quarter},
                    {radius, radius - t, 2.0f * quarter},
                    {inWidth - radius, radius - t, 3.0f * quarter},
                    {inWidth - radius, t - radius, 0.0f}};
    for (const auto& corner : corners)
        for (int32_t s = 0; s <= k; ++s)
        {
            const float angle = corner.mStart + (k == 0 ? 0.0f : quarter * static_cast<float>(s) / static_cast<float>(k));
            outline.emplace_back(corner.mCx + radius * std::cos(angle), corner.mCy + radius * std::sin(angle));
        }
    return outline;
}

// Gathers the columns of both channels into bars and emits each bar as separate triangles.
// inOutline must have been built for the same pixel width as inZoom * inBarWidth, or the bars
// would not match their pitch.
BarGeometry BuildBars(const SampleColumns& inColumns, const std::vector<juce::Point<float>>& inOutline,
                      float inMarginX, float inHeight, float inDrawHeight, float inZoom, float inBarWidth,
                      float inBarPadding)
{
    BarGeometry geometry;
    const auto n = static_cast<int64_t>(inColumns[0].size());
    const float barPx = inZoom * inBarWidth;
    const float pitch = inZoom * inBarPadding + barPx;
    if (n == 0 || !(pitch > 0.0f) || inOutline.empty())
        return geometry;
    // The rounded ends reach half a bar width beyond the value range, so the amplitude is reduced
    // by that much and a full-scale bar spans exactly inDrawHeight.
    const float amp = (inDrawHeight - barPx) / 2.0f;
    // The last bar needs no padding after it, hence the padding added to n. With a width of 6, a
    // padding of 4 and 96 columns, (96 + 4) / 10 gives 10 bars, the last one covering 90 to 96.
    geometry.mBarCount = static_cast<int32_t>(std::floor((static_cast<float>(n) + inZoom * inBarPadding) / pitch));
    for (int32_t k = 0; k < geometry.mBarCount; ++k)
    {
        const auto from = static_cast<int64_t>(std::floor(static_cast<float>(k) * pitch));
        // The range spans the whole pitch, so peaks lying under the padding still count towards
        // the bar before it.
        const auto to = std::min<int64_t>(n, static_cast<int64_t>(std::floor(static_cast<float>(k + 1) * pitch)));
        float low = std::numeric_limits<float>::max();
        float high = -std::numeric_limits<float>::max();
        for (const auto& channel : inColumns)
            for (int64_t i = from; i < std::min<int64_t>(to, static_cast<int64_t>(channel.size())); ++i)
            {
                low = std::min(low, channel[static_cast<size_t>(i)].mMin);
                high = std::max(high, channel[static_cast<size_t>(i)].mMax);
            }
        // No frame fell into this bar. It is left out of the triangles, but mBarCount still
        // includes it.
        if (low > high)
            continue;
        const float left = inMarginX + static_cast<float>(k) * pitch;
        const juce::Point<float> centre(left + barPx / 2.0f, inHeight / 2.0f + amp * (low + high) / 2.0f);
        const float halfLength = amp * (high - low) / 2.0f;
        // Points with y at or above 0 move up by half the length and the others move down, which
        // stretches the straight sides and leaves the corners round. A silent bar has length 0 and
        // stays a dot one bar width high.
        const auto place = [&](juce::Point<float> inPoint) {
            return juce::Point<float>(left + inPoint.x, centre.y + inPoint.y +
                                                            (inPoint.y >= 0.0f ? halfLength : -halfLength));
        };
        // A triangle fan around the centre written out as independent triangles; the modulo closes
        // it between the last outline point and the first.
        for (size_t p = 0; p < inOutline.size(); ++p)
        {
            geometry.mTriangles.push_back(centre);
            geometry.mTriangles.push_back(place(inOutline[p]));
            geometry.mTriangles.push_back(place(inOutline[(p + 1) % inOutline.size()]));
        }
    }
    return geometry;
}

ISampleViewer::ISampleViewer(const std::string& inName, MultiSampleMemory* inMemory, int32_t inListenSlot)
    : SmartComponent(inName), mMemory(inMemory)
{
    RegisterSignal("ZoomChanged", &mZoomChanged);
    RegisterSignal("LengthChanged", &mLengthChanged);
    RegisterSignal("SampleLength", &mSampleLength);
    RegisterSignal("SampleLengthAndSR", &mSampleLengthAndSR);
    // The arguments are size and then start, while the members hold start and end: (0.25, 0.5)
    // becomes 0.5 to 0.75.
    RegisterSlot<void(double, double)>("NewZoom", [this](double inSize, double inStart) {
        mZoomStart = inStart;
        mZoomEnd = inStart + inSize;
        mDirty = true;
    });
    RegisterSlot<void(int)>("ListenSlot", [this](int inSlot) {
        if (mMemory == nullptr)
            return;
        // Listening to the new slot comes first, because the call after it resets the zoom and
        // announces whatever sample CurrentSample then finds.
        Listen(mMemory, inSlot);
        OnSampleMemoryChanged(inSlot);
    });
    RegisterSlot<void(const std::string&)>("SetCurveColor", [this](const std::string& inText) {
        juce::Colour colour = ParseHexColour(inText);
        // A curve colour cannot be unset as the hover and disabled ones can, so that value becomes
        // opaque white.
        if (colour.getARGB() == kViewerUnsetColour)
            colour = juce::Colour(0xffffffffu);
        if (colour != mCurveColour)
        {
            mCurveColour = colour;
            repaint();
        }
        TriggerOpenGLRepaint();
    });
    Listen(inMemory, inListenSlot);
}

ISampleViewer::~ISampleViewer() = default;

void ISampleViewer::UpdateAfterChildrenLoading()
{
    mDirty = true;
}

// With the pointer cleared, a later ListenSlot call returns early instead of touching the deleted
// memory.
void ISampleViewer::OnSampleMemoryDeleted()
{
    mMemory = nullptr;
    mDirty = true;
}

const SampleRecord* ISampleViewer::CurrentSample() const
{
    MultiSampleMemory* memory = GetMemory();
    // A negative slot has to be caught before the cast, which would turn -1 into a huge index.
    if (memory == nullptr || GetListenSlot() < 0)
        return nullptr;
    return memory->GetSample(static_cast<uint32_t>(GetListenSlot()));
}

// Goes back to showing the whole sample. The zoom members are set before the signals go out, so a
// listener that answers with NewZoom is not overwritten.
void ISampleViewer::OnSampleMemoryChanged(int32_t)
{
    mZoomStart = 0.0;
    mZoomEnd = 1.0;
    mDirty = true;
    mZoomChanged(1.0, 0.0);
    Announce();
    repaint();
    TriggerOpenGLRepaint();
}

// Sends the length in seconds, in frames, and in frames with the sample rate: 88200 frames at
// 44100 are 2 seconds.
void ISampleViewer::Announce()
{
    const SampleRecord* sample = CurrentSample();
    if (sample != nullptr && sample->mChannels != 0)
    {
        const auto frames = static_cast<float>(sample->mFrameCount);
        mLengthChanged(static_cast<double>(frames / sample->mSampleRate));
        // This signal carries an int, so longer samples are reported as INT32_MAX; the next signal
        // carries the full count as a double.
        mSampleLength(static_cast<int>(std::min<int64_t>(sample->mFrameCount, INT32_MAX)));
        mSampleLengthAndSR(static_cast<double>(sample->mFrameCount), static_cast<double>(sample->mSampleRate));
        return;
    }
    // Without a sample the rate is sent as 1, so that dividing the length by it gives 0 seconds.
    // LengthChanged is not sent in this case.
    mSampleLength(0);
    mSampleLengthAndSR(0.0, 1.0);
}

void ISampleViewer::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // Margins apply to both sides, hence twice each below. They come from the subclass and depend
    // on the size, so each layout asks for them again and marks the shapes dirty.
    GetMargins(w, h, mMarginX, mMarginY);
    mDrawHeight = h - 2.0f * mMarginY;
    mDrawWidth = w - 2.0f * mMarginX;
    mDirty = true;
}

void ISampleViewer::InitFromXML(const Node* inNode, const Node* inStyleNode, DeclarativeUI::SShared& ioShared)
{
    SmartComponent::InitFromXML(inNode, inStyleNode, ioShared);
    mCurveColour = GetColourAttribute("curve-color", inNode, inStyleNode, juce::Colour(0xffffffffu), ioShared);
    // Left out, the hover and disabled colours keep the unset value, and GetCurrentCurveColour
    // then passes over them.
    mHoverCurveColour =
        GetColourAttribute("hover-curve-color", inNode, inStyleNode, juce::Colour(kViewerUnsetColour), ioShared);
    mDisabledCurveColour =
        GetColourAttribute("disable-curve-color", inNode, inStyleNode, juce::Colour(kViewerUnsetColour), ioShared);
}

void ISampleViewer::GetMargins(float, float, float& outMarginX, float& outMarginY) const
{
    outMarginX = 0.0f;
    outMarginY = 0.0f;
}

// The disabled colour wins over the hover colour. It also applies when the viewer's own visible
// flag is set but it is not showing, for example inside a hidden parent.
juce::Colour ISampleViewer::GetCurrentCurveColour() const
{
    if (!isShowing() && isVisible() && mDisabledCurveColour.getARGB() != kViewerUnsetColour)
        return mDisabledCurveColour;
    if (!isEnabled() && mDisabledCurveColour.getARGB() != kViewerUnsetColour)
        return mDisabledCurveColour;
    if (isMouseOver() && mHoverCurveColour.getARGB() != kViewerUnsetColour)
        return mHoverCurveColour;
    return mCurveColour;
}

float ISampleViewer::ZoomFactor() const
{
    const RenderContext* context = GetRenderContext();
    return context != nullptr ? context->mZoom : 1.0f;
}

void ISampleViewer::PrepareShapes()
{
    if (!mDirty)
        return;
    // Cleared before the work starts, so a change marked while the shapes are being built is kept
    // for the next render.
    mDirty = false;
    // Runs without a sample too: the columns are then emptied and BuildShapes drops the old
    // shapes.
    ComputeSampleColumns(CurrentSample(), mDrawWidth, mZoomStart, mZoomEnd, mColumns);
    BuildShapes();
}

void ISampleViewer::RenderOpenGL()
{
    using namespace juce::gl;
    PrepareShapes();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit per component pixel with the origin at the bottom left, so positive sample values
    // are drawn upwards.
    glOrtho(0.0, static_cast<double>(getWidth()), 0.0, static_cast<double>(getHeight()), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    BeforeDraw();
    DrawShapes();
    AfterDraw();
}

namespace
{
// Both viewers: the required "memory-index", the memory that has it (if any) and "listen-slot".
template <typename Viewer>
std::unique_ptr<DeclarativeUI::SmartComponent> CreateSampleViewer(DeclarativeUI::WidgetRequest& ioRequest)
{
    DeclarativeUI::SShared& shared = ioRequest.mBuilder.GetShared();
    // Called only to check that the attribute is there; the value is unused, since the memory is
    // looked up from the node below.
    XMLUtils::GetRequiredIntAttribute("memory-index", &ioRequest.mNode, shared.GetStyleNode(&ioRequest.mNode),
                                      shared.mDoubleConstants, ioRequest.mTitle, INT32_MAX);
    // No memory, or one of another type, gives null. The viewer is still created and simply has no
    // sample to draw.
    auto* memory = dynamic_cast<MultiSampleMemory*>(ioRequest.mBuilder.FindSampleMemory(ioRequest.mNode));
    return std::make_unique<Viewer>(ioRequest.mTitle, memory,
                                    MultiSampleMemory::GetListenSlotAttribute(ioRequest.mNode, shared));
}
} // namespace

std::unique_ptr<DeclarativeUI::SmartComponent> SampleViewer::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    return CreateSampleViewer<SampleViewer>(ioRequest);
}

// Leaves 5 percent of the height free above and below: a height of 200 gives margins of 10 and a
// drawing height of 180.
void SampleViewer::GetMargins(float, float inHeight, float& outMarginX, float& outMarginY) const
{
    outMarginX = 0.0f;
    outMarginY = 0.05f * inHeight;
}

void SampleViewer::BuildShapes()
{
    BuildWaveformOutlines(mColumns, mMarginX, static_cast<float>(getHeight()), mDrawHeight, ZoomFactor(), mPolygons);
}

void SampleViewer::DrawShapes()
{
    const juce::Colour colour = GetCurrentCurveColour();
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    for (const auto& polygon : mPolygons)
    {
        if (polygon.empty())
            continue;
        // The clipping call takes a flat list of alternating x and y values, so the points are
        // unpacked first.
        VertexArray vertices;
        vertices.reserve(polygon.size() * 2);
        for (const auto& point : polygon)
        {
            vertices.push_back(point.x);
            vertices.push_back(point.y);
        }
        // The rectangle covers the whole component and the polygon acts as a mask, so a concave
        // waveform outline needs no triangulation. Each channel is masked and filled on its own.
        DrawClippedToPolygon(vertices, [&] { FillRectangleGL(area, colour); });
    }
}

std::unique_ptr<DeclarativeUI::SmartComponent> DiscreteSampleViewer::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    return CreateSampleViewer<DiscreteSampleViewer>(ioRequest);
}

void DiscreteSampleViewer::InitFromXML(const Node* inNode, const Node* inStyleNode, DeclarativeUI::SShared& ioShared)
{
    ISampleViewer::InitFromXML(inNode, inStyleNode, ioShared);
    const ExpressionVariables constants(ioShared.mDoubleConstants);
    const float largest = std::numeric_limits<float>::max();
    mBarWidth = XMLUtils::GetFloatAttributeWithVariables("bar-width", inNode, inStyleNode, 6.0f, constants, largest);
    mBarPadding =
        XMLUtils::GetFloatAttributeWithVariables("bar-padding", inNode, inStyleNode, 4.0f, constants, largest);
}

void DiscreteSampleViewer::LayoutChildren()
{
    ISampleViewer::LayoutChildren();
    const float z = ZoomFactor();
    // The outline depends on the zoom and the corner size but not on the sample, so it is made
    // once per layout. The base call has already marked the shapes dirty, so the bars are rebuilt
    // with it.
    mBarOutline = BuildBarOutline(z * mBarWidth, GetCurrentDrawable().GetCornerSize() * z);
}

void DiscreteSampleViewer::BuildShapes()
{
    BarGeometry bars = BuildBars(mColumns, mBarOutline, mMarginX, static_cast<float>(getHeight()), mDrawHeight,
                                 ZoomFactor(), mBarWidth, mBarPadding);
    mBarCount = bars.mBarCount;
    mBarVertices = std::move(bars.mTriangles);
}

// Fills the whole component; it is meant to run inside the clip set by DrawShapes, where only the
// bars let the colour through.
void DiscreteSampleViewer::FillBars()
{
    FillRectangleGL({0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight())},
                    GetCurrentCurveColour());
}

void DiscreteSampleViewer::DrawShapes()
{
    // Has to come before the address of the first vertex is taken below.
    if (mBarVertices.empty())
        return;
    // The points are handed over in place, with the size of a point as the stride, and all bars
    // are masked together and coloured by one fill.
    DrawClippedToShape(&mBarVertices[0].x, static_cast<int32_t>(mBarVertices.size()),
                       static_cast<int32_t>(sizeof(juce::Point<float>)), [this] { FillBars(); }, juce::gl::GL_TRIANGLES);
}

// Makes both viewers available to the UI builder under their tag names; the result tells whether
// the batch was accepted.
bool RegisterSampleViewerCreators()
{
    DeclarativeUI::RegistrationBatch batch;
    batch.Widget({"sampleviewer", {}, 0, &SampleViewer::Create});
    batch.Widget({"discretesampleviewer", {}, 0, &DiscreteSampleViewer::Create});
    return batch.Accepted();
}
} // namespace Talvesk::JuceTalveskLib::Widgets
