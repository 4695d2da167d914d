#pragma once
// Number readers of adapter argument lists. They read the longest leading number as the
// standard stoi/stof/stod do (leading white space, an optional sign, the rest of the text
// ignored), but never consult the locale, and fail with the same exception texts on every
// platform: std::invalid_argument "invalid stoi argument" and std::out_of_range
// "stoi argument out of range" (and the stof and stod forms).
#include <string_view>

namespace Talvesk::JuceTalveskLib::DeclarativeUI
{
int ReadIntLikeStoi(std::string_view inText);
float ReadFloatLikeStof(std::string_view inText);
double ReadDoubleLikeStod(std::string_view inText);
} // namespace Talvesk::JuceTalveskLib::DeclarativeUI
