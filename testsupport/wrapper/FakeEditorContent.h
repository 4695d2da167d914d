/*
 * Supplies two editor contents and a factory that hands them to the view under test. The plain
 * content counts attach, removal and focus events without acting on them. The root-view content
 * instead connects a real root component to a host view, which passes the resizing flag on to the
 * editor and records the other requests. Its editor and root are held by reference, so both must
 * outlive the content.
 */
#pragma once
// Editor contents for the view tests. PlainEditorContent: a plain component holding a plain
// 600 x 400 root. RootViewEditorContent: the base view and root component as the editor glue
// arranges them (the root resizes the view through IZudadHostView), for the size negotiation.
#include "jucetalvesklib/src/DeclarativeUI/BaseView.h"
#include "wrapperlib/src/GUI/IZudadHostView.h"
#include "wrapperlib/src/GUI/ZudadViewComp.h"
#include "wrapperlib/src/VST3/ZudadBaseView.h"

#include <memory>
#include <vector>

namespace Talvesk::Test
{
class PlainEditorContent : public WrapperLib::IEditorContent
{
public:
    explicit PlainEditorContent(bool inWithRoot)
    {
        mView.setSize(600, 400);
        // Without a root the view still measures 600 x 400, and GetRoot returns null.
        if (inWithRoot)
        {
            mRoot = std::make_unique<juce::Component>("root");
            mRoot->setSize(600, 400);
            // The view gets a plain pointer and no ownership. mRoot is declared after mView, so it
            // is destroyed first and detaches itself from a parent that still exists.
            mView.addAndMakeVisible(mRoot.get());
        }
    }
    juce::Component& GetViewComponent() override { return mView; }
    juce::Component* GetRoot() override { return mRoot.get(); }
    void RootAttached() override { ++mAttaches; }
    void RootRemoved() override { ++mRemovals; }
    void HostWindowShownChanged(bool inShown) override { mShownChanges.push_back(inShown); }
    void EditorFocusLost() override { ++mFocusLosses; }

    juce::Component mView{"view"};
    std::unique_ptr<juce::Component> mRoot;
    int mAttaches = 0;
    int mRemovals = 0;
    int mFocusLosses = 0;
    std::vector<bool> mShownChanges;
};

class RootViewEditorContent : public WrapperLib::IEditorContent
{
public:
    class HostView : public JuceTalveskLib::DeclarativeUI::BaseView, public WrapperLib::IZudadHostView
    {
    public:
        HostView(WrapperLib::ZudadBaseView& inEditor, WrapperLib::ZudadViewComp& inRoot)
            : BaseView(nullptr, &inRoot, true), mEditor(inEditor)
        {
        }
        juce::Component& GetViewComponent() override { return *this; }
        // Reaches the real editor, unlike the counting overrides below, because the size
        // negotiation depends on that state.
        void SetResizingHost(bool inResizing) override { mEditor.SetResizingHost(inResizing); }
        bool IsOptimiseSizeMode() const override { return mOptimise; }
        void RefreshForDisplayScale() override { ++mScaleRefreshes; }
        void OpenAboutBox() override { ++mAboutBoxes; }
        WrapperLib::StandaloneHostNotifier* GetStandaloneNotifier() override { return &mEditor; }
        void Automap() override { ++mAutomaps; }
        void FocusSearchBar() override { ++mSearchFocuses; }
        void Zoom(bool inIn) override { mZooms.push_back(inIn); }

        WrapperLib::ZudadBaseView& mEditor;
        bool mOptimise = false;
        int mScaleRefreshes = 0;
        int mAboutBoxes = 0;
        int mAutomaps = 0;
        int mSearchFocuses = 0;
        std::vector<bool> mZooms;
    };

    RootViewEditorContent(WrapperLib::ZudadBaseView& inEditor, WrapperLib::ZudadViewComp& inRoot)
        : mRoot(inRoot), mHost(inEditor, inRoot)
    {
        // Done in the body because the root keeps the address of mHost, which has to be
        // constructed by then.
        mRoot.SetBaseView(&mHost);
    }
    // Runs before mHost is destroyed, so the root, which lives on, is not left pointing at a dead
    // host view.
    ~RootViewEditorContent() override { mRoot.SetBaseView(nullptr); }
    juce::Component& GetViewComponent() override { return mHost; }
    juce::Component* GetRoot() override { return &mRoot; }
    // Attaching starts the size negotiation: the root is asked to work out its size once it sits
    // in the view.
    void RootAttached() override { mRoot.RequestSizeUpdate(); }

    WrapperLib::ZudadViewComp& mRoot;
    HostView mHost;
};

// Makes one content per view; the last one made stays reachable.
template <class Content> class ContentFactory : public WrapperLib::IEditorContentFactory
{
public:
    explicit ContentFactory(std::function<std::unique_ptr<Content>(WrapperLib::ZudadBaseView&)> inMake)
        : mMake(std::move(inMake))
    {
    }
    // An empty mMake throws std::bad_function_call here.
    std::unique_ptr<WrapperLib::IEditorContent> CreateContent(WrapperLib::ZudadBaseView& inView) override
    {
        auto content = mMake(inView);
        // Must be read before the return, which moves ownership to the caller and leaves the local
        // pointer empty.
        mLast = content.get();
        return content;
    }
    // Not owned: it dangles once the view destroys its content, so use it only while that view
    // still holds it.
    Content* mLast = nullptr;

private:
    std::function<std::unique_ptr<Content>(WrapperLib::ZudadBaseView&)> mMake;
};
} // namespace Talvesk::Test
