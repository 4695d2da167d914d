#pragma once
// Names of the older sample browser and the two SQL texts with which the sound store counts
// the packs of its catalogue.
#include <string_view>

namespace Talvesk::SampleBrowserStoreVocabulary
{
// SoundStoreController
extern const std::string_view kPurchasablePacksCountQuery;
// SoundStore
extern const std::string_view kNewPurchasablePacksCountQuery;
// SampleBrowser
extern const std::string_view kFactoryName;
extern const std::string_view kUserName;
extern const std::string_view kDefaultBankAttributeName;
extern const std::string_view kDefaultSampleAttributeName;
extern const std::string_view kDefaultUserBankAttributeName;
extern const std::string_view kBankSubfolderAttributeName;
extern const std::string_view kAdditionalParametersAttributeName;
// SampleBankList
extern const std::string_view kIgnoreBanksAttributeName;
extern const std::string_view kSampleTypeAttributeName;
extern const std::string_view kAdditionalElementNameAttributeName;
// SampleBrowserList
extern const std::string_view kTextColorSelectedAttributeName;
extern const std::string_view kBorderColorSelectedAttributeName;
// SampleBrowser
extern const std::string_view kFileNameChangedSignalName;           // (string)
extern const std::string_view kFileNameChangedOnIdxSignalName;      // (string, int)
extern const std::string_view kOpenFolderNavigatorSignalName;       // ()
extern const std::string_view kOpenFileNavigatorSignalName;         // ()
extern const std::string_view kRemovedSampleSignalName;             // (string)
extern const std::string_view kRemovedFolderSignalName;             // (string)
extern const std::string_view kSwitchedToFactoryBankListSignalName; // (int)
extern const std::string_view kAdditionalDisplaySelectedSignalName; // (int)
extern const std::string_view kAddFolderSlotName;                   // (string)
extern const std::string_view kAddSampleSlotName;                   // (string)
extern const std::string_view kAddSamplesSlotName;                  // (string)
extern const std::string_view kAddMultipleSamplesSlotName;          // (string)
extern const std::string_view kLoadPreviousSlotName;                // ()
extern const std::string_view kLoadNextSlotName;                    // ()
extern const std::string_view kLoadingFailedSlotName;               // ()
extern const std::string_view kLoadInSampleRootSlotName;            // (string)
extern const std::string_view kViewFactoryBankListSlotName;         // (int)
extern const std::string_view kAdditionalParamTriggerSlotName;      // (int)
extern const std::string_view kFactoryButtonClickedSlotName;        // ()
// SampleBrowserList
extern const std::string_view kIsAdditionalElementClickSignalName; // (int)

// Appended to kNewPurchasablePacksCountQuery for the number of new free packs.
extern const std::string_view kFreePackConditionQuery;
// Default of "sample-type".
extern const std::string_view kDefaultSampleTypeName;
} // namespace Talvesk::SampleBrowserStoreVocabulary
