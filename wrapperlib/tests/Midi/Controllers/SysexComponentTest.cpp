#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/DeclarativeUI/Signals/SignalConnector.h"
#include "testsupport/src/LogCapture.h"
#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"

namespace Talvesk::WrapperLib
{
namespace
{
using JuceTalveskLib::DeclarativeUI::SlotFunction;

class Probe : public SysexComponent
{
public:
    Probe(std::string inName, std::vector<std::string>& ioLog, bool inHandles = false)
        : SysexComponent(inName), mLog(ioLog), mHandles(inHandles)
    {
    }
    bool HandleEvent(const HardwareEvent&) override
    {
        mLog.push_back("event " + GetName());
        return mHandles;
    }
    using SysexComponent::SetDisplayChildren;

private:
    void DisplayImpl() override { mLog.push_back("draw " + GetName()); }
    std::vector<std::string>& mLog;
    bool mHandles;
};

// A parent with two children, all built.
struct Tree
{
    Tree()
    {
        auto parent = std::make_unique<Probe>("parent", mLog);
        mParent = parent.get();
        mFirst = static_cast<Probe*>(mParent->AddChild(std::make_unique<Probe>("first", mLog)));
        mSecond =
            static_cast<Probe*>(mParent->AddChild(std::make_unique<Probe>("second", mLog, true)));
        mOwner = std::move(parent);
        mFirst->OnChildrenBuilt();
        mSecond->OnChildrenBuilt();
        mParent->OnChildrenBuilt();
    }
    void EndWindows()
    {
        for (SysexComponent* component : {static_cast<SysexComponent*>(mParent),
                                          static_cast<SysexComponent*>(mFirst),
                                          static_cast<SysexComponent*>(mSecond)})
            component->OnRefreshTimer();
    }
    // The probes' refresh timers are the toolkit's, whose thread needs a message manager to
    // start. Held for the case and outliving every probe, the toolkit is shut down again after
    // them: the next case finds no message manager or timer thread, as this one found them.
    const juce::ScopedJuceInitialiser_GUI mToolkit;
    std::vector<std::string> mLog;
    std::unique_ptr<Probe> mOwner;
    Probe* mParent = nullptr;
    Probe* mFirst = nullptr;
    Probe* mSecond = nullptr;
};

template <typename Sig> SlotFunction<Sig> SlotOf(SysexComponent& inComponent, const char* inName)
{
    JuceTalveskLib::DeclarativeUI::SignalSlotEntry entry;
    EXPECT_TRUE(inComponent.GetSlot(inName, entry)) << inName;
    return boost::any_cast<SlotFunction<Sig>>(entry.mValue);
}

TEST(SysexComponent, ThreeDisplaysInOneWindowDrawTwice)
{
    Tree tree;
    tree.mFirst->Display(false);
    tree.mFirst->Display(false);
    tree.mFirst->Display(false);
    EXPECT_EQ(tree.mLog, (std::vector<std::string>{"draw first"}));
    EXPECT_TRUE(tree.mFirst->IsRefreshPending());
    tree.mFirst->OnRefreshTimer();
    EXPECT_EQ(tree.mLog, (std::vector<std::string>{"draw first", "draw first"}));
    // The window closed: the next request draws at once.
    tree.mFirst->Display(false);
    EXPECT_EQ(tree.mLog.size(), 3u);

    // An unbuilt component draws nothing.
    std::vector<std::string> log;
    Probe loose("loose", log);
    loose.Display(true);
    EXPECT_TRUE(log.empty());
}

TEST(SysexComponent, HiddenParentsHideTheirSubtree)
{
    Tree tree;
    std::vector<int> changes;
    tree.mFirst->RegisterSlot<void(int)>("Record", [&](int inValue) { changes.push_back(inValue); });
    ASSERT_TRUE(JuceTalveskLib::DeclarativeUI::SignalConnector(*tree.mFirst, *tree.mFirst)
                    .Connect("VisibilityChanged", "Record"));

    tree.mParent->SetVisible(false);
    tree.EndWindows();
    tree.mLog.clear();
    tree.mFirst->Display(true);
    EXPECT_TRUE(tree.mLog.empty());
    EXPECT_FALSE(tree.mParent->DispatchEvent({}));
    EXPECT_TRUE(tree.mLog.empty());

    tree.mParent->SetVisible(true);
    EXPECT_EQ(changes, (std::vector<int>{0, 1}));
    // Children follow their ancestor first, then the parent displays itself.
    EXPECT_EQ(tree.mLog, (std::vector<std::string>{"draw first", "draw second", "draw parent"}));

    // "ShowComponent" 0 hides, "HideComponent" 0 shows, an unchanged flag emits nothing.
    SlotOf<void(int)>(*tree.mFirst, "ShowComponent")(0);
    EXPECT_FALSE(tree.mFirst->IsVisible());
    SlotOf<void(int)>(*tree.mFirst, "ShowComponent")(0);
    SlotOf<void(int)>(*tree.mFirst, "HideComponent")(0);
    EXPECT_TRUE(tree.mFirst->IsVisible());
    EXPECT_EQ(changes, (std::vector<int>{0, 1, 0, 1}));
}

TEST(SysexComponent, DispatchOffersParentFirstAndStopsAtTheFirstHandler)
{
    Tree tree;
    EXPECT_TRUE(tree.mParent->DispatchEvent({}));
    EXPECT_EQ(tree.mLog, (std::vector<std::string>{"event parent", "event first", "event second"}));
    tree.mLog.clear();
    tree.mSecond->SetVisible(false);
    tree.mLog.clear();
    EXPECT_FALSE(tree.mParent->DispatchEvent({}));
    EXPECT_EQ(tree.mLog, (std::vector<std::string>{"event parent", "event first"}));
}

TEST(SysexComponent, DisplayChildrenFlagAndColours)
{
    Tree tree;
    tree.mParent->SetDisplayChildren(false);
    tree.mParent->Display(true);
    EXPECT_EQ(tree.mLog, (std::vector<std::string>{"draw parent"}));
    tree.EndWindows();
    tree.mLog.clear();

    SlotOf<void(const std::string&)>(*tree.mFirst, "SetColor")("ff2aff86");
    EXPECT_EQ(tree.mFirst->GetColour(), juce::Colour(0xff2aff86u));
    EXPECT_EQ(tree.mLog, (std::vector<std::string>{"draw first"}));
    tree.EndWindows();
    tree.mLog.clear();
    SlotOf<void(const std::string&)>(*tree.mFirst, "SetColor")("");
    EXPECT_FALSE(tree.mFirst->GetColour());
    EXPECT_TRUE(tree.mLog.empty());

    // A bad colour from a signal is logged where the slot runs, never thrown at the emitter.
    ::Talvesk::Test::LogCapture log("controllers error\n");
    SlotOf<void(const std::string&)>(*tree.mFirst, "SetColor")("not a colour");
    EXPECT_EQ(log.Matching("Attribute color malformed not a colour").size(), 1u);
    EXPECT_FALSE(tree.mFirst->GetColour());

    // No controller browser above: a message goes nowhere.
    tree.mFirst->SendSysex({0xF0, 0xF7});
}
} // namespace
} // namespace Talvesk::WrapperLib
