#pragma once
// What the action tests share: a build context over named fake parameters, XML snippets, a
// receiver that records every slot call as text, slot calls by name and error texts.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/Signals/Slots.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "testsupport/src/ThrownError.h"
#include "testsupport/widgets/FakeParameterController.h"
#include "testsupport/wrapper/FakeUndoSystem.h"
#include "testsupport/widgets/WidgetHarness.h"

namespace Talvesk::JuceTalveskLib::ActionTest
{
// A parameter whose item index follows its value as the editor's controllers compute it.
class Parameter : public Test::FakeParameterController
{
public:
    using FakeParameterController::FakeParameterController;
    int32_t GetCurrentItemIndex() const override
    {
        const auto count = static_cast<int32_t>(mItems.size());
        if (count < 1)
            return 0;
        const auto index = static_cast<int32_t>(static_cast<float>(count) * mValue);
        return index < 0 ? 0 : (index >= count ? count - 1 : index);
    }
    bool IsResetable() const override { return mResetable; }
    bool mResetable = true;
};

// Records the transactions, "begin name" and "end", and whether one is open.
class UndoSystem : public Test::FakeUndoSystem
{
public:
    void BeginTransaction(const std::string& inName, bool inReverse) override
    {
        mEvents.push_back("begin " + inName + (inReverse ? "" : " forward"));
        mOpen = true;
    }
    void EndTransaction(bool) override
    {
        mEvents.push_back("end");
        mOpen = false;
    }
    bool IsTransactionOpen() const override { return mOpen; }
    void SetTransactionOrder(bool inReverse) override
    {
        mEvents.push_back(inReverse ? "order reverse" : "order forward");
    }
    std::vector<std::string> mEvents;
    bool mOpen = false;
};

// A preset manager with the recording undo system and a loading flag.
class PresetManager : public IPresetManager
{
public:
    bool IsPresetLoading() const override { return mLoading; }
    WrapperLib::IUndoSystem* GetUndoSystem() override { return &mUndo; }
    UndoSystem mUndo;
    bool mLoading = false;
};

// One Parameter per bound slot; a test sets values through Set, which reaches every copy.
class Generator : public Test::FakeControllerGenerator
{
public:
    DeclarativeUI::IParameterController* CreateController(int32_t inParamId,
                                                          DeclarativeUI::SmartComponent*,
                                                          DeclarativeUI::IViewControlled*) override
    {
        auto* parameter = new Parameter(inParamId, &mCalls);
        parameter->mItems = mItems[inParamId];
        parameter->mData = mData[inParamId];
        if (auto size = mDataSizes.find(inParamId); size != mDataSizes.end())
            parameter->mDataSize = size->second;
        if (auto value = mValues.find(inParamId); value != mValues.end())
            parameter->mValue = value->second;
        mParameters[inParamId].push_back(parameter);
        return parameter;
    }
    // The controller made last for the id (those of destroyed bindings are gone).
    Parameter& Latest(int32_t inId) { return *mParameters.at(inId).back(); }
    // The value writes of the bound controllers, as "id=value".
    std::vector<std::string> Writes() const
    {
        std::vector<std::string> writes;
        for (const auto& call : mCalls)
            if (call.mWhat == "value")
            {
                std::ostringstream text;
                text << call.mParamId << "=" << call.mValue;
                writes.push_back(text.str());
            }
        return writes;
    }
    std::map<int32_t, std::vector<std::string>> mItems;
    std::map<int32_t, std::vector<uint8_t>> mData;
    // Data parameters: the size their declaration gives them.
    std::map<int32_t, int32_t> mDataSizes;
    std::map<int32_t, float> mValues;
    std::map<int32_t, std::vector<Parameter*>> mParameters;
};

// Records its slot calls as "Slot(arguments)".
class Receiver : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    explicit Receiver(const std::string& inName) : ISmartComponentListener(inName)
    {
        RegisterSlot<void()>("Void", [this] { mCalls.push_back("Void()"); });
        RegisterSlot<void(int)>("Int", [this](int inValue) { Add("Int", inValue); });
        RegisterSlot<void(int, int)>("IntInt", [this](int inA, int inB) { Add("IntInt", inA, inB); });
        RegisterSlot<void(const std::string&)>("Str", [this](const std::string& inText) { Add("Str", inText); });
        RegisterSlot<void(const std::string&, int)>(
            "StrInt", [this](const std::string& inText, int inValue) { Add("StrInt", inText, inValue); });
        RegisterSlot<void(double)>("Dbl", [this](double inValue) { Add("Dbl", inValue); });
        RegisterSlot<void(double, double)>("DblDbl", [this](double inA, double inB) { Add("DblDbl", inA, inB); });
        RegisterSlot<void(double, int)>("DblInt", [this](double inA, int inB) { Add("DblInt", inA, inB); });
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        calls.swap(mCalls);
        return calls;
    }
    std::vector<std::string> mCalls;

private:
    template <typename... A> void Add(const char* inName, A... inArgs)
    {
        std::ostringstream text;
        text << inName << "(";
        const char* separator = "";
        ((text << separator << inArgs, separator = ","), ...);
        text << ")";
        mCalls.push_back(text.str());
    }
};

