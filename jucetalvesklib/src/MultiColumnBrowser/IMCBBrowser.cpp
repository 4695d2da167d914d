#include "jucetalvesklib/src/MultiColumnBrowser/IMCBBrowser.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "basictools/exception/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"
#include "basictools/xml/XMLUtils.h"
#include "basictools/xml/xml_tools.h"
#include "constants/EasingNames.h"
#include "constants/MCBBrowserNames.h"
#include "jucetalvesklib/src/DeclarativeUI/Binding/ParametersAttributes.h"
#include "jucetalvesklib/src/DeclarativeUI/IParameterController.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/MultiColumnBrowser/IMCBBrowserItem.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBSeparator.h"
#include "jucetalvesklib/src/Utils/Easing.h"
#include "jucetalvesklib/src/graphics/AColour.h"
#include "jucetalvesklib/src/widgets/IMessagePopup.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"
#include "jucetalvesklib/src/widgets/ZoomableComponent.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace UI = DeclarativeUI;

namespace
{
constexpr const char* kItemNameChanged = "ItemNameChanged";
constexpr const char* kParentItemNameChanged = "ParentItemNameChanged";
constexpr const char* kFirstColumnItemNameChanged = "FirstColumnItemNameChanged";
constexpr const char* kItemPathChanged = "ItemPathChanged";
constexpr int kAnimationPeriodMs = 20;

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A separator copy that keeps the declared bounds the column places its copies from.
std::unique_ptr<MCBSeparator> SeparatorCopy(const MCBSeparator& inSource)
{
    std::unique_ptr<MCBSeparator> copy = inSource.CloneAs();
    copy->setBounds(inSource.getBounds());
    copy->setName(inSource.getName());
    return copy;
}

// Every column component below inComponent, depth first in child order. A zoomable
// component's scrolled content is held by its viewport rather than among its child records.
void CollectColumns(UI::SmartComponent& inComponent,
                    std::vector<MCBBrowserListContainer*>& outColumns)
{
    const auto visit = [&](UI::SmartComponent* inChild)
    {
        if (inChild == nullptr)
            return;
        if (auto* column = dynamic_cast<MCBBrowserListContainer*>(inChild))
        {
            outColumns.push_back(column);
            return;
        }
        CollectColumns(*inChild, outColumns);
    };
    for (size_t i = 0; i < inComponent.GetChildCount(); ++i)
        visit(inComponent.GetChildAt(i));
    if (auto* zoomable = dynamic_cast<Widgets::ZoomableComponent*>(&inComponent))
        if (dynamic_cast<MCBBrowserListContainer*>(zoomable) == nullptr)
            visit(zoomable->GetContentComponent());
}
// A rule file the description names: the sound designers' files lie in the resources folder.
std::string RuleFilePath(const std::string& inName)
{
    if (inName.empty())
        return inName;
    const std::string folder = Resources::GetInstance()->GetResourcesFolder();
    return folder.empty() ? inName : folder + "/" + inName;
}

// The parameters the element binds, by the browser's role names.
UI::ParamRoleDescription BrowserRoles(const rapidxml::xml_node<char>& inNode,
                                      const std::string& inName, UI::SShared& ioShared)
{
    UI::ParametersAttributes params =
        UI::GetParametersAttributes(&inNode, inName, ioShared, "param");
    UI::ParamRoleDescription description;
    description.mRoleNames = IMCBBrowser::RoleNames();
    description.mIds = params.mIds;
    description.mTitles = params.mTitles;
    description.mGenerator = params.mGenerator;
    return description;
}
} // namespace

const std::vector<std::string>& IMCBBrowser::RoleNames()
{
    static const std::vector<std::string> sNames(MCBBrowserNames::kMCBBrowserParamNames.begin(),
                                                 MCBBrowserNames::kMCBBrowserParamNames.end());
    return sNames;
}

IMCBBrowser::IMCBBrowser(const rapidxml::xml_node<char>& inNode, const std::string& inName,
                         UI::SShared* inShared)
    : IMCBBrowser(inNode, inName, inShared, BrowserRoles(inNode, inName, *inShared))
{
}

