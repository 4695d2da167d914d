/*
 * Shows the presets of the current instrument as a tree of folders and loads the preset the user
 * picks. CreateDataTree asks the preset browser controller for presets and folder names and stores
 * the instrument id and query mode that later lookups reuse, so it has to run before a choice is
 * handled. A selected leaf goes through SelectNode to Choose, which brings the controller's
 * filters in line with the leaf's folder before loading. The folder last chosen from is
 * remembered, so that only a change of folder resets the filters. Work that needs the controller
 * runs inside GuardUi, because fetching the controller can throw.
 */
#include "jucetalvesklib/src/MultiColumnBrowser/MCBToolbarBrowser.h"

#include <algorithm>
#include <stdexcept>

#include "basictools/log/CLog.h"
#include "basictools/text/TextHelpers.h"
#include "basictools/xml/XMLUtils.h"
#include "constants/PresetVocabulary.h"
#include "jucetalvesklib/src/DeclarativeUI/SShared.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilder.h"
#include "jucetalvesklib/src/DeclarativeUI/UIBuilderFactories.h"
#include "jucetalvesklib/src/MultiColumnBrowser/MCBBrowserListContainer.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserShared.h"
#include "jucetalvesklib/src/widgets/UiGuard.h"

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
namespace
{
// Passed in both queries for type names, so that Choose tests a folder against the same types the
// tree was built from.
constexpr int32_t kAnyBankKind = 2;

// Appends only; a folder that is to be refilled must be cleared by the caller first.
void AddPresets(MCBTreeNode& ioFolder, const std::vector<PresetDataId>& inPresets)
{
    for (const PresetDataId& preset : inPresets)
        ioFolder.AddChild(std::make_unique<MCBPresetTreeNode>(preset));
}

bool Contains(const std::vector<std::string>& inNames, const std::string& inName)
{
    return std::find(inNames.begin(), inNames.end(), inName) != inNames.end();
}
} // namespace

MCBToolbarBrowser::MCBToolbarBrowser(const rapidxml::xml_node<char>& inNode,
                                     const std::string& inName, DeclarativeUI::SShared* inShared,
                                     IPresetManager* inPresetManager)
    : IMCBBrowser(inNode, inName, inShared), mPresetManager(inPresetManager)
{
    const auto* style = inShared->GetStyleNode(&inNode);
    if (const auto* attribute = XMLUtils::FindAttribute("show-subtypes-for-types", &inNode, style))
    {
        // The value is tested before and after the constants are replaced. If either is empty, no
        // type is split into subtypes and the tree has plain type folders.
        std::string value = attribute->value();
        if (!value.empty())
            value = inShared->ResolveConstants(value);
        if (!value.empty())
            mSubtypeFolderTypes = SplitString(value, ";", true);
    }
}

MCBToolbarBrowser::~MCBToolbarBrowser() = default;

std::unique_ptr<DeclarativeUI::SmartComponent>
MCBToolbarBrowser::Create(DeclarativeUI::WidgetRequest& ioRequest)
{
    return std::make_unique<MCBToolbarBrowser>(ioRequest.mNode, ioRequest.mTitle,
                                               &ioRequest.mBuilder.GetShared(),
                                               ioRequest.mBuilder.GetPresetManager());
}

