#pragma once
// The controller's side of the editor content for the content tests: a root and a builder of
// its own, a rebuild that can throw, and the calls it received.
#include <functional>
#include <memory>
#include <vector>

#include "testsupport/widgets/FakeMidiAssignmentManager.h"
#include "testsupport/wrapper/FakeParamManager.h"
#include "wrapperlib/src/GUI/ZudadEditorContent.h"
#include "wrapperlib/src/GUI/ZudadUIBuilder.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"

namespace Talvesk::Test
{
class FakeEditorContentHost : public WrapperLib::IEditorContentHost
{
public:
    FakeEditorContentHost()
    {
        mRoot.setSize(640, 360);
        mBuilder = std::make_unique<WrapperLib::ZudadUIBuilder>(mParams, mMidi, &mRoot, 0);
    }
    WrapperLib::ZudadViewComp* GetRootView() override { return &mRoot; }
    WrapperLib::ZudadUIBuilder* GetMainBuilder() override { return mBuilder.get(); }
    bool IsGuiBuilt() const override { return true; }
    void SetGuiVisible(bool inVisible) override { mVisibleCalls.push_back(inVisible); }
    bool IsStandalone() const override { return false; }
    bool IsEffectProduct() const override { return false; }
    bool RebuildGui() override { return mRebuild ? mRebuild() : false; }
    void PlayKeyboardNote(int32_t inNote, bool inOn, bool) override
    {
        mNotes.push_back(inOn ? inNote : -inNote);
    }

    FakeParamManager mParams;
    FakeMidiAssignmentManager mMidi;
    WrapperLib::ZudadViewComp mRoot;
    std::unique_ptr<WrapperLib::ZudadUIBuilder> mBuilder;
    std::function<bool()> mRebuild;
    std::vector<bool> mVisibleCalls;
    std::vector<int32_t> mNotes;
};
} // namespace Talvesk::Test
