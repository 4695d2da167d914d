#pragma once
// A copy-and-paste gesture over copy icons: the first click picks the source block and emits
// "TrigCopy", the next one picks the destination and emits "TrigPaste" inside an undo
// transaction that "PasteDone" ends. Source and destinations are written to the bound
// parameters: P0 the clicked icon, P1..PM one flag per icon; PN+1..P2N, when bound, tell which
// blocks a paste goes to. A transaction it begins always ends.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlled.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Signals.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"

namespace Talvesk::WrapperLib
{
class IUndoSystem;
}

namespace Talvesk::JuceTalveskLib
{
class CopyIcon;
class IPresetManager;

struct CopySelectorSettings
{
    int32_t mComponents = 6;
    bool mShowOnCopy = false;
    bool mResetToFirstIndex = true;
    std::string mTransactionName;
    // All three or none.
    std::string mCopyText, mCopiedText, mPasteText;
};

class CopySelector : public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::IViewControlled,
                     public DeclarativeUI::Signals,
                     public DeclarativeUI::Slots
{
public:
    using Node = rapidxml::xml_node<char>;
    using SmartComponent = DeclarativeUI::SmartComponent;

    // Throws CException.
    static std::unique_ptr<CopySelector> Create(const Node& inNode, const std::string& inTitle,
                                                DeclarativeUI::SShared& ioShared, IPresetManager* inPresetManager);

    CopySelector(const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                 const std::vector<int32_t>& inIds, CopySelectorSettings inSettings, IPresetManager* inPresetManager);
    ~CopySelector() override;

    // Throws CException when the icon's index is not the next one or there are too many icons.
    void AddIcon(CopyIcon* inIcon);
    // Throws CException unless the parameters cover the icons.
    void CheckParameters() const;

    void onSmartComponentClicked(SmartComponent& inComponent, const juce::MouseEvent&) override;
    void OnDeleted(SmartComponent& inComponent) override;
    void UpdateViewFromModel(int32_t inParamId) override;

    void SelectIndex(int32_t inIndex);
    void PasteDone();

    int32_t GetState() const { return mState; }
    int32_t GetCurrentIndex() const { return mCurrentIndex; }
    bool HoldsTransaction() const { return mTransactionOpen; }
    const std::vector<bool>& GetStatusBits() const { return mStatusBits; }

private:
    void Clicked(int32_t inIndex);
    void UpdateIcons();
    bool StatusBit(int32_t inBit) const;
    WrapperLib::IUndoSystem* UndoSystem() const;
    void BeginPasteTransaction(int32_t inIndex);
    void EndOwnTransaction();

    CopySelectorSettings mSettings;
    std::vector<int32_t> mIds;
    std::vector<CopyIcon*> mIcons;
    std::vector<bool> mStatusBits;
    int32_t mCurrentIndex = 0;
    int32_t mState = 0;
    bool mTransactionOpen = false;
    IPresetManager* mPresetManager = nullptr;
    DeclarativeUI::Signal<void()> mTrigCopy;
    DeclarativeUI::Signal<void()> mTrigPaste;
};
} // namespace Talvesk::JuceTalveskLib
