#pragma once
// A button that copies the block it stands for (a sequencer page, a part) onto another block of
// the same set: a click lists the other blocks, and choosing one emits "PerformCopyPaste"
// (source, destination, both 0-based) inside one undo step named after the copy. Whoever is
// connected to the signal does the copy. With a bound data parameter the destination goes
// through the parameter's block map (one byte per block).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalTypes.h"
#include "jucetalvesklib/src/widgets/ModalUi.h"
#include "jucetalvesklib/src/widgets/buttons/Button.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;

class CopyBlockComponent : public Button, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int32_t kFirstItemId = 1;

    // inIndex is 1-based; inParamId -1 binds no parameter. Throws CException when the bound
    // parameter is not a data parameter or holds more bytes than there are blocks.
    CopyBlockComponent(const std::string& inName,
                       DeclarativeUI::IParameterControllerGenerator* inGenerator, int32_t inParamId,
                       IPresetManager* inPresets, int32_t inIndex, int32_t inBlockCount,
                       std::string inBlockName);
    ~CopyBlockComponent() override;

    // The widget factory's creator for "copy-block-component".
    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(DeclarativeUI::WidgetRequest& ioRequest);

    // One name per block, or none. Throws CException for another count.
    void SetIndexNames(std::vector<std::string> inNames);
    // One whole menu text per block, or none. Throws CException for another count.
    void SetMenuItemNames(std::vector<std::string> inNames);
    void SetUseLetters(bool inOn) { mUseLetters = inOn; }
    // 1..N; another index is logged and ignored.
    void SetIndex(int32_t inIndex);

    int32_t GetIndex() const { return mIndex; }
    int32_t GetBlockCount() const { return mBlockCount; }
    const std::vector<uint8_t>& GetBlockMap() const { return mBlockMap; }
    // The name of block inIndex (1-based) in menu texts and undo names.
    std::string GetBlockName(int32_t inIndex) const;
    // "Copy to <block> <name>" (or the given menu text) for every block but the current one.
    MenuModel FillCopyMenu() const;
    // Emits the copy of the current block onto the block of menu id inChosenId; ids outside
    // 1..N do nothing.
    void PerformCopy(int32_t inChosenId);

    void mouseDown(const juce::MouseEvent& inEvent) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t inParamId) override;
    using DeclarativeUI::IViewControlled::CreateSlot;
    bool CreateSlot(const std::string& inName) override;

private:
    // The 0-based destination of menu id inChosenId; -1 when the block map has no valid one.
    int32_t Destination(int32_t inChosenId) const;

    std::string mBlockName;
    std::vector<std::string> mMenuItemNames;
    int32_t mIndex;
    int32_t mBlockCount;
    std::vector<uint8_t> mBlockMap;
    bool mBound;
    bool mUseLetters = false;
    std::vector<std::string> mIndexNames;
    IPresetManager* mPresets;
    DeclarativeUI::Signal<void(int, int)> mPerformCopyPaste;
    DeclarativeUI::Signal<void()> mCopyItemClicked;
};

// Registers "copy-block-component" with the widget factory; false when it was refused (logged).
bool RegisterCopyBlockWidget();
} // namespace Talvesk::JuceTalveskLib
