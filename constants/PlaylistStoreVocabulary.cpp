#include "constants/PlaylistStoreVocabulary.h"

namespace Talvesk::PlaylistStoreVocabulary
{
constexpr std::string_view kDragPresetsFromPlaylistsName = "DRAG_PRESETS_FROM_PLAYLISTS";
constexpr std::string_view kItemTextColorActiveAttributeName = "item-text-color-active";
constexpr std::string_view kItemTextColorInactiveAttributeName = "item-text-color-inactive";
constexpr std::string_view kItemBgColorActiveAttributeName = "item-bg-color-active";
constexpr std::string_view kItemHoverColorAttributeName = "item-hover-color";
constexpr std::string_view kItemHeightAttributeName = "item-height";
constexpr std::string_view kItemTextXPosAttributeName = "item-text-x-pos";
constexpr std::string_view kSongNameChangedSignalName = "song-name-changed";
constexpr std::string_view kPresetNameChangedSignalName = "preset-name-changed";
constexpr std::string_view kPresetCommentsChangedSignalName = "preset-comments-changed";
constexpr std::string_view kSongPresetNameChangedSignalName = "song-preset-name-changed";
constexpr std::string_view kPreviousPresetSlotName = "previous-preset";
constexpr std::string_view kNextPresetSlotName = "next-preset";
constexpr std::string_view kPreviousSongSlotName = "previous-song";
constexpr std::string_view kNextSongSlotName = "next-song";
constexpr std::string_view kStoreInitializingSignalName = "StoreInitializing";
constexpr std::string_view kShowPackPageSignalName = "ShowPackPage";
constexpr std::string_view kClosePackPageSignalName = "ClosePackPage";
constexpr std::string_view kShowPromosSignalName = "ShowPromos";
constexpr std::string_view kShowCollectionSignalName = "ShowCollection";
constexpr std::string_view kCollectionTitleSignalName = "CollectionTitle";
constexpr std::string_view kCartCountSignalName = "CartCount";
constexpr std::string_view kOpenStoreSignalName = "OpenStore";
constexpr std::string_view kCloseStoreSignalName = "CloseStore";
constexpr std::string_view kShowNoResultsSignalName = "ShowNoResults";
constexpr std::string_view kNoResultsMessageSignalName = "NoResultsMessage";
constexpr std::string_view kSoundStoreOpenedSlotName = "SoundStoreOpened";
constexpr std::string_view kSoundStoreFreeTabOpenedSlotName = "SoundStoreFreeTabOpened";
constexpr std::string_view kSoundStoreFilterBanksSlotName = "FilterBanks";
constexpr std::string_view kOpenPackPageSlotName = "OpenPackPage";
constexpr std::string_view kStopPlayingAudioDemoSlotName = "StopPlayingAudioDemo";
constexpr std::string_view kNotificationColorAttributeName = "notification-color";
constexpr std::string_view kPresetCountColorAsBaselineAttributeName =
    "preset-count-color-as-baseline";
constexpr std::string_view kPurchasablePacksFilterFilterBanksSlotName = "FilterBanks";
constexpr std::string_view kUpdatePackInfoSlotName = "UpdatePackInfo";
constexpr std::string_view kPackStateChangedSlotName = "PackStateChanged";
} // namespace Talvesk::PlaylistStoreVocabulary
