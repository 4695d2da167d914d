#pragma once
// Marks the preset browser's own search bar among the components named "searchbar": the builder
// keeps only that one for the browser.
namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class IBrowserSearchBar
{
public:
    virtual ~IBrowserSearchBar() = default;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
