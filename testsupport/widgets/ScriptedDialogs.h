#pragma once
// File-chooser and dialog presenters for tests, installed for their lifetime: the chooser keeps
// every request and its pending answer until the test answers it, as a user would after the
// asynchronous chooser opened; the dialog presenter records which windows were made modal and
// answers as soon as the dialog ends its modal state (or when the test dismisses it, as the
// toolkit does when the window goes away).
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "jucetalvesklib/src/widgets/ModalUi.h"

namespace Talvesk::Test
{
class ScriptedFileChooser : public JuceTalveskLib::IFileChooserPresenter
{
public:
    ScriptedFileChooser() { JuceTalveskLib::ModalUi::SetFileChooserPresenter(this); }
    ~ScriptedFileChooser() override { JuceTalveskLib::ModalUi::SetFileChooserPresenter(nullptr); }
    ScriptedFileChooser(const ScriptedFileChooser&) = delete;
    ScriptedFileChooser& operator=(const ScriptedFileChooser&) = delete;

    void Show(const JuceTalveskLib::FileChooserRequest& inRequest,
              std::function<void(const juce::Array<juce::File>&)> inDone) override
    {
        mShown.push_back(inRequest);
        mPending.push_back(std::move(inDone));
    }
    // Answers the oldest open chooser; false when none is open.
    bool Choose(const juce::Array<juce::File>& inFiles)
    {
        if (mPending.empty())
            return false;
        auto done = std::move(mPending.front());
        mPending.erase(mPending.begin());
        done(inFiles);
        return true;
    }
    bool Cancel() { return Choose({}); }

    const std::vector<JuceTalveskLib::FileChooserRequest>& Shown() const { return mShown; }
    size_t OpenCount() const { return mPending.size(); }

private:
    std::vector<JuceTalveskLib::FileChooserRequest> mShown;
    std::vector<std::function<void(const juce::Array<juce::File>&)>> mPending;
};

class ScriptedDialogs : public JuceTalveskLib::IDialogPresenter
{
public:
    ScriptedDialogs() { JuceTalveskLib::ModalUi::SetDialogPresenter(this); }
    ~ScriptedDialogs() override { JuceTalveskLib::ModalUi::SetDialogPresenter(nullptr); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void Enter(juce::Component& ioWindow, std::function<void(int)> inDone) override
    {
        mOpen.push_back({&ioWindow, std::move(inDone)});
        ++mEntered;
    }
    void Exit(juce::Component& ioWindow, int inResult) override
    {
        for (auto it = mOpen.begin(); it != mOpen.end(); ++it)
            if (it->mWindow == &ioWindow)
            {
                auto done = std::move(it->mDone);
                mOpen.erase(it);
                mResults.push_back(inResult);
                done(inResult);
                return;
            }
    }
    // Ends the oldest open dialog with 0, as when its window goes away; false when none is open.
    bool Dismiss()
    {
        if (mOpen.empty())
            return false;
        auto done = std::move(mOpen.front().mDone);
        mOpen.erase(mOpen.begin());
        done(0);
        return true;
    }

    size_t OpenCount() const { return mOpen.size(); }
    int EnteredCount() const { return mEntered; }
    const std::vector<int>& Results() const { return mResults; }

private:
    struct Open
    {
        juce::Component* mWindow;
        std::function<void(int)> mDone;
    };
    std::vector<Open> mOpen;
    std::vector<int> mResults;
    int mEntered = 0;
};
} // namespace Talvesk::Test