IMCBBrowser::IMCBBrowser(const rapidxml::xml_node<char>& inNode, const std::string& inName,
                         UI::SShared* inShared, UI::ParamRoleDescription&& inRoles)
    : SmartComponent(inName), ISmartComponentListener(inName + "_BrowserListener"),
      IViewControlledWithParamList(inRoles.mGenerator, this, std::move(inRoles)), mShared(inShared)
{
    const auto* node = &inNode;
    const auto* style = inShared->GetStyleNode(node);
    const auto flag = [&](const char* inAttribute, bool& outFlag)
    {
        if (const auto* attribute = XMLUtils::FindAttribute(inAttribute, node, style))
            outFlag = xml_tools::GetBoolAttribute(attribute, inName);
    };
    const auto text = [&](const char* inAttribute, std::string& outText, bool inConstants)
    {
        if (const auto* attribute = XMLUtils::FindAttribute(inAttribute, node, style))
        {
            outText = attribute->value();
            if (inConstants && !outText.empty())
                outText = inShared->ResolveConstants(outText);
        }
    };
    text("default-item", mDefaultItem, false);
    flag("use-browsing-rotation", mUseBrowsingRotation);
    flag("pre-selection", mPreSelection);
    flag("close-on-click", mCloseOnClick);
    flag("close-on-double-click", mCloseOnDoubleClick);
    flag("close-on-return", mCloseOnReturn);
    flag("close-on-escape", mCloseOnEscape);
    flag("uses-factory-user-path", mUsesFactoryUserPath);
    flag("notify-param-change", mNotifyParamChange);
    text("random-restriction-file", mRandomRestrictionFile, false);
    text("merge-similar-node-delimiter", mMergeDelimiter, false);
    text("reorder-file", mReorderFile, true);
    text("regroup-and-rename-file", mRegroupFile, false);
    text("reorder-unlisted-content", mReorderUnlistedContent, false);
    if (!mReorderUnlistedContent.empty())
    {
        const auto* category = XMLUtils::FindAttribute("unlisted-content-category", node, style);
        if (category == nullptr)
            THROW_EXCEPTION("Attribute (unlisted-content-category) required not defined");
        mUnlistedContentCategory = category->value();
    }
    flag("select-on-click", mSelectOnClick);
    text("dummy-item", mDummyItem, false);
    text("zoomable-component", mZoomableName, true);
    text("list-container", mListContainerName, true);
    text("list-template", mListTemplateName, true);
    text("item-template", mItemTemplateName, true);
    text("separator-template", mSeparatorTemplateName, true);
    if (const std::optional<double> duration =
            XMLUtils::GetExpressionAttribute("animation-duration-ms", node, style))
        mAnimationDurationMs = *duration > 0.0 ? static_cast<uint64_t>(*duration) : 0;
    std::string easing(EasingNames::kInQuadEasingName);
    text("easing", easing, true);
    mEasing = EasingNames::GetEasingFromName(easing);
    text("leaf-icon-text", mLeafIconText, true);
    text("leaf-icon-text-active", mLeafIconTextActive, true);
    text("node-icon-text", mNodeIconText, true);
    text("node-icon-text-active", mNodeIconTextActive, true);

    const auto entry = [this](const char* inSignal, std::unique_ptr<Signal>& inHolder) {
        mSignalTable[inSignal] = [&inHolder](const std::string& inValue)
        { Emit(inHolder, inValue); };
    };
    entry(kItemNameChanged, mItemNameChanged);
    entry(kParentItemNameChanged, mParentItemNameChanged);
    entry(kFirstColumnItemNameChanged, mFirstColumnItemNameChanged);
    entry(kItemPathChanged, mItemPathChanged);
}

IMCBBrowser::~IMCBBrowser()
{
    stopTimer();
    // The columns point at the browser and at the tree; they go first.
    mColumns.clear();
    mColumnsToRemove.clear();
    mOwnedColumns.clear();
    // The columns' item templates point into the declared items; the columns go first.
    removeAllChildren();
    ClearChildren();
    mDeclaredItems.clear();
}

