/*
 * Helpers for the store's views: one turns a preset manager into its store controller or throws,
 * the other probes the disk for a pack's icon.
 */
#include "jucetalvesklib/src/SoundStore/StoreViewSupport.h"

#include <filesystem>
#include <system_error>

#include "basictools/exception/CException.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/SoundStore/SoundStoreController.h"

namespace Talvesk::JuceTalveskLib
{
SoundStoreController& RequireStoreController(IPresetManager* inManager, const char* inMessage,
                                             const char* inSource)
{
    SoundStoreController* store = nullptr;
    if (inManager != nullptr && inManager->HasPresetBrowserController())
        store = dynamic_cast<SoundStoreController*>(&inManager->GetPresetBrowserController());
    // A null manager, a missing controller and one of another kind all end here. __LINE__ is the
    // same for each caller, so inSource has to tell them apart.
    if (store == nullptr)
        throw CException(inMessage, inSource, __LINE__);
    return *store;
}

std::string PackIconPath(const std::string& inRoot, const PresetPackShortInfo& inPack)
{
    namespace fs = std::filesystem;
    fs::path base(inRoot);
    // Without a folder the icons are looked up in inRoot itself.
    if (!inPack.icons_folder.empty())
    {
        if (!IsPlainPathElement(inPack.icons_folder))
            return {};
        base /= inPack.icons_folder;
    }
    // With the error code, an unreadable path counts as not found instead of throwing.
    std::error_code error;
    for (const std::string& file :
         {std::to_string(inPack.product_id) + ".png", std::string("default.png")})
    {
        const fs::path candidate = base / file;
        if (fs::is_regular_file(candidate, error))
            return candidate.generic_string();
    }
    return {};
}
} // namespace Talvesk::JuceTalveskLib
