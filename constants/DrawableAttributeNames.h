#pragma once
// Attributes of the drawables that paint a component (fills, border, text, gradients) and the
// element names the UI builder recognises components and extra drawables by.
#include <string_view>

namespace Talvesk::DrawableAttributeNames
{
// Part prefixes; a state prefix (none, "hover-" or "disable-") comes in front of them.
extern const std::string_view kBackgroundPrefix;
extern const std::string_view kForegroundPrefix;
extern const std::string_view kBorderPrefix;
extern const std::string_view kHoverPrefix;
extern const std::string_view kDisablePrefix;
extern const std::string_view kLinePrefix;

// Part attributes read under a prefix.
extern const std::string_view kColorPartName;
extern const std::string_view kGradientPartName;
extern const std::string_view kThicknessPartName;
extern const std::string_view kDashLengthPartName;

// Composed names of the normal look.
extern const std::string_view kBgColorAttributeName;
extern const std::string_view kFgColorAttributeName;
extern const std::string_view kBgGradientAttributeName;
extern const std::string_view kFgGradientAttributeName;
extern const std::string_view kBorderColorAttributeName;
extern const std::string_view kBorderThicknessAttributeName;
extern const std::string_view kBorderDashLengthAttributeName;
extern const std::string_view kBorderGradientAttributeName;

// Drawable attributes, read under the state prefix.
extern const std::string_view kRoundedCornersAttributeName;
extern const std::string_view kRoundedCornersSizeAttributeName;
extern const std::string_view kBorderOffsetAttributeName;
extern const std::string_view kBorderStyleAttributeName;
extern const std::string_view kBorderAttributeName;
extern const std::string_view kTextDisplayAttributeName;
extern const std::string_view kFontAttributeName;
extern const std::string_view kFontsizeAttributeName;
extern const std::string_view kEllipsizeAttributeName;
extern const std::string_view kFittedMaxLinesAttributeName;
extern const std::string_view kFittedHorizontalSqueezeAttributeName;
extern const std::string_view kUnderlineAttributeName;
extern const std::string_view kUppercaseAttributeName;
extern const std::string_view kTextSpacingAttributeName;
extern const std::string_view kTextXAttributeName;
extern const std::string_view kTextYAttributeName;
extern const std::string_view kTextWAttributeName;
extern const std::string_view kTextHAttributeName;

// Gradient attributes and keywords.
extern const std::string_view kGradientColorAttributeName;
extern const std::string_view kGradientSizeAttributeName;
extern const std::string_view kMirrorGradientAttributeName;
extern const std::string_view kGradientDirectionAttributeName;
extern const std::string_view kGradientTypeAttributeName;
extern const std::string_view kRadialGradientAttributeName;
extern const std::string_view kDownName;
extern const std::string_view kLeftName;
extern const std::string_view kRightName;
extern const std::string_view kLinearName;
extern const std::string_view kRadialName;
extern const std::string_view kAngularName;

// Component and drawable elements.
extern const std::string_view kTitleAttributeName;
extern const std::string_view kPredefinedStyleAttributeName;
extern const std::string_view kGraphicsElementName;
extern const std::string_view kDrawableElementName;
extern const std::string_view kLineElementName;
extern const std::string_view kDrawableImageElementName;
extern const std::string_view kX1AttributeName;
extern const std::string_view kY1AttributeName;
extern const std::string_view kX2AttributeName;
extern const std::string_view kY2AttributeName;
extern const std::string_view kBgImageAttributeName;

// The text drawable's attributes and its rotation keywords (with kLeftName).
extern const std::string_view kTextPrefix;
extern const std::string_view kTextAttributeName;
extern const std::string_view kTextEllipsizeAttributeName;
extern const std::string_view kTextFontAttributeName;
extern const std::string_view kTextFontsizeAttributeName;
extern const std::string_view kTextColorAttributeName;
extern const std::string_view kTextJustifyAttributeName;
extern const std::string_view kTextRotateAttributeName;
extern const std::string_view kTextRotateStyleAttributeName;
extern const std::string_view kTextMultilineAttributeName;
extern const std::string_view kTextFittedAttributeName;
extern const std::string_view kTextFittedMaxLinesAttributeName;
extern const std::string_view kTextFittedMaxAmountAttributeName;
extern const std::string_view kTextAutoReduceFontsizeAttributeName;
extern const std::string_view kTextUppercaseAttributeName;
extern const std::string_view kTextLowercaseAttributeName;
extern const std::string_view kTextTitlecaseAttributeName;
extern const std::string_view kTextCharSpacingAttributeName;
extern const std::string_view kTextGlowAttributeName;
extern const std::string_view kTextUnderlineAttributeName;
extern const std::string_view kTextFlipHorizontallyAttributeName;
extern const std::string_view kCenterName;
} // namespace Talvesk::DrawableAttributeNames
