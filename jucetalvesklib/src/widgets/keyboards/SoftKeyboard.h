#pragma once
// An on-screen keyboard whose keys are copies of two template buttons (white and black), laid
// out once in a row that fills the widget and then scaled as a whole. Key i plays through
// parameter (start offset + i) of the keyboard's list: velocity / 127 while held, 0 when
// released; dragging moves the note from key to key. The older description gives four key
// pictures instead of the templates (SoftKeyboardWithImages). Message thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/widgets/keyboards/IKeyboard.h"

namespace Talvesk::JuceTalveskLib
{
class IButton;
namespace DeclarativeUI
{
struct WidgetRequest;
}

namespace Widgets
{
// One key of the row: where it starts, how wide it is, its colour.
struct SoftKeyPlace
{
    int32_t mX = 0;
    int32_t mWidth = 0;
    bool mBlack = false;
};

// The key row: white keys spread over the width (the rounding remainder
// spread over them with inStretch, else the row centred), black keys centred in the gaps.
std::vector<SoftKeyPlace> LayoutSoftKeyRow(int32_t inWidth, int32_t inWhiteWidth,
                                           int32_t inBlackWidth, int32_t inFirstNote,
                                           int32_t inStartOffset, int32_t inKeyCount,
                                           bool inStretch);

class SoftKeyboard : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::IViewControlled,
                     public IKeyboard
{
public:
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    SoftKeyboard(const std::string& inName,
                 DeclarativeUI::IParameterControllerGenerator* inGenerator,
                 const std::vector<int32_t>& inIds, int32_t inKeyCount);
    ~SoftKeyboard() override;

    void InitFromXML(const Node* inNode, const Node* inStyleNode,
                     DeclarativeUI::SShared& ioShared) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    void OnMouseDown(DeclarativeUI::SmartComponent& inKey,
                     const juce::MouseEvent& inEvent) override;
    void OnMouseUp(DeclarativeUI::SmartComponent& inKey, const juce::MouseEvent& inEvent) override;
    void OnMouseDrag(DeclarativeUI::SmartComponent& inKey,
                     const juce::MouseEvent& inEvent) override;
    int32_t ComputeVelocity(bool inFirst, bool inSecond, float inY, float inHeight) override;

    void SetStartNoteOffset(int32_t inOffset);
    void SetFirstMidiNote(int32_t inNote) { mFirstNote = inNote; }
    void SetStretch(bool inStretch) { mStretch = inStretch; }

    int32_t GetStartNoteOffset() const { return mStartOffset; }
    IButton* GetKey(int32_t inIndex) const;
    DeclarativeUI::SmartComponent* GetKeysContainer() const { return mContainer; }

protected:
    // Templates made by a derived keyboard; the row then does not look for its children.
    void SetTemplates(IButton* inWhite, IButton* inBlack);
    int32_t GetFirstMidiNote() const { return mFirstNote; }
    int32_t GetKeyCount() const { return mKeyCount; }

private:
    bool IsBlackKey(int32_t inIndex) const;
    int32_t KeyIndex(const DeclarativeUI::SmartComponent& inKey) const;
    void WriteKey(int32_t inIndex, float inValue);
    void ShowKey(int32_t inIndex, int32_t inParamId);
    int32_t TargetAt(juce::Point<int> inPoint) const;

    IButton* mWhiteTemplate = nullptr;
    IButton* mBlackTemplate = nullptr;
    DeclarativeUI::SmartComponent* mContainer = nullptr;
    std::vector<IButton*> mKeys;
    int32_t mFirstNote = 0;
    int32_t mStartOffset = 0;
    int32_t mKeyCount = 0;
    bool mStretch = true;
    // From the key where a press began to the key now sounding (-1: none).
    std::map<int32_t, int32_t> mPointers;
};
// The soft keyboard of the older description: four pictures (white and black, pressed and
// released) on the keyboard itself, from which it makes the two templates at the size the
// widget gives: white keys share the width less "white-margin", black keys keep the pictures'
// proportions.
class SoftKeyboardWithImages : public SoftKeyboard
{
public:
    using SoftKeyboard::SoftKeyboard;

    // Also reads the four required pictures and "white-margin"; throws CException, also when
    // the keys hold no white key (the white width divides by their count).
    void InitFromXML(const Node* inNode, const Node* inStyleNode,
                     DeclarativeUI::SShared& ioShared) override;
    void UpdateAfterChildrenLoading() override;

    int32_t GetWhiteMargin() const { return mWhiteMargin; }

private:
    IButton* MakeTemplate(const std::string& inName, const std::string& inReleasedRole,
                          const std::string& inPressedRole, int inWidth, int inHeight);

    int32_t mWhiteMargin = 0;
};

// Registers "soft-keyboard" with the widget factory; false when it was refused (logged).
bool RegisterSoftKeyboardWidget();
} // namespace Widgets
} // namespace Talvesk::JuceTalveskLib
