#pragma once
// A parameter controller and its generator for binding tests: answers come from public fields,
// writes and selections are recorded. The generator keeps every controller it made (by
// creation order) alive in its record only as a pointer: the binding owns them.
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "basictools/math/mapping/ValueMapping.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IParameterControllerGenerator.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"

namespace Talvesk::Test
{
namespace UI = JuceTalveskLib::DeclarativeUI;

// What a fake controller was asked to do, in order, shared by all controllers of a generator.
struct ControllerCall
{
    std::string mWhat;
    int32_t mParamId = -1;
    float mValue = 0.0f;
    std::vector<uint8_t> mData;
    bool mFlag = false;
};

class FakeParameterController : public UI::IParameterController
{
public:
    FakeParameterController(int32_t inParamId, std::vector<ControllerCall>* ioCalls)
        : mParamId(inParamId), mName("param" + std::to_string(inParamId)),
          mCurrentName("Param " + std::to_string(inParamId)), mCalls(ioCalls)
    {
    }
    ~FakeParameterController() override
    {
        if (mCalls != nullptr)
            mCalls->push_back({"deleted", mParamId});
        // A generator's list holds only the controllers still alive.
        if (mMadeList != nullptr)
            std::erase(*mMadeList, this);
    }
    std::vector<FakeParameterController*>* mMadeList = nullptr;

    float GetValue() const override { return mValue; }
    UI::ParamDataBlock GetData() const override { return {mData.data(), static_cast<uint32_t>(mData.size())}; }
    std::string GetDataAsString() const override { return {mData.begin(), mData.end()}; }
    bool HasName() const override { return !mName.empty(); }
    bool IsDiscrete() const override { return !mItems.empty(); }
    int32_t GetItemCount() const override { return static_cast<int32_t>(mItems.size()); }
    int32_t GetCurrentItemIndex() const override { return mCurrentItem; }
    float GetPlainValue() const override { return mValue; }
    bool IsResetable() const override { return true; }
    float GetNormalizedValue() const override { return mValue; }
    int32_t GetIntegerProperty() const override { return mEngineId; }
    const std::string& GetName() const override { return mName; }
    const std::string& GetSecondName() const override { return mCurrentName; }
    std::string GetMidiPrefixName() const override { return {}; }
    std::string GetValueText() const override { return mValueText; }
    const std::string& GetDescription() const override { return mDescription; }
    const std::string& GetUnit() const override { return mUnit; }
    const std::vector<std::string>& GetItemNames() const override { return mItems; }
    const MappingTools::ValueMapping& GetValueMapping() const override { return mMapping; }
    bool IsMidiAssignable() const override { return mMidiAssignable; }
    bool IsMappable() const override { return false; }
    bool IsAutomatable() const override { return true; }
    bool IsTransferAssignable() const override { return false; }
    bool IsStoredValue() const override { return true; }
    bool IsBypass() const override { return false; }
    bool HoldsData() const override { return mDataSize > 0; }
    int32_t GetDefaultDataSize() const override { return mDataSize; }
    bool IsAudioSamplePath() const override { return false; }
    bool IsAudioSampleObject() const override { return false; }
    bool BeginGesture() override
    {
        ++mOpenGestures;
        mLog.push_back("begin");
        return true;
    }
    bool EndGesture() override
    {
        --mOpenGestures;
        mLog.push_back("end");
        return true;
    }
    bool SelectForAssignment(bool inFirst, bool inSecond) override
    {
        Record({"select", mParamId, 0.0f, {}, inFirst});
        (void)inSecond;
        return mTakesSelection;
    }
    void SetValueFromGui(float inValue, bool inNotify) override
    {
        mValue = inValue;
        mLog.push_back(FormatValue(inValue, inNotify));
        Record({"value", mParamId, inValue, {}, inNotify});
    }
    void SetDataFromGui(const uint8_t* inData, uint32_t inSize, bool inNotify) override
    {
        mData.assign(inData, inData + inSize);
        mLog.push_back(inNotify ? "data notify" : "data");
        Record({"data", mParamId, 0.0f, mData, inNotify});
    }
    bool IsSelectedForMidiAssignment() const override { return false; }
    void ForwardNotice() override {}
    bool ForwardQuery() override { return false; }
    bool ForwardSecondQuery() override { return false; }
    float GetDefaultValue() const override { return mDefault; }
    bool IsControllerBusy() const override { return mBusy; }

    int32_t mParamId;
    std::string mName;
    std::string mCurrentName;
    float mValue = 0.0f;
    float mDefault = 0.5f;
    int32_t mEngineId = -1;
    std::string mValueText;
    std::string mDescription;
    std::string mUnit;
    std::vector<std::string> mItems;
    int32_t mCurrentItem = 0;
    std::vector<uint8_t> mData;
    int32_t mDataSize = 0;
    bool mMidiAssignable = true;
    MappingTools::ValueMapping mMapping;
    std::vector<ControllerCall>* mCalls;
    // Gestures and writes of this controller, in order: "begin", "end", "value 0.25 notify",
    // "value 1", "data notify"; and the gestures begun and not yet ended.
    std::vector<std::string> mLog;
    int32_t mOpenGestures = 0;
    // What SelectForAssignment answers: true takes the click (MIDI learn).
    bool mTakesSelection = true;
    // What IsControllerBusy answers.
    bool mBusy = false;

    static std::string FormatValue(float inValue, bool inNotify)
    {
        std::ostringstream text;
        text << "value " << inValue << (inNotify ? " notify" : "");
        return text.str();
    }

private:
    void Record(ControllerCall inCall)
    {
        if (mCalls != nullptr)
            mCalls->push_back(std::move(inCall));
    }
};

class FakeControllerGenerator : public UI::IParameterControllerGenerator
{
public:
    UI::IParameterController* CreateController(int32_t inParamId, UI::SmartComponent*,
                                               UI::IViewControlled*) override
    {
        auto* controller = new FakeParameterController(inParamId, &mCalls);
        mCalls.push_back({"create", inParamId});
        mMade.push_back(controller);
        controller->mMadeList = &mMade;
        if (mOnCreate)
            mOnCreate(*controller);
        return controller;
    }
    void RebindController(UI::IParameterController* ioController, int32_t inParamId) override
    {
        auto* fake = static_cast<FakeParameterController*>(ioController);
        mCalls.push_back({"rebind", inParamId});
        fake->mParamId = inParamId;
        if (inParamId != -1)
            fake->mName = "param" + std::to_string(inParamId);
    }

    // Calls of the generator and of every controller it made, in order.
    std::vector<ControllerCall> mCalls;
    // The controllers made and not yet deleted (not owned).
    std::vector<FakeParameterController*> mMade;
    // Sets up each controller as it is made, before the widget that asked for it reads it.
    std::function<void(FakeParameterController&)> mOnCreate;
};
} // namespace Talvesk::Test