// Throws when there is no manager, no controller yet, or a controller of another class. Call it,
// directly or through a helper, only inside GuardUi.
PresetBrowserController& MCBToolbarBrowser::Controller() const
{
    PresetBrowserController* controller =
        mPresetManager != nullptr && mPresetManager->HasPresetBrowserController()
            ? dynamic_cast<PresetBrowserController*>(&mPresetManager->GetPresetBrowserController())
            : nullptr;
    if (controller == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *controller;
}

const std::map<std::string, std::vector<std::string>>& MCBToolbarBrowser::Subtypes() const
{
    // Ids from 105 upwards are not passed to IsEffectInstrument and get the non-effect table; 105
    // is also what CreateDataTree stores when there is no instrument id.
    return PresetVocabulary::GetTypeSubtypes(
        mInstrumentId < 105 && IsEffectInstrument(static_cast<uint32_t>(mInstrumentId)));
}

// Puts the subtypes of each configured type in place of that type, ahead of the remaining types.
// With types Bass, Keys and Pad, Keys configured, and Piano and Organ as its subtypes, the result
// is Piano, Organ, Bass, Pad. The result may hold duplicates, which CreateDataTree drops.
std::vector<std::string> MCBToolbarBrowser::FolderNames(PresetBrowserController& ioController) const
{
    std::vector<std::string> types =
        ioController.GetPresetTypeNames(mQueryMode, "", kAnyBankKind, mInstrumentId);
    std::vector<std::string> names;
    const auto& table = Subtypes();
    for (const std::string& type : mSubtypeFolderTypes)
    {
        const auto it = std::find(types.begin(), types.end(), type);
        if (it == types.end())
            continue;
        if (const auto entry = table.find(type); entry != table.end())
            names.insert(names.end(), entry->second.begin(), entry->second.end());
        types.erase(it);
    }
    names.insert(names.end(), types.begin(), types.end());
    return names;
}

std::unique_ptr<MCBTreeNode> MCBToolbarBrowser::CreateDataTree()
{
    // The selection is cleared before the new nodes are made, so that it does not go on naming
    // nodes of the tree being replaced.
    SetSelection(nullptr, nullptr);
    // Assigned only at the end of the guarded block: a failure halfway gives a null tree rather
    // than a partly filled one.
    std::unique_ptr<MCBTreeNode> root;
    // Called from the GUI: without a controller the browser shows nothing.
    Widgets::GuardUi(
        "MCBToolbarBrowser tree",
        [&]
        {
            const PresetData* current =
                mPresetManager != nullptr ? &mPresetManager->GetCurrentPreset() : nullptr;
            int32_t id = current != nullptr ? static_cast<int32_t>(current->mId.mInstrumentId) : 0;
            // For these ids the instrument of the current part decides instead. Parts count from
            // 1, so part 2 reads mPartIds[1]; a part outside the list leaves the preset's own id
            // in force.
            if (current != nullptr && (id == 1 || id == 50 || id == 60))
            {
                const int32_t part = mPresetManager->GetCurrentPart();
                if (part >= 1 && static_cast<size_t>(part) <= current->mPartIds.size())
                    id = static_cast<int32_t>(
                        current->mPartIds[static_cast<size_t>(part - 1)].mInstrumentId);
            }
            if (id == 0)
            {
                mInstrumentId = 105;
                mQueryMode = 2;
            }
            else
            {
                mInstrumentId = id;
                mQueryMode = id == 26 ? 1 : 2;
            }
            PresetBrowserController& controller = Controller();
            auto tree = std::make_unique<MCBTreeNode>("", "", false);
            tree->SetDepth(UINT64_MAX);
            mPresets = controller.GetPresets(mQueryMode, mInstrumentId);
            // The kAll folder must be the first child and the filter folder, when there is one,
            // the second: Choose and InitialSelection find them by the indices 0 and 1.
            MCBTreeNode* all = tree->AddChild(std::make_unique<MCBTreeNode>(kAll, false));
            AddPresets(*all, mPresets);
            const int32_t mode = controller.GetBrowseMode();
            mFilterPresets.clear();
            // The same test decides in Choose and InitialSelection whether a filter is in use. The
            // folder is added even when the results are empty.
            if (controller.HasActiveFilters() || mode == 1 || mode == 2)
            {
                mFilterPresets = controller.GetCurrentResults();
                MCBTreeNode* filter = tree->AddChild(std::make_unique<MCBTreeNode>(kFilter, false));
                AddPresets(*filter, mFilterPresets);
            }
            std::vector<std::string> names;
            std::vector<std::unique_ptr<MCBTreeNode>> folders;
            // A name can come up both as a type and as a subtype; its first occurrence fixes the
            // folder's position. The names and folders lists stay parallel, so an index found in
            // one is valid in the other.
            for (const std::string& name : FolderNames(controller))
                if (!Contains(names, name))
                {
                    names.push_back(name);
                    folders.push_back(std::make_unique<MCBTreeNode>(name, false));
                }
            for (const PresetDataId& preset : mPresets)
            {
                // The type is tried first and the subtype only when the type has no folder, so a
                // preset lands in at most one of these folders. A Keys preset with subtype Piano
                // goes to Piano once Keys has been split. A preset matching neither is listed
                // under kAll only.
                auto at = std::find(names.begin(), names.end(), preset.mType);
                if (at == names.end())
                    at = std::find(names.begin(), names.end(), preset.mSubtype);
                if (at != names.end())
                    folders[static_cast<size_t>(at - names.begin())]->AddChild(
                        std::make_unique<MCBPresetTreeNode>(preset));
            }
            // Folders that received no preset are dropped, so the indices of the tree's children
            // can differ from those in the names list.
            for (auto& folder : folders)
                if (folder->HasChildren())
                    tree->AddChild(std::move(folder));
            root = std::move(tree);
        });
    return root;
}

void MCBToolbarBrowser::SelectNode(MCBTreeNode* inNode, bool inPreSelect, bool inUnused)
{
    IMCBBrowser::SelectNode(inNode, inPreSelect, inUnused);
    // Folders and pre-selections stop here; only a real selection of a leaf changes filters or
    // loads a preset.
    if (inNode == nullptr || !inNode->IsLeaf() || inPreSelect)
        return;
    Widgets::GuardUi("MCBToolbarBrowser choice", [&] { Choose(*inNode); });
}

// Works in a fixed order: decide whether the filters must follow the leaf's folder, refresh the
// controller, bring the filter folder up to date, then set the model's current preset and load it.
// Each step reads what the previous ones left in the controller.
void MCBToolbarBrowser::Choose(MCBTreeNode& ioLeaf)
{
    PresetBrowserController& controller = Controller();
    const auto* leaf = dynamic_cast<const MCBPresetTreeNode*>(&ioLeaf);
    if (leaf == nullptr || leaf->GetPreset() == nullptr || ioLeaf.GetParent() == nullptr)
        return;
    const PresetDataId preset = *leaf->GetPreset();
    const std::string path = controller.GetPresetFilePath(preset);
    const std::string category(ioLeaf.GetParent()->GetName());
    // Read once, before any reset below. The later tests on mode use this earlier value, while the
    // refill of the filter folder asks the controller again.
    const int32_t mode = controller.GetBrowseMode();
    const auto& results = controller.GetModel().GetResults();
    const bool inResults =
        mode != 0 && std::any_of(results.begin(), results.end(),
                                 [&](const PresetRow& inRow) { return inRow.mFilePath == path; });
    // A preset already among the browse results leaves filters and tree as they are. Forgetting
    // the category makes the next choice outside the results count as a change of folder.
    if (inResults)
        mRememberedCategory.clear();
    else
    {
        bool changed = false;
        // A choice from the filter folder never resets anything, since that would discard the very
        // filter the folder shows.
        if (category != mRememberedCategory && category != kFilter)
        {
            if (category == kAll || mode == 1 || mode == 2 ||
                controller.HasActiveFiltersBesidesTypes())
            {
                controller.ResetBrowse(true);
                controller.ClearSearchAndFilters(true);
                controller.SelectResultByPath(path);
            }
            changed = true;
        }
        bool keep = controller.HasActiveFilters() || mode == 1 || mode == 2;
        bool follow = true;
        bool drive = false;
        // The kAll folder names no type, so the pre-selected node decides. The threshold skips
        // kAll, and also the filter folder at index 1 when filters are kept. Without filters, a
        // pre-selected path of {3, 5} gives 3 > 0 and the controller follows; {0, 5} does not.
        if (category == kAll)
        {
            const MCBTreeNode* pre = GetPreSelectedNode();
            const std::vector<uint64_t> where =
                pre != nullptr ? pre->GetIndexPath() : std::vector<uint64_t>{};
            follow = !where.empty() && where.front() > (keep ? 1u : 0u);
            drive = follow && !keep;
        }
        else
        {
            // When the chosen folder is already the single selected type and no other filter is
            // active, the controller shows the right list and is not driven again.
            const std::vector<std::string> types = controller.GetTypesColumn().GetSelectedItems();
            if (!controller.HasActiveFiltersBesidesTypes() && types.size() == 1 &&
                types.front() == category)
                keep = true;
            drive = !keep;
        }
        if (drive)
        {
            // A folder may stand for a subtype, which belongs in another column than a type. It
            // counts as one only if a configured type that the controller currently reports lists
            // it; otherwise the name is selected as a type.
            std::string subtype;
            if (!mSubtypeFolderTypes.empty())
            {
                const std::vector<std::string> names =
                    controller.GetPresetTypeNames(mQueryMode, "", kAnyBankKind, mInstrumentId);
                const auto& table = Subtypes();
                for (const std::string& type : mSubtypeFolderTypes)
                {
                    const auto entry = table.find(type);
                    if (!Contains(names, type) || entry == table.end())
                        continue;
                    if (Contains(entry->second, category))
                    {
                        subtype = category;
                        break;
                    }
                }
            }
            // For kAll neither column is touched, but the refresh below still runs.
            if (!subtype.empty())
                controller.GetSubtypesColumn().SetSelectedItems({subtype}, false);
            else if (category != kAll)
                controller.GetTypesColumn().SetSelectedItems({category}, false);
            // The refresh comes before the filter folder is refilled, because the refill copies
            // the controller's current results.
            controller.RefreshActiveFilters();
            controller.RefreshPresetList(true, true);
        }
        MCBTreeNode* root = GetRoot();
        if (changed && root != nullptr && root->CountChildren() > 1)
        {
            MCBTreeNode* second = nullptr;
            for (const auto& child : root->GetChildren())
                if (child != nullptr && child->GetIndexInParent() == 1u)
                    second = child.get();
            // Without a filter folder the second child is an ordinary folder, hence the check of
            // its name. The chosen leaf's own folder is excluded because clearing it would destroy
            // the leaf being handled.
            if (second != nullptr && second->GetDisplayName() == kFilter &&
                second != ioLeaf.GetParent())
            {
                second->ClearChildren();
                // Only a choice from kAll can turn follow off, so a choice from a type folder
                // always refills. Otherwise, with browse mode 0, the emptied folder is removed and
                // the columns are rebuilt to match.
                if (controller.GetBrowseMode() != 0 || follow)
                {
                    mFilterPresets = controller.GetCurrentResults();
                    AddPresets(*second, mFilterPresets);
                }
                else
                {
                    root->RemoveChildAt(1);
                    SyncColumns();
                    for (MCBBrowserListContainer* column : GetColumns())
                        column->RefreshItems();
                    repaint();
                }
            }
        }
        mRememberedCategory = category;
    }
    PresetBrowserModel& model = controller.GetModel();
    // An empty path clears the model's current preset, while a path with instrument id 0 leaves
    // the model unchanged. The load below takes its path from the model, so this has to be done
    // first.
    if (!path.empty() && preset.mInstrumentId != 0)
    {
        PresetRow row;
        row.mId = preset;
        row.mFilePath = path;
        model.SetCurrentPreset(row, path, -1);
    }
    else if (path.empty())
        model.ResetCurrentPreset();
    if (controller.GetToolbar() != nullptr && !model.GetCurrentPath().empty())
        controller.LoadPresetFromPath(true, 0, model.GetCurrentPath(), 0, false);
    // Selects the pre-selected path again column by column: {2, 4} selects item 2 in the first
    // column and item 4 in the second. The loop ends with the shorter of path and columns.
    if (const MCBTreeNode* pre = GetPreSelectedNode())
    {
        const std::vector<uint64_t> where = pre->GetIndexPath();
        for (size_t i = 0; i < where.size() && i < GetColumns().size(); ++i)
            GetColumns()[i]->SelectItem(where[i], false);
    }
}

MCBTreeNode* MCBToolbarBrowser::GetInitialSelection()
{
    // Stays null if the search throws, which means no initial selection.
    MCBTreeNode* result = nullptr;
    Widgets::GuardUi("MCBToolbarBrowser initial selection", [&] { result = InitialSelection(); });
    return result;
}

// Picks the folder that matches the controller's filters and looks for the current preset in it.
// Depending on the case, it then settles for the folder itself or for the first leaf of the tree.
MCBTreeNode* MCBToolbarBrowser::InitialSelection()
{
    PresetBrowserController& controller = Controller();
    MCBTreeNode* root = GetRoot();
    if (root == nullptr)
        return nullptr;
    const int32_t mode = controller.GetBrowseMode();
    const bool inUse = controller.HasActiveFilters() || mode == 1 || mode == 2;
    const std::vector<std::string> selected = controller.GetTypesColumn().GetSelectedItems();
    const PresetDataId current =
        mPresetManager != nullptr ? mPresetManager->GetCurrentPreset().mId : PresetDataId();
    // Searches by the child's own index and gives null when there is none, for example index 1 in
    // a tree with only one folder.
    const auto topAt = [&](uint64_t inIndex) -> MCBTreeNode*
    {
        for (const auto& child : root->GetChildren())
            if (child != nullptr && child->GetIndexInParent() == inIndex)
                return child.get();
        return nullptr;
    };
    // The current preset in a folder, by its name; among presets of the same name (a user's copy
    // in a bank of its own), the one of its bank, which Return would load again.
    const auto childNamed = [&current](MCBTreeNode* inFolder,
                                       const std::string& inName) -> MCBTreeNode*
    {
        if (inFolder == nullptr)
            return nullptr;
        for (const auto& child : inFolder->GetChildren())
            if (const auto* leaf = dynamic_cast<const MCBPresetTreeNode*>(child.get());
                leaf != nullptr && leaf->GetPreset() != nullptr)
            {
                const PresetDataId& preset = *leaf->GetPreset();
                if (preset.mName == inName && preset.mPack == current.mPack &&
                    preset.mIsFactory == current.mIsFactory)
                    return child.get();
            }
        // No preset matched in both bank and factory flag, so the name alone decides.
        return inFolder->FindChild(inName);
    };
    const auto found = [&](MCBTreeNode* inLeaf)
    {
        // Remembering the folder here means that a later choice from it is not taken for a change
        // of folder and does not reset the filters. The leaf must have a parent.
        mRememberedCategory = std::string(inLeaf->GetParent()->GetName());
        if (GetDispatcher() != nullptr)
            GetDispatcher()->OnBrowserUsed(*this);
        return inLeaf;
    };
    const auto selectFolder = [&](MCBTreeNode* inFolder) -> MCBTreeNode*
    {
        if (inFolder == nullptr)
            return nullptr;
        // The node is a folder, so this SelectNode ends before Choose and loads nothing.
        SelectNode(inFolder, false, true);
        return inFolder;
    };
    MCBTreeNode* folder = nullptr;
    bool fromFilter = false;
    // A type that was split into subtypes has no folder of its own; the folder is then null and
    // the search ends at the first leaf of the tree.
    if (selected.size() == 1 && !controller.HasActiveFiltersBesidesTypes())
        folder = root->FindChild(selected.front());
    else if (inUse)
    {
        // A filter is in use but the tree holds no second folder to show it, so nothing is
        // selected.
        if (root->CountChildren() <= 1)
            return nullptr;
        folder = topAt(1);
        fromFilter = true;
    }
    else if (selected.size() == 1)
    {
        folder = root->FindChild(current.mType);
        if (folder == nullptr)
            folder = root->FindChild(current.mSubtype);
        if (folder == nullptr)
            return nullptr;
    }
    else
        folder = topAt(0);
    if (folder != nullptr)
    {
        if (MCBTreeNode* leaf = childNamed(folder, current.mName))
            return found(leaf);
        // With one selected type or a filter, the folder itself is selected rather than a preset
        // outside it.
        if (selected.size() == 1 || fromFilter)
            return selectFolder(folder);
        if (MCBTreeNode* leaf = childNamed(topAt(0), current.mName))
            return found(leaf);
    }
    for (const auto& child : root->GetChildren())
        if (child != nullptr)
            if (MCBTreeNode* leaf = child->GetFirstLeaf(); leaf != nullptr && leaf != child.get())
            {
                mRememberedCategory = std::string(leaf->GetParent()->GetName());
                return leaf;
            }
    return nullptr;
}
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
