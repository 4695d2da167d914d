// The console's preset commands: stepping, loading by name, listing, saving, importing and
// exporting, on the preset manager and its browser controller (the preset database).
#include "wrapperlib/src/Remote/RemoteController.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "basictools/catalogue/InstrumentCatalogue.h"
#include "basictools/log/CLog.h"
#include "basictools/strings/StlUtils.h"
#include "jucetalvesklib/src/Preset/IPresetManager.h"
#include "jucetalvesklib/src/Preset/PresetBundle.h"
#include "jucetalvesklib/src/Preset/PresetData.h"
#include "jucetalvesklib/src/Preset/PresetPopupMenu.h"
#include "jucetalvesklib/src/PresetBrowser/PresetBrowserController.h"

namespace Talvesk::WrapperLib
{
namespace
{
using JuceTalveskLib::IPresetManager;
using JuceTalveskLib::PresetBrowserController;
using JuceTalveskLib::PresetData;
using JuceTalveskLib::PresetDataId;

constexpr uint32_t kOwnInstrument = 68;
// A multi-part preset of the maker's preset-player host.
constexpr uint32_t kPresetPlayerInstrument = 60;
// Every console load.
constexpr int32_t kConsoleLoadCode = 3;
constexpr int32_t kAllModes = 2;
constexpr int32_t kFactoryAndUser = 2;

uint32_t SlotOfWord(const std::string& inWord)
{
    if (!inWord.empty() && inWord.back() == '1')
        return 1;
    if (!inWord.empty() && inWord.back() == '2')
        return 2;
    return 0;
}

// 0 for no instrument or none of that name.
uint32_t InstrumentFromText(const std::string& inText)
{
    if (inText.empty())
        return 0;
    int32_t id = GetInstrumentIdFromName(inText);
    if (id <= 0)
        id = GetInstrumentIdFromFullName(inText);
    return id > 0 ? static_cast<uint32_t>(id) : 0;
}

// Paths from the peer: only absolute ones, so that nothing lands relative to the host's
// working folder.
bool IsAbsolutePath(const std::string& inPath)
{
    return !inPath.empty() && std::filesystem::path(inPath).is_absolute();
}

std::string NotAbsolute(const std::string& inPath)
{
    return "Error: the path must be absolute: " + inPath;
}
} // namespace

IPresetManager* RemoteController::PresetManager()
{
    return mHost ? mHost->GetPresetManager() : nullptr;
}

PresetBrowserController& RemoteController::Browser()
{
    IPresetManager* manager = PresetManager();
    auto* browser = manager && manager->HasPresetBrowserController()
                        ? dynamic_cast<PresetBrowserController*>(
                              &manager->GetPresetBrowserController())
                        : nullptr;
    if (!browser)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *browser;
}

std::string RemoteController::CmdStepPreset(const Tokens& inTokens)
{
    PresetBrowserController& browser = Browser();
    const int32_t step = inTokens.Get(0) == "next" ? 1 : -1;
    const int32_t count = static_cast<int32_t>(browser.GetModel().GetResults().size());
    if (count == 0)
        return "Error: no preset in the result list.";
    const int32_t current = browser.GetModel().GetCurrentIndex();
    const int32_t index = ((current + count + step) % count + count) % count;
    if (!browser.LoadResultAt(index))
        return "Error: failed to load preset";
    return "Loaded preset: " + browser.GetModel().GetCurrentPreset().mName;
}

std::string RemoteController::LoadPresetByName(const Tokens& inTokens)
{
    const std::string& word = inTokens.Get(0);
    if (inTokens.size() < 2 || inTokens.size() > 4)
        return "Error: incorrect number of arguments in command '" + word + "'.\nusage: " + word +
               " preset [bank] [instrument]";
    PresetBrowserController& browser = Browser();
    const uint32_t slot = SlotOfWord(word);
    const std::string& preset = inTokens.Get(1);
    const std::string& bank = inTokens.Get(2);
    const std::string& instrumentText = inTokens.Get(3);
    const uint32_t instrument = InstrumentFromText(instrumentText);
    if (!instrumentText.empty() && instrument == 0)
        return "Error: unknown instrument " + instrumentText;
    if (!bank.empty() && !browser.BankExists(bank))
        return "Error: unknown bank " + bank;
    if (slot != 0 && preset.empty() && bank.empty() && instrumentText.empty())
    {
        browser.LoadPresetFromPath(true, slot, "", kConsoleLoadCode, false);
        return {};
    }
    const auto found = browser.FindPresetFiles(preset, bank, instrument);
    if (found.empty())
        return "Error: preset not found.";
    if (found.size() > 1)
    {
        std::vector<std::string> paths;
        for (const auto& [path, key] : found)
            paths.push_back(path);
        return "Error: ambiguous preset. Could be:\n" +
               stlutils::join("\n", paths.begin(), paths.end());
    }
    if (slot != 0 && static_cast<uint32_t>(found.front().second) == kPresetPlayerInstrument)
        return "Error: can't load an Solvarra preset in a part.";
    if (!browser.LoadPresetFromPath(true, slot, found.front().first, kConsoleLoadCode, false))
        return "Error: failed to load preset";
    return {};
}

std::string RemoteController::CompleteLoad(const Tokens& inTokens, uint64_t inIndex)
{
    if (inIndex < 1 || inIndex > 3)
        return {};
    PresetBrowserController& browser = Browser();
    const std::string& preset = inTokens.Get(1);
    const std::string bank = browser.BankExists(inTokens.Get(2)) ? inTokens.Get(2) : "";
    const uint32_t instrument = InstrumentFromText(inTokens.Get(3));
    std::vector<std::string> names;
    if (inIndex == 1)
        names = browser.CompletePresetName(preset, bank, instrument);
    else if (inIndex == 2)
        names = browser.CompleteBankName(inTokens.Get(2),
                                          browser.PresetNameExists(preset) ? preset : "",
                                          instrument);
    else
        names = browser.CompleteInstrumentName(
            inTokens.Get(3), browser.PresetNameExists(preset) ? preset : "", bank);
    return stlutils::join("\n", names.begin(), names.end());
}

std::string RemoteController::CmdIsLoadingPreset(const Tokens&)
{
    IPresetManager* manager = PresetManager();
    if (!manager)
        return "Error: no access to preset manager.";
    const bool loading =
        manager->IsLoadRunning() || manager->IsPresetLoading() || manager->IsAnySlotActive();
    return loading ? "true" : "false";
}

std::string RemoteController::CmdSmoothPresetTransition(const Tokens& inTokens)
{
    const std::string& choice = inTokens.Get(1);
    if (choice == "on")
    {
        mHost->SetSmoothPresetTransition(true);
        return "Successfully enabled smooth preset transition";
    }
    if (choice == "off")
    {
        mHost->SetSmoothPresetTransition(false);
        return "Successfully disabled smooth preset transition";
    }
    return "Error: invalid parameter, please use 'on' or 'off'";
}

std::string RemoteController::ListPresets(const Tokens& inTokens)
{
    int32_t origin = kFactoryAndUser;
    std::string bank;
    uint32_t instrument = 0;
    if (inTokens.Get(0) == "list")
    {
        if (inTokens.Get(1) == "factory_only")
            origin = 0;
    }
    else
    {
        const std::string& filter = inTokens.Get(1);
        origin = filter == "factory" ? 0 : filter == "user" ? 1 : kFactoryAndUser;
        bank = inTokens.Get(2);
        if (const std::string& name = inTokens.Get(3); !name.empty())
        {
            const int32_t id = GetInstrumentIdFromName(name);
            if (id <= 0)
                return "Could not find instrument " + name;
            instrument = static_cast<uint32_t>(id);
        }
    }
    PresetBrowserController& browser = Browser();
    std::string reply;
    for (const std::string& keyText : browser.GetModel().GetInstrumentKeys())
    {
        uint32_t key = 0;
        try
        {
            key = keyText.empty() ? 0 : static_cast<uint32_t>(std::stoul(keyText));
        }
        catch (const std::exception&)
        {
            continue;
        }
        if (instrument != 0 && key != instrument)
            continue;
        JuceTalveskLib::PresetMenuFilter filter;
        filter.mModeFilter = kAllModes;
        filter.mInstrument = static_cast<int32_t>(key);
        filter.mPack = bank;
        filter.mFactoryFilter = origin;
        const std::string instrumentName = GetInstrumentFullName(static_cast<int32_t>(key), true);
        for (const PresetDataId& id : browser.GetFilteredPresets(filter))
            reply += "\"" + id.mName + "\" \"" + id.mPack + "\" \"" + instrumentName + "\"\n";
    }
    return reply;
}

std::string RemoteController::GetCurrentPresetText(const Tokens& inTokens)
{
    if (inTokens.size() > 1)
        return "Error: You don't need to provide arguments to this command.\n";
    IPresetManager* manager = PresetManager();
    if (!manager)
        return "Error: no access to preset manager.";
    const uint32_t slot = SlotOfWord(inTokens.Get(0));
    if (slot == 0)
    {
        const PresetDataId& id = manager->GetCurrentPreset().mId;
        return id.mName + "\n" + id.mPack;
    }
    const std::vector<PresetDataId>& parts = manager->GetCurrentPartList();
    if (parts.size() < slot)
        return {};
    return parts[slot - 1].mName + "\n" + parts[slot - 1].mPack;
}

std::string RemoteController::CmdSave(const Tokens&)
{
    PresetBrowserController& browser = Browser();
    // The save goes through the preset toolbar of the editor; without one nothing is saved.
    if (!browser.GetToolbar() || browser.GetPresetManager().IsCurrentPresetUnverified())
        return "Error: the preset could not be saved.";
    browser.SaveCurrentPreset(0);
    return {};
}

std::string RemoteController::CmdSaveAs(const Tokens& inTokens)
{
    if (inTokens.size() < 3)
        return "Error: incorrect number of arguments in command 'saveas'.\nusage: saveas bank "
               "instrument";
    IPresetManager* manager = PresetManager();
    if (!manager)
        return "Error: no access to preset manager.";
    PresetData copy = manager->GetCurrentPreset();
    copy.mId.mPack = inTokens[1];
    copy.mId.mName = inTokens[2];
    const IPresetManager::SaveResult result =
        manager->SavePresetFileAndUpdatePresetList(copy, 0, false, false);
    if (!result.mOk)
        return "Error: the preset could not be saved." +
               (result.mMessage.empty() ? std::string() : " " + result.mMessage);
    return "saved";
}

std::string RemoteController::CmdSaveTo(const Tokens& inTokens)
{
    const std::string& path = inTokens.Get(1);
    if (path.empty())
        return "Error: missing argument for command 'saveto'.\nusage: saveto filepath";
    if (!IsAbsolutePath(path))
        return NotAbsolute(path);
    IPresetManager* manager = PresetManager();
    if (!manager)
        return "Error: no access to preset manager.";
    PresetData copy = manager->GetCurrentPreset();
    if (!PresetData::WritePresetFile(path, copy))
        return "Error: could not write the preset to " + path;
    return {};
}

std::string RemoteController::ImportFile(const Tokens& inTokens)
{
    if (inTokens.size() != 2)
        return "Error: incorrect number of arguments in command 'import'.\nusage:\n" +
               GetCommand("import").mUsage;
    const std::string& path = inTokens[1];
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        throw std::out_of_range("the file has no extension: " + path);
    const std::string extension = path.substr(dot);
    IPresetManager* manager = PresetManager();
    if (!manager)
        return "Error: no preset manager";
    if (!IsAbsolutePath(path))
        return NotAbsolute(path);
    const std::string playlistExtension = mHost->GetPlaylistExtension();
    if (!playlistExtension.empty() && extension == playlistExtension)
        return mHost->ImportPlaylist(path) ? std::string() : "Error: Couldn't import playlist";
    std::string lowered = extension;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lowered == ".syx")
    {
        std::vector<PresetData> presets;
        std::error_code error;
        if (std::filesystem::exists(path, error))
            manager->ImportSysexPresets(path, presets, L"User");
        return presets.empty() ? "Error: The Sysex file could not be converted." : "";
    }
    const std::string failure = "Error: An error occured while importing " + path;
    try
    {
        std::vector<PresetData> presets;
        std::vector<PresetDataId> failed;
        const bool imported = JuceTalveskLib::Import(
            path, presets, failed, [](PresetData&, std::vector<JuceTalveskLib::FileToImport>&) {},
            manager->GetPresetsRootFolderPath());
        if (!imported || presets.empty())
            return failure;
        manager->AddPresetsToDataBase(std::move(presets), true);
    }
    catch (const std::exception&)
    {
        return failure;
    }
    return {};
}

