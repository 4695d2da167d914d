#pragma once
// A piano keyboard drawn with rectangles that picks notes: an active zone (first to last note),
// a root note and two fade widths at the zone's ends, every one a parameter edited with the
// mouse. Keys inside the zone are painted in "active" colours; black keys, which overlap the
// white ones, keep the clip of their own side (KeyClipRegion). With "is-real-kbd" the widget is
// a playable keyboard instead, one note-pressed parameter per displayed key.
// Message thread only.
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

namespace Widgets
{
struct KeyboardSelectorAttributes
{
    uint8_t mNbKeys = 0;
    uint8_t mFirstKey = 0;
    float mBlackHeight = 0.5f;
    float mBlackWidth = 0.7f;
    uint32_t mBlackInset = 1;
    bool mFillBlackNotes = true;
    bool mBlackActiveContour = true;
    juce::Colour mWhiteInactive, mWhiteActive, mBlackInactive, mBlackActive;
    juce::Colour mWhitePressedActive, mWhitePressedInactive, mBlackPressedActive,
        mBlackPressedInactive;
    juce::Colour mRootInactive, mRootActive;
    juce::Colour mCBorder{0u};
    juce::Colour mFading{0x00FFFFFFu};
    juce::Colour mFadingBar{0x00FFFFFFu};
    bool mIsRealKeyboard = false;
    bool mHideWhenAllRangeAvailable = false;
    bool mMouseInteraction = true;
    bool mConstantSpacedNotes = false;
};

// A note is white when its pitch class is 0, 2, 4, 5, 7, 9 or 11.
bool IsWhiteNote(int32_t inNote);
// White notes among [inFirst, inFirst + inCount).
int32_t WhiteKeyCount(int32_t inFirst, int32_t inCount);

// The region excluded from the clip while one side of the keyboard is painted: the rectangles
// of the keys not on that side, less the black keys that are. With inInside the selected side
// is [inLow, inHigh]; a zone whose low note is above its high note clips nothing.
juce::RectangleList<int> KeyClipRegion(const std::vector<juce::Rectangle<int>>& inKeys,
                                       int32_t inFirst, int32_t inLast, int32_t inLow,
                                       int32_t inHigh, bool inInside);

class KeyboardSelector : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::IViewControlledWithParamList
{
public:
    enum Role : size_t
    {
        kFirstNote = 0,
        kLastNote,
        kRootNote,
        kLowFading,
        kHighFading,
        kNotePressed,
        kRoleCount
    };
    enum Mode : int32_t
    {
        kEditFirst = 0,
        kEditLast = 1,
        kEditRoot = 2,
        kEditLowFade = 3,
        kEditHighFade = 4,
        kMoveZone = 7
    };

    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);
    // The attribute record of an element; throws CException as the element's checks say.
    static KeyboardSelectorAttributes ReadAttributes(const rapidxml::xml_node<char>& inNode,
                                                     const std::string& inName,
                                                     DeclarativeUI::SShared& ioShared);

    KeyboardSelector(const std::string& inName,
                     DeclarativeUI::IParameterControllerGenerator* inGenerator,
                     const std::vector<int32_t>& inIds, const std::vector<std::string>& inTitles,
                     const KeyboardSelectorAttributes& inAttributes);
    ~KeyboardSelector() override;

    void Draw(juce::Graphics& ioGraphics) override;
    void LayoutChildren() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void mouseMove(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void UpdateViewFromModel(int32_t inParamId) override;

    virtual void LayoutKeys();
    virtual void UpdateRootMarker();
    virtual void DrawWhiteKeys(juce::Graphics& ioGraphics);
    virtual void DrawBlackKeys(juce::Graphics& ioGraphics);
    virtual void DrawRootMarker(juce::Graphics& ioGraphics);
    virtual void DrawFades(juce::Graphics& ioGraphics);

    // The zone setter of the slots: arguments modulo 256, 128 and above mapped to an empty side.
    void SetActiveZone(int32_t inLow, int32_t inHigh);
    int32_t NoteAtX(int32_t inX) const;

    // Reads of the state.
    int32_t GetZoneLow() const { return mZoneLow; }
    int32_t GetZoneHigh() const { return mZoneHigh; }
    int32_t GetFadeLow() const { return mFadeLow; }
    int32_t GetFadeHigh() const { return mFadeHigh; }
    int32_t GetRootNote() const { return mRootNote; }
    int32_t GetMode() const { return mMode; }
    bool IsPressed(int32_t inNote) const
    {
        return inNote >= 0 && inNote < 128 && mPressed.test(static_cast<size_t>(inNote));
    }
    const juce::Rectangle<int>& GetKeyRect(int32_t inNote) const
    {
        return mKeys[static_cast<size_t>(inNote)];
    }
    const juce::Rectangle<int>& GetRootMarker() const { return mRootMarker; }
    const KeyboardSelectorAttributes& GetSelectorAttributes() const { return mAttributes; }
    float GetFadeBandRatio() const { return mFadeBandRatio; }

private:
    int32_t RoleId(Role inRole) const { return mIds[inRole]; }
    bool IsBound(Role inRole) const { return mIds[inRole] != -1; }
    float RoleValue(Role inRole) const;
    int32_t RoleNote(Role inRole, int32_t inUnbound) const;
    void WriteRoleValue(Role inRole, float inValue, bool inNotify);
    void WriteRole(Role inRole, int32_t inNote, bool inDragging);
    void HandleZoneMouse(const juce::MouseEvent& inEvent, bool inDragging);
    void PressRealKey(int32_t inNote);
    int32_t LastKey() const { return mAttributes.mFirstKey + mAttributes.mNbKeys - 1; }
    bool IsDisplayed(int32_t inNote) const
    {
        return inNote >= mAttributes.mFirstKey && inNote <= LastKey();
    }
    bool Inside(int32_t inNote) const { return mZoneLow <= inNote && inNote <= mZoneHigh; }
    float KeyAreaHeight() const;
    void DrawBlackKey(juce::Graphics& ioGraphics, int32_t inNote, bool inInside);
    void DrawContour(juce::Graphics& ioGraphics, int32_t inNote, bool inInside, bool inTowardNext);
    void SetColourFromText(juce::Colour& outColour, const std::string& inText);

    KeyboardSelectorAttributes mAttributes;
    int32_t mZoneLow = 0;
    int32_t mZoneHigh = 127;
    int32_t mFadeLow = 0;
    int32_t mFadeHigh = 127;
    int32_t mRootNote = 255;
    int32_t mWhiteKeyCount = 0;
    int32_t mMode = 0;
    bool mZoneMoveActive = false;
    int32_t mZoneMoveAnchor = 0;
    float mFadeBandRatio = 0.0f;
    std::bitset<128> mPressed;
    int32_t mPressedRealKey = 255;
    std::vector<juce::Rectangle<int>> mKeys;
    juce::Rectangle<int> mRootMarker;
    int32_t mGuardId = -1;
    DeclarativeUI::Signal<void(int, int)> mActiveZoneDragged;
    DeclarativeUI::Signal<void(int)> mRootNoteDragged;
};

// Registers "keyboardselector" with the widget factory; false when it was refused (logged).
bool RegisterKeyboardSelectorWidget();
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