void IMCBBrowser::UpdateAfterChildrenLoading()
{
    if (!mZoomableName.empty())
    {
        UI::SmartComponent& child = GetRequiredChild(mZoomableName, true, getName().toStdString());
        mZoomable = dynamic_cast<Widgets::ZoomableComponent*>(&child);
        if (mZoomable == nullptr)
            THROW_EXCEPTION("[SmartComponent] Mandatory child " << mZoomableName
                                                                << " was found but didn't have the "
                                                                   "expected type");
    }
    if (!mListContainerName.empty())
    {
        // The scrolled content of the zoomable component is held by its viewport, not among
        // the child records a search walks.
        UI::SmartComponent* content =
            mZoomable != nullptr ? mZoomable->GetContentComponent() : nullptr;
        mListContainer =
            content != nullptr && content->getName().toStdString() == mListContainerName
                ? content
                : GetChild(mListContainerName, true);
    }
    const auto detach = [this](const std::string& inName, const char* inWhat)
    {
        UI::SmartComponent* child = TakeChild(inName, true);
        if (child == nullptr)
            THROW_EXCEPTION("The declared " << inWhat << " template " << inName
                                            << " could not be found !");
        if (child->getParentComponent() != nullptr)
            child->getParentComponent()->removeChildComponent(child);
        return std::unique_ptr<UI::SmartComponent>(child);
    };
    const auto keep = [](std::unique_ptr<UI::SmartComponent> inChild, auto& outTemplate)
    {
        using T = typename std::decay_t<decltype(outTemplate)>::element_type;
        if (auto* typed = dynamic_cast<T*>(inChild.get()))
        {
            inChild.release();
            outTemplate.reset(typed);
        }
    };
    if (!mItemTemplateName.empty())
        keep(detach(mItemTemplateName, "item"), mItemTemplate);
    if (!mListTemplateName.empty())
        keep(detach(mListTemplateName, "list"), mListTemplate);
    if (!mSeparatorTemplateName.empty())
        keep(detach(mSeparatorTemplateName, "separator"), mSeparatorTemplate);

    CollectColumns(*this, mColumns);
    for (size_t i = 0; i < mColumns.size(); ++i)
    {
        mColumns[i]->SetBrowser(this);
        mColumns[i]->SetColumnIndex(i);
    }
    mCurrentColumn = mColumns.empty() ? 0 : mColumns.size() - 1;

    BuildData();
    InitSelection();
    ApplyTemplates();
}

void IMCBBrowser::ApplyTemplates()
{
    const auto templateCopy = [](const IMCBBrowserItem& inSource)
    {
        std::unique_ptr<IMCBBrowserItem> copy = inSource.CloneAs("Template_Item");
        copy->SetFactory(false);
        copy->CopyFromTemplate(inSource, IMCBBrowserItem::kNoIndex, {0, 0});
        return copy;
    };
    std::vector<UI::SmartComponent*> itemChildren;
    std::vector<UI::SmartComponent*> separatorChildren;
    for (size_t i = 0; i < GetChildCount(); ++i)
    {
        UI::SmartComponent* child = GetChildAt(i);
        if (dynamic_cast<IMCBBrowserItem*>(child) != nullptr)
            itemChildren.push_back(child);
        else if (dynamic_cast<MCBSeparator*>(child) != nullptr)
            separatorChildren.push_back(child);
    }
    for (UI::SmartComponent* child : itemChildren)
    {
        auto& item = dynamic_cast<IMCBBrowserItem&>(*child);
        for (const std::string& listName : item.GetListNames())
            for (MCBBrowserListContainer* column : mColumns)
                if (column->getName().toStdString() == listName)
                    column->SetItemTemplate(templateCopy(item));
        // The copies point at the declared item's icon children: it leaves the browser's
        // children but lives on with the browser.
        std::unique_ptr<UI::SmartComponent> declared(
            TakeChild(child->getName().toStdString(), false));
        if (declared != nullptr)
        {
            declared->setVisible(false);
            mDeclaredItems.push_back(std::move(declared));
        }
    }
    for (MCBBrowserListContainer* column : mColumns)
        if (column->GetItemTemplate() == nullptr)
        {
            if (!mItemTemplate)
                THROW_EXCEPTION("List " << column->getName().toStdString()
                                        << " has no dedicated item template, and there is no "
                                           "default item template in browser");
            column->SetItemTemplate(templateCopy(*mItemTemplate));
        }
    for (UI::SmartComponent* child : separatorChildren)
    {
        auto& separator = dynamic_cast<MCBSeparator&>(*child);
        for (const std::string& listName : separator.GetListNames())
            for (MCBBrowserListContainer* column : mColumns)
                if (column->getName().toStdString() == listName)
                {
                    if (separator.IsVertical())
                        column->SetVerticalSeparator(SeparatorCopy(separator));
                    else
                        column->SetHorizontalSeparator(SeparatorCopy(separator));
                }
        // The builder still knows the declared separator by name: it stays alive, hidden.
        std::unique_ptr<UI::SmartComponent> declared(
            TakeChild(child->getName().toStdString(), false));
        if (declared != nullptr)
        {
            declared->setVisible(false);
            mDeclaredItems.push_back(std::move(declared));
        }
    }
    for (MCBBrowserListContainer* column : mColumns)
        if (column->GetItemTemplate() == nullptr)
            THROW_EXCEPTION("smartcomponent " << column->getName().toStdString()
                                              << " has no specified IMCBBrowserItem defined.");
}

