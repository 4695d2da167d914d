#pragma once
// Names of the sample browsers: the default file filter, the bank sides, list attributes and
// the file of the user's sample folders.
#include <string_view>

namespace Talvesk::SampleBrowserVocabulary
{
// SampleList
extern const std::string_view kDefaultSampleWildcard;
// NewSampleBrowser
extern const std::string_view kFactoryName;
extern const std::string_view kUserName;
// NewSampleBankList
extern const std::string_view kIgnoreBanksAttributeName;
extern const std::string_view kSampleTypeAttributeName;
// SampleFolderExplorer
extern const std::string_view kFolderExplorerPathXmlName;
} // namespace Talvesk::SampleBrowserVocabulary
