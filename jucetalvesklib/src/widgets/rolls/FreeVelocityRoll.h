#pragma once
// A strip under a free piano roll that shows each note's velocity as a lollipop (a line at a
// height given by the velocity, with an optional circle at the note's start) and lets the user
// select notes and drag their velocities. It finds its roll by name once the whole GUI is built;
// an unknown name leaves it blank but working.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/widgets/rolls/FreePianoRoll.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
template <size_t N> class FreeVelocityRoll;

template <>
class FreeVelocityRoll<1024> : public DeclarativeUI::SmartComponent,
                               public DeclarativeUI::IViewControlledWithParamList,
                               public FreePianoRollListener<1024>
{
public:
    using Notes = FreeNoteList<1024>;

    enum Role : size_t
    {
        kIsRunning = 0,
        kCurrentPosition = 1,
        kTrackLength = 2,
        kRoleCount = 3,
    };

    struct Settings
    {
        juce::Colour mBgDark{0xff4c4c4c};
        juce::Colour mInactive{0xff404040};
        juce::Colour mLines{0xff404040};
        juce::Colour mNotes{0xff202020};
        juce::Colour mHoveredNote{0xffffffff};
        juce::Colour mEditedNote{0xffffffff};
        juce::Colour mTrackLength{0xffffffff};
        juce::Colour mPlaybackLine{0xffff4040};
        bool mDrawCircle = true;
        bool mPrettyAlpha = false;
        juce::Colour mPrettyAlphaColour{0xffffffff};
        juce::Colour mSelectedPrettyAlphaColour{0xffffffff};
        float mPrettyAlphaAmount = 0.1f;
        float mNotesHeight = 20.0f;
    };

    // The lasso in beats (x, width) and fractions of the height (y, height).
    struct Lasso
    {
        float mX = 0.0f;
        float mY = 0.0f;
        float mWidth = 0.0f;
        float mHeight = 0.0f;
    };

    // Throws CException for a maximum length below 1.
    FreeVelocityRoll(const std::string& inName, int32_t inMaxLength, std::string inRollName,
                     DeclarativeUI::IParameterControllerGenerator* inGenerator, const std::vector<int32_t>& inIds,
                     const std::vector<std::string>& inTitles);
    ~FreeVelocityRoll() override;

    // "freevelocityroll".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);
    void ReadSettings(const Node* inNode, const Node* inStyle, DeclarativeUI::SShared& ioShared);

    void mouseMove(const juce::MouseEvent& inEvent) override;
    void mouseExit(const juce::MouseEvent& inEvent) override;
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseDrag(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void Draw(juce::Graphics& ioGraphics) override;
    void LayoutChildren() override;
    virtual juce::Colour GetColourForVelocity(float inVelocity) const;
    void UpdateViewFromModel(int32_t inParamId) override;
    void OnNotesChanged(const Notes& inNotes) override;
    void OnRangeChanged(FreeRange inRange) override;

    using DeclarativeUI::IViewControlled::CreateSignal;
    using DeclarativeUI::IViewControlled::CreateSlot;
    using DeclarativeUI::SmartComponent::CreateSignal;
    using DeclarativeUI::SmartComponent::CreateSlot;

    // The note under a pixel: the nearest selected one starting left of it, else the nearest
    // unselected one; -1 when none.
    int32_t HitTestVelocityBar(float inX, float inY) const;
    void LassoSelectVelocity(const Lasso& inLasso);

    const Settings& GetSettings() const { return mSettings; }
    Settings& GetSettings() { return mSettings; }
    const std::string& GetRollName() const { return mRollName; }
    const Notes& GetNotes() const { return mNotes; }
    const Notes& GetEditCopy() const { return mEdit; }
    bool IsEditing() const { return mEditing; }
    bool IsLassoing() const { return mLassoOn; }
    FreeRange GetRange() const { return mRange; }
    const FreeRollTransport& GetTransport() const { return mTransport; }

private:
    float PixelsPerBeat() const;
    void DrawVelocityNote(juce::Graphics& ioGraphics, const FreeNote& inNote, bool inHovered) const;
    void EmitSelectedRange(const Notes& inNotes);
    void CommitToRoll();

    int32_t mMaxLength;
    std::string mRollName;
    Settings mSettings;
    Notes mNotes;
    Notes mEdit;
    bool mEditing = false;
    bool mLassoOn = false;
    Lasso mLasso;
    float mDownBeats = 0.0f;
    float mDownFraction = 0.0f;
    float mDownY = 0.0f;
    FreeRange mRange;
    FreeRollTransport mTransport;
    bool mCursorChanged = false;
    DeclarativeUI::Signal<void(int, int)> mSelectedVelocityRange;
};

} // namespace Talvesk::JuceTalveskLib::Widgets
