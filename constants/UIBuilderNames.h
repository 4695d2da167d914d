#pragma once
// Variables that position and size expressions of the GUI description may use, names of the
// UI builder, and the type and shared-component names of the message popups.
#include <string_view>

namespace Talvesk::UIBuilderNames
{
// Expression variables: parent width and height; previous component's left, right and centre x
// and top, bottom and centre y (halves by integer division); the width that fills the parent.
extern const std::string_view kPwName;
extern const std::string_view kPhName;
extern const std::string_view kPxbName;
extern const std::string_view kPxeName;
extern const std::string_view kPxcName;
extern const std::string_view kPybName;
extern const std::string_view kPyeName;
extern const std::string_view kPycName;
extern const std::string_view kFillName;

// UI builder.
extern const std::string_view kViewComponentName;
extern const std::string_view kGuiXmlSkinsFolderName;

// Popup type and shared-component names.
extern const std::string_view kProgressBarPopupName;
extern const std::string_view kSampleMissingPopupName;
extern const std::string_view kTextInputPopupName;
extern const std::string_view kBrowserComboboxMessagePopupName;

// Missing-sample popup attributes.
extern const std::string_view kCopyNoRelocateAttributeName;
extern const std::string_view kSampleBgColorAttributeName;
extern const std::string_view kSampleFontAttributeName;
extern const std::string_view kSampleTextboxFontsizeAttributeName;
extern const std::string_view kSampleButtonFontsizeAttributeName;
extern const std::string_view kSampleTextColorAttributeName;
extern const std::string_view kSampleButtonHoverAttributeName;
} // namespace Talvesk::UIBuilderNames