std::string RemoteController::ExportBank(const Tokens& inTokens)
{
    if (inTokens.size() != 3)
        return "Error: incorrect number of arguments in command 'export'.\nusage:\n" +
               GetCommand("export").mUsage;
    IPresetManager* manager = PresetManager();
    if (!manager)
        return "Error: no preset manager";
    const std::string& bank = inTokens[1];
    const std::string& path = inTokens[2];
    if (!IsAbsolutePath(path))
        return NotAbsolute(path);
    PresetBrowserController& browser = Browser();
    JuceTalveskLib::PresetMenuFilter filter;
    filter.mModeFilter = kAllModes;
    filter.mInstrument = static_cast<int32_t>(kOwnInstrument);
    filter.mPack = bank;
    filter.mFactoryFilter = kFactoryAndUser;
    std::vector<PresetData> presets;
    for (const PresetDataId& id : browser.GetFilteredPresets(filter))
    {
        PresetData preset;
        if (PresetData::ReadPresetFile(browser.GetPresetFilePath(id), preset,
                                       JuceTalveskLib::kReadCheckAgainstFileSystem))
            presets.push_back(std::move(preset));
    }
    TLOG("preset", eLogInfo,
         "Exporting bank " << bank << " with " << presets.size() << " presets to -> " << path);
    const JuceTalveskLib::BundleExportResult result =
        manager->ExportPresets(path, std::move(presets));
    if (!result.mSuccess)
        return "Error : Something went wrong during the export of bank " + bank + " : " +
               result.mMessage;
    return "Export ok !";
}

std::string RemoteController::CmdDeleteBank(const Tokens& inTokens)
{
    if (inTokens.size() != 2)
        return "Error: incorrect number of arguments in command 'deletebank'.\n";
    if (!Browser().DeleteUserBank(inTokens[1]))
        return "Error: could not delete bank " + inTokens[1];
    return "Deleted bank " + inTokens[1];
}
} // namespace Talvesk::WrapperLib
