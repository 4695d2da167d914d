#pragma once
// The older velocity curve editor and the browsable editor around it. The curve is a polyline
// through points from the left edge (velocity 0) to the right edge (127); clicking adds a point,
// right-clicking removes one, dragging moves one (never past its neighbours). Every point's x and
// y and the point count are parameters, written at every edit. 128 feedback parameters light
// short lines at the velocities played, which fade out over 20 ticks of a 60 ms timer. The
// browsable editor adds a menu of stored curves (VelocityCurveFiles) that loads a curve into
// the editor, deletes a user curve, or saves the editor's curve under a new name.
// Message thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/keyboards/VelocityCurveFiles.h"
#include "jucetalvesklib/src/widgets/keyboards/VelocityCurveMenu.h"

namespace Talvesk::JuceTalveskLib
{
class Button;
namespace DeclarativeUI
{
struct WidgetRequest;
}
namespace Dialogs
{
class OkCancelDialog;
class TalveskDialog;
} // namespace Dialogs

namespace Widgets
{
class DeprecatedVelocityCurveEditor : public DeclarativeUI::SmartComponent,
                                      public DeclarativeUI::IViewControlled,
                                      private juce::Timer
{
public:
    // 128 feedback parameters, the point count, then x and y of each point.
    static constexpr size_t kFeedbackCount = 128;
    static constexpr size_t kFirstPointParam = kFeedbackCount + 1;
    // A played velocity's line fades out over this many timer ticks.
    static constexpr int32_t kFadeTicks = 20;
    static constexpr int kFadeIntervalMs = 60;

    // A line from the curve down to the bottom edge at a played velocity.
    struct FeedbackLine
    {
        int32_t mX = 0;
        int32_t mY = 0;
        juce::uint8 mAlpha = 0;
    };

    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    // Throws CException with fewer than 129 parameters or an odd number of point parameters.
    DeprecatedVelocityCurveEditor(const std::string& inName,
                                  DeclarativeUI::IParameterControllerGenerator* inGenerator,
                                  const std::vector<int32_t>& inIds, bool inFirstXFixed,
                                  bool inLastXFixed, int32_t inGapSize = 0);
    ~DeprecatedVelocityCurveEditor() override;

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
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

    // One fade step of every visible feedback line (the timer's tick).
    void FadeFeedback();
    int32_t GetFadeCounter(size_t inSlot) const { return mFadeCounters.at(inSlot); }
    bool IsFading() const { return isTimerRunning(); }
    std::vector<FeedbackLine> GetFeedbackLines() const;
    // The drawn line: one polyline through the point centres, or with a gap one separate line
    // per segment, shortened by the gap at both ends.
    juce::Path GetCurvePath() const;

    size_t GetPointCount() const { return mPoints.size(); }
    size_t GetMaxPointCount() const { return mMaxPoints; }
    bool IsModified() const { return mModified; }
    int32_t PointSize() const;

private:
    void timerCallback() override;
    void ConstrainPoint(size_t inIndex, int32_t inX, int32_t inY);
    void ConstrainAll();
    int32_t PointAt(juce::Point<int> inPosition) const;
    std::vector<juce::Point<int>> Centres() const;
    // The points' drawn size: the scaled size raised to an even number.
    int32_t DrawnPointSize() const;

    std::vector<int32_t> mIds;
    size_t mMaxPoints = 0;
    bool mFirstXFixed = false;
    bool mLastXFixed = false;
    int32_t mGapSize = 0;
    bool mModified = true;
    int32_t mInitialHeight = 1;
    int32_t mPointSizeAtLoad = 40;
    juce::Rectangle<int> mSavedBounds;
    std::array<int32_t, kFeedbackCount> mFadeCounters{};
    std::array<float, kFeedbackCount> mFeedbackValues{};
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

    BrowsableVelocityEditor(const std::string& inName, VelocityCurveFiles inFiles,
                            juce::Colour inBrowserTextColour = juce::Colour(0u),
                            juce::Colour inBrowserHoverColour = juce::Colour(0u));
    ~BrowsableVelocityEditor() override;

    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;

    // Opens the curves menu: a chosen curve is loaded, a user curve whose delete icon was
    // pressed is deleted and the menu shown again, "Save As" opens the save dialog.
    void OpenMenu();
    bool LoadProfile(size_t inIndex);
    // Saves the editor's curve as a user curve; false with outError for a refused name.
    bool SaveCurrentCurve(const std::string& inName, std::string& outError);
    // The OK/Cancel dialog asking for the name, starting with the current curve's name.
    void OpenSaveDialog();
    // The dialog's OK action: saves under the typed name; a refusal shows in the dialog.
    bool SaveVelocityCurveFile(Dialogs::TalveskDialog* inDialog);

    const std::string& GetCurrentName() const { return mCurrentName; }
    int32_t GetCurrentIndex() const { return mCurrentIndex; }
    DeprecatedVelocityCurveEditor* GetEditor() const { return mEditor; }
    Dialogs::OkCancelDialog* GetSaveDialog() const { return mSaveDialog.get(); }
    // How the menu's rows look at the widget's current height.
    VelocityMenuStyle GetMenuStyle() const;

private:
    void ShowCurveMenu();
    void OnMenuChoice(int32_t inChoice);

    VelocityCurveFiles mFiles;
    std::vector<VelocityCurveEntry> mCurves;
    DeprecatedVelocityCurveEditor* mEditor = nullptr;
    Button* mListButton = nullptr;
    std::string mCurrentName;
    int32_t mCurrentIndex = -1;
    juce::Colour mBrowserTextColour;
    juce::Colour mBrowserHoverColour;
    // 52 pixels at the height the children were loaded with.
    double mItemHeightRatio = 1.0;
    std::shared_ptr<bool> mDeleteRequested = std::make_shared<bool>(false);
    std::unique_ptr<Dialogs::OkCancelDialog> mSaveDialog;
};

// Registers "browsablevelocityeditor" with the widget factory; false when it was refused (logged).
bool RegisterBrowsableVelocityEditorWidget();
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