template <typename Sig, typename... A>
void Call(DeclarativeUI::Slots& ioOwner, const std::string& inName, A... inArgs)
{
    DeclarativeUI::SignalSlotEntry entry;
    ASSERT_TRUE(ioOwner.GetSlot(inName, entry)) << inName;
    ASSERT_EQ(entry.mType, DeclarativeUI::kKindOf<Sig>) << inName;
    boost::any_cast<DeclarativeUI::SlotFunction<Sig>>(entry.mValue)(inArgs...);
}

inline bool HasSlot(DeclarativeUI::Slots& ioOwner, const std::string& inName)
{
    DeclarativeUI::SignalSlotEntry entry;
    return ioOwner.GetSlot(inName, entry);
}

using ::Talvesk::Test::ErrorOf;

// A root holding a group of panels p0, p1, p2 and pre0, all visible at the start.
class PanelTree
{
public:
    PanelTree()
    {
        auto* group = new DeclarativeUI::SmartComponent("group");
        mRoot.AddChild(group);
        for (const char* name : {"p0", "p1", "p2", "pre0"})
        {
            auto* panel = new DeclarativeUI::SmartComponent(name);
            group->AddChild(panel);
            panel->SetVisibleFromValue(1);
        }
    }
    ~PanelTree() { mRoot.ClearChildren(); }
    // The requested visibility of p0, p1, p2, pre0 as "1" and "0".
    std::string Visible()
    {
        std::string text;
        for (const char* name : {"p0", "p1", "p2", "pre0"})
            text += mRoot.GetChild(name, true)->GetRequestedVisible() ? '1' : '0';
        return text;
    }
    DeclarativeUI::SmartComponent mRoot{"root"};
};

// A build context whose parameters are named "P" + id (and resolve to that id).
class Context
{
public:
    Context()
    {
        mShared.mParamResolver = [](const std::string&, const std::string& inName, bool&)
        {
            if (inName.size() < 2 || inName[0] != 'P' ||
                inName.find_first_not_of("0123456789", 1) != std::string::npos)
                return -1;
            return static_cast<int32_t>(std::stoi(inName.substr(1)));
        };
        mShared.mControllerGenerator = &mGenerator;
        mShared.SetSyntaxVersion(2);
    }
    const rapidxml::xml_node<char>& Node(const std::string& inXml)
    {
        mSnippets.push_back(std::make_unique<Test::XmlSnippet>(inXml));
        return *mSnippets.back()->Root();
    }
    Receiver& AddReceiver(const std::string& inName)
    {
        mReceivers.push_back(std::make_unique<Receiver>(inName));
        mShared.mActions[inName] = mReceivers.back().get();
        return *mReceivers.back();
    }

    Generator mGenerator;
    DeclarativeUI::SShared mShared;
    std::vector<std::unique_ptr<Test::XmlSnippet>> mSnippets;
    std::vector<std::unique_ptr<Receiver>> mReceivers;
};
} // namespace Talvesk::JuceTalveskLib::ActionTest
