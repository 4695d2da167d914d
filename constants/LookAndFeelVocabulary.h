#pragma once
// Names the XML-configured look and feel and the image manager read: description nodes,
// style keys and their defaults, font files, named colours to toolkit colour ids, the unset
// colour and the path tokens of image paths. No toolkit header here: the ids are plain numbers.
#include "constants/FixedTable.h"
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace Talvesk::LookAndFeelVocabulary
{
// BaseLookAndFeel
extern const std::string_view kConstantsName;
extern const std::string_view kUserTogglebuttonName;
extern const std::string_view kComboRoundedcornerName;
extern const std::string_view kComboTwoTrianglesName;
extern const std::string_view kComboTxtPaddingName;
extern const std::string_view kScrollbarRoundedcornerName;
extern const std::string_view kScrollbarThumbindentName;
extern const std::string_view kPopupmenuItemHeightName;
extern const std::string_view kPopupmenuRoundedCornerSizeName;
extern const std::string_view kPopupmenuSubmenuIconName;
extern const std::string_view kPopupmenuTickIconName;
extern const std::string_view kFontawesomeWebfontTtfName;
extern const std::string_view kTalveskTtfName;
extern const std::string_view kInterRegularTtfName;
// UIBuilder
extern const std::string_view kSkinName;
// TalveskImageManager
extern const std::string_view kSizeName;
extern const std::string_view kSharedName;

// The value the look and feel's constructor stores for each numeric style key before the
// description is read.
struct NumericStyleDefault
{
    std::string_view mKey;
    float mValue;
};
extern const std::array<NumericStyleDefault, 7> kNumericStyleDefaults;
// Text style keys; empty until a "string" child of the description sets them.
extern const std::array<std::string_view, 2> kTextStyleKeys;

// A named colour of the description to the toolkit colour ids that take it. No id occurs
// twice, so the order of applying the entries does not matter.
extern const Constants::FixedMap<std::string_view, std::span<const int32_t>, 10>
    kLookAndFeelColourIds;
// The ids of inColourName, empty when it is not a named colour of the look and feel.
std::span<const int32_t> FindLookAndFeelColourIds(std::string_view inColourName);

// Colour ids a look and feel copied from another takes over, in copy order.
extern const std::array<int32_t, 28> kCopiedLookAndFeelColourIds;

// Transparent white, ARGB: the colour value that means "not set".
extern const uint32_t kUnsetColour;

// The look and feel's fonts that come from the platform's font packages: the resources' font
// folder holds a copy of each under the expected name, and its package's licence text beside
// it. The icon font is the product's own and ships with the resources.
struct FontFileSource
{
    std::string_view mFileName;
    std::string_view mSourcePath;
    std::string_view mLicenceFileName;
    std::string_view mLicenceSourcePath;
};
extern const std::array<FontFileSource, 2> kFontFileSources;
} // namespace Talvesk::LookAndFeelVocabulary
