#include "constants/SampleBrowserVocabulary.h"

namespace Talvesk::SampleBrowserVocabulary
{
constexpr std::string_view kDefaultSampleWildcard = "*.wav";
constexpr std::string_view kFactoryName = "Factory";
constexpr std::string_view kUserName = "User";
constexpr std::string_view kIgnoreBanksAttributeName = "ignore-banks";
constexpr std::string_view kSampleTypeAttributeName = "sample-type";
constexpr std::string_view kFolderExplorerPathXmlName = "folder_explorer_path.xml";
} // namespace Talvesk::SampleBrowserVocabulary
