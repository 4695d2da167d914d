#pragma once
// What the builder reads and writes through its owner's preset manager while it builds: the
// stored texts of the editor (the chosen skin), the authoring mode, the size of the product's
// instrument table and the rebuild mark. Message thread.
#include <cstdint>
#include <optional>
#include <string>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
class IBuilderPreferences
{
public:
    // The product's instrument table, as the GUI's build constants count it: its instruments
    // and their variations.
    struct InstrumentTableCounts
    {
        int32_t mInstruments = 0;
        int32_t mVariations = 0;
    };

    virtual ~IBuilderPreferences() = default;

    // The text stored under inKey in store (slot) inStoreIndex: true and the value when there
    // is one, else false with outValue unchanged.
    virtual bool GetTextPreference(const std::string& inKey, std::string& outValue,
                                   int inStoreIndex) = 0;
    // Creates or replaces the entry.
    virtual void SetTextPreference(const std::string& inKey, const std::string& inValue,
                                   int inStoreIndex) = 0;
    virtual bool IsSoundDesignMode() const = 0;
    // Nothing for a product without an instrument table.
    virtual std::optional<InstrumentTableCounts> GetInstrumentTableCounts() const = 0;
    // Every GUI build clears the mark a rebuild set.
    virtual void SetUiRebuildPending(bool inPending) = 0;
};
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