void IMCBBrowser::InitAfterAllGUILoaded(UI::SShared& ioShared)
{
    SmartComponent::InitAfterAllGUILoaded(ioShared);
    mMessagePopup = &ioShared.GetRequiredComponentAs<Widgets::IMessagePopup>(
        "MessagePopup", getName().toStdString());
    if (ioShared.mRootComponent != nullptr)
        ioShared.mRootComponent->AddListener(this);
}

void IMCBBrowser::onSmartComponentClicked(UI::SmartComponent&, const juce::MouseEvent&)
{
    Widgets::GuardUi("IMCBBrowser click",
                     [&]
                     {
                         if (!hasKeyboardFocus(true) && isShowing())
                             grabKeyboardFocus();
                         if (mDispatcher != nullptr)
                             mDispatcher->OnBrowserUsed(*this);
                     });
}

void IMCBBrowser::mouseEnter(const juce::MouseEvent& inEvent)
{
    Widgets::GuardUi("IMCBBrowser mouseEnter",
                     [&]
                     {
                         if (!hasKeyboardFocus(true) && isShowing())
                             grabKeyboardFocus();
                         SmartComponent::mouseEnter(inEvent);
                     });
}

void IMCBBrowser::BuildData()
{
    mRoot = CreateDataTree();
    if (mRoot != nullptr)
    {
        MCBTreeSettings settings;
        settings.mDummyItem = mDummyItem;
        settings.mMergeDelimiter = mMergeDelimiter;
        settings.mReorderFile = RuleFilePath(mReorderFile);
        settings.mUnlistedContentFile = RuleFilePath(mReorderUnlistedContent);
        settings.mUnlistedContentCategory = mUnlistedContentCategory;
        settings.mRegroupFile = RuleFilePath(mRegroupFile);
        settings.mLegacyActivated = mLegacy;
        settings.mNodeFilter = mNodeFilter;
        PrepareTree(*mRoot, settings);
    }
    OnDataTreeBuilt();
}

void IMCBBrowser::RefreshData()
{
    mSelectedNode = nullptr;
    mPreSelectedNode = nullptr;
    // The rows show nodes of the tree that is about to go.
    for (MCBBrowserListContainer* column : mColumns)
        column->SetItemCount(0);
    BuildData();
    InitSelection();
    SyncColumns();
}

IMCBBrowser::ItemInfo IMCBBrowser::GetItemInfo(uint64_t inList, uint64_t inItem)
{
    if (const MCBTreeNode* node = GetNodeAt(inList, inItem))
        return {node->IsFactory(), node->IsLeaf(), true, node->GetDisplayName()};
    return {true, true, true, {}};
}

