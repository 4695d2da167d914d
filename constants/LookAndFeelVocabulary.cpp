/*
 * Holds the tables a look and feel is set up from: style keys with their starting values, colour
 * names with the toolkit ids they set, ids to copy between look and feels, and font file
 * locations. FindLookAndFeelColourIds turns a colour name into a view of one of the small id
 * arrays. The tables are built at compile time from the names above them, so those names must stay
 * defined first.
 */
#include "constants/LookAndFeelVocabulary.h"

namespace Talvesk::LookAndFeelVocabulary
{
constexpr std::string_view kConstantsName = "constants";
constexpr std::string_view kUserTogglebuttonName = "user_togglebutton";
constexpr std::string_view kComboRoundedcornerName = "combo-roundedcorner";
constexpr std::string_view kComboTwoTrianglesName = "combo-two-triangles";
constexpr std::string_view kComboTxtPaddingName = "combo-txt-padding";
constexpr std::string_view kScrollbarRoundedcornerName = "scrollbar-roundedcorner";
constexpr std::string_view kScrollbarThumbindentName = "scrollbar-thumbindent";
constexpr std::string_view kPopupmenuItemHeightName = "popupmenu-item-height";
constexpr std::string_view kPopupmenuRoundedCornerSizeName = "popupmenu-rounded-corner-size";
constexpr std::string_view kPopupmenuSubmenuIconName = "popupmenu-submenu-icon";
constexpr std::string_view kPopupmenuTickIconName = "popupmenu-tick-icon";
constexpr std::string_view kFontawesomeWebfontTtfName = "fontawesome-webfont.ttf";
constexpr std::string_view kTalveskTtfName = "Talvesk.ttf";
constexpr std::string_view kInterRegularTtfName = "Inter-Regular.ttf";
constexpr std::string_view kSkinName = "__SKIN__";
constexpr std::string_view kSizeName = "__SIZE__";
constexpr std::string_view kSharedName = "__SHARED__";

// The size is part of the type the header declares, so a new style needs the count raised in both
// places. A count larger than the number of rows still compiles and leaves entries with an empty
// key and 0.0f.
constexpr std::array<NumericStyleDefault, 7> kNumericStyleDefaults{{
    {kComboRoundedcornerName, 5.0f},
    {kComboTwoTrianglesName, 0.0f},
    {kComboTxtPaddingName, 2.0f},
    {kScrollbarRoundedcornerName, 0.0f},
    {kScrollbarThumbindentName, 2.0f},
    {kPopupmenuItemHeightName, 32.0f},
    {kPopupmenuRoundedCornerSizeName, 0.0f},
}};
constexpr std::array<std::string_view, 2> kTextStyleKeys{kPopupmenuSubmenuIconName,
                                                         kPopupmenuTickIconName};

namespace
{
// The id arrays are named objects because the map below stores spans, which do not own what they
// point to; static storage keeps those spans valid for the whole run.
constexpr std::array<int32_t, 1> kPopupMenuBackgroundIds{0x1000700};
constexpr std::array<int32_t, 1> kPopupMenuTextIds{0x1000600};
constexpr std::array<int32_t, 1> kPopupMenuHighlightedBackgroundIds{0x1000900};
constexpr std::array<int32_t, 1> kPopupMenuHighlightedTextIds{0x1000800};
constexpr std::array<int32_t, 1> kPopupMenuHeaderTextIds{0x1000601};
// The look and feel's own id: no toolkit class draws with it.
constexpr std::array<int32_t, 1> kPopupMenuSeparatorIds{0x2000500};
constexpr std::array<int32_t, 1> kScrollBarBackgroundIds{0x1000300};
constexpr std::array<int32_t, 1> kScrollBarThumbIds{0x1000400};
constexpr std::array<int32_t, 1> kComboBoxBackgroundIds{0x1000b00};
constexpr std::array<int32_t, 3> kComboBoxTextIds{0x1000a00, 0x1000d00, 0x1000e00};
} // namespace

constexpr Constants::FixedMap<std::string_view, std::span<const int32_t>, 10> kLookAndFeelColourIds{
    std::array<std::pair<std::string_view, std::span<const int32_t>>, 10>{{
        {"popupmenu-bg", kPopupMenuBackgroundIds},
        {"popupmenu-text", kPopupMenuTextIds},
        {"popupmenu-active-bg", kPopupMenuHighlightedBackgroundIds},
        {"popupmenu-active-text", kPopupMenuHighlightedTextIds},
        {"popupmenu-header-color", kPopupMenuHeaderTextIds},
        {"popupmenu-separator-color", kPopupMenuSeparatorIds},
        {"scrollbar-bg", kScrollBarBackgroundIds},
        {"scrollbar-thumb", kScrollBarThumbIds},
        {"combobox-bg", kComboBoxBackgroundIds},
        {"combobox-text", kComboBoxTextIds},
    }}};

// The span points into static arrays, so a caller may keep it. It can hold more than one id, 3 for
// "combobox-text" and 1 for "popupmenu-bg", so apply the colour to the whole span and not just to
// its first id.
std::span<const int32_t> FindLookAndFeelColourIds(std::string_view inColourName)
{
    const std::span<const int32_t>* ids = kLookAndFeelColourIds.Find(inColourName);
    // A null result from Find means an unknown name; the empty span lets callers loop over the
    // result without a check of their own.
    return ids ? *ids : std::span<const int32_t>{};
}

// Kept separately from the colour map: an id added there is not copied unless it is listed here
// too, with the count raised here and in the header.
constexpr std::array<int32_t, 28> kCopiedLookAndFeelColourIds{
    0x1000700, 0x1000601, 0x1000600, 0x1000900, 0x1000800,                       // popup menu
    0x1000300, 0x1000400,                                                        // scroll bar
    0x1000100, 0x1000102, 0x1000103,                                             // text button
    0x1000c00, 0x1000b00, 0x1000a00, 0x1000d00, 0x1000e00,                       // combobox
    0x1000281,                                                                   // label text
    0x1000200, 0x1000205, 0x1000206, 0x1000207, 0x1000202, 0x1000203, 0x1000201, // text editor
    0x1000204,                                                                   // caret
    0x1001b00, 0x1001c00, 0x1001c10,                                             // tooltip window
    0x1001700, // slider text-box outline
};

// Compare all 32 bits, not just the alpha: 0x00000000 is also fully transparent but is a different
// value, and opaque white, 0xFFFFFFFF, differs from this one in alpha alone.
constexpr uint32_t kUnsetColour = 0x00FFFFFFu;

// In the second row the expected name ends in .ttf while the source is an .otf, so the name of the
// copy must come from mFileName and not from the source path.
constexpr std::array<FontFileSource, 2> kFontFileSources{{
    {kFontawesomeWebfontTtfName, "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf",
     "fontawesome-webfont.copyright", "/usr/share/doc/fonts-font-awesome/copyright"},
    {kInterRegularTtfName, "/usr/share/fonts/opentype/inter/Inter-Regular.otf",
     "Inter-Regular.copyright", "/usr/share/doc/fonts-inter/copyright"},
}};
} // namespace Talvesk::LookAndFeelVocabulary
