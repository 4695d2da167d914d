#pragma once
// An on-screen piano keyboard drawn from pictures: one picture per key and state (released
// "up", pressed "down"), optionally split into a top and a bottom part, found in a folder of
// the resources whose file names give the note and the key's x:
// key_<up|down>_<note>_bounds_<x>[_<end>][_<top|bottom>].png. Each key is a button bound to a
// parameter of its own: pressing writes velocity / 127 (the top of a key gives the lowest),
// releasing 0, dragging moves the sounding note. Folders are read in byte order of names. Message
// thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/buttons/ButtonControlled.h"
#include "jucetalvesklib/src/widgets/keyboards/IKeyboard.h"

namespace Talvesk::JuceTalveskLib
{
namespace DeclarativeUI
{
struct WidgetRequest;
}

namespace Widgets
{
class KeyboardKey : public ButtonControlled
{
public:
    // Throws CException for a discrete parameter.
    KeyboardKey(const std::string& inName, int32_t inNote,
                DeclarativeUI::IParameterControllerGenerator* inGenerator, int32_t inParamId);
    // A key never changes its parameter by itself: only the keyboard does.
    void mouseDown(const juce::MouseEvent& inEvent) override;
    void mouseUp(const juce::MouseEvent& inEvent) override;
    void UpdateViewFromModel(int32_t inParamId) override;
    int32_t GetNote() const { return mNote; }

protected:
    // inKeyboardKind names the keyboard in the error; inStackedLayout is the keyboard's own
    // layout of the key's pictures.
    KeyboardKey(const std::string& inName, int32_t inNote,
                DeclarativeUI::IParameterControllerGenerator* inGenerator, int32_t inParamId,
                const char* inKeyboardKind, bool inStackedLayout);

private:
    int32_t mNote;
};

struct KeyBitmaps
{
    std::string mPressedTop, mPressedBottom;
    int32_t mPressedX = 0;
    std::string mReleasedTop, mReleasedBottom;
    int32_t mReleasedX = 0;
};

struct KeyBitmapScan
{
    std::map<int32_t, KeyBitmaps> mKeys;
    bool mHasBottomParts = false;
};

// Reads a folder of key pictures (not recursively, names in byte order); inPrefix is the path
// the key images are given. Throws CException for a badly formed name, a note or position that
// is no decimal number, and then for a key count that differs from inKeyCount or a first note
// that is not inFirstNote.
KeyBitmapScan ScanKeyBitmaps(const std::filesystem::path& inFolder, const std::string& inPrefix,
                             int32_t inFirstNote, int32_t inKeyCount, float inScaleX);

// The stacking pass of keys split into a top and a bottom part, from both ends of the row
// towards its centre, so that each part overlaps its neighbours as the pictures are drawn.
// inTop and inBottom give a note's parts (null when it has none).
void BringKeyPartsToFront(int32_t inFirstNote, int32_t inCount,
                          const std::function<juce::Component*(int32_t)>& inTop,
                          const std::function<juce::Component*(int32_t)>& inBottom);

class Keyboard : public DeclarativeUI::SmartComponent,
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
        bool mAdjustSpacing = false;
        int32_t mMinimalSpacing = 0;
        int32_t mDragMargin = 10;
        bool mOnly200pImages = true;
    };

    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    // Finds and scans the folder; throws CException (also for a keyboard without keys).
    Keyboard(const std::string& inName, const Settings& inSettings,
             DeclarativeUI::IParameterControllerGenerator* inGenerator);
    ~Keyboard() override;

    void InitAsynchronouslyAtTheEnd() override;
    void LayoutChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;
    void OnMouseUp(DeclarativeUI::SmartComponent& inComponent,
                   const juce::MouseEvent& inEvent) override;
    void OnMouseDrag(DeclarativeUI::SmartComponent& inComponent,
                     const juce::MouseEvent& inEvent) override;
    void OnToggleStateChanged(DeclarativeUI::SmartComponent& inComponent) override;
    // The doubled (black-key) form with inFirst set and inSecond clear.
    int32_t ComputeVelocity(bool inFirst, bool inSecond, float inY, float inHeight) override;

    void NoteOnMouse(int32_t inKeyNum, int32_t inVelocity, int32_t inParentKey);
    void NoteOffMouse(int32_t inParentKey);

    const KeyBitmapScan& GetScan() const { return mScan; }
    KeyboardKey* GetTopKey(int32_t inNote) const;
    KeyboardKey* GetBottomKey(int32_t inNote) const;
    juce::Rectangle<int> GetReleasedBounds(int32_t inNote) const;

private:
    struct Layout
    {
        KeyboardKey* mTop = nullptr;
        KeyboardKey* mBottom = nullptr;
        int32_t mPressedX = 0, mReleasedX = 0, mPressedW = 0, mPressedH = 0, mReleasedW = 0,
                mReleasedH = 0;
    };
    struct PointerNote
    {
        int32_t mNote = 0;
        int32_t mLastX = -1;
        int32_t mLastY = -1;
    };

    void CreateKeys();
    void PlaceKey(KeyboardKey* inKey, size_t inRank, size_t inCount, int32_t inX);
    void SetKeyBounds(int32_t inNote, bool inPressed);
    void PressKey(KeyboardKey& inKey, int32_t inVelocity);
    void ChangeDraggedNote(const juce::MouseEvent& inEvent, KeyboardKey& inPressed,
                           KeyboardKey& inTarget, PointerNote& ioPointer);

    Settings mSettings;
    DeclarativeUI::IParameterControllerGenerator* mGenerator;
    KeyBitmapScan mScan;
    int32_t mKeyOffset = 0;
    std::map<int32_t, Layout> mLayouts;
    std::map<int32_t, PointerNote> mPointers;
};

// Registers "keyboard" with the widget factory; false when it was refused (logged).
bool RegisterKeyboardWidget();
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