MCBBrowserListContainer& IMCBBrowser::GetOrCreateList(uint64_t inIndex)
{
    if (MCBBrowserListContainer* column = ColumnAt(inIndex))
        return *column;
    if (!mListTemplate)
        THROW_EXCEPTION("New list for index " << inIndex
                                              << " requested, but there is no list template (see "
                                                 "attribute \"list-template\")");
    if (!mItemTemplate)
        THROW_EXCEPTION("New list for index " << inIndex
                                              << " requested, but there is no item template (see "
                                                 "attribute \"item-template\")");
    PurgeRemovedLists();
    while (mColumns.size() <= inIndex)
    {
        const uint64_t index = mColumns.size();
        std::unique_ptr<MCBBrowserListContainer> column =
            mListTemplate->CloneAs("List #" + std::to_string(index));
        // The template keeps its declared size; the column takes the editor's, or its lower rows
        // would lie beyond the list container, out of reach of scrolling.
        const float zoom = GetScaleFactor();
        if (zoom > 0.0f && zoom != 1.0f)
        {
            const juce::Rectangle<int> declared = column->getBounds();
            column->setBounds(declared.toFloat().transformedBy(juce::AffineTransform::scale(zoom))
                                  .toNearestInt());
        }
        std::unique_ptr<IMCBBrowserItem> itemTemplate = mItemTemplate->CloneAs("tmp");
        itemTemplate->CopyTemplateLook(*mItemTemplate);
        itemTemplate->UpdateAfterChildrenLoading();
        column->SetItemTemplate(std::move(itemTemplate));
        column->SetBrowser(this);
        column->SetParentDrawable(GetParentDrawable());
        column->SetColumnIndex(index);
        // The browser's separator template serves the columns it makes: its declared separators
        // name only the static columns.
        if (mSeparatorTemplate)
        {
            if (mSeparatorTemplate->IsVertical())
                column->SetVerticalSeparator(SeparatorCopy(*mSeparatorTemplate));
            else
                column->SetHorizontalSeparator(SeparatorCopy(*mSeparatorTemplate));
        }
        column->UpdateAfterChildrenLoading();
        column->SetItemCount(0);
        MCBBrowserListContainer* raw = column.get();
        // One after the other; a container that lays its children out moves them again.
        if (!mColumns.empty() && mColumns.back() != nullptr)
            raw->setTopLeftPosition(mColumns.back()->getRight(), raw->getY());
        mColumns.push_back(raw);
        if (mListContainer != nullptr)
        {
            column.release();
            if (mListContainer->getWidth() < raw->getRight())
                mListContainer->setSize(raw->getRight(), mListContainer->getHeight());
            mListContainer->addAndMakeVisible(raw);
            mListContainer->AddChild(raw);
            // The zoomable component attaches its content once, when the GUI is built (a
            // second attach throws); its viewport follows the content's new size by itself.
            mListContainer->UpdateAfterChildrenLoading();
        }
        else
            mOwnedColumns.push_back(std::move(column));
    }
    return *mColumns[inIndex];
}

void IMCBBrowser::TruncateColumns(uint64_t inCount)
{
    // Only columns that can be made again leave: static columns stay where they are.
    if (inCount < mColumns.size() && mListTemplate)
    {
        mColumnsToRemove.insert(mColumnsToRemove.end(),
                                mColumns.begin() + static_cast<std::ptrdiff_t>(inCount),
                                mColumns.end());
        mColumns.resize(inCount);
        ScrollToColumn(inCount == 0 ? 0 : inCount - 1);
    }
    else
    {
        // Static columns cannot leave; those past the count show nothing rather than the rows
        // of a folder that is no longer chosen.
        for (uint64_t i = inCount; i < mColumns.size(); ++i)
            mColumns[i]->SetItemCount(0);
        ScrollToColumn(inCount);
    }
}

int IMCBBrowser::ViewPosition() const
{
    if (mZoomable == nullptr)
        return 0;
    return mZoomable->GetViewport().getViewPositionX();
}

void IMCBBrowser::SetViewPosition(int inX)
{
    if (mZoomable != nullptr)
        mZoomable->GetViewport().setViewPosition(inX, 0);
}

