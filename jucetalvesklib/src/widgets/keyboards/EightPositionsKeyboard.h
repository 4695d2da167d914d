#pragma once
// A picture keyboard drawn in perspective: a key's picture depends on its own state and on the
// keys just below it (EightPositionKeys.h). White keys may have a lower part with pictures of
// its own. Keys play like the bitmap keyboard: one parameter per key, velocity / 127 on press,
// 0 on release. Message thread only.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonControlled.h"
#include "jucetalvesklib/src/widgets/keyboards/EightPositionKeys.h"
#include "jucetalvesklib/src/widgets/keyboards/IKeyboard.h"
#include "jucetalvesklib/src/widgets/keyboards/Keyboard.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

namespace Widgets
{
class EightPositionsKeyboardKey : public KeyboardKey
{
public:
    // inPaths: the position pictures in position order; they may hold "__SIZE__", resolved at
    // each load. Throws CException for a discrete parameter.
    EightPositionsKeyboardKey(const std::string& inName, int32_t inNote,
                              DeclarativeUI::IParameterControllerGenerator* inGenerator,
                              int32_t inParamId, std::vector<std::string> inPaths);
    void Draw(juce::Graphics& ioGraphics) override;
    // A point counts where the current picture is opaque enough.
    bool hitTest(int inX, int inY) override;

    // Loads the position's picture when the position changes or none is loaded yet.
    void SetPosition(int32_t inPosition);
    int32_t GetPosition() const { return mPosition; }
    // Loads the current position's picture again (the picture size may have changed).
    void ReloadPicture();
    // The position's picture path with the current picture size; empty (logged) outside the
    // list.
    std::string GetKeyPositionImagePath(int32_t inPosition) const;
    const juce::Image* Picture() const;

private:
    int32_t mPosition = 0;
    std::vector<std::string> mPaths;
    juce::Image mPicture;
};

class EightPositionsKeyboard : public DeclarativeUI::SmartComponent,
                               public DeclarativeUI::ISmartComponentListener,
                               public IKeyboard
{
public:
    struct Settings
    {
        std::string mFolder;
        int32_t mFirstParamId = -1;
        int32_t mFirstNote = 0;
        int32_t mKeyCount = 0;
        float mScaleX = 1.0f;
        bool mTransparency = false;
        int32_t mBlackKeyHeight = -1;
    };

    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    // Finds the folder through its "info.txt" and scans it; throws CException (also without keys).
    EightPositionsKeyboard(const std::string& inName, const Settings& inSettings,
                           DeclarativeUI::IParameterControllerGenerator* inGenerator);
    ~EightPositionsKeyboard() override;

    void InitAsynchronouslyAtTheEnd() override;
    void LayoutChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;
    void OnMouseUp(DeclarativeUI::SmartComponent& inComponent,
                   const juce::MouseEvent& inEvent) override;
    void OnMouseDrag(DeclarativeUI::SmartComponent& inComponent,
                     const juce::MouseEvent& inEvent) override;
    void OnToggleStateChanged(DeclarativeUI::SmartComponent& inComponent) override;
    int32_t ComputeVelocity(bool inFirst, bool inSecond, float inY, float inHeight) override;

    EightPositionsKeyboardKey* GetUpperKey(int32_t inNote) const;
    EightPositionsKeyboardKey* GetLowerKey(int32_t inNote) const;
    int32_t GetTotalWidth() const { return mTotalWidth; }

    // Sounds inKeyNum for the press that began on inParentKey, and silences what that press
    // sounds; the press keeps its entry until the mouse is released.
    void NoteOnMouse(int32_t inKeyNum, int32_t inVelocity, int32_t inParentKey);
    void NoteOffMouse(int32_t inParentKey);

private:
    // The note a press sounds now and where the pointer was at the last note change, in the
    // unscaled coordinates of the keys.
    struct PointerNote
    {
        int32_t mNote = 0;
        int32_t mLastX = 0;
        int32_t mLastY = 0;
    };

    void RefreshKey(int32_t inNote);
    // The ratio that a black key's press height is divided by.
    float BlackRatio(const EightPositionsKeyboardKey& inKey);
    void Press(EightPositionsKeyboardKey& inKey, float inValue);

    Settings mSettings;
    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    std::map<int32_t, KeyPositionPictures> mPictures;
    EightPositionState mState;
    std::map<int32_t, std::pair<EightPositionsKeyboardKey*, EightPositionsKeyboardKey*>> mKeys;
    DeclarativeUI::SmartComponent* mContainer = nullptr;
    int32_t mTotalWidth = -1;
    int32_t mContainerHeight = 0;
    float mBlackRatio = 1.0f;
    bool mBlackRatioKnown = false;
    // Pixel sizes of each note's position pictures, by position index.
    std::map<int32_t, std::array<juce::Rectangle<int>, 8>> mSizes;
    std::map<int32_t, PointerNote> mPointers;
};

// Registers "eight-positions-keyboard" with the widget factory; false when it was refused (logged).
bool RegisterEightPositionsKeyboardWidget();
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
