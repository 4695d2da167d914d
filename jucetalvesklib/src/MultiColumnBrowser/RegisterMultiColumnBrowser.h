#pragma once

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
// The builder's creators for the multi-column browser's elements that exist so far.
void RegisterMultiColumnBrowserCreators();
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