void IMCBBrowser::ScrollToColumn(uint64_t inIndex)
{
    if (inIndex == mColumns.size() && inIndex > 0)
        --inIndex;
    MCBBrowserListContainer* column = ColumnAt(inIndex);
    if (column == nullptr || mZoomable == nullptr)
        return;
    MCBBrowserListContainer* reference = column;
    if (MCBBrowserListContainer* next = ColumnAt(inIndex + 1))
        if (next->isVisible() && !next->GetItems().empty())
            reference = next;
    mTargetPosition = std::min(reference->getRight() - mZoomable->getWidth(), column->getX());
    if (mAnimationDurationMs == 0)
    {
        SetViewPosition(mTargetPosition);
        return;
    }
    if (mAnimationRunning)
        return;
    mStartTimeNs = NowNs();
    mEndTimeNs = mStartTimeNs + static_cast<int64_t>(mAnimationDurationMs) * 1000000;
    mAnimationRunning = true;
    mStartPosition = ViewPosition();
    startTimer(kAnimationPeriodMs);
}

void IMCBBrowser::timerCallback()
{
    Widgets::GuardUi("IMCBBrowser scroll animation",
                     [&]
                     {
                         const int64_t now = NowNs();
                         if (now > mEndTimeNs)
                         {
                             mAnimationRunning = false;
                             SetViewPosition(mTargetPosition);
                             stopTimer();
                             PurgeRemovedLists();
                             return;
                         }
                         if (now < mStartTimeNs)
                             return;
                         const float progress =
                             static_cast<float>(static_cast<double>(now - mStartTimeNs) / 1.0e6) /
                             static_cast<float>(mAnimationDurationMs);
                         const float eased = ComputeEasing(progress, mEasing);
                         SetViewPosition(static_cast<int>(std::floor(
                             eased * static_cast<float>(mTargetPosition - mStartPosition) +
                             static_cast<float>(mStartPosition))));
                     });
}

void IMCBBrowser::PurgeRemovedLists()
{
    if (mColumnsToRemove.empty())
        return;
    for (MCBBrowserListContainer* column : mColumnsToRemove)
    {
        if (mListContainer != nullptr && mListContainer->GetChildRecord(column) != nullptr)
            mListContainer->DeleteChild(column);
        else
            for (auto it = mOwnedColumns.begin(); it != mOwnedColumns.end(); ++it)
                if (it->get() == column)
                {
                    mOwnedColumns.erase(it);
                    break;
                }
    }
    if (mListContainer != nullptr)
        mListContainer->repaint();
    mColumnsToRemove.clear();
}

void IMCBBrowser::EmitSignal(std::string_view inName, const std::string& inValue)
{
    const auto it = mSignalTable.find(std::string(inName));
    if (it == mSignalTable.end())
    {
        TLOG("gui", eLogError,
             "Signal not found for browser " << getName().toStdString() << " : " << inName);
        return;
    }
    it->second(inValue);
    if (mDispatcher != nullptr)
        mDispatcher->OnBrowserSignal(*this, inName, inValue);
}

void IMCBBrowser::Show()
{
    SmartComponent::Show();
    // Built anew: the sources may have changed while the browser was hidden.
    RefreshData();
    // The arrow keys move the pre-selection from the moment the browser opens, also when its
    // window hears late of the click that opened it.
    if (!hasKeyboardFocus(true))
    {
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
    }
    if (isShowing())
        mFocusKeeper.Raise();
}

void IMCBBrowser::Hide()
{
    mFocusKeeper.Drop();
    setWantsKeyboardFocus(false);
    // A dispatcher hides itself with its active browser, which it shows again as it opens.
    if (mDispatcher != nullptr)
    {
        mDispatcher->OnBrowserHideRequest(*this);
        return;
    }
    SmartComponent::Hide();
}

