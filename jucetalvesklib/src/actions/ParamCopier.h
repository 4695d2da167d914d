#pragma once
// A clipboard for equal blocks of parameters: copies one block, the selected blocks or their
// defaults, and pastes the stored blocks at a position, into the selected blocks or at the
// position of an index parameter, optionally as one undo transaction shared with other copiers.
// Nothing is pasted from an empty clipboard, and a transaction it begins is always ended.
#include <array>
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
class IPresetManager;

struct ParamCopierSettings
{
    int32_t mBlocks = 0;
    int32_t mBlockSize = 0;
    bool mData = false;
    bool mReset = false;
    bool mPasteInSelected = false;
    bool mNotEmpty = false;
    std::string mTransactionName;
};

class ParamCopier : public DeclarativeUI::IViewControlled,
                    public DeclarativeUI::ISmartComponentListener,
                    public DeclarativeUI::Signals,
                    public DeclarativeUI::Slots
{
public:
    using Node = rapidxml::xml_node<char>;

    static constexpr size_t kMaxDataSize = 1280;

    static std::unique_ptr<ParamCopier> Create(const Node& inNode, const std::string& inTitle,
                                               DeclarativeUI::SShared& ioShared, IPresetManager* inPresetManager);
    // The bound ids: the selectors, block after block, the index parameter.
    static std::vector<int32_t> BlockIds(const std::vector<int32_t>& inList, int32_t inBlocks, int32_t inJump,
                                         int32_t& outBlockSize);

    ParamCopier(const std::string& inTitle, DeclarativeUI::IParameterControllerGenerator* inGenerator,
                const std::vector<int32_t>& inIds, ParamCopierSettings inSettings, IPresetManager* inPresetManager);

    // It only writes its parameters: nothing of it shows their values.
    void UpdateViewFromModel(int32_t) override {}

    // Appends block inBlock to the clipboard; false when a parameter of it cannot be copied.
    bool CopyAtIndex(int inBlock, bool inReset, bool inVoidSignal);
    void CopySelected(bool inReset);
    void PasteAt(int inPosition, bool inVoidSignal);
    // Answers whether anything was pasted.
    bool PasteAtIndexParam();
    void PasteFirst();
    void PasteLast();

    size_t GetStoredCount() const { return mStored; }

private:
    struct DataEntry
    {
        std::array<uint8_t, kMaxDataSize> mBytes{};
        size_t mSize = 0;
    };

    int32_t ParamAt(int inBlock, int inIndex) const;
    int32_t IndexParamPosition() const;
    WrapperLib::IUndoSystem* UndoSystem() const;
    void ClearClipboard() { mStored = 0; }

    ParamCopierSettings mSettings;
    std::vector<int32_t> mIds;
    std::vector<float> mValues;
    std::vector<DataEntry> mData;
    size_t mStored = 0;
    IPresetManager* mPresetManager = nullptr;
    DeclarativeUI::Signal<void(int)> mCopySignal;
    DeclarativeUI::Signal<void(int)> mPasteSignal;
    DeclarativeUI::Signal<void()> mCopySignalVoid;
    DeclarativeUI::Signal<void()> mPasteSignalVoid;
};
} // namespace Talvesk::JuceTalveskLib
