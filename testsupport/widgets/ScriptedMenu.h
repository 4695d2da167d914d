#pragma once
// A menu presenter for tests: it keeps every menu shown and its pending answer, and the test
// chooses an item (or dismisses) later, as a user would after the asynchronous menu opened.
// Installed for its lifetime.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/widgets/ModalUi.h"

namespace Talvesk::Test
{
class ScriptedMenu : public JuceTalveskLib::IMenuPresenter
{
public:
    ScriptedMenu() { JuceTalveskLib::ModalUi::SetMenuPresenter(this); }
    ~ScriptedMenu() override { JuceTalveskLib::ModalUi::SetMenuPresenter(nullptr); }
    ScriptedMenu(const ScriptedMenu&) = delete;
    ScriptedMenu& operator=(const ScriptedMenu&) = delete;

    void Show(const JuceTalveskLib::MenuModel& inMenu, std::function<void(int32_t)> inDone) override
    {
        mShown.push_back(inMenu);
        mPending.push_back(std::move(inDone));
    }

    // Answers the oldest open menu; false when none is open.
    bool Choose(int32_t inId)
    {
        if (mPending.empty())
            return false;
        auto done = std::move(mPending.front());
        mPending.erase(mPending.begin());
        done(inId);
        return true;
    }
    bool Dismiss() { return Choose(0); }

    const std::vector<JuceTalveskLib::MenuModel>& Shown() const { return mShown; }
    const JuceTalveskLib::MenuModel& Last() const { return mShown.back(); }
    size_t OpenCount() const { return mPending.size(); }

private:
    std::vector<JuceTalveskLib::MenuModel> mShown;
    std::vector<std::function<void(int32_t)>> mPending;
};
} // namespace Talvesk::Test
