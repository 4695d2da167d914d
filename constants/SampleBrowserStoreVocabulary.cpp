#include "constants/SampleBrowserStoreVocabulary.h"

namespace Talvesk::SampleBrowserStoreVocabulary
{
constexpr std::string_view kPurchasablePacksCountQuery =
    "SELECT COUNT(DISTINCT pp.product_id) FROM Purchasable_Packs pp";
constexpr std::string_view kNewPurchasablePacksCountQuery =
    "SELECT COUNT(DISTINCT pp.product_id) FROM Purchasable_Packs pp WHERE pp.is_new=1";
constexpr std::string_view kFactoryName = "Factory";
constexpr std::string_view kUserName = "User";
constexpr std::string_view kDefaultBankAttributeName = "default-bank";
constexpr std::string_view kDefaultSampleAttributeName = "default-sample";
constexpr std::string_view kDefaultUserBankAttributeName = "default-user-bank";
constexpr std::string_view kBankSubfolderAttributeName = "bank-subfolder";
constexpr std::string_view kAdditionalParametersAttributeName = "additional-parameters";
constexpr std::string_view kIgnoreBanksAttributeName = "ignore-banks";
constexpr std::string_view kSampleTypeAttributeName = "sample-type";
constexpr std::string_view kAdditionalElementNameAttributeName = "additional-element-name";
constexpr std::string_view kTextColorSelectedAttributeName = "text-color-selected";
constexpr std::string_view kBorderColorSelectedAttributeName = "border-color-selected";
constexpr std::string_view kFileNameChangedSignalName = "FileNameChanged";
constexpr std::string_view kFileNameChangedOnIdxSignalName = "FileNameChangedOnIdx";
constexpr std::string_view kOpenFolderNavigatorSignalName = "OpenFolderNavigator";
constexpr std::string_view kOpenFileNavigatorSignalName = "OpenFileNavigator";
constexpr std::string_view kRemovedSampleSignalName = "RemovedSample";
constexpr std::string_view kRemovedFolderSignalName = "RemovedFolder";
constexpr std::string_view kSwitchedToFactoryBankListSignalName = "SwitchedToFactoryBankList";
constexpr std::string_view kAdditionalDisplaySelectedSignalName = "AdditionalDisplaySelected";
constexpr std::string_view kAddFolderSlotName = "AddFolder";
constexpr std::string_view kAddSampleSlotName = "AddSample";
constexpr std::string_view kAddSamplesSlotName = "AddSamples";
constexpr std::string_view kAddMultipleSamplesSlotName = "AddMultipleSamples";
constexpr std::string_view kLoadPreviousSlotName = "LoadPrevious";
constexpr std::string_view kLoadNextSlotName = "LoadNext";
constexpr std::string_view kLoadingFailedSlotName = "LoadingFailed";
constexpr std::string_view kLoadInSampleRootSlotName = "LoadInSampleRoot";
constexpr std::string_view kViewFactoryBankListSlotName = "ViewFactoryBankList";
constexpr std::string_view kAdditionalParamTriggerSlotName = "AdditionalParamTrigger";
constexpr std::string_view kFactoryButtonClickedSlotName = "FactoryButtonClicked";
constexpr std::string_view kIsAdditionalElementClickSignalName = "IsAdditionalElementClick";

constexpr std::string_view kFreePackConditionQuery = " AND pp.is_free=1";
constexpr std::string_view kDefaultSampleTypeName = "sample";
} // namespace Talvesk::SampleBrowserStoreVocabulary
