/*
 * Holds the opening text of two SELECT statements, one for the presets themselves and one for
 * their characteristics. Neither runs as it stands: the caller completes the IN list with one
 * placeholder per selected preset key and binds the keys.
 */
#include "constants/PresetInfoQueries.h"

namespace Talvesk::PresetInfoQueries
{

// A preset whose subtype or sound designer has no row (key 0) is still described: those two
// are left joins.
constexpr std::string_view kPresetInfoQuery =
    "SELECT pi.key_id AS pID, pi.comment, pi.name AS pName, pack AS pack_id, i.key_id AS "
    "iName, sd.name AS sdName, COALESCE(a.name, '') AS artist, pi.type_v2 AS type_id, "
    "t.name AS typeName, p.name AS pkName, pi.favorite AS pFav, pi.file_path AS pPath, "
    "pi.subtype_v2 AS subtype_id, st.name AS subtype_name, p.factory, "
    "pi.instrument_variation_key_id FROM Preset_Id pi "
    "INNER JOIN Types_V2 t ON t.key_id = pi.type_v2 LEFT JOIN Subtypes_V2 st ON "
    "st.key_id = pi.subtype_v2 INNER JOIN Instruments i ON i.key_id = pi.instrument_key "
    "LEFT JOIN Sound_Designers sd ON sd.key_id = pi.sound_designer LEFT JOIN Artists a "
    "ON a.key_id = pi.artist INNER JOIN Packs p ON p.key_id = pi.pack WHERE pi.key_id IN "
    "(";
// DISTINCT returns a characteristic shared by several selected presets once. Column 0 is the
// characteristic's name and column 1 its type's name.
constexpr std::string_view kPresetCharacteristicsQuery =
    "SELECT DISTINCT c.name, ct.name FROM Characteristics c INNER JOIN "
    "Characteristics_Types ct ON ct.key_id = c.type_key INNER JOIN "
    "Preset_Characteristics pc ON pc.characteristic_key = c.key_id WHERE pc.preset_key "
    "IN ";
} // namespace Talvesk::PresetInfoQueries
