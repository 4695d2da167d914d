#pragma once
// Alternative GUI descriptions offered by name from the skins folder ("gui_xml/skins/" of the
// resources): XML files of the description's syntax version whose root holds a "skin" element.
// A skin named as another skin's subskin is not offered on its own. The builder defines
// "__SKIN__" with the skin that SelectSkin picks from the stored value.
#include <optional>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
struct SkinRecord
{
    std::string mName;        // the file name without ".xml"
    std::string mDisplayName; // "display-name", else the name
    std::string mFile;        // the "filename" of the last "subskin"; empty without one

    bool operator==(const SkinRecord&) const = default;
};

// The skins of inFolder whose "syntax_version" equals inSyntaxVersion, subskins removed,
// sorted by name (byte order). Files of another version or without a "skin" element are
// skipped; an unreadable or malformed file is logged and skipped. A "subskin" without
// "filename" throws CException. A missing folder gives no skins.
std::vector<SkinRecord> ReadSkins(const std::string& inFolder, int inSyntaxVersion);

// The current skin for a stored "__SKIN__" value: the first record whose name or file equals
// it. An unknown value throws CException in the editor of slot 0; in other slots it gives the
// single record's name, or empty. Nothing stored: nullopt ("__SKIN__" stays undefined).
std::optional<std::string> SelectSkin(const std::vector<SkinRecord>& inSkins,
                                      const std::optional<std::string>& inStored, int inSlot);
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
