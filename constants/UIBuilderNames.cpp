#include "constants/UIBuilderNames.h"

namespace Talvesk::UIBuilderNames
{
constexpr std::string_view kPwName = "PW";
constexpr std::string_view kPhName = "PH";
constexpr std::string_view kPxbName = "PXB";
constexpr std::string_view kPxeName = "PXE";
constexpr std::string_view kPxcName = "PXC";
constexpr std::string_view kPybName = "PYB";
constexpr std::string_view kPyeName = "PYE";
constexpr std::string_view kPycName = "PYC";
constexpr std::string_view kFillName = "FILL";
constexpr std::string_view kViewComponentName = "View Component";
constexpr std::string_view kGuiXmlSkinsFolderName = "gui_xml/skins/";
constexpr std::string_view kProgressBarPopupName = "ProgressBarPopup";
constexpr std::string_view kSampleMissingPopupName = "SampleMissingPopup";
constexpr std::string_view kTextInputPopupName = "TextInputPopup";
constexpr std::string_view kBrowserComboboxMessagePopupName = "BrowserComboboxMessagePopup";
constexpr std::string_view kCopyNoRelocateAttributeName = "copy-no-relocate";
constexpr std::string_view kSampleBgColorAttributeName = "sample-bg-color";
constexpr std::string_view kSampleFontAttributeName = "sample-font";
constexpr std::string_view kSampleTextboxFontsizeAttributeName = "sample-textbox-fontsize";
constexpr std::string_view kSampleButtonFontsizeAttributeName = "sample-button-fontsize";
constexpr std::string_view kSampleTextColorAttributeName = "sample-text-color";
constexpr std::string_view kSampleButtonHoverAttributeName = "sample-button-hover";
} // namespace Talvesk::UIBuilderNames
