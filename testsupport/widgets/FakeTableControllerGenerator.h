/*
 * Hands out controllers that hold just an id and look everything up in the generator's mParams at
 * each call. A change to the table is therefore seen at once by every controller of that id,
 * including those already made. Value writes go back into the table and are logged, whereas data
 * writes are only logged. Fill mParams before building widgets that read it while they are being
 * created.
 */
#pragma once
// A parameter controller generator for builder tests: each parameter id has a name, step names
// and a current step; controllers answer from that table, and the generator counts how many it
// made and how many are still alive (the builder must delete the temporary ones).
// Header-only: it needs the UI library, which the shared support library does not link.
#include <map>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/IParameterControllerGenerator.h"

namespace Talvesk::Test
{
struct FakeParam
{
    std::string mName;
    std::vector<std::string> mItems;
    // Must be a valid index into mItems whenever mItems is not empty, since GetValueText reads it
    // with at(), which throws otherwise.
    int32_t mCurrentItem = 0;
    float mNormalized = 0.0f;
    // A data parameter: its current block (HoldsData when not empty).
    std::vector<uint8_t> mData;
    bool mMidiAssignable = false;
};

class FakeTableControllerGenerator : public JuceTalveskLib::DeclarativeUI::IParameterControllerGenerator
{
public:
    class Controller : public JuceTalveskLib::DeclarativeUI::IParameterController
    {
    public:
        // The controller keeps a reference to its generator and uses it again in its destructor,
        // so the generator must outlive every controller it made.
        Controller(FakeTableControllerGenerator& inOwner, int32_t inId) : mOwner(inOwner), mId(inId)
        {
            ++mOwner.mAlive;
        }
        ~Controller() override { --mOwner.mAlive; }
        const FakeParam& Param() const
        {
            // An id missing from the table reads as this empty parameter: no name, no steps, value
            // 0. It is static because callers such as GetName return references into it. Using
            // find rather than operator[] keeps reads from adding entries.
            static const FakeParam sNone;
            const auto it = mOwner.mParams.find(mId);
            return it == mOwner.mParams.end() ? sNone : it->second;
        }
        float GetValue() const override { return Param().mNormalized; }
        JuceTalveskLib::DeclarativeUI::ParamDataBlock GetData() const override
        {
            const FakeParam& param = Param();
            // Points into the table's own block, so changing mData in the table can invalidate
            // what was returned earlier.
            return {param.mData.data(), static_cast<uint32_t>(param.mData.size())};
        }
        std::string GetDataAsString() const override { return {}; }
        bool HasName() const override { return !Param().mName.empty(); }
        bool IsDiscrete() const override { return !Param().mItems.empty(); }
        int32_t GetItemCount() const override
        {
            return static_cast<int32_t>(Param().mItems.size());
        }
        int32_t GetCurrentItemIndex() const override { return Param().mCurrentItem; }
        float GetPlainValue() const override { return Param().mNormalized; }
        bool IsResetable() const override { return false; }
        float GetNormalizedValue() const override { return Param().mNormalized; }
        int32_t GetIntegerProperty() const override { return -1; }
        const std::string& GetName() const override { return Param().mName; }
        // The second name, description and unit all repeat the name, so a displayed text does not
        // show which of them was read.
        const std::string& GetSecondName() const override { return Param().mName; }
        std::string GetMidiPrefixName() const override { return {}; }
        std::string GetValueText() const override
        {
            const FakeParam& param = Param();
            // With steps Off and On and current step 1 the text is On. A parameter without steps
            // has an empty text, whatever its value.
            return param.mItems.empty() ? std::string()
                                        : param.mItems.at(static_cast<size_t>(param.mCurrentItem));
        }
        const std::string& GetDescription() const override { return Param().mName; }
        const std::string& GetUnit() const override { return Param().mName; }
        const std::vector<std::string>& GetItemNames() const override { return Param().mItems; }
        const MappingTools::ValueMapping& GetValueMapping() const override { return mMapping; }
        bool IsMidiAssignable() const override { return Param().mMidiAssignable; }
        bool IsMappable() const override { return false; }
        bool IsAutomatable() const override { return false; }
        bool IsTransferAssignable() const override { return false; }
        bool IsStoredValue() const override { return true; }
        bool IsBypass() const override { return false; }
        bool HoldsData() const override { return !Param().mData.empty(); }
        int32_t GetDefaultDataSize() const override { return static_cast<int32_t>(Param().mData.size()); }
        bool IsAudioSamplePath() const override { return false; }
        bool IsAudioSampleObject() const override { return false; }
        bool BeginGesture() override { return true; }
        bool EndGesture() override { return true; }
        bool SelectForAssignment(bool, bool) override { return false; }
        void SetValueFromGui(float inValue, bool inNotify) override
        {
            // operator[] creates the entry if the id was not in the table. The current step is not
            // recomputed: writing 1.0 to a two-step parameter at step 0 leaves it at step 0.
            mOwner.mParams[mId].mNormalized = inValue;
            mOwner.mGuiChanges.push_back({mId, inValue});
            // Pushed together with mGuiChanges, so the same index in both lists describes the same
            // write. Clear both or neither.
            mOwner.mGuiChangeNotified.push_back(inNotify);
        }
        void SetDataFromGui(const uint8_t* inData, uint32_t inSize, bool) override
        {
            // The bytes are copied, so the record stays valid after the caller's buffer is gone.
            // The table's mData is untouched and GetData keeps returning the earlier block.
            mOwner.mGuiData.push_back({mId, std::vector<uint8_t>(inData, inData + inSize)});
        }
        bool IsSelectedForMidiAssignment() const override { return false; }
        void ForwardNotice() override {}
        bool ForwardQuery() override { return false; }
        bool ForwardSecondQuery() override { return false; }

    private:
        FakeTableControllerGenerator& mOwner;
        int32_t mId;
        MappingTools::ValueMapping mMapping;
    };

    JuceTalveskLib::DeclarativeUI::IParameterController*
    CreateController(int32_t inParamId, JuceTalveskLib::DeclarativeUI::SmartComponent*,
                     JuceTalveskLib::DeclarativeUI::IViewControlled*) override
    {
        ++mCreated;
        mRequestedIds.push_back(inParamId);
        // Ownership passes to the caller. The generator keeps no pointer and notices the deletion
        // through mAlive alone.
        return new Controller(*this, inParamId);
    }
    // Does nothing, so a controller keeps the id it was created with and the request is not
    // recorded.
    void RebindController(JuceTalveskLib::DeclarativeUI::IParameterController*, int32_t) override {}

    std::map<int32_t, FakeParam> mParams;
    std::vector<int32_t> mRequestedIds;
    std::vector<std::pair<int32_t, float>> mGuiChanges;
    // The notify flag of each of mGuiChanges.
    std::vector<bool> mGuiChangeNotified;
    // Every data block the widgets wrote, with the parameter's id.
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> mGuiData;
    // Never decreases, unlike mAlive: after three creations and one deletion, mCreated is 3 and
    // mAlive is 2.
    int32_t mCreated = 0;
    int32_t mAlive = 0;
};
} // namespace Talvesk::Test
