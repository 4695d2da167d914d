#pragma once
// The widget editor's catalogue of ready-made widget templates, as data: one category per
// subfolder of the template folder, one template per ".xml" file in it (its component element
// and the predefined styles it needs, separated by commas), an overview tile per category, and
// the paging of eight tiles at a time with the tile size the container's width allows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Talvesk::JuceTalveskLib::Debug
{
struct WidgetTemplateText
{
    std::string mComponent;
    std::vector<std::string> mStyles;
};

// The component text ends at the first '>' followed by ','; each style text starts at a '<' and
// ends at the next such '>' (the last one at the end of the text).
WidgetTemplateText SplitWidgetTemplate(const std::string& inText);

struct WidgetTemplateRecord
{
    // 0 for an overview tile, which stands for category mStandsFor.
    int32_t mCategory = 0;
    int32_t mStandsFor = 0;
    std::string mTitle;
    std::string mComponentText;
    std::vector<std::string> mStyleTexts;
};

struct WidgetCatalogue
{
    // The overview tiles, then the templates of category 1, 2 and so on.
    std::vector<WidgetTemplateRecord> mRecords;
    // The number of records of each section, the overview's first.
    std::vector<int32_t> mCounts{0};

    // The index of the first record of the category's section.
    size_t SectionStart(int32_t inCategory) const;
};

// "<resources>/gui_xml/widgetEditorTemplatesGenerated".
std::string WidgetTemplateFolder(const std::string& inResourcesFolder);
// Subfolders in the order the folder lists them, files in byte order of their names; a file
// that cannot be read or has no component text gives no tile.
WidgetCatalogue ReadWidgetCatalogue(const std::string& inTemplateFolder);

// What the catalogue panel shows of one category.
struct CataloguePage
{
    static constexpr int32_t kTilesPerPage = 8;
    static constexpr int32_t kColumns = 4;
    static constexpr int32_t kSpacing = 20;

    int32_t mShownCount = 0;
    int32_t mPageCount = 0;
    int32_t mTileSize = 0;
    // Records [mFirst, mEnd) are the page's tiles.
    size_t mFirst = 0;
    size_t mEnd = 0;
    bool mPrevious = false;
    bool mNext = false;
    bool mBack = false;
};

CataloguePage ComputeCataloguePage(const WidgetCatalogue& inCatalogue, int32_t inCategory,
                                   int32_t inPage, int32_t inContainerWidth);
} // namespace Talvesk::JuceTalveskLib::Debug
