/*
 * Declares three list pages that differ in what fills their rows and what activating a row does.
 * The filter page takes its values from the host and its mode from filter descriptions, the
 * playlist page fills its rows once at construction, and the more menu stores an action in each
 * row. The filter page overrides HandleEvent, so encoder turns go to the manager there, while the
 * other two keep the base class's own scrolling.
 */
#pragma once
// The ZQ3's list pages: the filter values while presets are filtered from the hardware, the
// user's playlists, and the menu of actions on the loaded preset.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "wrapperlib/src/Midi/Controllers/Meltrix3/Screens/ZQ3ListView.h"

namespace Talvesk::WrapperLib
{
struct FilterInfo;

class ZQ3BrowseFiltersScreen : public ZQ3ListView<ZQ3Format::NoPayload>
{
public:
    enum Mode : int32_t
    {
        // The numbers go to the host as they are, and GetFilterValues tests the range from kTypes
        // to kBanks, so the order matters.
        kTypes = 0,
        kSubtypes = 1,
        kInstruments = 2,
        kGenres = 3,
        kBanks = 4,
    };

    ZQ3BrowseFiltersScreen(std::string inName, OutputHWManager& inManager);

    void UpdateScreenContent(bool inDisplay) override;
    bool HandleEvent(const HardwareEvent& inEvent) override;
    bool SelectElement(size_t inRow) override
    {
        (void)inRow;
        return true;
    }

    void SetFilteringModeFromString(const std::string& inText);
    void SetSelected(const std::string& inName);
    void OnFilterInfo(const FilterInfo& inInfo);

    int32_t GetMode() const { return mMode; }
    const std::string& GetSelectedType() const { return mSelectedType; }
    bool HasRows() const { return mHasRows; }

protected:
    void DisplayImpl() override;

private:
    std::optional<std::vector<std::string>> GetFilterValues() const;

    boost::signals2::scoped_connection mShownConnection;
    int32_t mMode = kTypes;
    // Set when a type name is accepted as the category; it titles the subtype list and goes to the
    // host with each value query.
    std::string mSelectedType;
    bool mHasRows = false;
    boost::signals2::scoped_connection mFilterConnection;
};

class ZQ3PlaylistView : public ZQ3ListView<ZQ3Format::NoPayload>
{
public:
    ZQ3PlaylistView(std::string inName, OutputHWManager& inManager);
    bool SelectElement(size_t inRow) override;
};

class ZQ3MoreMenu : public ZQ3ListView<std::function<bool()>>
{
public:
    ZQ3MoreMenu(std::string inName, OutputHWManager& inManager, bool inIsMulti = false);

    void UpdateScreenContent(bool inDisplay) override;
    bool SelectElement(size_t inRow) override;
    // The loaded preset's name in upper case.
    void UpdateTitle();
    bool IsMulti() const { return mIsMulti; }

private:
    bool mIsMulti;
    boost::signals2::scoped_connection mShownConnection;
    boost::signals2::scoped_connection mPresetShownConnection;
};
} // namespace Talvesk::WrapperLib
