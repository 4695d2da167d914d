#pragma once

namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
{
// The builder's creators for the multi-column browser's elements.
bool RegisterMultiColumnBrowserCreators();
} // namespace Talvesk::JuceTalveskLib::MultiColumnBrowser