bool IMCBBrowser::CreateSignal(const std::string& inName)
{
    return CreateNamedSignal(inName, kItemNameChanged, mItemNameChanged) ||
           CreateNamedSignal(inName, kParentItemNameChanged, mParentItemNameChanged) ||
           CreateNamedSignal(inName, kFirstColumnItemNameChanged, mFirstColumnItemNameChanged) ||
           CreateNamedSignal(inName, kItemPathChanged, mItemPathChanged) ||
           SmartComponent::CreateSignal(inName);
}

bool IMCBBrowser::CreateSlot(const std::string& inName)
{
    const auto slot = [&](const char* inSlot, std::function<void()> inBody)
    {
        if (inName != inSlot)
            return false;
        RegisterSlot<void()>(inName, [inSlot, body = std::move(inBody)]
                             { Widgets::GuardUi(inSlot, [&] { body(); }); });
        return true;
    };
    if (slot("CloseBrowser", [this] { Hide(); }) || slot("OpenBrowser", [this] { Show(); }) ||
        slot("ToggleVisibleBrowser", [this] { isVisible() ? Hide() : Show(); }) ||
        slot("RefreshData", [this] { RefreshData(); }) ||
        slot("Previous", [this] { SelectPrevious(); }) || slot("Next", [this] { SelectNext(); }) ||
        slot("NavigateToPrevious", [this] { StepSelection(-1, mPreSelection, false, false); }) ||
        slot("NavigateToNext", [this] { StepSelection(1, mPreSelection, false, false); }) ||
        slot("Validate", [this] { Validate(); }) ||
        slot("SelectRandom", [this] { SelectRandom(); }) ||
        slot("Back",
             [this]
             {
                 const MCBTreeNode* node = CurrentNode(mPreSelection);
                 if (node != nullptr && node->GetParent() != nullptr)
                     GoBack(mPreSelection);
             }))
        return true;
    if (inName == "SetItemsBGActiveColor")
    {
        RegisterSlot<void(const std::string&)>(
            inName,
            [this](const std::string& inText)
            {
                Widgets::GuardUi("SetItemsBGActiveColor",
                                 [&]
                                 {
                                     // The templates too: columns made later take the colour.
                                     if (mListTemplate)
                                         mListTemplate->SetItemsBackgroundActiveColour(inText);
                                     if (mItemTemplate)
                                         mItemTemplate->SetOnStateBackground(
                                             ParseHexColour(inText));
                                     for (MCBBrowserListContainer* column : mColumns)
                                     {
                                         column->SetItemsBackgroundActiveColour(inText);
                                         column->repaint();
                                     }
                                 });
            });
        return true;
    }
    return SmartComponent::CreateSlot(inName);
}
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
void IMCBBrowser::WriteParameter(ParamRole inRole, const std::string& inText)
{
    const int32_t id = inRole < mIds.size() ? mIds[inRole] : -1;
    if (id == -1 || FindParamController(id) == nullptr)
        return;
    SetParamText(id, inText, true);
}

void IMCBBrowser::UpdateViewFromModel(int32_t inParamId)
{
    Widgets::GuardUi("IMCBBrowser UpdateViewFromModel",
                     [&]
                     {
                         if (inParamId == -1 || inParamId != mIds.at(kLegacyActivated) ||
                             mRoot == nullptr)
                             return;
                         const UI::IParameterController* controller =
                             FindParamController(inParamId);
                         if (controller == nullptr)
                             return;
                         mLegacy = controller->GetNormalizedValue() > 0.5f;
                         // The reorder rules read the flag as the tree is built.
                         RefreshData();
                     });
}
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
void IMCBBrowser::SelectRandom()
{
    MCBTreeNode* current = CurrentNode(mPreSelection);
    if (current == nullptr || mRoot == nullptr)
        return;
    const MCBTreeNode& selected = mSelectedNode != nullptr ? *mSelectedNode : *current;
    const std::vector<MCBTreeNode*> candidates =
        RandomCandidates(*mRoot, selected, RuleFilePath(mRandomRestrictionFile));
    MCBTreeNode* leaf = PickRandomLeaf(
        candidates, mRandom ? mRandom : [] { return std::rand(); });
    if (leaf == nullptr)
        return;
    ExpandNode(leaf, false);
    ConfirmPreSelection();
}
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
