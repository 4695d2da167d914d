#pragma once
// The base of the multi-column browsers: a tree shown as a row of columns, one per level. Column
// 0 lists the root's children and column n the children of the node chosen (or pre-selected)
// in column n - 1. The columns, rows and separators come from templates among the browser's
// own children in the GUI description; the derived browser builds the tree and says what
// removing a node and using the selection mean.
//
// Two marks move through the tree: the selected node (the confirmed choice, which emits the
// item signals) and, in pre-selection mode, the pre-selected node that navigation moves until
// Return, "Validate", a double click or a click on a leaf confirms it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "jucetalvesklib/src/widgets/FocusKeeper.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/IViewControlledWithParamList.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/ISmartComponentListener.h"
#include "jucetalvesklib/src/DeclarativeUI/Components/SmartComponent.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBDataPreparation.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBTreeNode.h"

namespace Talvesk::JuceTalveskLib::Widgets
{
class IMessagePopup;
class ZoomableComponent;
} // namespace Talvesk::JuceTalveskLib::Widgets

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
class IMCBBrowserItem;
class MCBBrowserListContainer;
class MCBSeparator;

class IMCBBrowser : public DeclarativeUI::SmartComponent,
                    public DeclarativeUI::ISmartComponentListener,
                    public DeclarativeUI::IViewControlledWithParamList,
                    public juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void OnBrowserSignal(IMCBBrowser& inBrowser, std::string_view inSignal,
                                     std::string inText) = 0;
        virtual void OnBrowserUsed(IMCBBrowser& inBrowser) = 0;
        virtual void OnBrowserHideRequest(IMCBBrowser& inBrowser) = 0;
    };

    struct ItemInfo
    {
        bool mFactory = true;
        bool mLeaf = true;
        bool mDeletable = true;
        std::string mDisplayName;
    };

    // Roles of the bound parameters, in their order.
    enum ParamRole : size_t
    {
        kSelectedItem = 0,
        kPreSelectedItem = 1,
        kSelectedItemName = 2,
        kPreSelectedItemName = 3,
        kLegacyActivated = 4,
    };

    // Reads the browser's attributes (node, then its predefined style). Throws CException.
    IMCBBrowser(const rapidxml::xml_node<char>& inNode, const std::string& inName,
                DeclarativeUI::SShared* inShared);
    ~IMCBBrowser() override;

    virtual ItemInfo GetItemInfo(uint64_t inList, uint64_t inItem);
    virtual void RemoveItem(MCBTreeNode* inNode);
    virtual bool RemoveNode(MCBTreeNode& inNode) = 0;
    virtual void SelectNode(MCBTreeNode* inNode, bool inPreSelect, bool inUnused = false);
    virtual void UseSelection() = 0;
    virtual void OnDataTreeBuilt() {}
    virtual MCBTreeNode* GetInitialSelection() = 0;
    // The root's depth is all ones, so that the nodes of column d have depth d.
    virtual std::unique_ptr<MCBTreeNode> CreateDataTree() = 0;
    // A chosen leaf's path or name into the parameter bound to the role, when there is one.
    virtual void WriteParameter(ParamRole inRole, const std::string& inText);
    // The role names of the bound parameters, in role order.
    static const std::vector<std::string>& RoleNames();
    void UpdateViewFromModel(int32_t inParamId) override;
    bool CreateSignal(SmartComponent& inOwner, const std::string& inName) override
    {
        return IViewControlledWithParamList::CreateSignal(inOwner, inName);
    }
    bool CreateSlot(SmartComponent& inOwner, const std::string& inName) override
    {
        return IViewControlledWithParamList::CreateSlot(inOwner, inName);
    }

    void mouseEnter(const juce::MouseEvent& inEvent) override;
    bool keyPressed(const juce::KeyPress& inKey) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& ioShared) override;
    void Show() override;
    void Hide() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent& inComponent,
                                 const juce::MouseEvent& inEvent) override;
    bool CreateSignal(const std::string& inName) override;
    bool CreateSlot(const std::string& inName) override;
    void timerCallback() override;

    // Columns.
    MCBBrowserListContainer& GetOrCreateList(uint64_t inIndex);
    void TruncateColumns(uint64_t inCount);
    void ScrollToColumn(uint64_t inIndex);
    void PurgeRemovedLists();
    void RefreshData();
    void EmitSignal(std::string_view inName, const std::string& inValue);

    // Selection and navigation.
    void ExpandNode(MCBTreeNode* inNode, bool inForcePreSelect);
    void InitSelection();
    void SyncColumns();
    bool StepSelection(int64_t inSteps, bool inPreSelect, bool inForceRotation, bool inToLeaf);
    bool GoBack(bool inPreSelect);
    bool GoForward(bool inPreSelect);
    void Validate();
    void SelectPrevious();
    void SelectNext();
    bool OnItemClicked(uint64_t inColumn, uint64_t inItem);
    void OnItemDoubleClicked(bool inCloseAllowed);
    MCBTreeNode* GetNodeAt(uint64_t inColumn, uint64_t inItem) const;
    // A leaf drawn among the candidates of the restriction file, chosen as a user would.
    void SelectRandom();
    // The numbers SelectRandom draws from (the C library's generator unless replaced).
    void SetRandomSource(std::function<int()> inRandom) { mRandom = std::move(inRandom); }
    bool CompleteRemoval(MCBTreeNode* inNode);
    void DetachRemovedNode(MCBTreeNode* inNode);

    // Accessors.
    MCBTreeNode* GetRoot() const { return mRoot.get(); }
    MCBTreeNode* GetSelectedNode() const { return mSelectedNode; }
    MCBTreeNode* GetPreSelectedNode() const { return mPreSelectedNode; }
    uint64_t GetCurrentColumn() const { return mCurrentColumn; }
    const std::vector<MCBBrowserListContainer*>& GetColumns() const { return mColumns; }
    bool GetPreSelection() const { return mPreSelection; }
    bool IsKeyboardEnabled() const { return mKeyboardEnabled; }
    void SetKeyboardEnabled(bool inOn) { mKeyboardEnabled = inOn; }
    bool GetLegacy() const { return mLegacy; }
    void SetLegacy(bool inOn) { mLegacy = inOn; }
    const std::string& GetLeafIconText() const { return mLeafIconText; }
    const std::string& GetLeafIconTextActive() const { return mLeafIconTextActive; }
    const std::string& GetNodeIconText() const { return mNodeIconText; }
    const std::string& GetNodeIconTextActive() const { return mNodeIconTextActive; }
    const std::string& GetDefaultItem() const { return mDefaultItem; }
    bool GetUsesFactoryUserPath() const { return mUsesFactoryUserPath; }
    Listener* GetDispatcher() const { return mDispatcher; }
    void SetDispatcher(Listener* inListener) { mDispatcher = inListener; }
    void SetNodeFilter(MCBTreeNode::Predicate inFilter) { mNodeFilter = std::move(inFilter); }
    Widgets::ZoomableComponent* GetZoomableComponent() const { return mZoomable; }
    bool IsScrollAnimationRunning() const { return mAnimationRunning; }
    // The view position the scroll animation heads for.
    int32_t GetScrollTarget() const { return mTargetPosition; }

