#pragma once
// A two-parameter pad drawn from a film strip whose frames form a square grid, one frame per
// cell of the X/Y value plane. A drag moves both values relative to their values at the press,
// so a pointer brought back to the press point restores them exactly; "rotate" turns the plane
// by 45 degrees (a diamond-shaped pad).
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "basictools/math/mapping/ValueMapping.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/curves/DraggablePoint.h"

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::Widgets
{
namespace UI = DeclarativeUI;

struct SJoystickAttribute
{
    std::string mImagePath;
    int32_t mFrameCount = 0;
    // Both axes' mapping when the element gives one, in place of the parameters' own.
    std::optional<MappingTools::ValueMapping> mMapping;
    int32_t mPrecision = -1;
    bool mRotate = false;
};

class Joystick : public UI::SmartComponent, public UI::IViewControlled
{
public:
    // Pixels of pointer travel for the full range: plain and fine (right button or Ctrl).
    static constexpr float kCoarseRange = 250.0f;
    static constexpr float kFineRange = 4000.0f;

    Joystick(const std::string& inName, const SJoystickAttribute& inAttributes,
             UI::IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inIds);
    ~Joystick() override = default;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);
    static SJoystickAttribute GetJoystickAttribute(const Node* inNode, UI::SShared& ioShared);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void mouseDoubleClick(const juce::MouseEvent& inEvent) override;
    void Draw(juce::Graphics& ioGraphics) override;
    // The pointer offset in pixels (right and down positive) along the value axes.
    virtual void TransformDragOffset(float& ioDx, float& ioDy) const;

    void UpdateViewFromModel(int32_t inParamId) override;
    // Axis 0 gives X, 1 gives Y, anything else 0.
    std::string GetValueText(int32_t inAxis);
    void GetParamDisplayInfos(std::vector<UI::ParamDisplayInfo>& outInfos) override;
    const UI::AttributesTable& GetAttributes() const override;

    // The 1-based frame of the grid cell of (inX, inY).
    int32_t ComputeFrameIndex(float inX, float inY) const;
    int32_t GetFrameIndex() const { return mFrameIndex; }
    int32_t GetFrameCount() const { return mFrameCount; }
    const MappingTools::ValueMapping& GetMapping(size_t inAxis) const
    {
        return inAxis == 0 ? mMappingX : mMappingY;
    }
    void SetFrameCount(int32_t inCount);
    bool GetRotate() const { return mRotate; }
    void SetRotate(bool inRotate);
    // The frame of the strip at the current index; invalid without one.
    juce::Image GetCurrentFrame() const;
    void SizeFromImage();

private:
    bool IsIgnoringMouse() const;
    // A learn mode shows its mark on the pad: presses, drags and double clicks are its own.
    bool IsAssigning();
    float ValueOf(size_t inAxis) const;

    int32_t mFrameCount = 0;
    float mPressX = 0.5f;
    float mPressY = 0.5f;
    int32_t mFrameIndex = 1;
    std::vector<int32_t> mIds;
    MappingTools::ValueMapping mMappingX;
    MappingTools::ValueMapping mMappingY;
    bool mRotate = false;
    bool mEditOpen = false;

    friend struct JoystickRowList;
};

// A path of up to N points in a square pad along which the engine moves a position. Each point
// has an X and a Y parameter (Y grows upwards) and optional rates; proxy parameters mirror the
// point being edited so that ordinary knobs can edit it. The engine's position shows as a dot on
// the current segment.
class JoystickPath : public DraggablePoint::Owner, public UI::SmartComponent, public UI::IViewControlled
{
public:
    // Roles, in the order their names are matched against parameter names.
    enum Role : size_t
    {
        kX = 0,
        kY,
        kRateSynced,
        kRateUnSynced,
        kLastActive,
        kFeedbackNext,
        kFeedbackPosition,
        kEditedPoint,
        kEditedX,
        kEditedY,
        kEditedRateSynced,
        kEditedRateUnSynced,
        kRoleCount
    };
    static constexpr float kSnapDistance = 0.05f;
    static constexpr int32_t kRandomMax = 32767;

    // The role table (4N + 8 ids, -1 where unbound) of parameters named inNames: the first role
    // name found in a parameter's name wins; a per-point role fills its block with consecutive
    // ids. Throws CException without every X and Y or without both feedback roles.
    static std::vector<int32_t> BuildRoleTable(const std::vector<std::string>& inNames,
                                               const std::vector<int32_t>& inIds, int inPoints);

    // Throws CException for fewer than 2 points: indexes are written as k / (N - 1).
    JoystickPath(const std::string& inName, UI::IParameterControllerGenerator* inGenerator,
                 const std::vector<int32_t>& inIds, int inPoints, int inMinPoints);
    ~JoystickPath() override;

    static std::unique_ptr<UI::SmartComponent> Create(UI::WidgetRequest& ioRequest);

    void UpdateViewFromModel(int32_t inParamId) override;
    void LayoutChildren() override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void OnPointDragged(DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                        const juce::MouseEvent& inEvent) override;
    void OnPointPressed(DraggablePoint& ioPoint, int inIndex, juce::Point<int> inPosition,
                        const juce::MouseEvent& inEvent) override;
    void OnPointDoubleClicked(DraggablePoint& ioPoint, int inIndex, const juce::MouseEvent& inEvent) override;

    virtual void ClampToUnitSquare(float& ioX, float& ioY) const;
    virtual int GetPointSize() const;

    void ResetPath();
    void GenerateRandomPath();
    // The widget's own generator: never the process-wide one.
    void SeedRandom(uint32_t inSeed) { mRandom.seed(inSeed); }

    int GetLastActive() const { return mLastActive; }
    int GetEditedPoint() const { return mEditedPoint; }
    int GetPointCount() const { return mPointCount; }
    DraggablePoint& GetPoint(size_t inIndex) const { return *mPoints.at(inIndex); }
    int32_t RoleId(Role inRole, int inPoint = 0) const;

private:
    void PlacePoint(size_t inIndex, float inX, float inY);
    juce::Point<float> ToValues(juce::Point<int> inCentre) const;
    void RemoveLastPoint();
    UI::IParameterController* Controller(int32_t inId) const;
    float Value(int32_t inId) const;
    int Discrete(int32_t inId) const;
    void Write(int32_t inId, float inValue, bool inNotify);
    float IndexValue(int inIndex) const;
    int32_t NextDraw();

    int mPointCount = 0;
    int mMinPoints = 1;
    std::vector<int32_t> mRoles;
    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    int mLastActive = 0;
    int mEditedPoint = 0;
    int mFeedbackNext = 0;
    float mFeedbackPosition = 0.0f;
    float mZoom = 1.0f;
    juce::Colour mSegmentColour{0xff358abe};
    std::mt19937 mRandom;
};

// Register "joystick" and "joystick-path" with the widget factory; false when it was refused
// (logged).
bool RegisterJoystickWidget();
bool RegisterJoystickPathWidget();
} // namespace Talvesk::JuceTalveskLib::Widgets
