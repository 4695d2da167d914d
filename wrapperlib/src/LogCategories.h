#pragma once
// Log categories that several of the library's files report under, defined once so that files
// compiled together share one definition.

namespace Talvesk::WrapperLib::LogCategories
{
inline constexpr const char* kInitCategory = "init";
inline constexpr const char* kExitCategory = "exit";
inline constexpr const char* kGuiCategory = "gui";
inline constexpr const char* kDescriptionCategory = "description";
inline constexpr const char* kInternalCategory = "internal";
} // namespace Talvesk::WrapperLib::LogCategories
