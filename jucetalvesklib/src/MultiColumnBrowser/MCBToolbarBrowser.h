#pragma once
// The browser the preset toolbar opens over the current instrument's presets. Its first column
// holds "All", "Filter" (the preset browser's results, while filters are in use) and one folder
// per preset type, or per subtype for the types named in "show-subtypes-for-types"; the second
// the presets of the chosen category. Choosing a preset makes it the preset browser's current
// one, has it loaded and moves the browser's type or subtype filter to the chosen folder.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jucetalvesklib/src/MultiColumnBrowser/IMCBBrowser.h"
#include "jucetalvesklib/src/Preset/PresetData.h"

namespace Talvesk::JuceTalveskLib
{
class IPresetManager;
class PresetBrowserController;
} // namespace Talvesk::JuceTalveskLib
namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct WidgetRequest;
}

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
class MCBToolbarBrowser : public IMCBBrowser
{
public:
    static constexpr const char* kAll = "All";
    static constexpr const char* kFilter = "Filter";

    MCBToolbarBrowser(const rapidxml::xml_node<char>& inNode, const std::string& inName,
                      DeclarativeUI::SShared* inShared, IPresetManager* inPresetManager);
    ~MCBToolbarBrowser() override;
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(DeclarativeUI::WidgetRequest& ioRequest);

    bool RemoveNode(MCBTreeNode&) override { return false; }
    void SelectNode(MCBTreeNode* inNode, bool inPreSelect, bool inUnused = false) override;
    // Selecting a preset already loads it: there is nothing left to use.
    void UseSelection() override {}
    MCBTreeNode* GetInitialSelection() override;
    std::unique_ptr<MCBTreeNode> CreateDataTree() override;

    int32_t GetInstrumentId() const { return mInstrumentId; }
    int32_t GetQueryMode() const { return mQueryMode; }
    const std::string& GetRememberedCategory() const { return mRememberedCategory; }
    const std::vector<std::string>& GetSubtypeFolderTypes() const { return mSubtypeFolderTypes; }

private:
    // Throws std::runtime_error without one.
    PresetBrowserController& Controller() const;
    void Choose(MCBTreeNode& ioLeaf);
    MCBTreeNode* InitialSelection();
    // The type-to-subtypes table of the instrument.
    const std::map<std::string, std::vector<std::string>>& Subtypes() const;
    std::vector<std::string> FolderNames(PresetBrowserController& ioController) const;

    IPresetManager* mPresetManager;
    int32_t mInstrumentId = 0;
    int32_t mQueryMode = 2;
    std::vector<std::string> mSubtypeFolderTypes;
    std::string mRememberedCategory;
    std::vector<PresetDataId> mPresets;
    // The results the "Filter" folder shows, copied: the controller's list changes under it.
    std::vector<PresetDataId> mFilterPresets;
};
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
