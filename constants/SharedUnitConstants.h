#pragma once
// The constants the wrapper library and the UI library share through their common headers,
// under the names the wrapper's units use. Each is the one object its own header defines
// (SharedNameConstants, TutorialVocabulary, PlaylistLegacyNames, UserPresetJsonKeys,
// MCBBrowserNames, xml_tools), reached here by reference: there is no second copy of a value.
#include <array>
#include <cstdint>
#include <string_view>

#include "basictools/xml/xml_tools.h"
#include "constants/EasingNames.h"
#include "constants/MCBBrowserNames.h"
#include "constants/PlaylistLegacyNames.h"
#include "constants/ReservedDeviceNames.h"
#include "constants/SharedNameConstants.h"
#include "constants/TutorialVocabulary.h"
#include "constants/UserPresetJsonKeys.h"

namespace Talvesk::SharedUnitConstants
{
// Name characters: a name field's input restriction, and what name validation accepts.
inline constexpr const std::string_view& kNameCharacters = SharedNameConstants::kNameCharacters;
// Appended to kNameCharacters for free-text fields.
inline constexpr const std::string_view& kExtraTextCharacters =
    SharedNameConstants::kTextPunctuation;
// File name of an imported bank's image in the packs image folder.
inline constexpr const std::string_view& kBankImageName = SharedNameConstants::kBankImageKey;

// Raw XML attribute search.
inline constexpr const std::array<std::string_view, 4>& kAttributeAssignPatterns =
    xml_tools::kAttributeAssignPatterns;
inline constexpr const std::string_view& kQuote = xml_tools::kQuote;

// The text styles of a tutorial step.
enum TutorialTextStyle : int32_t
{
    kTitleStyle = 0,
    kHeaderStyle = 1,
    kBodyStyle = 2,
    kHeader2Style = 3,
    kBody2Style = 4,
    kHeader3Style = 5,
    kBody3Style = 6,
    kTipsStyle = 7,
    kImageStyle = 8,
    kMaintitleStyle = 9,
    kAboveHeaderStyle = 10,
};
inline constexpr const std::array<std::string_view, 11>& kTextStyleNames =
    TutorialVocabulary::kTutorialTextKindNames;
inline constexpr const auto& kTextStyleByName = TutorialVocabulary::kTutorialTextKindByName;
inline constexpr const auto& kTextStyleNameOf = TutorialVocabulary::kTutorialTextKindNameByNumber;
inline constexpr const auto& kTextStyleChoice = TutorialVocabulary::kTutorialTextKindItemIds;

// The switch slots a tutorial step's listeners name.
enum SwitchState : int32_t
{
    kSwitchOn = 1,
    kSwitchOff = 2,
};
inline constexpr const auto& kSwitchStateName = TutorialVocabulary::kTutorialSwitchSlotNameByNumber;
inline constexpr const auto& kSwitchStateByName = TutorialVocabulary::kTutorialSwitchSlotByName;

// Legacy playlist import.
inline constexpr const std::string_view& kLegacyProjectsFolder =
    PlaylistLegacyNames::kProjectsFolderName;
inline constexpr const std::string_view& kLegacyProjectInfoFile =
    PlaylistLegacyNames::kProjectInfoXmlFileName;
inline constexpr const std::string_view& kLegacyProjectsBackupFile =
    PlaylistLegacyNames::kProjectsBackupZipFileName;
inline constexpr const std::string_view& kLegacyPlaylistFolder =
    PlaylistLegacyNames::kPlaylistFolderName;
inline constexpr const std::string_view& kLegacyConcertFile =
    PlaylistLegacyNames::kPluginConcertXmlFileName;
inline constexpr const std::string_view& kPlaylistsFolder =
    PlaylistLegacyNames::kPlaylistsFolderName;
inline constexpr const std::string_view& kLegacyProjectExtension =
    PlaylistLegacyNames::kPlaylistFileExtension;
inline constexpr const std::string_view& kLegacyConcertExtension =
    PlaylistLegacyNames::kLegacyConcertFileExtension;
inline constexpr const std::string_view& kLegacyPlaylistElement =
    PlaylistLegacyNames::kPlaylistElementName;
inline constexpr const std::string_view& kLegacyPresetElement =
    PlaylistLegacyNames::kPresetElementName;
inline constexpr const std::string_view& kLegacyPathAttribute =
    PlaylistLegacyNames::kPathAttributeName;
inline constexpr const std::string_view& kLegacyNameAttribute =
    PlaylistLegacyNames::kNameAttributeName;
inline constexpr const std::string_view& kLegacyNotesAttribute =
    PlaylistLegacyNames::kNotesAttributeName;

// Keys of the tag and playlist files.
inline constexpr const std::string_view& kJsonVersionKey = UserPresetJsonKeys::kVersionKey;
inline constexpr const std::string_view& kJsonNameKey = UserPresetJsonKeys::kNameKey;
inline constexpr const std::string_view& kJsonDisplayNameKey = UserPresetJsonKeys::kDisplayNameKey;
inline constexpr const std::string_view& kJsonPathKey = UserPresetJsonKeys::kPathKey;
inline constexpr const std::string_view& kJsonIdxKey = UserPresetJsonKeys::kIdxKey;
inline constexpr const std::string_view& kJsonUuidKey = UserPresetJsonKeys::kUuidKey;
inline constexpr const std::string_view& kJsonColorKey = UserPresetJsonKeys::kColorKey;
inline constexpr const std::string_view& kJsonShowInMenuKey = UserPresetJsonKeys::kShowInMenuKey;
inline constexpr const std::string_view& kJsonDateAddedKey = UserPresetJsonKeys::kDateAddedKey;
inline constexpr const std::string_view& kJsonInstrumentKey = UserPresetJsonKeys::kInstrumentKey;
inline constexpr const std::string_view& kJsonPresetsKey = UserPresetJsonKeys::kPresetsKey;
inline constexpr const std::string_view& kJsonSongsKey = UserPresetJsonKeys::kSongsKey;
inline constexpr const std::string_view& kJsonIsPreviewKey = UserPresetJsonKeys::kIsPreviewKey;

// The instrument's audio processor class: these sixteen bytes in memory order. The factory
// registers the class under it and the VST2 edition's states map to it.
inline constexpr std::array<char, 16> kProcessorClassId = {'d', 'b', 'n', 'G', 'X', 'O',
                                                           'T', 'E', 'K', 'L', 'V', '3',
                                                           'P', 'r', 'o', 'c'};

// Multi-column browser.
inline constexpr const std::array<std::string_view, 5>& kBrowserSelectionParams =
    MCBBrowserNames::kMCBBrowserParamNames;
inline constexpr const std::string_view& kLegacyNodeName = MCBBrowserNames::kMCBLegacyNodeId;
inline constexpr const std::string_view& kRootNodeName = MCBBrowserNames::kMCBRootNodeId;
} // namespace Talvesk::SharedUnitConstants
