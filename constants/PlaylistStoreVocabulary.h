#pragma once
// Names shared by the playlist views and the sound store's views.
#include <string_view>

namespace Talvesk::PlaylistStoreVocabulary
{
// PlaylistComponent
extern const std::string_view kDragPresetsFromPlaylistsName;
// PlaylistLivePanel
extern const std::string_view kItemTextColorActiveAttributeName;
extern const std::string_view kItemTextColorInactiveAttributeName;
extern const std::string_view kItemBgColorActiveAttributeName;
extern const std::string_view kItemHoverColorAttributeName;
extern const std::string_view kItemHeightAttributeName;
extern const std::string_view kItemTextXPosAttributeName;
extern const std::string_view kSongNameChangedSignalName;       // (string)
extern const std::string_view kPresetNameChangedSignalName;     // (string)
extern const std::string_view kPresetCommentsChangedSignalName; // (string)
extern const std::string_view kSongPresetNameChangedSignalName; // (string)
extern const std::string_view kPreviousPresetSlotName;          // ()
extern const std::string_view kNextPresetSlotName;              // ()
extern const std::string_view kPreviousSongSlotName;            // ()
extern const std::string_view kNextSongSlotName;                // ()
// SoundStore
extern const std::string_view kStoreInitializingSignalName;     // (int)
extern const std::string_view kShowPackPageSignalName;          // ()
extern const std::string_view kClosePackPageSignalName;         // ()
extern const std::string_view kShowPromosSignalName;            // (int)
extern const std::string_view kShowCollectionSignalName;        // (int)
extern const std::string_view kCollectionTitleSignalName;       // (string)
extern const std::string_view kCartCountSignalName;             // (int)
extern const std::string_view kOpenStoreSignalName;             // ()
extern const std::string_view kCloseStoreSignalName;            // ()
extern const std::string_view kShowNoResultsSignalName;         // (int)
extern const std::string_view kNoResultsMessageSignalName;      // (string)
extern const std::string_view kSoundStoreOpenedSlotName;        // (int)
extern const std::string_view kSoundStoreFreeTabOpenedSlotName; // ()
extern const std::string_view kSoundStoreFilterBanksSlotName;   // (string)
extern const std::string_view kOpenPackPageSlotName;            // (string)
extern const std::string_view kStopPlayingAudioDemoSlotName;    // ()
// PurchasablePacksFilter
extern const std::string_view kNotificationColorAttributeName;
extern const std::string_view kPresetCountColorAsBaselineAttributeName;
extern const std::string_view kPurchasablePacksFilterFilterBanksSlotName; // (string)
// PackInfoViewer
extern const std::string_view kUpdatePackInfoSlotName;   // (int)
extern const std::string_view kPackStateChangedSlotName; // ()
} // namespace Talvesk::PlaylistStoreVocabulary