protected:
    IMCBBrowser(const rapidxml::xml_node<char>& inNode, const std::string& inName,
                DeclarativeUI::SShared* inShared, DeclarativeUI::ParamRoleDescription&& inRoles);
    MCBTreeNode* CurrentNode(bool inPreSelect) const
    {
        return inPreSelect ? mPreSelectedNode : mSelectedNode;
    }
    DeclarativeUI::SShared* GetShared() const { return mShared; }
    Widgets::IMessagePopup* GetMessagePopup() const { return mMessagePopup; }
    void SetMessagePopup(Widgets::IMessagePopup* inPopup) { mMessagePopup = inPopup; }
    // Builds the tree (CreateDataTree, then the reshaping settings) and tells the derived class.
    void BuildData();
    // Sets both marks without touching the columns.
    void SetSelection(MCBTreeNode* inSelected, MCBTreeNode* inPreSelected)
    {
        mSelectedNode = inSelected;
        mPreSelectedNode = inPreSelected;
    }

private:
    using Signal = DeclarativeUI::Signal<void(const std::string&)>;
    MCBBrowserListContainer* ColumnAt(uint64_t inIndex) const
    {
        return inIndex < mColumns.size() ? mColumns[inIndex] : nullptr;
    }
    void ApplyTemplates();
    void EmitLeafSignals(const MCBTreeNode& inNode);
    void ConfirmPreSelection();
    int ViewPosition() const;
    void SetViewPosition(int inX);

    bool mLegacy = false;
    bool mUseBrowsingRotation = false;
    bool mCloseOnEscape = true;
    bool mCloseOnDoubleClick = true;
    bool mCloseOnReturn = true;
    bool mCloseOnClick = true;
    bool mUsesFactoryUserPath = true;
    bool mNotifyParamChange = true;
    std::string mRandomRestrictionFile;
    std::string mMergeDelimiter;
    std::string mReorderFile;
    std::string mDummyItem;
    std::string mReorderUnlistedContent;
    std::string mUnlistedContentCategory;
    std::string mRegroupFile;
    std::string mZoomableName;
    std::string mListContainerName;
    std::string mListTemplateName;
    std::string mItemTemplateName;
    std::string mSeparatorTemplateName;
    DeclarativeUI::SmartComponent* mListContainer = nullptr;
    std::shared_ptr<MCBBrowserListContainer> mListTemplate;
    std::shared_ptr<IMCBBrowserItem> mItemTemplate;
    std::shared_ptr<MCBSeparator> mSeparatorTemplate;
    std::unique_ptr<MCBTreeNode> mRoot;
    uint64_t mCurrentColumn = 0;
    std::vector<MCBBrowserListContainer*> mColumns;
    std::vector<MCBBrowserListContainer*> mColumnsToRemove;
    // The declared per-column items (kept for the icon children their copies point at) and
    // separators, which the builder still knows by name.
    std::vector<std::unique_ptr<DeclarativeUI::SmartComponent>> mDeclaredItems;
    // Columns made while there is no list container to own them.
    std::vector<std::unique_ptr<MCBBrowserListContainer>> mOwnedColumns;
    Widgets::ZoomableComponent* mZoomable = nullptr;
    Widgets::IMessagePopup* mMessagePopup = nullptr;
    bool mPreSelection = true;
    bool mSelectOnClick = true;
    bool mKeyboardEnabled = true;
    std::string mDefaultItem;
    std::unique_ptr<Signal> mItemNameChanged;
    std::unique_ptr<Signal> mParentItemNameChanged;
    std::unique_ptr<Signal> mFirstColumnItemNameChanged;
    std::unique_ptr<Signal> mItemPathChanged;
    MCBTreeNode* mPreSelectedNode = nullptr;
    MCBTreeNode* mSelectedNode = nullptr;
    bool mAnimationRunning = false;
    uint64_t mAnimationDurationMs = 250;
    int32_t mStartPosition = 0;
    int32_t mTargetPosition = 0;
    int64_t mStartTimeNs = 0;
    int64_t mEndTimeNs = 0;
    int32_t mEasing = 0;
    std::string mLeafIconText;
    std::string mLeafIconTextActive;
    std::string mNodeIconText;
    std::string mNodeIconTextActive;
    Listener* mDispatcher = nullptr;
    // From Show until the browser hides or the focus goes elsewhere.
    FocusKeeper mFocusKeeper{*this, *this, true};
    std::unordered_map<std::string, std::function<void(const std::string&)>> mSignalTable;
    MCBTreeNode::Predicate mNodeFilter;
    std::function<int()> mRandom;
    DeclarativeUI::SShared* mShared;
};
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
