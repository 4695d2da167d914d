#pragma once
// A ZQ3 page that is a scrolling list: its rows and selection are a ListScreen whose messages
// go up the tree; the browse encoder moves the selection and its release activates the row.
#include <algorithm>
#include <cstdint>
#include <string>

#include "wrapperlib/src/Midi/Controllers/Meltrix3/ZQ3ListScreen.h"
#include "wrapperlib/src/Midi/Controllers/SysexGuard.h"
#include "wrapperlib/src/Midi/Controllers/SysexScreen.h"

namespace Talvesk::WrapperLib
{
template <typename T> class ZQ3ListView : public SysexScreen
{
public:
    using List = ZQ3Format::ListScreen<T>;

    ZQ3ListView(std::string inName, std::string inTitle, OutputHWManager& inManager)
        : SysexScreen(std::move(inName), inManager), mList(std::move(inTitle))
    {
        mList.SetSend([this](const ZQ3Format::Bytes& inMessage) { SendSysex(inMessage); });
        RegisterSignal<void()>("CloseRequested", &mCloseRequested);
        RegisterSlot<void(const std::string&)>(
            "SetScreenTitle", [this](const std::string& inText)
            {
                GuardedCall(GetName(), "SetScreenTitle",
                            [&]
                            {
                                mList.SetTitle(inText);
                                Display(false);
                            });
            });
    }

    void UpdateScreenContent(bool inDisplay) override { (void)inDisplay; }
    // A row was activated; true when the activation did what it meant.
    virtual bool SelectElement(size_t inRow)
    {
        (void)inRow;
        return false;
    }

    bool HandleEvent(const HardwareEvent& inEvent) override
    {
        if (inEvent.mKind == HardwareEvent::kBrowseTurn)
        {
            const size_t count = mList.GetRows().size();
            if (count != 0)
            {
                const int64_t wanted = static_cast<int64_t>(mList.GetSelection()) + inEvent.mIndex;
                mList.Select(static_cast<size_t>(
                    std::clamp<int64_t>(wanted, 0, static_cast<int64_t>(count) - 1)));
            }
            return true;
        }
        if (inEvent.mKind == HardwareEvent::kBrowseClick)
        {
            if (!inEvent.mFlag)
                SelectElement(mList.GetSelection());
            return true;
        }
        return false;
    }

    List& GetList() { return mList; }
    const List& GetList() const { return mList; }

protected:
    void DisplayImpl() override { mList.FullRefresh(); }

private:
    List mList;
    JuceTalveskLib::DeclarativeUI::Signal<void()> mCloseRequested;
};
} // namespace Talvesk::WrapperLib
