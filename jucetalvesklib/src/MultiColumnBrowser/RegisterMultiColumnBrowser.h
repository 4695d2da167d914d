#pragma once

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
// The builder's creators for the multi-column browser's elements.
void RegisterMultiColumnBrowserCreators();
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
