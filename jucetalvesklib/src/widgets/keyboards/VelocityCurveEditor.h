#pragma once
// The older velocity curve editor and the browsable editor around it. The curve is a polyline
// through points from the left edge (velocity 0) to the right edge (127); clicking adds a point,
// right-clicking removes one, dragging moves one (never past its neighbours). Every point's x and
// y and the point count are parameters, written at every edit. The browsable editor adds a menu
// of stored curves (VelocityCurveFiles) that loads a curve into the editor.
// Message thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/keyboards/VelocityCurveFiles.h"

namespace Talvesk::JuceTalveskLib
{
class Button;
namespace DeclarativeUI
{
struct WidgetRequest;
}

namespace Widgets
{
class DeprecatedVelocityCurveEditor : public DeclarativeUI::SmartComponent,
                                      public DeclarativeUI::IViewControlled
{
public:
    // 128 feedback parameters, the point count, then x and y of each point.
    static constexpr size_t kFeedbackCount = 128;
    static constexpr size_t kFirstPointParam = kFeedbackCount + 1;

    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    // Throws CException with fewer than 129 parameters or an odd number of point parameters.
    DeprecatedVelocityCurveEditor(const std::string& inName,
                                  DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                  const std::vector<int32_t>& inIds, bool inFirstXFixed,
                                  bool inLastXFixed);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;

    // a, b normalised from the top-left corner.
    void AddPoint(float inA, float inB);
    void ResetPoints();
    // Replaces the curve by stored points (x right, y up); clears the modified flag.
    void LoadCurve(const CurvePoints& inPoints);
    // Each point as (x, y) in 0..1, y up.
    CurvePoints GetNormalizedPoints() const;
    void WriteCurveToParameters();

    size_t GetPointCount() const { return mPoints.size(); }
    size_t GetMaxPointCount() const { return mMaxPoints; }
    bool IsModified() const { return mModified; }
    int32_t PointSize() const;

private:
    void ConstrainPoint(size_t inIndex, int32_t inX, int32_t inY);
    void ConstrainAll();
    int32_t PointAt(juce::Point<int> inPosition) const;

    std::vector<int32_t> mIds;
    size_t mMaxPoints = 0;
    bool mFirstXFixed = false;
    bool mLastXFixed = false;
    bool mModified = true;
    int32_t mInitialHeight = 1;
    int32_t mPointSizeAtLoad = 40;
    // Top-left corners of the points, ordered by x.
    std::vector<juce::Point<int>> mPoints;
    int32_t mDragged = -1;
    juce::Point<int> mDragStart;
};

class BrowsableVelocityEditor : public DeclarativeUI::SmartComponent,
                                public DeclarativeUI::ISmartComponentListener
{
public:
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    BrowsableVelocityEditor(const std::string& inName, VelocityCurveFiles inFiles);
    ~BrowsableVelocityEditor() override;

    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;

    // Opens the curves menu; a chosen curve is loaded.
    void OpenMenu();
    bool LoadProfile(size_t inIndex);
    // Saves the editor's curve as a user curve; false with outError for a refused name.
    bool SaveCurrentCurve(const std::string& inName, std::string& outError);

    const std::string& GetCurrentName() const { return mCurrentName; }
    int32_t GetCurrentIndex() const { return mCurrentIndex; }
    DeprecatedVelocityCurveEditor* GetEditor() const { return mEditor; }

private:
    VelocityCurveFiles mFiles;
    std::vector<VelocityCurveEntry> mCurves;
    DeprecatedVelocityCurveEditor* mEditor = nullptr;
    Button* mListButton = nullptr;
    std::string mCurrentName;
    int32_t mCurrentIndex = -1;
};
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
