#pragma once
// Views of the sample a multi-sample memory holds for one slot: the visible window reduced to
// one minimum and one maximum per pixel column, drawn through OpenGL as a filled outline
// (SampleViewer) or a row of rounded bars (DiscreteSampleViewer). They read no file.
//
// The columns and shapes are rebuilt lazily on the render thread, from the record the memory
// published on the message thread; the editor renders while holding the message thread.
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/widgets/MultiSampleMemory.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
} // namespace DeclarativeUI

namespace Widgets
{
struct SampleColumn
{
    float mX = 0.0f;
    float mMin = 0.0f;
    float mMax = 0.0f;
};
using SampleColumns = std::array<std::vector<SampleColumn>, 2>;

// One column per pixel of inDrawWidth over the window [inStart, inEnd] of the record: channel 0,
// and channel 1 only for a stereo record. Below one frame per column the value at the column's
// fractional position is interpolated from the four frames around it (frames outside the sample
// count as 0).
void ComputeSampleColumns(const SampleRecord* inRecord, float inDrawWidth, double inStart, double inEnd,
                          SampleColumns& outColumns);

// Per channel, the outline of the filled waveform: 2 x n points, the tops left to right, then the
// bottoms right to left, kept at least 4 x inZoom pixels below the tops.
void BuildWaveformOutlines(const SampleColumns& inColumns, float inMarginX, float inHeight, float inDrawHeight,
                           float inZoom, std::array<std::vector<juce::Point<float>>, 2>& outPolygons);

// The outline of one bar of width inWidth centred vertically on 0, with corners of radius
// min(inWidth / 2 - 2^-23, inCornerRadius), each a quarter circle of ceil(r / 2) + 1 segments.
std::vector<juce::Point<float>> BuildBarOutline(float inWidth, float inCornerRadius);

struct BarGeometry
{
    int32_t mBarCount = 0;
    // Triangles (three points each) of every bar.
    std::vector<juce::Point<float>> mTriangles;
};
BarGeometry BuildBars(const SampleColumns& inColumns, const std::vector<juce::Point<float>>& inOutline,
                      float inMarginX, float inHeight, float inDrawHeight, float inZoom, float inBarWidth,
                      float inBarPadding);

class ISampleViewer : public DeclarativeUI::SmartComponent, public MultiSampleMemory::Listener
{
public:
    ISampleViewer(const std::string& inName, MultiSampleMemory* inMemory, int32_t inListenSlot);
    ~ISampleViewer() override;

    bool NeedsOpenGLRendering() const override { return true; }
    void UpdateAfterChildrenLoading() override;
    void RenderOpenGL() override;
    void LayoutChildren() override;
    void InitFromXML(const Node* inNode, const Node* inStyleNode, DeclarativeUI::SShared& ioShared) override;
    void OnSampleMemoryChanged(int32_t inSlot) override;
    void OnSampleMemoryDeleted() override;

    virtual void BuildShapes() = 0;
    virtual void DrawShapes() = 0;
    virtual void BeforeDraw() {}
    virtual void AfterDraw() {}
    virtual void GetMargins(float inWidth, float inHeight, float& outMarginX, float& outMarginY) const;

    // The colour drawn now: disabled, hovered or normal.
    juce::Colour GetCurrentCurveColour() const;
    const SampleColumns& GetColumns() const { return mColumns; }
    bool IsDirty() const { return mDirty; }
    double GetZoomStart() const { return mZoomStart; }
    double GetZoomEnd() const { return mZoomEnd; }
    // Recomputes the columns and shapes when dirty (the render operation's first step).
    void PrepareShapes();

protected:
    float ZoomFactor() const;
    const SampleRecord* CurrentSample() const;

    MultiSampleMemory* mMemory = nullptr;
    float mMarginX = 0.0f;
    float mMarginY = 0.0f;
    float mDrawHeight = 0.0f;
    float mDrawWidth = 0.0f;
    SampleColumns mColumns;
    juce::Colour mCurveColour{0xffffffffu};
    juce::Colour mHoverCurveColour{0x00ffffffu};
    juce::Colour mDisabledCurveColour{0x00ffffffu};
    bool mDirty = false;
    double mZoomStart = 0.0;
    double mZoomEnd = 1.0;
    DeclarativeUI::Signal<void(double, double)> mZoomChanged;
    DeclarativeUI::Signal<void(double)> mLengthChanged;
    DeclarativeUI::Signal<void(int)> mSampleLength;
    DeclarativeUI::Signal<void(double, double)> mSampleLengthAndSR;

private:
    void Announce();
};

class SampleViewer : public ISampleViewer
{
public:
    using ISampleViewer::ISampleViewer;
    // "sampleviewer".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void BuildShapes() override;
    void DrawShapes() override;
    void GetMargins(float inWidth, float inHeight, float& outMarginX, float& outMarginY) const override;

    const std::array<std::vector<juce::Point<float>>, 2>& GetPolygons() const { return mPolygons; }

private:
    std::array<std::vector<juce::Point<float>>, 2> mPolygons;
};

class DiscreteSampleViewer : public ISampleViewer
{
public:
    using ISampleViewer::ISampleViewer;
    // "discretesampleviewer".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    void LayoutChildren() override;
    void InitFromXML(const Node* inNode, const Node* inStyleNode, DeclarativeUI::SShared& ioShared) override;
    void BuildShapes() override;
    void DrawShapes() override;
    virtual void FillBars();

    int32_t GetBarCount() const { return mBarCount; }
    float GetBarWidth() const { return mBarWidth; }
    float GetBarPadding() const { return mBarPadding; }

private:
    std::vector<juce::Point<float>> mBarVertices;
    std::vector<juce::Point<float>> mBarOutline;
    int32_t mBarCount = 0;
    float mBarWidth = 6.0f;
    float mBarPadding = 4.0f;
};

bool RegisterSampleViewerCreators();
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
